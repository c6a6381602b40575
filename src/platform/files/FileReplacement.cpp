#include "platform/files/FileReplacement.h"

#include "platform/files/SystemError.h"
#include "platform/text/ControlCharacters.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileReplacement failed(FileReplacement::Outcome outcome, int errorNumber) {
    return {outcome, systemReason(errorNumber)};
}

// Why something that is not a regular file cannot take the new bytes.
QString notRegular(mode_t mode) {
    if (S_ISFIFO(mode))
        return QStringLiteral("É um pipe (FIFO), não um arquivo comum");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("É um dispositivo, não um arquivo comum");
    if (S_ISSOCK(mode))
        return QStringLiteral("É um socket, não um arquivo comum");
    return QStringLiteral("Não é um arquivo comum");
}

// The file a name stands for: the name itself, or the end of its chain of symbolic links (where
// that file does not exist yet, the link's own target).
QString finalName(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// A new file beside `target` with a name of its own; -1 with errno set when none can be made.
// Made with O_EXCL, it is never something that was there before.
int createBeside(const QString& target, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(target) + '.' +
               QByteArray::number(QRandomGenerator::global()->generate() % 1000000u)
                   .rightJustified(6, '0');
        const int fd =
            ::open(name.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

FileReplacement replaceFile(const QString& path, const QByteArray& bytes, ReadOnlyFile readOnly) {
    if (hasControlCharacter(path))
        return {FileReplacement::NotStarted,
                QStringLiteral("O nome contém uma quebra de linha ou outro caractere de controle")};
    const QString target = finalName(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return failed(FileReplacement::NotStarted, EISDIR);
    // A pipe or a device is never opened: opening a pipe for writing waits for a reader.
    if (exists && !S_ISREG(old.st_mode))
        return {FileReplacement::NotStarted, notRegular(old.st_mode)};
    if (exists && readOnly == ReadOnlyFile::Refuse && ::access(targetName.constData(), W_OK) != 0)
        return failed(FileReplacement::NotStarted, errno);

    QByteArray newName;
    const int fd = createBeside(target, exists ? (old.st_mode & 07777) : 0666, newName);
    if (fd < 0)
        return failed(FileReplacement::NotStarted, errno);
    // The mode given to open() passed through the umask: the old file's mode is set again.
    bool written = (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, bytes) &&
                   ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(newName.constData(), targetName.constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(newName.constData());
        return failed(FileReplacement::NotWritten, error);
    }
    return {};
}

} // namespace platform
