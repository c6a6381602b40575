#pragma once
// Whole-file replacement: the one way the program puts a file it made in memory on the disk.
//
// The bytes go to a new file beside the old one, which then takes the name in one step (rename),
// so a crash, a kill or a full disk leaves either every old byte or every new one, never part of
// them. Every write, the flush to the disk and the rename are checked: a short write (a full
// disk) is a failure, and the new file is removed. A name that is a symbolic link replaces the
// file the link points to. The new file takes the old one's mode; a file the folder did not hold
// gets the usual mode for new files.
//
// Refused before anything is written: a name holding a line break or other control character,
// and a name taken by a folder or by anything else that is not a regular file (a pipe, a device,
// a socket); the reason says which. The only file ever opened for writing is the new one, made
// with O_EXCL beside the old: a pipe or a device under the name is never opened.
#include <QByteArray>
#include <QString>

namespace platform {

// What to do with an old file that is read-only to us.
enum class ReadOnlyFile {
    Refuse,  // leave it: the write fails (the INI files: the profile functions cannot write it)
    Replace, // replace it where the folder lets a new file take its place, keeping its mode
};

struct FileReplacement {
    enum Outcome {
        Done,
        NotStarted, // no new file could be started: a refused name, a missing or closed folder,
                    // a folder or another non-regular file of that name, a refused read-only
                    // old file
        NotWritten, // the new bytes could not all be written or put in place (a full disk ...)
    };
    Outcome outcome = Done;
    QString reason; // the system's reason (or why the name was refused), empty when done

    bool done() const { return outcome == Done; }
};

// Replaces the file at `path` with `bytes` as a whole. On any failure an old file stays exactly
// as it was and nothing is left beside it.
FileReplacement replaceFile(const QString& path, const QByteArray& bytes, ReadOnlyFile readOnly);

} // namespace platform
