/*
 * Builds the code page tables once from the platform's Win1252 codec, checks UTF-8 in runs and
 * decodes attribute values with their references. tabela1252 maps each byte to a character, and
 * bytesDoCodigo inverts it for the writer and for noCodigo, so both directions come from the same
 * codec. ValidaUtf8 keeps its state (faltam_, menor_, maior_) between calls, so a character split
 * across runs is checked as if it were whole. decodifica1252 and decodificaValor share
 * leReferencia. In a single-byte value, a numeric reference up to 255 goes through the byte table;
 * in a UTF-8 value, every reference is its code point.
 */
#include "datapacket/CodigoPagina.h"

#include "platform/text/Win1252.h"

#include <QByteArray>

#include <charconv>
#include <cstring>

const std::array<char16_t, 256>& tabela1252() {
    static const std::array<char16_t, 256> tabela = [] {
        std::array<char16_t, 256> t{};
        QByteArray todos(256, '\0');
        for (int i = 0; i < 256; ++i)
            todos[i] = char(i);
        const QString s = platform::fromWin1252(todos);
        for (int i = 0; i < 256; ++i)
            t[i] = i < s.size() ? s[i].unicode() : u'?';
        return t;
    }();
    return tabela;
}

const BytesDoCodigo& bytesDoCodigo() {
    static const BytesDoCodigo tabela;
    return tabela;
}

// Each byte after a lead must fall in [menor_, maior_]. Only the first of them is narrowed by the
// lead: for E0 A0 80, E0 sets faltam_ 2 and menor_ A0, A0 passes and resets the range to 80..BF,
// then 80 passes.
bool ValidaUtf8::continua(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const fim = s + bytes.size();
    while (s < fim) {
        if (faltam_ > 0) {
            const unsigned char c = *s++;
            if (c < menor_ || c > maior_)
                return false;
            menor_ = 0x80;
            maior_ = 0xBF;
            --faltam_;
            continue;
        }
        // Plain ASCII, eight bytes at a time.
        for (quint64 w; fim - s >= 8; s += 8) {
            std::memcpy(&w, s, 8);
            if (w & 0x8080808080808080ull)
                break;
        }
        if (s == fim)
            break;
        const unsigned char c = *s++;
        if (c < 0x80)
            continue;
        // C0 and C1 could only begin overlong two-byte forms, so leads start at C2. Continuation
        // bytes and F5..FF used as leads fall to the final else.
        if (c >= 0xC2 && c <= 0xDF) {
            faltam_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            faltam_ = 2;
            if (c == 0xE0)
                menor_ = 0xA0; // shorter forms
            else if (c == 0xED)
                maior_ = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            faltam_ = 3;
            if (c == 0xF0)
                menor_ = 0x90;
            else if (c == 0xF4)
                maior_ = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
    }
    // True here can still leave a character open at the end of the run; completo() tells the
    // caller.
    return true;
}

bool validoUtf8(QByteArrayView bytes) {
    ValidaUtf8 v;
    return v.continua(bytes) && v.completo();
}

namespace {

// What a reference "&...;" that starts at `c` stands for: its end (past ";") and a character, or
// nullptr when it is malformed, unknown or out of range (then it stays as it stands).
struct Referencia {
    const char* fim = nullptr;
    char32_t codigo = 0;
    bool numerica = false;
};

// `c` points at '&', and ';' is looked for within the next 12 bytes only. For "&#x1F600;" (9
// bytes) the name is "#x1F600", read in base 16 as 0x1F600.
Referencia leReferencia(const char* c, const char* fim) {
    const char* pv =
        static_cast<const char*>(std::memchr(c, ';', std::min<qsizetype>(fim - c, 12)));
    if (!pv)
        return {};
    const QByteArrayView nome(c + 1, pv - c - 1);
    Referencia r;
    if (nome == "lt")
        r.codigo = u'<';
    else if (nome == "gt")
        r.codigo = u'>';
    else if (nome == "amp")
        r.codigo = u'&';
    else if (nome == "apos")
        r.codigo = u'\'';
    else if (nome == "quot")
        r.codigo = u'"';
    else if (nome.size() >= 2 && nome[0] == '#') {
        const bool hexa = nome[1] == 'x' || nome[1] == 'X';
        const QByteArrayView digitos = nome.sliced(hexa ? 2 : 1);
        unsigned long n = 0;
        const auto res =
            std::from_chars(digitos.data(), digitos.data() + digitos.size(), n, hexa ? 16 : 10);
        // The digits must be non-empty and consumed whole, and the value must be 1..10FFFF outside
        // the surrogates.
        if (digitos.isEmpty() || res.ec != std::errc() ||
            res.ptr != digitos.data() + digitos.size() || n < 1 || n > 0x10FFFF ||
            (n >= 0xD800 && n <= 0xDFFF))
            return {};
        r.codigo = char32_t(n);
        r.numerica = true;
    } else {
        return {};
    }
    r.fim = pv + 1;
    return r;
}

// Whether a character above 0xFF is one of the code page's.
bool noCodigo(char32_t c) {
    const auto& altos = bytesDoCodigo().altos;
    // Values above FFFF are rejected before the char16_t cast could truncate them. altos is
    // sorted, so a search by the first element alone is enough.
    return c <= 0xFFFF &&
           std::binary_search(altos.begin(), altos.end(), std::pair(char16_t(c), char(0)),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
}

} // namespace

// Output never outgrows the input. Each plain byte gives one unit, and a surrogate pair needs at
// least "&#65536;" (8 bytes).
qsizetype decodifica1252(QByteArrayView valor, bool umByte, char16_t* destino) {
    const auto& tabela = tabela1252();
    const char* c = valor.data();
    const char* fim = c + valor.size();
    char16_t* d = destino;
    while (c < fim) {
        const auto b = static_cast<unsigned char>(*c);
        if (b != '&') {
            *d++ = tabela[b];
            ++c;
            continue;
        }
        const Referencia r = leReferencia(c, fim);
        if (!r.fim) {
            *d++ = u'&';
            ++c;
            continue;
        }
        c = r.fim;
        // Named references give their character. "&#128;" gives tabela[0x80], the code page's
        // character for byte 128, not U+0080.
        if (!r.numerica || r.codigo <= 0xFF)
            *d++ = r.numerica ? tabela[r.codigo] : char16_t(r.codigo);
        else if (umByte)
            *d++ = noCodigo(r.codigo) ? char16_t(r.codigo) : u'?';
        else if (r.codigo <= 0xFFFF)
            *d++ = char16_t(r.codigo);
        else {
            *d++ = QChar::highSurrogate(r.codigo);
            *d++ = QChar::lowSurrogate(r.codigo);
        }
    }
    return d - destino;
}

QString decodificaValor(QByteArrayView valor, bool utf8_, bool umByte) {
    if (!utf8_) {
        QString r(valor.size(), Qt::Uninitialized);
        r.resize(decodifica1252(valor, umByte, reinterpret_cast<char16_t*>(r.data())));
        return r;
    }
    const char* s = valor.data();
    const char* fim = s + valor.size();
    // Pure ASCII without references decodes the same through Latin-1 as through UTF-8, and does so
    // more cheaply.
    if (!std::memchr(s, '&', valor.size())) {
        bool ascii = true;
        for (const char* c = s; c < fim && ascii; ++c)
            ascii = static_cast<unsigned char>(*c) < 0x80;
        if (ascii)
            return QString::fromLatin1(valor);
    }
    QString r;
    r.reserve(valor.size());
    const char* trecho = s; // start of the bytes not yet converted
    const char* c = s;
    while (c < fim) {
        if (*c != '&') {
            ++c;
            continue;
        }
        const Referencia ref = leReferencia(c, fim);
        if (!ref.fim) {
            ++c;
            continue;
        }
        // The bytes between references are converted in one run each, so a multibyte character is
        // never split.
        r += QString::fromUtf8(trecho, c - trecho);
        r += QString::fromUcs4(&ref.codigo, 1);
        c = ref.fim;
        trecho = c;
    }
    r += QString::fromUtf8(trecho, fim - trecho);
    // Single-byte text fields hold only what the code page has.
    if (umByte)
        r = platform::fromWin1252(platform::toWin1252(r));
    return r;
}
