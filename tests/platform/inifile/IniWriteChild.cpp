// IniFile::writeString in a process of its own, for the tests whose conditions must not reach
// the test program: another user, a file size limit (see ChildConditions.h).
//
//   ini_write_child FILE SECTION KEY VALUE [--nobody] [--limit BYTES]
//
// Prints the error's message, nothing when the key was written. Exit: 0 when it wrote or printed
// the error; 3 when a condition could not be set or the arguments are wrong.
#include "ChildConditions.h"
#include "platform/Errors.h"
#include "platform/inifile/IniFile.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (!testsupport::takeChildConditions(args) || args.size() != 5)
        return 3;
    try {
        platform::IniFile(args[1]).writeString(args[2], args[3], args[4]);
    } catch (const platform::Error& e) {
        QTextStream(stdout) << e.message();
    }
    return 0;
}
