#pragma once
// The user's regional formats: read from the system locale at start, settable (by the program
// and by tests). Program-wide: one set of formats for every window.
//
// Formats use the notation of Windows regional settings, as settings files store them, letters in
// either case: d, dd (day), ddd, dddd (day name), m, mm (month), mmm, mmmm (month name), yy, yyyy
// (year), h, hh (hour), n, nn (minute; m or mm right after an hour also means minutes), s, ss
// (second), ampm, "/" (the date separator), ":" (the time separator), text in single or double
// quotes as it stands.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

namespace platform {

class Regional {
public:
    static QChar decimalSeparator();
    static QChar thousandSeparator();
    static QChar dateSeparator();
    static QChar timeSeparator();
    // Short date format in the notation of Windows regional settings ("dd/mm/yyyy", where "/"
    // stands for the date separator).
    static QString shortDateFormat();
    static QString longTimeFormat(); // "hh:nn:ss", where ":" stands for the time separator

    static void setDecimalSeparator(QChar c);
    static void setThousandSeparator(QChar c);
    static void setDateSeparator(QChar c);
    static void setTimeSeparator(QChar c);
    static void setShortDateFormat(const QString& format);
    static void setLongTimeFormat(const QString& format);

    // Takes separators and formats from a locale (QLocale::system() at start; the formats hold
    // that before any call). Day and month names come from it too.
    static void loadFrom(const QLocale& locale);
    // The locale last loaded: the day and month names.
    static QLocale locale();

    // The date written in the short date format with the date separator.
    static QString formatShortDate(const QDate& date);
    // The time written in the long time format with the time separator.
    static QString formatLongTime(const QTime& time);
    // Any format of the notation above.
    static QString formatDateTime(const QString& format, const QDateTime& dateTime);

    // An amount as the pattern "###,##0.00" writes it (for 2 decimals): at least one integer
    // digit, `decimals` decimals rounded by roundDecimal, integer digits grouped by three with
    // the thousands separator, "-" before a negative value whose written digits are not all
    // zero. The amount text of the collector files.
    static QString formatFloat(double value, int decimals);
};

// The value with exactly `decimals` decimals (0 to 18), digits from roundDecimal: the value's
// 18-significant-digit decimal form rounded half away from zero. A null thousandSeparator
// writes no grouping. Infinite and NaN values give "INF", "-INF" and "NAN".
QString formatFixed(double value, int decimals, QChar decimalSeparator,
                    QChar thousandSeparator = QChar());

} // namespace platform
