/*
 * Decodes the byte values of one packet's fields into QStrings and reuses a remembered text when
 * the same bytes come back in the same field. texto looks the bytes up in the field's
 * open-addressing table: espalha hashes them, procura probes linearly and cresce doubles the
 * table. A miss is decoded into the current shared block through reserva and then confirma, and
 * the new entry is recorded with a copy of its bytes in chaves_. Each reserva must be followed by
 * confirma on the same pointer before the next reserva.
 */
#include "datapacket/TextosLidos.h"

#include "datapacket/CodigoPagina.h"

#include <algorithm>
#include <cstring>
#include <utility>

// A plain multiplicative hash of the bytes: the texts are short, and Qt's seeded hash costs
// several times the rest of reading a value.
quint64 TextosLidos::espalha(QByteArrayView b) {
    const char* p = b.data();
    qsizetype n = b.size();
    // Mixing in the length separates values that differ only by trailing zero bytes in the last
    // word.
    quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n);
    // Whole 8-byte words are read with memcpy, which avoids unaligned loads; the 0 to 7 leftover
    // bytes are packed, first byte lowest, into one final word.
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    quint64 w = 0;
    for (qsizetype i = 0; i < n; ++i)
        w |= quint64(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ w) * 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

TextosLidos::Entrada* TextosLidos::procura(Campo& c, QByteArrayView bruto, quint64 h) {
    const size_t mascara = c.tabela.size() - 1;
    // The size is a power of two, so the mask wraps the probe. The loop ends because cresce keeps
    // the table at most half full, so a free slot is always reached.
    for (size_t i = size_t(h) & mascara;; i = (i + 1) & mascara) {
        Entrada& e = c.tabela[i];
        if (e.inicio < 0 ||
            (e.tamanho == bruto.size() &&
             std::memcmp(chaves_.constData() + e.inicio, bruto.data(), size_t(bruto.size())) == 0))
            return &e;
    }
}

void TextosLidos::cresce(Campo& c) {
    std::vector<Entrada> antiga =
        std::exchange(c.tabela, std::vector<Entrada>(c.tabela.empty() ? 64 : c.tabela.size() * 2));
    for (Entrada& e : antiga)
        if (e.inicio >= 0) {
            const QByteArrayView bytes(chaves_.constData() + e.inicio, e.tamanho);
            *procura(c, bytes, espalha(bytes)) = std::move(e);
        }
}

char16_t* TextosLidos::reserva(qsizetype n) {
    // n + 1 leaves room for the NUL. When the block is too small, a new one of at least n + 1
    // characters replaces it, and the old one lives on only through its texts. Block sizes run
    // 2048, 4096 and so on, up to 256K characters.
    if (fimBloco_ - livre_ < n + 1) {
        const qsizetype tamanho = std::max(proximoBloco_, n + 1);
        proximoBloco_ = std::min<qsizetype>(proximoBloco_ * 2, 256 * 1024);
        bloco_ = QString(tamanho, Qt::Uninitialized);
        livre_ = reinterpret_cast<char16_t*>(bloco_.data());
        fimBloco_ = livre_ + tamanho;
    }
    return livre_;
}

QString TextosLidos::confirma(char16_t* inicio, qsizetype n) {
    // This character is inside the reservation, since reserva asked for n + 1.
    inicio[n] = u'\0'; // every QString's text ends in a NUL
    livre_ = inicio + n + 1;
    // The copy of the data pointer is what takes the reference; changing ptr and size then turns
    // it into the slice.
    QString::DataPointer fatia = bloco_.data_ptr(); // one more reference to the block
    fatia.ptr = inicio;
    fatia.size = n;
    return QString(std::move(fatia));
}

QString TextosLidos::texto(qsizetype campo, QByteArrayView bruto, bool umByte, bool utf8) {
    // Values longer than MaiorNoBloco bypass both the block and the table.
    if (bruto.size() > MaiorNoBloco)
        return decodificaValor(bruto, utf8, umByte);
    Campo& c = campos_[size_t(campo)];
    quint64 h = 0;
    Entrada* e = nullptr;
    if (!c.desligado) {
        if (c.tabela.empty())
            cresce(c);
        h = espalha(bruto);
        e = procura(c, bruto, h);
        // A hit means the same bytes in this field, so the earlier QString is shared.
        if (e->inicio >= 0) {
            ++c.achados;
            return e->texto;
        }
    }
    char16_t* destino = reserva(bruto.size());
    qsizetype n = 0;
    if (!utf8) {
        n = decodifica1252(bruto, umByte, destino);
    } else { // never longer than its bytes
        const QString decodificado = decodificaValor(bruto, true, umByte);
        n = decodificado.size();
        std::memcpy(destino, decodificado.utf16(), size_t(n) * sizeof(char16_t));
    }
    QString t = confirma(destino, n);
    // e is null only when the field has been switched off.
    if (!e)
        return t;
    if (c.usadas < MaximoDeTextos) {
        *e = {chaves_.size(), bruto.size(), t};
        chaves_.append(bruto.data(), bruto.size());
        // The table grows once it is more than half full: the 33rd text in 64 slots makes it 128.
        if (++c.usadas * 2 > qsizetype(c.tabela.size()))
            cresce(c);
    } else if (++c.perdidos > MaximoDeTextos && c.achados < c.perdidos) {
        // Mostly new texts: looking them up costs more than it saves.
        c.desligado = true;
        c.tabela = {};
    }
    return t;
}
