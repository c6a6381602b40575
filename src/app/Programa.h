#pragma once
// The program body: creates the long-lived objects in their order and runs the event loop.
#include <QStringList>

// Needs the application object. Sets the application title, creates the data module (a failure
// there goes to the default error handler and the start-up goes on), the image module and the
// main window, shows the main window maximized and runs the event loop until the end of the
// program is requested; then frees the window and the modules. Returns the exit status: 0, or
// non-zero when the current year's database failed its test.
// SIGTERM, SIGINT and SIGHUP end the program while it runs, as closing the main window does
// (EncerraPorSinal); one that was ignored when the program started (nohup) stays ignored. The
// signals' earlier handlers are put back on return.
// `argumentos`: the command line without the program name (launch token, user name).
int ExecutaPrograma(const QStringList& argumentos);

// What a termination signal does, from the event loop: closes the main window (a generator in
// the middle of a run defers its close until the run ends) and requests the end of the program,
// which takes effect once the handler in progress, the run included, has returned.
void EncerraPorSinal();
