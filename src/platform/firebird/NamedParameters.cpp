#include "platform/firebird/NamedParameters.h"

namespace platform {

namespace {

bool nameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool namePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

ParsedStatement parseNamedParameters(const QString& sql) {
    ParsedStatement parsed;
    parsed.text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies sql[i] up to and including the closing delimiter (or to the end of the text).
    auto copyUntil = [&](QStringView close) {
        const qsizetype end = sql.indexOf(close, i);
        const qsizetype stop = end < 0 ? n : end + close.size();
        parsed.text += QStringView(sql).mid(i, stop - i);
        i = stop;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside a literal reads as the end of one and the start of the next:
            // same result.
            parsed.text += c;
            ++i;
            copyUntil(QStringView(&c, 1));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            copyUntil(u"\n");
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            parsed.text += QStringLiteral("/*");
            i += 2;
            copyUntil(u"*/");
        } else if (c == QLatin1Char(':') && i + 1 < n && nameStart(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && namePart(sql.at(end)))
                ++end;
            parsed.marker << sql.mid(i + 1, end - i - 1).toUpper();
            parsed.text += QLatin1Char('?');
            i = end;
        } else {
            parsed.text += c;
            ++i;
        }
    }
    return parsed;
}

} // namespace platform
