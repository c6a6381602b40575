/*
 * Runs the program with the command line minus the program name.
 */
#include "app/Programa.h"
#include "platform/ui/ErrorHandler.h"

int main(int argc, char* argv[]) {
    platform::ui::Application app(argc, argv);
    return ExecutaPrograma(app.arguments().mid(1));
}
