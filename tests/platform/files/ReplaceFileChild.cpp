// platform::replaceFile in a process of its own, for the tests whose conditions must not reach
// the test program: another user, a file size limit (see ChildConditions.h).
//
//   replace_file_child TARGET BYTES refuse|replace [--nobody] [--limit BYTES]
//
// Replaces TARGET with the text BYTES, the read-only rule as named, and prints the outcome's
// number and the reason on a line each. Exit: 0 when it printed them; 3 when a condition could not
// be set or the arguments are wrong.
#include "ChildConditions.h"
#include "platform/files/FileReplacement.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (!testsupport::takeChildConditions(args) || args.size() != 4)
        return 3;
    const platform::FileReplacement r =
        platform::replaceFile(args[1], args[2].toUtf8(),
                              args[3] == QLatin1String("replace") ? platform::ReadOnlyFile::Replace
                                                                  : platform::ReadOnlyFile::Refuse);
    QTextStream(stdout) << int(r.outcome) << '\n' << r.reason << '\n';
    return 0;
}
