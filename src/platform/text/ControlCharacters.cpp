/*
 * Classifies control characters by Unicode category plus the two separators, and escapes them for
 * messages; IniFile uses both to refuse and report section, key or value text that would break a
 * line.
 */
#include "platform/text/ControlCharacters.h"

#include <algorithm>

namespace platform {

bool isControlCharacter(const QChar c) {
    return c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), isControlCharacter);
}

QString withControlsEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isControlCharacter(c))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace platform
