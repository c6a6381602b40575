#pragma once
// The program body: creates the long-lived objects in their order and runs the event loop.
#include <QStringList>

// Needs the application object. Sets the application title, creates the data module (a failure
// there goes to the default error handler and the start-up goes on), the image module and the
// main window, shows the main window maximized and runs the event loop until the end of the
// program is requested; then frees the window and the modules. Returns the loop's exit code.
// `argumentos`: the command line without the program name (launch token, user name).
int ExecutaPrograma(const QStringList& argumentos);
