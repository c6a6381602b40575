#include "FullFileSystem.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {
namespace {

// An open descriptor, closed at the end of its scope.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// Puts the calling thread back into the mount namespace `home` and its current folder `cwd`
// (which entering a namespace resets to its root). False, with the tmpfs over `folder` taken
// away for this thread instead, when the thread cannot go back: a thread the action started
// still shares its file system attributes.
bool goBack(int home, int cwd, const QByteArray& folder) {
    bool back = setns(home, CLONE_NEWNS) == 0;
    if (!back) {
        ADD_FAILURE() << "cannot leave the small file system's mount namespace: "
                      << std::strerror(errno);
        umount2(folder.constData(), MNT_DETACH);
    }
    if (fchdir(cwd) != 0) {
        ADD_FAILURE() << "cannot return to the current folder: " << std::strerror(errno);
        back = false;
    }
    return back;
}

} // namespace

int onSmallFileSystem(const QString& folder, const std::function<int()>& action) {
    const QByteArray path = QFile::encodeName(folder);
    const Descriptor home(open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC));
    const Descriptor cwd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A mount namespace for this thread alone (with its own copy of the root, the current folder
    // and the umask, which a new mount namespace needs).
    if (home.fd < 0 || cwd.fd < 0 || unshare(CLONE_NEWNS) != 0)
        return NoMount;
    int code = NoMount;
    try {
        // Private, so that the mount reaches no other namespace.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0777") == 0)
            code = action();
    } catch (...) {
        goBack(home.fd, cwd.fd, path);
        throw;
    }
    // The namespace, and the tmpfs with it, goes when its last thread leaves.
    return goBack(home.fd, cwd.fd, path) ? code : -1;
}

} // namespace testsupport
