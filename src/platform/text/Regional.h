#pragma once
// The user's regional formats: read from the system locale at start, settable (by the program
// and by tests). Program-wide, like the original platform's format settings.
#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

namespace platform {

class Regional {
public:
    static QChar decimalSeparator();
    static QChar thousandSeparator();
    static QChar dateSeparator();
    // Short date format in the original platform's notation ("dd/mm/yyyy", where "/" stands
    // for the date separator).
    static QString shortDateFormat();

    static void setDecimalSeparator(QChar c);
    static void setThousandSeparator(QChar c);
    static void setDateSeparator(QChar c);
    static void setShortDateFormat(const QString& format);

    // Takes separators and short date format from a locale (QLocale::system() at start).
    static void loadFrom(const QLocale& locale);

    // The date written in the short date format with the date separator.
    static QString formatShortDate(const QDate& date);
};

} // namespace platform
