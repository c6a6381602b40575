#pragma once
// A packet file's bytes handed to the reader in pieces, read through a buffer the process keeps.
#include "datapacket/PacoteDadosXML.h"

#include <QString>

#include <memory>

class QFile;

// The file is read a piece at a time into a buffer of a megabyte that the process allocates once
// and keeps: a load after the first touches no new memory (no page faults, which on a virtual
// machine cost more than the parse), and the file and the table it becomes are never held whole
// at the same time. A piece that must hold more (a row longer than half the buffer, a head that
// needs the whole file) goes to a larger buffer of its own, given back once that part is read: of
// the size the part needs where the reader says where it ends, otherwise twice the part. The
// bytes are read, not mapped, up to the end the system reports when it is met: a file that
// shrinks or grows while it is read, or whose size is not known in advance (a pipe), is read as
// it then is, and a share that goes away gives a read error, never a crash.
class BytesDoArquivo : public FontePacote {
public:
    static constexpr qsizetype PedacoPadrao = qsizetype(1) << 20;

    // Reads the open `arquivo` from where it stands; `caminho` names it in a read error's
    // message. Pieces of another size than PedacoPadrao never use the process's buffer.
    BytesDoArquivo(QFile& arquivo, const QString& caminho, qsizetype pedaco = PedacoPadrao);
    BytesDoArquivo(const BytesDoArquivo&) = delete;
    BytesDoArquivo& operator=(const BytesDoArquivo&) = delete;
    ~BytesDoArquivo() override;

    // The piece is followed by a NUL. A read error raises platform::Error "Cannot open file
    // "%s". %s" with the path and the system's reason.
    Pedaco continua(qsizetype mantidos) override;
    // A file that is not sequential is read again from where it stood when this began.
    bool reiniciavel() const override;
    void recomeca() override;
    // Looks ahead in a file that is not sequential, reading through a small buffer of its own.
    void ateProximo(QByteArrayView literal) override;

private:
    QFile& arquivo_;
    QString caminho_;
    qint64 comeco_ = 0; // where the file stood
    void soltaBufferDoProcesso();
    // A buffer of the usual size (the process's, where it is free), with `mantidos` bytes from
    // `guardados` at its start.
    void tomaBufferDoPedaco(const char* guardados, qsizetype mantidos);

    bool doProcesso_ = false;         // buffer_ is the process's, taken by this load
    std::unique_ptr<char[]> proprio_; // a buffer of this load's own
    char* buffer_ = nullptr;
    qsizetype base_;           // the usual size of a piece
    qsizetype capacidade_ = 0; // bytes of buffer_ that a piece may take (one more holds the NUL)
    qsizetype usados_ = 0;     // bytes of the current piece
    qsizetype adiante_ = 0;    // new bytes the next piece must take at least
    bool fim_ = false;
};

// The message of a file that cannot be opened or read: "Cannot open file "%s". %s", with the
// system's reason (the file's error, or the text the system gives to `erro`, an errno value).
QString MensagemArquivoIlegivel(const QString& caminho, const QFile& arquivo);
QString MensagemArquivoIlegivel(const QString& caminho, int erro);
