#pragma once
// The seam through which tests answer boxes and dialogs. Without a responder the ui module shows
// real Qt dialogs; with one installed, every box, modal window and file dialog is described to
// it and it answers, so no test ever blocks on a modal window.
#include "platform/ui/Messages.h"

#include <QString>

class QDialog;

namespace platform::ui {

enum class ShownKind {
    MessageBox,    // messageBox()
    MessageDialog, // messageDialog()
    PlainMessage,  // showMessage()
    ModalWindow,   // execModal()
    OpenFile,      // openFileName()
    SaveFile,      // saveFileName()
    SelectFolder,  // selectFolder()
};

// What was shown.
struct Shown {
    ShownKind kind = ShownKind::MessageBox;
    QString text;    // message text
    QString caption; // box caption, or the title of a dialog or window
    Icon icon = Icon::None;
    Buttons buttons;
    QWidget* owner = nullptr;  // the owner window; null for none
    QString directory;         // file dialogs: the starting folder or file
    QString filter;            // file dialogs: the name filter
    QString objectName;        // modal windows: the dialog's object name
    QDialog* dialog = nullptr; // modal windows: the dialog, valid only during the call
    // The end of the program had been requested: nothing waited for the user, and the call
    // returned the escape answer (message), Rejected (modal) or an empty path (file dialogs)
    // whatever the responder answered.
    bool endRequested = false;
};

class Responder {
public:
    virtual ~Responder() = default;
    // A message box, message dialog or plain message: the button pressed.
    virtual Button answerMessage(const Shown& shown) = 0;
    // A modal window: may act on the dialog (fill fields, accept, reject); returns its result.
    virtual int answerModal(QDialog& dialog, const Shown& shown) = 0;
    // A file or folder dialog: the chosen path, empty for cancel.
    virtual QString answerFile(const Shown& shown) = 0;
};

// The responder in force, or null for real dialogs.
Responder* currentResponder();

// Installs a responder for its lifetime and puts the previous one back after. Null installs
// real dialogs for the guard's lifetime.
class ResponderGuard {
public:
    explicit ResponderGuard(Responder* responder);
    ~ResponderGuard();
    ResponderGuard(const ResponderGuard&) = delete;
    ResponderGuard& operator=(const ResponderGuard&) = delete;

private:
    Responder* previous_;
};

} // namespace platform::ui
