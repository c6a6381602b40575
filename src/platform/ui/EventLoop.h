#pragma once
// The message pump, the end-of-program request and the busy cursor.
#include <Qt>

namespace platform::ui {

// Lets the window system's pending messages through (repaints, input, timers).
void processMessages();

// Requests the end of the program. It takes effect when the event loop next turns (every
// running event loop, modal ones included, then ends); the code that requested it runs on to its
// end. From the request on, boxes and modal windows no longer wait for the user.
// `exitStatus` is the program's exit status; a non-zero status given by any request stands,
// whatever the other requests give (a failure is not hidden by an ordinary end).
void requestTerminate(int exitStatus = 0);
bool terminateRequested();
// The exit status the requests so far gave; 0 without one.
int terminateExitStatus();
// Forgets a request not yet acted on, and its status (tests running several cases in one
// process).
void resetTerminateRequest();

// Runs the application's event loop until the end of the program is requested and returns the
// requested exit status. A request made before (during start-up, also one that a box's own loop
// already acted on) ends the loop at its first turn.
int runEventLoop();

// The screen cursor, program-wide over every window. Qt::ArrowCursor is the default cursor.
Qt::CursorShape screenCursor();
void setScreenCursor(Qt::CursorShape shape);
void resetScreenCursor();

// The busy cursor for a scope: the screen cursor becomes the wait cursor and is put back to what
// it was when the scope ends, also when it ends by an exception.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Qt::CursorShape previous_;
};

} // namespace platform::ui
