#pragma once
// The seam through which tests answer boxes and dialogs. Without a responder the ui module shows
// real Qt dialogs; with one installed, every box, modal window and file dialog is described to
// it and it answers, so no test ever blocks on a modal window.
#include "platform/ui/Messages.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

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

// Told of every box, modal window or file dialog that a ScriptedResponder answered without a
// script and whose record the test never read, and of every script left unused, when the
// responder is destroyed or cleared: a test program fails the running test from here. Null (the
// default) tells nobody. Returns the handler it replaces.
using ScriptProblemHandler = std::function<void(const QString& problem)>;
ScriptProblemHandler setScriptProblemHandler(ScriptProblemHandler handler);

// A responder that installs itself while it lives, records everything shown and answers from
// scripts, in order; each thing shown takes the next script of its kind. Unscripted: a message
// answers its default button, a modal window is rejected without being touched, a file dialog is
// cancelled. Once the end of the program is requested a script is still taken, but the call
// answers as the program does then (see Shown).
//
// Everything shown must be accounted for: answered by a script, or read by the test through
// shown() (all of it) or count() (that kind). Anything else goes to the script problem handler.
class ScriptedResponder : public Responder {
public:
    using ModalScript = std::function<int(QDialog&)>;

    ScriptedResponder();
    ~ScriptedResponder() override;

    void answerMessage(Button answer) { messageAnswers_.push_back(answer); }
    void answerModal(ModalScript script) { modalScripts_.push_back(std::move(script)); }
    void answerFile(const QString& path) { fileAnswers_.push_back(path); }

    const std::vector<Shown>& shown() const;
    // Count of the things shown of one kind.
    int count(ShownKind kind) const;
    void clear();

    Button answerMessage(const Shown& shown) override;
    int answerModal(QDialog& dialog, const Shown& shown) override;
    QString answerFile(const Shown& shown) override;

private:
    void record(const Shown& shown, bool scripted);
    void reportUnaccounted();

    std::vector<Shown> shown_;
    // For each of shown_: answered by a script, or read by the test.
    mutable std::vector<bool> accounted_;
    std::deque<Button> messageAnswers_;
    std::deque<ModalScript> modalScripts_;
    std::deque<QString> fileAnswers_;
    ResponderGuard guard_;
};

} // namespace platform::ui
