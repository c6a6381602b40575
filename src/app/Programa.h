#pragma once
// The program body: creates the long-lived objects in their order and runs the event loop.
#include <QStringList>

// Needs the application object. Sets the application title, loads Qt's Portuguese (Brazil)
// translation for Qt's own dialogs, creates the data module (a failure there goes to the default
// error handler and the start-up goes on), the image module and the main window, shows the main
// window maximized and runs the event loop until the end of the program is requested; then
// closes the main window if it is still open and frees the window and the modules. Returns the
// exit status: 0, or non-zero when the current year's database failed its test.
// SIGTERM, SIGINT and SIGHUP end the program while it runs, as closing the main window does
// (EncerraPorSinal); one that was ignored when the program started (nohup) stays ignored. The
// signals' earlier handlers are put back on return.
// `argumentos`: the command line without the program name (launch token, user name).
int ExecutaPrograma(const QStringList& argumentos);

// What a termination signal does, from the event loop, whatever window is open: requests the end
// of the program. Open modal windows and boxes end first and their handlers run on to their end
// (nothing waits for the user any more), a run in progress goes on to its end, and the event
// loop then returns; the program body closes the main window after that, as the user would.
void EncerraPorSinal();
