#pragma once
// Helper programs of the tests: code under test run in a process of its own, for the conditions
// that must not reach the test program (another user, a file size limit). The test program never
// forks itself: a fork of a process whose other threads (Qt's, the database engine's) hold locks
// may leave the child waiting on a lock for ever.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The end of a helper program: its exit code (-1 when it did not start, crashed or was stopped)
// and what it wrote on its standard output.
struct ChildRun {
    int exitCode = -1;
    QByteArray output;
};

// Runs `program` with `arguments` and waits for it at most `timeoutMs` milliseconds; the test
// fails, and the program is killed, when it has not ended by then.
ChildRun runChild(const QString& program, const QStringList& arguments, int timeoutMs = 60'000);

} // namespace testsupport
