#pragma once
// Single-line text: what a one-line entry box or label may hold. Text pasted from a spreadsheet
// cell or read from a database column can carry line breaks and other control characters; kept
// in a box they end up inside file names and settings files, so they are taken out on the way in.
#include "platform/text/ControlCharacters.h"

#include <QString>

class QLineEdit;

namespace platform::ui {

// The text without control characters. A run of line breaks, tabs and other separator controls
// (CR, LF, TAB, VT, FF, NEL, U+2028, U+2029) becomes one blank between two other characters and
// nothing at either end; any other control character is dropped. Blanks are kept as they stand.
// "1234567\r\n" gives "1234567"; "ACME\r\nLTDA" gives "ACME LTDA".
QString singleLineText(const QString& text);

// Whether the text holds a control character (C0, DEL, C1, U+2028, U+2029).
using platform::hasControlCharacter;

// Makes every way text reaches the box (typing, pasting, dropping, setText) go through
// singleLineText. The box gets a validator of its own for this, which it owns.
void makeSingleLine(QLineEdit& box);

} // namespace platform::ui
