/*
 * Reads and writes INI files by reading the whole file again on every call. readLines decodes the
 * file into lines, findSection and sectionEnd bound a section, and lookUp returns the first
 * matching key inside it. writeString first checks that the new text keeps one line per entry. It
 * then edits the line list by replacing a value, inserting a key or appending a section, and hands
 * the whole re-encoded file to replaceFile. Every method starts from path(), so all of them act on
 * the file that the case-insensitive name lookup finds.
 */
#include "platform/inifile/IniFile.h"

#include "platform/Errors.h"
#include "platform/files/FileReplacement.h"
#include "platform/files/SystemError.h"
#include "platform/text/ControlCharacters.h"
#include "platform/text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <limits>
#include <optional>

namespace platform {
namespace {

// A file that cannot be opened reads as no lines, so readers fall back to their defaults and
// writeString starts from an empty file. CR LF and then any lone CR become LF before the split, so
// "a\r\nb\rc" gives three lines.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = fromWin1252(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text that ends in a line break splits into an empty last item; dropping it stops each
    // rewrite from adding a blank line, and an empty file becomes no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break
    return lines;
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<QString> sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    // Takes the text between "[" and the first "]", trimmed, and ignores anything after "]", so "[
    // Main ] ; note" names "Main".
    return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or nothing for any other line.
std::optional<QString> keyName(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    // Only the text before the first "=" is the key, so "a=b=c" has key "a" and value "b=c"; a
    // line "=x" has no key and is skipped.
    QString key = line.left(eq).trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

// Why writing these would give the file another shape (a line that reads as something else, or
// one line split into several); empty when they can be written.
QString shapeProblem(const QString& section, const QString& key, const QString& value) {
    // The checks run in order and the first failing one is reported. The key is judged trimmed
    // because keyName trims what it reads back. A blank key would vanish, and one holding "=" or
    // starting with "[" would split elsewhere or read as a header.
    if (hasControlCharacter(section))
        return QStringLiteral("the section name holds a line break or control character");
    if (section.contains(QLatin1Char(']')))
        return QStringLiteral("the section name holds \"]\"");
    if (hasControlCharacter(key))
        return QStringLiteral("the key holds a line break or control character");
    const QString k = key.trimmed();
    if (k.isEmpty())
        return QStringLiteral("the key is empty");
    if (k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('[')))
        return QStringLiteral("the key holds \"=\" or begins with \"[\"");
    if (hasControlCharacter(value))
        return QStringLiteral("the value holds a line break or control character");
    return {};
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first "[section]" line of that name, -1 when none.
qsizetype findSection(const QStringList& lines, const QString& section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype sectionEnd(const QStringList& lines, qsizetype header) {
    qsizetype i = header + 1;
    // Stops at the next line that parses as a header, or at the end of the list when this section
    // is last.
    while (i < lines.size() && !sectionName(lines[i]))
        ++i;
    return i;
}

std::optional<QString> lookUp(const QStringList& lines, const QString& section,
                              const QString& key) {
    // Only the first section of that name is searched, and in it only the first matching key; the
    // value keeps its blanks because mid takes everything after the first "=".
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return std::nullopt;
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto name = keyName(lines[i]);
        if (name && sameName(*name, key))
            return lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1);
    }
    return std::nullopt;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

QString IniFile::path() const {
    const QFileInfo info(path_);
    // A path that exists as given is used unchanged; a path with no file-name part has nothing to
    // match.
    if (info.exists() || info.fileName().isEmpty())
        return path_;
    const QString name = info.fileName();
    // Names come sorted, so among several case variants the first in name order wins. Only the
    // file name is swapped: "cfg/App.INI" becomes "cfg/app.ini" when only that file exists.
    const QStringList entries =
        info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (sameName(entry, name))
            return path_.left(path_.size() - name.size()) + entry;
    }
    return path_;
}

bool IniFile::exists() const {
    return QFileInfo(path()).isFile();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return lookUp(readLines(path()), section, key).value_or(def);
}

QStringList IniFile::readStrings(const QString& section,
                                 const QList<QPair<QString, QString>>& keysAndDefaults) const {
    // The file is read once and each key is looked up in the same lines; results keep the order of
    // keysAndDefaults.
    const QStringList lines = readLines(path());
    QStringList values;
    values.reserve(keysAndDefaults.size());
    for (const auto& [key, def] : keysAndDefaults)
        values << lookUp(lines, section, key).value_or(def);
    return values;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const auto value = lookUp(readLines(path()), section, key);
    if (!value)
        return def;
    // Surrounding blanks go first, then one sign, then one hexadecimal prefix: " -$1F " gives -31
    // and "+0x10" gives 16.
    QString text = value->trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // Signs and prefixes are taken above; the digits must follow at once.
    if (text.isEmpty() || !text.at(0).isLetterOrNumber())
        return def;
    // Because of the check above, text such as "--5" or "0x 1" falls back to def.
    bool ok = false;
    // Parsing into 64 bits and negating afterwards lets -2147483648 pass while 2147483648 falls
    // back to def; trailing text such as "12abc" leaves ok false.
    const qlonglong n = text.toLongLong(&ok, base);
    const qlonglong result = negative ? -n : n;
    if (!ok || result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return def;
    return int(result);
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(readLines(path()), section) >= 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString target = path();
    // The shape is checked before the file is read, so a refused write leaves the file untouched;
    // control characters are escaped so the message stays on one line.
    const QString problem = shapeProblem(section, key, value);
    if (!problem.isEmpty())
        throw Error(
            QStringLiteral("Unable to write key \"%1\" of section \"%2\" to %3: %4")
                .arg(withControlsEscaped(key), withControlsEscaped(section), target, problem));
    QStringList lines = readLines(target);
    // The new line holds the key and value exactly as given, untrimmed.
    const QString entry = key + QLatin1Char('=') + value;

    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        // A missing section goes at the end of the file, holding just this key.
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        const qsizetype end = sectionEnd(lines, header);
        qsizetype found = -1;
        // lastFilled is the last non-blank line of the section, starting at the header.
        // ["[a]","x=1","","[b]"] plus key y gives ["[a]","x=1","y=2","","[b]"].
        qsizetype lastFilled = header;
        for (qsizetype i = header + 1; i < end; ++i) {
            const auto name = keyName(lines[i]);
            if (name && sameName(*name, key)) {
                found = i;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                lastFilled = i;
        }
        if (found >= 0)
            lines[found] = lines[found].left(lines[found].indexOf(QLatin1Char('=')) + 1) + value;
        else
            lines.insert(lastFilled + 1, entry); // blank lines before the next section stay
    }

    // Every line, the last included, ends in CR LF; toWin1252 writes "?" for characters outside
    // the code page.
    const QByteArray bytes = toWin1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // A read-only file stays as it is, as the profile functions leave it.
    const FileReplacement written = replaceFile(target, bytes, ReadOnlyFile::Refuse);
    if (!written.done())
        throw Error(cannotWriteMessage(target, written.reason));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

} // namespace platform
