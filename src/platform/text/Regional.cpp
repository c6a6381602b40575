#include "platform/text/Regional.h"

namespace platform {
namespace {
struct Formats {
    QChar decimal = ',';
    QChar thousand = '.';
    QChar date = '/';
    QString shortDate = "dd/mm/yyyy";
};

Formats& formats()
{
    static Formats f = [] {
        Formats loaded;
        const QLocale l = QLocale::system();
        loaded.decimal = l.decimalPoint().isEmpty() ? QChar('.') : l.decimalPoint().at(0);
        loaded.thousand = l.groupSeparator().isEmpty() ? QChar(',') : l.groupSeparator().at(0);
        return loaded;
    }();
    return f;
}
} // namespace

QChar Regional::decimalSeparator() { return formats().decimal; }
QChar Regional::thousandSeparator() { return formats().thousand; }
QChar Regional::dateSeparator() { return formats().date; }
QString Regional::shortDateFormat() { return formats().shortDate; }
void Regional::setDecimalSeparator(QChar c) { formats().decimal = c; }
void Regional::setThousandSeparator(QChar c) { formats().thousand = c; }
void Regional::setDateSeparator(QChar c) { formats().date = c; }
void Regional::setShortDateFormat(const QString& format) { formats().shortDate = format; }

void Regional::loadFrom(const QLocale&) {}
QString Regional::formatShortDate(const QDate&) { return {}; }

} // namespace platform
