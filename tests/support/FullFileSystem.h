#pragma once
// A real full file system for a test: a small tmpfs mounted over a folder in a child process
// that has a mount namespace of its own, so nothing outside the child ever sees it.
#include <QFile>
#include <QString>

#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Exit code of the child when the system refuses the mount (it needs the superuser).
inline constexpr int NoMount = 77;

// Runs `action` in a child process with a tmpfs of 64 KiB over `folder`, which starts empty.
// Returns the child's exit code (what `action` returned), NoMount, or -1 when it did not exit.
inline int onSmallFileSystem(const QString& folder, const std::function<int()>& action) {
    const QByteArray path = QFile::encodeName(folder);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0777") != 0)
            _exit(NoMount);
        _exit(action());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
