#pragma once
// The default error handler: an exception that escapes an event handler is shown in a box
// captioned with the application title, with the error icon and the error's text;
// platform::Abort, the silent cancellation, shows nothing.
#include <QApplication>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

namespace platform::ui {

// The application object of the program: routes exceptions escaping event handlers to the
// default error handler instead of letting them unwind through Qt.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the exception as the default error handler does (nothing for platform::Abort).
void handleException(std::exception_ptr error);

// The text shown for an exception: platform::Error::message(), what() of other standard
// exceptions; empty for platform::Abort.
QString errorText(std::exception_ptr error);

// Wraps a slot so that an exception leaving it goes to the default error handler:
//   connect(button, &QPushButton::clicked, this, guarded([this] { save(); }));
// The slot may take the signal's arguments or none.
template <class F> auto guarded(F slot) {
    return [slot = std::move(slot)](auto&&... args) mutable {
        try {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                slot(std::forward<decltype(args)>(args)...);
            else
                slot();
        } catch (...) {
            handleException(std::current_exception());
        }
    };
}

} // namespace platform::ui
