#pragma once
// A real full file system for a test: a small tmpfs mounted over a folder for the calling thread
// alone, in a mount namespace of its own, so that no other thread or process ever sees it and it
// is gone when the call returns. No process is forked: the code under test runs in the test's
// own thread, with the program's threads and locks as they are.
#include <QString>

#include <functional>

namespace testsupport {

// What onSmallFileSystem returns when the system refuses the mount (it needs the superuser).
inline constexpr int NoMount = 77;

// Runs `action` with a tmpfs of 64 KiB over `folder`, which starts empty there, and returns what
// it returned; NoMount when the file system could not be made, and -1 (the test failed) when the
// thread could not leave it afterwards. The action must do its file work in this thread (a
// thread it starts sees the tmpfs too, and must have ended by its return). The thread keeps
// the current folder; it no longer shares it, nor the umask, with threads that exist already.
int onSmallFileSystem(const QString& folder, const std::function<int()>& action);

} // namespace testsupport
