#include "platform/text/Win1252.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace platform {
namespace {

// The code page as two tables built once from Qt's converter. Encoding goes through the
// table because the converter writes its own substitution byte (0x1A), not "?", for a
// character outside the code page.
struct CodePage {
    std::array<QChar, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    CodePage() {
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
            const QString decoded = decoder.decode(QByteArray(1, char(b)));
            // An unassigned byte that the converter does not map keeps its own code point.
            const QChar c = decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter
                                ? decoded.at(0)
                                : QChar(char16_t(b));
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
