#pragma once
// Message boxes, standard message dialogs and plain messages. Every box of the program goes
// through these three calls, so that a test can answer them (see Responder.h). Button texts and
// dialog captions are Portuguese, as the program's users expect.
#include <QFlags>
#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace platform::ui {

enum class Icon { None, Information, Warning, Error, Question };

enum class Button {
    None = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    YesToAll = 0x80,
    NoToAll = 0x100,
    Close = 0x200,
};
Q_DECLARE_FLAGS(Buttons, Button)

// Kinds of standard message dialog; each has its own caption and icon.
enum class DialogType {
    Warning,      // "Aviso", warning icon
    Error,        // "Erro", error icon
    Information,  // "Informações", information icon
    Confirmation, // "Confirmação", question icon
    Custom,       // application title, no icon
};

// The application title: caption of plain messages and of the default error handler's boxes.
// Until set, the application name.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// The window that boxes "owned by the application window" belong to (the main window).
// Null until set; a box owned by null has no owner window.
QWidget* applicationWindow();
void setApplicationWindow(QWidget* window);

// A box with the given text, caption, icon and buttons, owned by `owner` (null: no owner
// window). Returns the button pressed. Esc and the window's close box answer escapeKeyButton;
// a box without one (a Yes/No question) ignores them. A box ended without a choice (the end of
// the program) answers escapeButton.
Button messageBox(const QString& text, const QString& caption, Icon icon,
                  Buttons buttons = Button::Ok, QWidget* owner = nullptr);

// A standard message dialog: caption and icon follow the type.
Button messageDialog(const QString& text, DialogType type, Buttons buttons = Button::Ok,
                     QWidget* owner = nullptr);

// A plain message: application title as caption, no icon, one OK button.
void showMessage(const QString& text, QWidget* owner = nullptr);

// The caption and icon of a standard message dialog type.
QString dialogCaption(DialogType type);
Icon dialogIcon(DialogType type);

// The text a button shows ("OK", "Cancelar", "Sim", "Não" ...).
QString buttonText(Button button);

// The button a box answers by default (its first: Yes, OK, Abort, Retry ... in that order) and
// the one a box ended without a choice answers (Cancel, else No, else OK, else the default).
Button defaultButton(Buttons buttons);
Button escapeButton(Buttons buttons);
// The button that Esc and the window's close box answer: Cancel, else Close, else OK. None for
// a box without these (Yes/No, Abort/Retry/Ignore): one key must not answer a question, so Esc
// does nothing there and the box waits for a button.
Button escapeKeyButton(Buttons buttons);

// The real box that the three calls show when no responder is installed, built but not shown;
// for tests of the box itself.
std::unique_ptr<QMessageBox> createMessageBox(const QString& text, const QString& caption,
                                              Icon icon, Buttons buttons, QWidget* owner = nullptr);

} // namespace platform::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ui::Buttons)
