// The writer of the data packet.
#include "datapacket/CodigoPagina.h"
#include "datapacket/PacoteDadosXML.h"

#include "platform/text/Win1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

// What the writer puts for each ASCII character that a value cannot hold as it is.
struct Escape {
    char tamanho = 0; // 0: the character itself
    char texto[7] = {};
};

// Every escape text is at most 6 bytes, and the zero-padded 7-byte array lets escapa always copy
// 6. Tab, CR and LF are written as numeric references, so an XML reader's normalization of
// attribute values does not turn them into spaces.
const std::array<Escape, 128> Escapes = [] {
    std::array<Escape, 128> t{};
    auto poe = [&](char c, const char* e) {
        t[size_t(c)].tamanho = char(std::strlen(e));
        std::memcpy(t[size_t(c)].texto, e, std::strlen(e));
    };
    poe('<', "&lt;");
    poe('>', "&gt;");
    poe('&', "&amp;");
    poe('\'', "&apos;");
    poe('"', "&quot;");
    poe('\r', "&#013;");
    poe('\n', "&#010;");
    poe('\t', "&#009;");
    poe('\\', "&#092;");
    return t;
}();

// The name a field's values carry in a ROW: characters that cannot stand in an attribute name
// become "_" (the name as defined then goes into fieldname). "/", "=" and control characters
// would end the name when read back.
QString nomeAtributo(const QString& nome) {
    QString r = nome;
    // Control characters 1..31 other than tab, CR and LF become '_'.
    for (QChar& c : r) {
        if (c.unicode() >= 1 && c.unicode() < 32 && c != u'\t' && c != u'\r' && c != u'\n') {
            c = QLatin1Char('_');
            continue;
        }
        switch (c.unicode()) {
        case '/':
        case '=':
        case ' ':
        case '!':
        case '#':
        case '$':
        case '%':
        case '(':
        case ')':
        case '*':
        case '?':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return r;
}

} // namespace

// The buffer at least doubles, so growth stays amortized. With a size of 256, usado_ at 250 and n
// of 12, the new size is 512.
void EscritorPacote::cresce(qsizetype n) {
    saida_.resize(std::max(usado_ + n, saida_.size() * 2));
}

void EscritorPacote::numero(int n) {
    // 12 bytes hold the longest int, "-2147483648" (11 bytes).
    char* o = garante(12);
    avanca(std::to_chars(o, o + 12, n).ptr);
}

void EscritorPacote::escapa(QStringView texto) {
    const char16_t* c = texto.utf16();
    const char16_t* fim = c + texto.size();
    // Reserving up front lets the loop write through `o` without checking for room.
    char* o = garante(6 * texto.size()); // "&#013;" is the longest a character becomes
    for (; c < fim; ++c) {
        if (*c < 0x80) {
            const Escape& e = Escapes[*c];
            if (e.tamanho == 0) {
                *o++ = char(*c);
            } else {
                std::memcpy(o, e.texto, 6);
                o += e.tamanho;
            }
            continue;
        }
        // A character outside the code page becomes "?", a surrogate pair one "?".
        if (QChar::isHighSurrogate(*c) && c + 1 < fim && QChar::isLowSurrogate(c[1]))
            ++c;
        *o++ = bytesDoCodigo().byte(*c);
    }
    avanca(o);
}

void EscritorPacote::atributo(const char* nome, QStringView valor) {
    poe(" ");
    poe(nome);
    poe("=\"");
    escapa(valor);
    poe("\"");
}

void EscritorPacote::inicio(const QList<PacoteDadosXML::Campo>& campos,
                            const QList<PacoteDadosXML::EntradaLog>& log,
                            qsizetype linhasPrevistas) {
    // The output size is estimated up front. For 3 fields, no log and 100 rows: 256 + 192 + 100 ×
    // 76 = 8048 bytes.
    saida_ = QByteArray(256 + 64 * campos.size() + 16 * log.size() +
                            linhasPrevistas * (16 + 20 * campos.size()),
                        Qt::Uninitialized);
    usado_ = 0;
    prefixos_.clear();
    poe("<?xml version=\"1.0\" standalone=\"yes\"?>  "
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    static const char* const conhecidas[] = {"SUBTYPE", "DECIMALS", "WIDTH", "CALCULATED"};
    for (const auto& campo : campos) {
        // Named after the name as the code page holds it, so that a reload names it alike.
        const QString nome = nomeAtributo(platform::fromWin1252(platform::toWin1252(campo.nome)));
        const qsizetype inicioNome = usado_;
        // The escaped name is written into the output only to capture it as the field's row prefix
        // ` name="`. usado_ is then rewound, so the FIELD tag overwrites those bytes.
        escapa(nome);
        QByteArray prefixo = " ";
        prefixo.append(saida_.constData() + inicioNome, usado_ - inicioNome);
        prefixos_.append(prefixo + "=\"");
        usado_ = inicioNome;

        poe("<FIELD");
        // fieldname is written only when the cleaned name differs, so a reader rebuilds the
        // original name from it.
        if (nome != campo.nome)
            atributo("fieldname", campo.nome);
        atributo("attrname", nome);
        atributo("fieldtype", campo.tipo);
        if (campo.somenteLeitura)
            poe(" readonly=\"true\"");
        if (campo.obrigatorio)
            poe(" required=\"true\"");
        if (campo.oculto)
            poe(" hidden=\"true\"");
        if (campo.ligacao)
            poe(" linkfield=\"true\"");
        // The known properties go first in a fixed order, and the loop below skips them to avoid
        // writing them twice.
        for (const char* nomeProp : conhecidas)
            if (const auto v = campo.propriedade(QString::fromLatin1(nomeProp)))
                atributo(nomeProp, *v);
        for (const auto& p : campo.propriedades) {
            if (std::any_of(std::begin(conhecidas), std::end(conhecidas),
                            [&](const char* k) { return p.nome == QLatin1StringView(k); }))
                continue;
            // A name is written as it was read: the reader takes no references in names.
            poe(" ");
            poe(platform::toWin1252(p.nome));
            poe("=\"");
            escapa(p.valor);
            poe("\"");
        }
        poe("/>");
    }
    poe("</FIELDS>");
    if (log.isEmpty()) {
        poe("<PARAMS/>");
    } else {
        poe("<PARAMS CHANGE_LOG=\"");
        bool primeiro = true;
        for (const auto& e : log) {
            // The change log is flattened as triples (registro, substituido, tipo) joined by
            // single spaces. A reader groups the numbers back into threes.
            for (int n : {e.registro, e.substituido, e.tipo}) {
                if (!primeiro)
                    poe(" ");
                primeiro = false;
                numero(n);
            }
        }
        poe("\"/>");
    }
    poe("</METADATA><ROWDATA>");
}

void EscritorPacote::inicioLinha(int estado) {
    // Row state 0 leaves out the RowState attribute.
    if (estado == 0) {
        poe("<ROW");
        return;
    }
    poe("<ROW RowState=\"");
    numero(estado);
    poe("\"");
}

void EscritorPacote::valor(qsizetype campo, QStringView texto) {
    // `campo` indexes the prefixes in the order of the fields given to inicio, so inicio must run
    // first.
    poe(prefixos_.at(campo));
    escapa(texto);
    poe("\"");
}

void EscritorPacote::valorR8(qsizetype campo, double valor) {
    poe(prefixos_.at(campo));
    // 32 bytes are for the number (EscreveR8 bounds to_chars at 32) and one for the closing quote.
    char* o = garante(33);
    o += EscreveR8(o, valor);
    *o++ = '"';
    avanca(o);
}

void EscritorPacote::fimLinha() {
    poe("/>");
}

QByteArray EscritorPacote::fim() {
    poe("</ROWDATA></DATAPACKET>");
    prefixos_.clear();
    // saida_ was over-allocated, so it is cut to what was written. The exchange leaves the writer
    // empty for the next inicio.
    saida_.truncate(usado_);
    usado_ = 0;
    return std::exchange(saida_, QByteArray());
}
