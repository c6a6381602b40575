/*
 * Holds the program-wide end request and screen cursor in file-level flags. requestTerminate
 * records the status and posts a queued call that exits the event loops. If that call is pumped
 * before any loop runs, it posts itself again. The cursor keeps at most one entry on Qt's
 * override-cursor stack, tracked by cursorSet.
 */
#include "platform/ui/EventLoop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace platform::ui {
namespace {

bool endRequested = false;
int exitStatus = 0;
bool cursorSet = false;

void postEnd() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            // A reset between posting and pumping cancels the pending exit.
            if (!endRequested)
                return;
            // Pumped before any event loop runs (start-up): wait for the loop to start.
            if (QThread::currentThread()->loopLevel() == 0) {
                postEnd();
                return;
            }
            QCoreApplication::exit(exitStatus);
        },
        Qt::QueuedConnection);
}

} // namespace

void processMessages() {
    QCoreApplication::processEvents();
}

void requestTerminate(int status) {
    // A zero status never overwrites an earlier one: requests of 3 and then 0 leave 3.
    if (status != 0)
        exitStatus = status;
    // Only the first request posts the exit; later ones only update the status.
    if (endRequested)
        return;
    endRequested = true;
    postEnd();
}

bool terminateRequested() {
    return endRequested;
}

int terminateExitStatus() {
    return exitStatus;
}

void resetTerminateRequest() {
    endRequested = false;
    exitStatus = 0;
}

int runEventLoop() {
    // A request acted on inside a box shown before the loop ran ended only that box's loop.
    if (endRequested)
        postEnd();
    const int code = QCoreApplication::exec();
    // If the loop ended on a request, the requested status is returned rather than exec's code.
    return endRequested ? exitStatus : code;
}

Qt::CursorShape screenCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // An override cursor set outside these functions is reported as the arrow.
    return cursorSet && cursor ? cursor->shape() : Qt::ArrowCursor;
}

void setScreenCursor(Qt::CursorShape shape) {
    // The arrow pops the entry instead of pushing one.
    if (shape == Qt::ArrowCursor) {
        resetScreenCursor();
    } else if (cursorSet) {
        // Replaces the top entry, so repeated calls never deepen the stack.
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        cursorSet = true;
    }
}

void resetScreenCursor() {
    if (cursorSet) {
        QGuiApplication::restoreOverrideCursor();
        cursorSet = false;
    }
}

// Nested busy cursors restore correctly: the inner one saves the wait cursor and puts it back.
BusyCursor::BusyCursor() : previous_(screenCursor()) {
    setScreenCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    setScreenCursor(previous_);
}

} // namespace platform::ui
