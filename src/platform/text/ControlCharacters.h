#pragma once
// The control characters: what no single-line text, INI line or file name may hold. C0 (TAB, LF,
// CR ...), DEL, C1 (NEL ...), and the Unicode line and paragraph separators U+2028 and U+2029.
#include <QChar>
#include <QString>

namespace platform {

bool isControlCharacter(QChar c);
bool hasControlCharacter(const QString& text);

// The text for a message, each control character written as \xNN ("a\x0d\x0ab").
QString withControlsEscaped(const QString& text);

} // namespace platform
