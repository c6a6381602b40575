#pragma once
// INI files with the Windows profile-function semantics: section and key names match without
// regard to letter case; a missing file, section or key yields the caller's default; a write
// changes one key and keeps every other line. Files are Windows-1252, written with CR LF; either
// line ending is read. The file name is matched without regard to letter case in its folder.
//
// A line is "[section]" or "key=value" (blanks around the section and key names ignored); any
// other line is ignored and kept. The value is the text after the first "=" as it stands, blanks
// included: readers that want it trimmed trim it. Where a section or key occurs twice, the first
// one counts. The file is read anew at every call, so edits made meanwhile are seen.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
public:
    explicit IniFile(const QString& path);

    // The path actually used: an existing file whose name differs only in letter case, else
    // the path as given.
    QString path() const;
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Several keys of one section as readString answers each (the value, or the second of the
    // key's pair), from a single reading of the file.
    QStringList readStrings(const QString& section,
                            const QList<QPair<QString, QString>>& keysAndDefaults) const;
    // The value as a whole number (decimal, or hexadecimal after "0x" or "$", blanks around it
    // allowed); def when missing or not a whole number.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Whether a "[section]" line exists.
    bool sectionExists(const QString& section) const;

    // Sets one key, adding the section (at the end of the file) or the key (after the last line
    // of its section) when missing, and creating the file when missing. The file is replaced as
    // a whole only once it is completely written (platform::replaceFile; a read-only file is not
    // replaced). Throws platform::Error "Não foi possível gravar o arquivo "<path>": <reason>"
    // when the file cannot be written, and, leaving the file untouched, when what is written would
    // change the file's shape: a line break or other control character in the section, key or
    // value, "]" in the section name, or a key that is blank, holds "=" or begins with "[".
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

private:
    QString path_;
};

} // namespace platform
