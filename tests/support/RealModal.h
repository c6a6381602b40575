#pragma once
// Drives a real modal window from a test. `show` runs with no responder installed, so the window
// it opens is the real one and runs its own event loop; once that loop turns, `act` gets the
// active modal window. No test waits for a user: a window of another kind (or none) fails the
// test and is rejected, or the waiting loop ended; a window that `act` leaves open fails the
// test and is rejected; a `show` that returns without turning the loop fails the test, and the
// action is dropped then, so it never runs in a later test.
#include <QDialog>
#include <QMetaObject>
#include <functional>

namespace testsupport {

void driveRealModal(const QMetaObject& kind, const std::function<void()>& show,
                    const std::function<void(QWidget&)>& act);

template <class Window>
void driveRealModal(const std::function<void()>& show, const std::function<void(Window&)>& act) {
    driveRealModal(Window::staticMetaObject, show,
                   [&](QWidget& window) { act(static_cast<Window&>(window)); });
}

} // namespace testsupport
