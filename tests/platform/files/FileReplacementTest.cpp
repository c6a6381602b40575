#include "platform/files/FileReplacement.h"
#include "ChildProcess.h"
#include "FullFileSystem.h"
#include "platform/files/SystemError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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

// Replaces `target` with `bytes` in a helper program (ReplaceFileChild.cpp), as the unprivileged
// "nobody" when this runs as the superuser (permissions do not bind it), with files limited to
// `sizeLimit` bytes when it is not 0 (a full disk: a write past it fails with EFBIG). Returns what
// the replacement reported there; when it reported nothing the test fails, and so does any
// comparison with the outcome returned.
FileReplacement replaceInChild(const QString& target, const QByteArray& bytes,
                               ReadOnlyFile readOnly, qint64 sizeLimit = 0) {
    QStringList arguments{target, QString::fromUtf8(bytes),
                          readOnly == ReadOnlyFile::Replace ? "replace" : "refuse"};
    if (geteuid() == 0)
        arguments << "--nobody";
    if (sizeLimit != 0)
        arguments << "--limit" << QString::number(sizeLimit);
    const testsupport::ChildRun run =
        testsupport::runChild(QStringLiteral(SIOPS_REPLACE_FILE_CHILD), arguments);
    const QList<QByteArray> lines = run.output.split('\n');
    FileReplacement r;
    if (run.exitCode != 0 || lines.size() < 2) {
        ADD_FAILURE() << "replace_file_child ended with " << run.exitCode << ", reporting \""
                      << run.output.toStdString() << "\"";
        r.outcome = FileReplacement::NotWritten;
        r.reason = "<not reported>";
        return r;
    }
    r.outcome = FileReplacement::Outcome(lines[0].toInt());
    r.reason = QString::fromUtf8(lines[1]);
    return r;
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
    const FileReplacement r = replaceInChild(target, "new", c.readOnly);
    EXPECT_EQ(r.outcome, FileReplacement::NotStarted);
    EXPECT_EQ(r.reason, expected);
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
    const FileReplacement r = replaceInChild(target, "new", ReadOnlyFile::Replace);
    EXPECT_TRUE(r.done()) << r.reason.toStdString();
    EXPECT_EQ(contents(path()), "new");
    EXPECT_EQ(modeOf(path()), 0444u);
}

// A write that stops half way, as on a full disk: the old file byte for byte, nothing beside it.
TEST_F(FileReplacementTest, write_that_stops_half_way_keeps_the_old_file) {
    write(path(), "old", 0666);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString target = path();
    const QString expected = platform::systemReason(EFBIG);
    const FileReplacement r =
        replaceInChild(target, QByteArray(4096, 'n'), ReadOnlyFile::Refuse, 64);
    EXPECT_EQ(r.outcome, FileReplacement::NotWritten);
    EXPECT_EQ(r.reason, expected);
    EXPECT_EQ(contents(path()), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"f.txt"});
}

// A really full file system (a small tmpfs in a child process): the old file stays, nothing is
// left beside it, and the reason is the system's "no space left".
TEST_F(FileReplacementTest, full_file_system_keeps_the_old_file_and_says_no_space_is_left) {
    const QString folder = dir.path();
    const QString expected = platform::systemReason(ENOSPC);
    const int code = testsupport::onSmallFileSystem(folder, [&] {
        const QString target = folder + "/f.txt";
        QFile old(target);
        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
            return 10;
        old.close();
        const FileReplacement r =
            replaceFile(target, QByteArray(256 * 1024, 'n'), ReadOnlyFile::Refuse);
        if (r.outcome != FileReplacement::NotWritten)
            return 1;
        if (r.reason != expected)
            return 2;
        if (contents(target) != "old" || entries(folder) != QStringList{"f.txt"})
            return 3;
        return 0;
    });
    if (code == testsupport::NoMount)
        GTEST_SKIP() << "no right to mount a small file system here (needs the superuser)";
    EXPECT_EQ(code, 0)
        << "1: not a failed write, 2: another reason, 3: the old file changed or a file was left";
    EXPECT_TRUE(entries(dir.path()).isEmpty()); // the tmpfs was the child's alone
}

// Names that are refused before anything is opened or written: a control character in the
// name, and a name taken by something that is not a regular file. A reader holds the pipe open,
// so that a writer that opened it would not wait, and what reached the pipe is read back.
struct RefusedCase {
    const char* name;
    QString target; // inside the temporary folder
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class Refused : public FileReplacementTest, public ::testing::WithParamInterface<RefusedCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe")).constData(), 0666), 0);
        // Every non-regular file is made here, never taken from the system: one that a fault
        // replaced must not matter. A device node needs the superuser; a socket needs nothing.
        mknod(QFile::encodeName(path("device")).constData(), S_IFCHR | 0666, makedev(1, 3));
        ASSERT_TRUE(QFile::link(path("device"), path("device_link")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketName = QFile::encodeName(path("socket"));
        ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(s);
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    }
};

TEST_P(Refused, nothing_is_opened_or_written_and_the_reason_says_why) {
    if (GetParam().target.startsWith("device") && !QFileInfo::exists(path("device")))
        GTEST_SKIP() << "no right to make a device node here (needs the superuser)";
    const QByteArray pipe = QFile::encodeName(path("pipe"));
    const int reader = open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const QStringList before = entries(dir.path());
    for (const ReadOnlyFile rule : {ReadOnlyFile::Refuse, ReadOnlyFile::Replace}) {
        const FileReplacement r = replaceFile(path(GetParam().target), "new", rule);
        EXPECT_EQ(r.outcome, FileReplacement::NotStarted);
        EXPECT_EQ(r.reason, QString::fromUtf8(GetParam().reason));
    }
    char buffer[8];
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 0); // no writer ever opened it
    close(reader);
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_EQ(QFileInfo(path("pipe")).isFile(), false);
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());
}

const char* const ControlReason =
    "O nome contém uma quebra de linha ou outro caractere de controle";

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(RefusedCase{"line_feed", "rel\nlinha2.xml", ControlReason},
                      RefusedCase{"carriage_return", "rel\r.xml", ControlReason},
                      RefusedCase{"tab", "rel\t.xml", ControlReason},
                      RefusedCase{"line_separator", QString("rel") + QChar(0x2028) + ".xml",
                                  ControlReason},
                      RefusedCase{"control_in_the_folder_name", "sub\n/f.xml", ControlReason},
                      RefusedCase{"pipe", "pipe", "É um pipe (FIFO), não um arquivo comum"},
                      RefusedCase{"device", "device", "É um dispositivo, não um arquivo comum"},
                      RefusedCase{"device_behind_a_link", "device_link",
                                  "É um dispositivo, não um arquivo comum"},
                      RefusedCase{"socket", "socket", "É um socket, não um arquivo comum"}),
    [](const auto& info) { return std::string(info.param.name); });

// The messages the user reads, in the system's Portuguese: the reason of each failure as the
// system words it, after the name.
struct MessageCase {
    const char* name;
    const char* target;
    mode_t folderMode;
    const char* message; // %1: the target's path
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class Messages : public FileReplacementTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, give_the_name_and_the_systems_reason_in_portuguese) {
    if (platform::systemReason(ENOSPC) == QLatin1String("No space left on device"))
        GTEST_SKIP() << "the system has no Portuguese (Brazil) locale (pt_BR.UTF-8)";
    const MessageCase& c = GetParam();
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe")).constData(), 0666), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), c.folderMode), 0);
    const QString target = path(c.target);
    const QByteArray expected = QString::fromUtf8(c.message).arg(target).toUtf8();
    const FileReplacement r = replaceInChild(target, "new", ReadOnlyFile::Replace);
    EXPECT_EQ(platform::cannotWriteMessage(target, r.reason).toUtf8(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Messages,
    ::testing::Values(
        MessageCase{"missing_folder", "no/f.txt", 0777,
                    "Não foi possível gravar o arquivo \"%1\": Arquivo ou diretório inexistente"},
        MessageCase{"read_only_folder", "f.txt", 0555,
                    "Não foi possível gravar o arquivo \"%1\": Permissão negada"},
        MessageCase{"folder_at_the_name", "folder", 0777,
                    "Não foi possível gravar o arquivo \"%1\": É um diretório"},
        MessageCase{"pipe_at_the_name", "pipe", 0777,
                    "Não foi possível gravar o arquivo \"%1\": É um pipe (FIFO), não um arquivo "
                    "comum"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemReason, full_disk_in_the_systems_portuguese) {
    if (platform::systemReason(ENOSPC) == QLatin1String("No space left on device"))
        GTEST_SKIP() << "the system has no Portuguese (Brazil) locale (pt_BR.UTF-8)";
    EXPECT_EQ(platform::systemReason(ENOSPC), "Não há espaço disponível no dispositivo");
    EXPECT_EQ(platform::systemReason(EFBIG), "Arquivo muito grande");
}

TEST(SystemReason, message_writes_control_characters_of_the_name_visibly) {
    EXPECT_EQ(platform::cannotWriteMessage("/tmp/rel\nlinha2.xml", "motivo"),
              "Não foi possível gravar o arquivo \"/tmp/rel\\x0alinha2.xml\": motivo");
}

} // namespace
