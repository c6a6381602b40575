#include "platform/ui/EventLoop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace platform::ui {
namespace {

bool endRequested = false;
bool cursorSet = false;

void postEnd() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            if (!endRequested)
                return;
            // Pumped before any event loop runs (start-up): wait for the loop to start.
            if (QThread::currentThread()->loopLevel() == 0) {
                postEnd();
                return;
            }
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

} // namespace

void processMessages() {
    QCoreApplication::processEvents();
}

void requestTerminate() {
    if (endRequested)
        return;
    endRequested = true;
    postEnd();
}

bool terminateRequested() {
    return endRequested;
}

void resetTerminateRequest() {
    endRequested = false;
}

Qt::CursorShape screenCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursorSet && cursor ? cursor->shape() : Qt::ArrowCursor;
}

void setScreenCursor(Qt::CursorShape shape) {
    if (shape == Qt::ArrowCursor) {
        resetScreenCursor();
    } else if (cursorSet) {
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

BusyCursor::BusyCursor() : previous_(screenCursor()) {
    setScreenCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    setScreenCursor(previous_);
}

} // namespace platform::ui
