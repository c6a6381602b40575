#include "platform/files/FileReplacement.h"
#include "platform/files/SystemError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::FileReplacement;
using platform::ReadOnlyFile;
using platform::replaceFile;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path) {
    struct stat s {};
    return stat(QFile::encodeName(path).constData(), &s) == 0 ? (s.st_mode & 07777) : 0;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs `action` in a child process, as the unprivileged "nobody" when this runs as the
// superuser (permissions do not bind it), with files limited to `sizeLimit` bytes when it is
// not 0 (a full disk: a write past it fails with EFBIG). Returns the child's exit code, or -1.
int inChild(const std::function<int()>& action, rlim_t sizeLimit = 0) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{sizeLimit, sizeLimit};
        if (sizeLimit != 0 &&
            (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0))
            _exit(100);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(101);
        _exit(action());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileReplacementTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = "f.txt") const { return dir.filePath(name); }
    void TearDown() override { chmod(QFile::encodeName(dir.path()).constData(), 0700); }
};

TEST_F(FileReplacementTest, new_file_gets_the_bytes_and_the_usual_mode) {
    const FileReplacement r = replaceFile(path(), "new bytes", ReadOnlyFile::Refuse);
    EXPECT_TRUE(r.done()) << r.reason.toStdString();
    EXPECT_TRUE(r.reason.isEmpty());
    EXPECT_EQ(contents(path()), "new bytes");
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(modeOf(path()), modeOf(path("plain")) & 0666);
}

TEST_F(FileReplacementTest, old_file_is_replaced_whole_and_keeps_its_mode) {
    write(path(), QByteArray(5000, 'x'), 0640);
    EXPECT_TRUE(replaceFile(path(), "short", ReadOnlyFile::Refuse).done());
    EXPECT_EQ(contents(path()), "short");
    EXPECT_EQ(modeOf(path()), 0640u);
    EXPECT_EQ(entries(dir.path()), QStringList{"f.txt"});
}

TEST_F(FileReplacementTest, a_symbolic_link_replaces_the_file_it_points_to) {
    write(path("real.txt"), "old");
    ASSERT_TRUE(QFile::link(path("real.txt"), path("link.txt")));
    EXPECT_TRUE(replaceFile(path("link.txt"), "new", ReadOnlyFile::Refuse).done());
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(contents(path("real.txt")), "new");
}

// Where the write cannot be started, the old file (if any) stays and nothing is left beside it.
struct NotStartedCase {
    const char* name;
    const char* target; // inside the temporary folder
    bool oldFile;       // an old file "f.txt" holds "old"
    mode_t fileMode;
    mode_t folderMode;
    ReadOnlyFile readOnly;
    int error; // errno whose text is the reason
};

void PrintTo(const NotStartedCase& c, std::ostream* os) {
    *os << c.name;
}

class NotStarted : public FileReplacementTest,
                   public ::testing::WithParamInterface<NotStartedCase> {};

TEST_P(NotStarted, keeps_the_old_file_and_gives_the_systems_reason) {
    const NotStartedCase& c = GetParam();
    if (c.oldFile)
        write(path(), "old", c.fileMode);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), c.folderMode), 0);
    const QStringList before = entries(dir.path());
    const QString target = path(c.target);
    const QString expected = platform::systemReason(c.error);
    const int code = inChild([&] {
        const FileReplacement r = replaceFile(target, "new", c.readOnly);
        if (r.outcome != FileReplacement::NotStarted)
            return 1;
        return r.reason == expected ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: not refused, 2: another reason";
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    EXPECT_EQ(entries(dir.path()), before);
    if (c.oldFile) {
        EXPECT_EQ(contents(path()), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NotStarted,
                         ::testing::Values(NotStartedCase{"missing_folder", "no/f.txt", false, 0,
                                                          0777, ReadOnlyFile::Replace, ENOENT},
                                           NotStartedCase{"folder_at_the_name", "folder.txt", false,
                                                          0, 0777, ReadOnlyFile::Replace, EISDIR},
                                           NotStartedCase{"closed_folder", "f.txt", true, 0666,
                                                          0555, ReadOnlyFile::Replace, EACCES},
                                           NotStartedCase{"closed_folder_new_file", "g.txt", false,
                                                          0, 0555, ReadOnlyFile::Replace, EACCES},
                                           NotStartedCase{"read_only_file_refused", "f.txt", true,
                                                          0444, 0777, ReadOnlyFile::Refuse,
                                                          EACCES}),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only old file in an open folder, where the rule lets it be replaced.
TEST_F(FileReplacementTest, read_only_file_is_replaced_where_the_rule_allows_and_keeps_its_mode) {
    write(path(), "old", 0444);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString target = path();
    EXPECT_EQ(
        inChild([&] { return replaceFile(target, "new", ReadOnlyFile::Replace).done() ? 0 : 1; }),
        0);
    EXPECT_EQ(contents(path()), "new");
    EXPECT_EQ(modeOf(path()), 0444u);
}

// A write that stops half way, as on a full disk: the old file byte for byte, nothing beside it.
TEST_F(FileReplacementTest, write_that_stops_half_way_keeps_the_old_file) {
    write(path(), "old", 0666);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString target = path();
    const QString expected = platform::systemReason(EFBIG);
    const int code = inChild(
        [&] {
            const FileReplacement r =
                replaceFile(target, QByteArray(4096, 'n'), ReadOnlyFile::Refuse);
            if (r.outcome != FileReplacement::NotWritten)
                return 1;
            return r.reason == expected ? 0 : 2;
        },
        64);
    EXPECT_EQ(code, 0) << "1: not a failed write, 2: another reason";
    EXPECT_EQ(contents(path()), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"f.txt"});
}

// A really full file system: a small tmpfs mounted in a mount namespace of a child process's
// own, so nothing outside the child sees it. Needs the right to mount (the superuser).
TEST_F(FileReplacementTest, full_file_system_keeps_the_old_file_and_says_no_space_is_left) {
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString expected = platform::systemReason(ENOSPC);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
            _exit(77);
        const QString target = QFile::decodeName(folder) + "/f.txt";
        {
            QFile old(target);
            if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
                _exit(10);
        }
        const FileReplacement r =
            replaceFile(target, QByteArray(256 * 1024, 'n'), ReadOnlyFile::Refuse);
        if (r.outcome != FileReplacement::NotWritten)
            _exit(1);
        if (r.reason != expected)
            _exit(2);
        if (contents(target) != "old" || entries(QFile::decodeName(folder)) != QStringList{"f.txt"})
            _exit(3);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no right to mount a small file system here (needs the superuser)";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: not a failed write, 2: another reason, 3: the old file changed or a file was left";
    EXPECT_TRUE(entries(dir.path()).isEmpty()); // the tmpfs was the child's alone
}

} // namespace
