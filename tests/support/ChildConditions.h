#pragma once
// The conditions a helper program of the tests (see ChildProcess.h) takes on before its work,
// from its arguments:
//   --nobody        user and group 65534, for a test run as the superuser, whom file
//                   permissions do not bind;
//   --limit BYTES   no file may grow past BYTES (a full disk); SIGXFSZ is ignored, so that a
//                   write past the limit fails with EFBIG instead of ending the process.
// Header only: a helper program links the code it runs and nothing of the test support.
#include <QStringList>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// Takes the conditions out of `arguments` and sets them; false when one could not be set.
inline bool takeChildConditions(QStringList& arguments) {
    for (qsizetype i = 0; i < arguments.size();) {
        if (arguments[i] == QLatin1String("--nobody")) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                return false;
            arguments.removeAt(i);
        } else if (arguments[i] == QLatin1String("--limit") && i + 1 < arguments.size()) {
            bool number = false;
            const rlim_t bytes = rlim_t(arguments[i + 1].toULongLong(&number));
            const rlimit limit{bytes, bytes};
            if (!number || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
                setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return false;
            arguments.remove(i, 2);
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace testsupport
