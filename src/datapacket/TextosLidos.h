#pragma once
// The memory of the texts of one packet's rows.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// Texts of the ROW values of one packet. Decoded texts live in large shared blocks (a QString
// per block, each text a slice of it holding a reference to the block), so a table of 100,000
// rows does not make 400,000 small allocations; the block lives while any text of it does.
// A text met before in the same field is handed back as the first one (fields of codes, keys
// and tags repeat a few texts); a field whose texts keep differing stops being looked up.
// The texts are remembered by a copy of their bytes, not by the file's: the file may be read in
// pieces, each replacing the one before.
class TextosLidos {
public:
    explicit TextosLidos(qsizetype campos) : campos_(size_t(campos)) {}

    // The text of a value of a single-byte file, or of a UTF-8 file (`utf8`).
    QString texto(qsizetype campo, QByteArrayView bruto, bool umByte, bool utf8);

private:
    struct Entrada {
        qsizetype inicio = -1; // of the value's bytes in chaves_; -1: free
        qsizetype tamanho = 0;
        QString texto;
    };
    struct Campo {
        std::vector<Entrada> tabela; // open addressing, a power of two in size
        qsizetype usadas = 0;
        qsizetype achados = 0;
        qsizetype perdidos = 0; // misses once the table is full
        bool desligado = false;
    };
    // Texts remembered per field, and the longest text that goes into a block.
    static constexpr qsizetype MaximoDeTextos = 4096;
    static constexpr qsizetype MaiorNoBloco = 1024;

    static quint64 espalha(QByteArrayView b);
    Entrada* procura(Campo& c, QByteArrayView bruto, quint64 h);
    void cresce(Campo& c);
    char16_t* reserva(qsizetype n);
    QString confirma(char16_t* inicio, qsizetype n);

    std::vector<Campo> campos_;
    QByteArray chaves_; // the bytes of every remembered text, one after the other
    QString bloco_;
    char16_t* livre_ = nullptr;
    char16_t* fimBloco_ = nullptr;
    qsizetype proximoBloco_ = 2048;
};
