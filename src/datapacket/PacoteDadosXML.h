#pragma once
// The client-dataset XML data packet: the one file format of the work files, the relation files
// and the SIOPS parameter tables. This holds the packet's metadata and rows as a plain model
// (values kept as the packet's texts), its reader (le), which hands the rows one at a time to a
// receiver, and its step-by-step writer (EscritorPacote). Turning a table into a packet and
// back, and the files themselves, live in ArquivoPacote.h.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstring>
#include <optional>

struct PacoteDadosXML {
    struct Propriedade {
        QString nome;
        QString valor;
        bool operator==(const Propriedade&) const = default;
    };

    struct Campo {
        QString nome; // as defined; written in attrname (and fieldname when it needs escaping)
        QString tipo; // fieldtype in its canonical spelling: "string", "r8", "string.uni" ...
        bool somenteLeitura = false;
        bool obrigatorio = false;
        bool oculto = false;
        bool ligacao = false;
        // SUBTYPE, DECIMALS, WIDTH, CALCULATED and any other attribute, in the order read.
        QList<Propriedade> propriedades;

        std::optional<QString> propriedade(QStringView nome) const;
        bool operator==(const Campo&) const = default;
    };

    // One change-log entry: record number, replaced record number or 0, kind (4, 8 or 2).
    struct EntradaLog {
        int registro = 0;
        int substituido = 0;
        int tipo = 0;
        bool operator==(const EntradaLog&) const = default;
    };

    // A free parameter (PARAM child of PARAMS).
    struct Parametro {
        QString nome;
        QString valor;
        QString tipo = QStringLiteral("string");
        QString roundtrip;
        bool operator==(const Parametro&) const = default;
    };

    // One stored record version: its status byte (RowState) and one value per field, in field
    // order; std::nullopt is a null field, an empty text is an empty value.
    struct Linha {
        int estado = 0;
        QList<std::optional<QString>> valores;
        bool operator==(const Linha&) const = default;
    };

    QList<Campo> campos;
    QList<EntradaLog> log;
    // Dataset attributes of PARAMS other than CHANGE_LOG, and PARAM children: read so that a
    // packet carrying them loads, never written (no table of the system carries them).
    QList<Propriedade> atributos;
    QList<Parametro> parametros;
    // The rows exactly as written or read, in storage order.
    QList<Linha> linhas;

    // Reads a whole file's bytes, handing the metadata and then each row to `receptor` as they
    // are read. Raises platform::Error "Mismatch in datapacket.", "Invalid field type." or
    // "Datapacket contains no meta data.".
    static void le(const QByteArray& dados, class ReceptorPacote& receptor);
    // The same, the bytes taken from `fonte` piece by piece: the outcome is the one of the whole
    // bytes read at once, wherever the pieces end.
    static void le(class FontePacote& fonte, class ReceptorPacote& receptor);

    bool operator==(const PacoteDadosXML&) const = default;
};

class TextosLidos;

// One ROW as the reader meets it: its status and, per field, the value as it stands in the file.
// Valid only during ReceptorPacote::linha.
class LinhaPacoteLida {
public:
    int estado() const { return estado_; }
    bool nulo(qsizetype campo) const { return brutos_[campo].data() == nullptr; }
    // The value's text with its references decoded; single-byte text fields keep only what the
    // code page has. A text met before in the same field comes back sharing the first one's
    // storage, and texts of one packet share large blocks instead of one allocation each.
    QString texto(qsizetype campo) const;
    // The same text with every character the file holds, also where a single-byte text field
    // keeps only what the code page has: to tell a "?" of the file from one put in its place.
    QString textoCompleto(qsizetype campo) const;
    // The value's bytes as they stand, for a number field whose value holds no reference
    // (numbers are read from them without a copy); std::nullopt otherwise: texts go through
    // texto().
    std::optional<QByteArrayView> bytes(qsizetype campo) const;

private:
    friend class LeitorPacote;
    int estado_ = 0;
    bool utf8_ = false;
    const QList<bool>* umByte_ = nullptr;
    const QList<bool>* numerico_ = nullptr;
    TextosLidos* textos_ = nullptr;
    QList<QByteArrayView> brutos_; // data() == nullptr: null
};

class ReceptorPacote {
public:
    virtual ~ReceptorPacote() = default;
    // Before the first row: the field list, change log, attributes and parameters (without
    // rows). It comes again, after rows, when a packet declared UTF-8 turns out not to be and is
    // read again from its start: what came before it is dropped.
    virtual void metadados(const PacoteDadosXML& pacote) = 0;
    virtual void linha(const LinhaPacoteLida& linha) = 0;
};

// A packet's bytes handed to the reader in pieces (a file read through a small buffer). The
// reader keeps no view of a piece once it asks for the next one.
class FontePacote {
public:
    struct Pedaco {
        QByteArrayView bytes;
        bool ultimo = false; // no byte follows it
    };
    virtual ~FontePacote() = default;
    // The next piece: the last `mantidos` bytes of the piece before (none at first) at its start,
    // and more bytes after them unless it is the last. Raises platform::Error when the bytes
    // cannot be had.
    virtual Pedaco continua(qsizetype mantidos) = 0;
    // Whether recomeca() can be called: the bytes can be had again from the first (a file, not
    // a pipe).
    virtual bool reiniciavel() const { return false; }
    // The next continua(0) hands the first piece again.
    virtual void recomeca() {}
    // Said before a continua() whose part is known to reach at least through the next
    // `literal` after the bytes handed so far: a source that can look ahead without keeping
    // what it looks at (a file of known size) makes the next piece reach past it at once,
    // instead of growing piece by piece.
    virtual void ateProximo(QByteArrayView literal) { Q_UNUSED(literal); }
};

// Builds a packet's bytes step by step: how a table's rows are written straight from the
// table. Text goes into Windows-1252 as it is escaped.
class EscritorPacote {
public:
    // Declaration, field list and PARAMS, up to the opening of ROWDATA.
    void inicio(const QList<PacoteDadosXML::Campo>& campos,
                const QList<PacoteDadosXML::EntradaLog>& log, qsizetype linhasPrevistas = 0);
    void inicioLinha(int estado);
    // A non-null value of the field at `campo`; fields are given in field order.
    void valor(qsizetype campo, QStringView texto);
    void valorR8(qsizetype campo, double valor);
    void fimLinha();
    // Closes ROWDATA and DATAPACKET and hands over the bytes.
    QByteArray fim();

private:
    // Room for `n` more bytes: where they go. Bytes are written through the pointer and then
    // counted with avanca(); the buffer grows ahead of them, not byte by byte.
    char* garante(qsizetype n) {
        if (saida_.size() - usado_ < n)
            cresce(n);
        return saida_.data() + usado_;
    }
    void cresce(qsizetype n);
    void avanca(char* ate) { usado_ = ate - saida_.data(); }
    void poe(QByteArrayView bytes) {
        char* o = garante(bytes.size());
        std::memcpy(o, bytes.data(), size_t(bytes.size()));
        avanca(o + bytes.size());
    }
    void escapa(QStringView texto);
    void atributo(const char* nome, QStringView valor);
    void numero(int n);

    QByteArray saida_; // its size is the room; usado_ bytes of it are written
    qsizetype usado_ = 0;
    QList<QByteArray> prefixos_; // ` NAME="` of each field in a ROW
};

// The canonical spelling of a field type name (compared without regard to letter case), or
// an empty text when the format knows no such type.
QString TipoCampoPacote(QStringView nome);

// An 8-byte float as a packet writes it: general notation, 16 significant digits, "." always,
// exponent form ("1e-05", "1.234567890123457e+16") below 1e-4 and from 1e16 on.
QString FormataR8(double valor);
// The same into `destino` (at least 32 bytes); returns the length.
int EscreveR8(char* destino, double valor);
