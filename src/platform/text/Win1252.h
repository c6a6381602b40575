#pragma once
// Conversion between QString and the system's single-byte code page, Windows-1252.
#include <QByteArray>
#include <QString>

namespace platform {

// A character outside the code page becomes "?".
QByteArray toWin1252(const QString& text);
// Every byte value 0..255 maps to one character (the five unassigned ones to U+0081 etc.).
QString fromWin1252(const QByteArray& bytes);

} // namespace platform
