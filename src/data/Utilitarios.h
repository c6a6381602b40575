#pragma once
// Small text, date and rounding helpers shared by the generators. No state, no messages.
#include <QString>
#include <QtGlobal>

// Only the ASCII digits "0".."9" of the text, in their order.
QString SoNumeros(const QString& texto);

// The text with "0" put before it up to the width; a longer text comes back whole.
QString PreencheZeros(const QString& texto, int largura);

// An 11-character account code as a.b.c.de.fg.hi.jk; missing positions give empty groups,
// characters past the eleventh are dropped.
QString FormataConta(const QString& texto);

// The last day (28..31) of the month of the year. Throws platform::Error "Invalid argument to
// date encode" when the first day of the following month is not a date of the years 1 to 9999,
// or the month is not 1..12.
quint16 UltimoDiaMes(quint16 mes, quint16 ano);

// The value rounded to `decimais` (0..18) decimals, half away from zero, from its decimal form
// of 18 significant digits (platform::roundDecimal, the rule of the amount texts too), so 2.675
// (stored just below the half) gives 2.67 and 1000.005 gives 1000.01. Never returns a negative
// zero. A value whose whole part has more than 18 digits keeps 18 significant digits.
double Arredonda(double valor, int decimais);
