#include "platform/text/Win1252.h"

#include <QHash>
#include <array>

namespace platform {
namespace {

// Bytes 0x80 to 0x9F, the only ones that differ from Latin-1; the five the code page leaves
// unassigned keep their own code point.
constexpr char16_t faixa80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code page as two tables built once. Encoding goes through the table because Qt's
// converter writes its own substitution byte (0x1A), not "?", for a character outside the
// code page; decoding through it, because building a converter costs more than the table.
struct CodePage {
    std::array<QChar, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    CodePage() {
        for (int b = 0; b < 256; ++b) {
            const QChar c(b >= 0x80 && b < 0xA0 ? faixa80[b - 0x80] : char16_t(b));
            toUnicode[b] = c;
            fromUnicode.insert(c.unicode(), char(b));
        }
    }
};

const CodePage& codePage() {
    static const CodePage page;
    return page;
}

} // namespace

QByteArray toWin1252(const QString& text) {
    const CodePage& page = codePage();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one "?" for the whole character
        const auto found = page.fromUnicode.constFind(c.unicode());
        bytes += found == page.fromUnicode.constEnd() || c.isSurrogate() ? '?' : found.value();
    }
    return bytes;
}

QString fromWin1252(const QByteArray& bytes) {
    const CodePage& page = codePage();
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = page.toUnicode[uchar(bytes[i])];
    return text;
}

} // namespace platform
