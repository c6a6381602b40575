#pragma once
// INI files with the Windows profile-function semantics: section and key names match without
// regard to letter case; a missing file, section or key yields the caller's default; a write
// changes one key and keeps every other line. Files are Windows-1252, written with CR LF; either
// line ending is read. The file name is matched without regard to letter case in its folder.
#include <QString>

namespace platform {

class IniFile {
public:
    explicit IniFile(const QString& path);

    // The path actually used: an existing file whose name differs only in letter case, else
    // the path as given.
    QString path() const;
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool sectionExists(const QString& section) const;

    // Throws platform::Error when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);

private:
    QString path_;
};

} // namespace platform
