#pragma once
// The code page and the texts of a packet's values, shared by the reader, its memory of texts
// and the writer.
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

// Characters of the 256 byte values of the code page, as the platform's codec reads them:
// the one source of both the reader's and the writer's tables.
const std::array<char16_t, 256>& tabela1252();

// The code page byte of each character, or -1 for a character outside it (taken from the
// platform's codec, so both directions agree): a table for the first 256 characters, a sorted
// list for the few above.
struct BytesDoCodigo {
    std::array<short, 256> baixos;
    std::vector<std::pair<char16_t, char>> altos;

    BytesDoCodigo() {
        baixos.fill(-1);
        const auto& s = tabela1252();
        for (int i = 0; i < 256; ++i) {
            const char16_t c = s[size_t(i)];
            if (c < 256)
                baixos[c] = short(i);
            else
                altos.emplace_back(c, char(i));
        }
        std::sort(altos.begin(), altos.end());
    }

    char byte(char16_t c) const {
        if (c < 256)
            return baixos[c] < 0 ? '?' : char(baixos[c]);
        const auto it =
            std::lower_bound(altos.begin(), altos.end(), std::pair(c, char(0)),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        return it != altos.end() && it->first == c ? it->second : '?';
    }
};

const BytesDoCodigo& bytesDoCodigo();

// Tells whether bytes handed in runs are UTF-8, a character possibly split between two runs:
// no overlong form, no surrogate, nothing above U+10FFFF, and the last character whole.
class ValidaUtf8 {
public:
    // False at the first byte that cannot go on a UTF-8 text.
    bool continua(QByteArrayView bytes);
    // The bytes so far end where a character ends.
    bool completo() const { return faltam_ == 0; }

private:
    int faltam_ = 0; // bytes the character begun still needs
    unsigned char menor_ = 0x80;
    unsigned char maior_ = 0xBF; // the range of its next byte
};

// The whole bytes are UTF-8.
bool validoUtf8(QByteArrayView bytes);

// Decodes a value of a single-byte file into `destino`, which has room for one character per
// byte of the value (no value decodes longer); returns the length. "&#N;" up to 255 is the byte
// N; larger numbers are characters, and a single-byte text field (`umByte`) keeps only what the
// code page has: any other character becomes "?".
qsizetype decodifica1252(QByteArrayView valor, bool umByte, char16_t* destino);

// The text of an attribute value with its references decoded. In single-byte files "&#N;"
// up to 255 is the byte N; larger numbers, and every number in UTF-8 files, are characters.
// A reference that is malformed, unknown or out of range stays as it stands.
QString decodificaValor(QByteArrayView valor, bool utf8, bool umByte);
