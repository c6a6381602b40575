/*
 * Runs a helper program through QProcess and hands back a ChildRun holding its exit code and
 * standard output, while its standard error goes straight to the test's own. A timeout or a failed
 * start becomes a test failure, and the exit code stays at -1.
 */
#include "ChildProcess.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

ChildRun runChild(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    ChildRun run;
    if (!child.waitForFinished(timeoutMs)) {
        // Still running means the timeout passed, so the program is killed and reaped; otherwise
        // errorString tells why the wait failed.
        if (child.state() != QProcess::NotRunning) {
            ADD_FAILURE() << program.toStdString() << " did not end within " << timeoutMs
                          << " ms: killed";
            child.kill();
            child.waitForFinished(-1);
        } else {
            ADD_FAILURE() << program.toStdString()
                          << " did not run: " << child.errorString().toStdString();
        }
        return run;
    }
    run.output = child.readAllStandardOutput();
    // A crash keeps exitCode at -1, but the output read so far is still returned.
    if (child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    return run;
}

} // namespace testsupport
