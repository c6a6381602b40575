#include "platform/ui/ErrorHandler.h"

#include "platform/Errors.h"
#include "platform/ui/Messages.h"

namespace platform::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Qt must not be unwound through: the error stops the handler that raised it, is shown, and
    // the event loop goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

QString errorText(std::exception_ptr error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return {};
    } catch (const Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void handleException(std::exception_ptr error) {
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return;
    } catch (...) {
    }
    messageBox(errorText(error), applicationTitle(), Icon::Error, Button::Ok, applicationWindow());
}

} // namespace platform::ui
