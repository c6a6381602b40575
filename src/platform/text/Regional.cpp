/*
 * Keeps one program-wide Formats value, created from the system locale on the first call to
 * formats(). Every getter, setter, loadFrom and formatter goes through that function, so a
 * setter's change is seen by the next formatting call. load converts the locale's Qt date and time
 * formats to the Windows notation with fromQtFormat, pulling each format's separator out as it
 * goes. formatDateTime expands that notation token by token, and formatFixed writes amounts from
 * roundDecimal's digits.
 */
#include "platform/text/Regional.h"

#include "platform/text/DecimalRounding.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// These defaults are replaced by load before formats() first returns the value.
struct Formats {
    QChar decimal = '.';
    QChar thousand = ',';
    QChar date = '/';
    QChar time = ':';
    QString shortDate = QStringLiteral("dd/mm/yyyy");
    QString longTime = QStringLiteral("hh:nn:ss");
    QLocale locale = QLocale::c();
};

// Returns the first character of a locale string, or the fallback when the locale gives an empty
// one.
QChar firstChar(const QString& s, QChar fallback) {
    return s.isEmpty() ? fallback : s.at(0);
}

// Converts a Qt date or time format to the notation of this class. Each letter run becomes the
// matching token; the first separator met becomes the date (or time) separator and is written
// as "/" (or ":") wherever it occurs; timezone letters are dropped with the blank before them.
QString fromQtFormat(const QString& qt, bool time, QChar* separator) {
    QString out;
    bool haveSeparator = false;
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt.at(i);
        // A Qt literal 'text' becomes "text"; without a closing quote, the rest of the format is
        // the literal.
        if (c == QLatin1Char('\'')) {
            const qsizetype end = qt.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? qt.size() : end + 1;
            out += QLatin1Char('"') + qt.mid(i + 1, stop - i - 2 + (end < 0 ? 1 : 0)) +
                   QLatin1Char('"');
            i = stop;
            continue;
        }
        // A run of one letter is converted as a whole: Qt "HH:mm:ss" becomes "hh:nn:ss". Hours are
        // capped at two letters, and "AP" gives "ampm" (A as the token, P dropped).
        if (c.isLetter()) {
            qsizetype n = 1;
            while (i + n < qt.size() && qt.at(i + n) == c)
                ++n;
            const char l = c.toLatin1();
            if (l == 'd' || l == 'y')
                out += QString(n, QLatin1Char(l));
            else if (l == 'M')
                out += QString(n, QLatin1Char('m'));
            else if (l == 'h' || l == 'H')
                out += QString(std::min<qsizetype>(n, 2), QLatin1Char('h'));
            else if (l == 'm')
                out += QString(n, QLatin1Char('n'));
            else if (l == 's' || l == 'z')
                out += QString(n, QLatin1Char(l));
            else if (l == 'a' || l == 'A')
                out += QStringLiteral("ampm");
            else if (l == 't')
                out = out.trimmed();
            // any other letter (era, week) has no token: dropped
            i += n;
            continue;
        }
        // The first non-blank character outside letters and quotes becomes the separator: Qt
        // "dd.MM.yyyy" gives "dd/mm/yyyy" with ".". With none, *separator keeps the caller's
        // preset.
        if (!haveSeparator && !c.isSpace()) {
            haveSeparator = true;
            *separator = c;
        }
        // Any other "/", ":" or quote is wrapped in single quotes, so formatDateTime writes it as
        // it stands.
        if (haveSeparator && c == *separator)
            out += time ? QLatin1Char(':') : QLatin1Char('/');
        else if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('"'))
            out += QLatin1Char('\'') + c + QLatin1Char('\'');
        else
            out += c;
        ++i;
    }
    return out.trimmed();
}

void load(Formats& f, const QLocale& l) {
    f.locale = l;
    f.decimal = firstChar(l.decimalPoint(), QLatin1Char('.'));
    f.thousand = firstChar(l.groupSeparator(), QLatin1Char(','));
    // Each separator is preset before its conversion so that a format without one keeps "/" or
    // ":", whatever was loaded before.
    f.date = QLatin1Char('/');
    f.shortDate = fromQtFormat(l.dateFormat(QLocale::ShortFormat), false, &f.date);
    f.time = QLatin1Char(':');
    f.longTime = fromQtFormat(l.timeFormat(QLocale::LongFormat), true, &f.time);
}

Formats& formats() {
    // Initialised once, on the first call; setters and loadFrom later write into this same value.
    static Formats f = [] {
        Formats loaded;
        load(loaded, QLocale::system());
        return loaded;
    }();
    return f;
}

// Zero-padded to at least width digits, never cut: number(5, 2) is "05" and number(123, 2) stays
// "123".
QString number(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QChar Regional::decimalSeparator() {
    return formats().decimal;
}
QChar Regional::thousandSeparator() {
    return formats().thousand;
}
QChar Regional::dateSeparator() {
    return formats().date;
}
QChar Regional::timeSeparator() {
    return formats().time;
}
QString Regional::shortDateFormat() {
    return formats().shortDate;
}
QString Regional::longTimeFormat() {
    return formats().longTime;
}
void Regional::setDecimalSeparator(QChar c) {
    formats().decimal = c;
}
void Regional::setThousandSeparator(QChar c) {
    formats().thousand = c;
}
void Regional::setDateSeparator(QChar c) {
    formats().date = c;
}
void Regional::setTimeSeparator(QChar c) {
    formats().time = c;
}
void Regional::setShortDateFormat(const QString& format) {
    formats().shortDate = format;
}
void Regional::setLongTimeFormat(const QString& format) {
    formats().longTime = format;
}

void Regional::loadFrom(const QLocale& locale) {
    load(formats(), locale);
}

QLocale Regional::locale() {
    return formats().locale;
}

QString Regional::formatShortDate(const QDate& date) {
    return formatDateTime(shortDateFormat(), QDateTime(date, QTime(0, 0)));
}

QString Regional::formatLongTime(const QTime& time) {
    return formatDateTime(longTimeFormat(), QDateTime(QDate(1899, 12, 30), time));
}

QString Regional::formatDateTime(const QString& format, const QDateTime& dateTime) {
    const Formats& f = formats();
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // Once "ampm" appears anywhere in the format, in any case, the whole format uses twelve-hour
    // hours.
    const bool twelveHour = format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    QString out;
    QChar previousLetter;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        const QChar upper = c.toUpper();
        // Quoted text is copied without its quotes up to the next quote of the same kind, or to
        // the end when unclosed.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = format.indexOf(c, i + 1);
            if (end < 0)
                end = format.size();
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += f.date;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += f.time;
            ++i;
            continue;
        }
        // Only the full word "ampm" becomes the locale's AM or PM text; a lone A is written as it
        // stands.
        if (upper == QLatin1Char('A')) {
            if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? f.locale.amText() : f.locale.pmText();
                i += 4;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        const QString tokens = QStringLiteral("DMYHNSZ");
        if (!tokens.contains(upper)) {
            out += c;
            ++i;
            continue;
        }
        // A token is the whole run of one letter in either case, so "Dd" counts as dd.
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n).toUpper() == upper)
            ++n;
        i += n;
        switch (upper.toLatin1()) {
        case 'D':
            // Five or more d write the whole short date through formatShortDate.
            if (n <= 2)
                out += number(date.day(), int(n));
            else if (n == 3)
                out += f.locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += f.locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else
                out += formatShortDate(date);
            break;
        case 'M':
            // previousLetter is the last token letter, and literals do not reset it. So in "hh:mm"
            // the mm follows h and means minutes, while in "dd/mm" it means the month.
            if (previousLetter == QLatin1Char('H') && n <= 2)
                out += number(time.minute(), int(n));
            else if (n <= 2)
                out += number(date.month(), int(n));
            else
                out += f.locale.monthName(date.month(),
                                          n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'Y':
            // One or two y write the last two digits of the year; three or more write it
            // zero-padded to four.
            out += n <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            break;
        case 'H': {
            int hour = time.hour();
            // With ampm, hours 0 and 12 become 12 and hour 13 becomes 1.
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += number(hour, n >= 2 ? 2 : 1);
            break;
        }
        case 'N':
            out += number(time.minute(), n >= 2 ? 2 : 1);
            break;
        case 'S':
            out += number(time.second(), n >= 2 ? 2 : 1);
            break;
        case 'Z':
            out += number(time.msec(), n >= 3 ? 3 : 1);
            break;
        }
        // Only tokens update this; literals, separators and ampm leave it unchanged.
        previousLetter = upper;
    }
    return out;
}

QString Regional::formatFloat(double value, int decimals) {
    return formatFixed(value, decimals, decimalSeparator(), thousandSeparator());
}

QString formatFixed(double value, int decimals, QChar decimalSeparator, QChar thousandSeparator) {
    // roundDecimal needs a finite value, so NaN and infinities are written before it is called.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const RoundedDecimal r = roundDecimal(value, decimals);
    QString out;
    out.reserve(qsizetype(r.whole.size() + r.whole.size() / 3 + r.fraction.size() + 2));
    if (r.negative)
        out += QLatin1Char('-');
    const auto whole = qsizetype(r.whole.size());
    for (qsizetype i = 0; i < whole; ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end. "1234567" becomes "1,234,567", with separators at i = 1 and i = 4, where 6 and 3
        // digits remain.
        if (i > 0 && (whole - i) % 3 == 0 && !thousandSeparator.isNull())
            out += thousandSeparator;
        out += QLatin1Char(r.whole[std::size_t(i)]);
    }
    // With zero decimals the fraction is empty and no decimal separator is written.
    if (!r.fraction.empty()) {
        out += decimalSeparator;
        out += QLatin1String(r.fraction.data(), qsizetype(r.fraction.size()));
    }
    return out;
}

} // namespace platform
