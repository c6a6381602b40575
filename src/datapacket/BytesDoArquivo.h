#pragma once
// A packet file's bytes read whole into memory of their own, for the reader to go through once.
#include <QByteArray>

#include <cstddef>

class QFile;

// The bytes sit in huge pages where the system gives them (a few page faults instead of one per
// 4 kB page, which on a virtual machine would cost more than the parse), and the part the
// reader has passed goes back to the system while the rest is read: the file and the table it
// becomes are never held whole at the same time. The bytes are read, not mapped: a file that
// shrinks or a share that goes away while it is read must not stop the program.
class BytesDoArquivo {
public:
    BytesDoArquivo() = default;
    BytesDoArquivo(const BytesDoArquivo&) = delete;
    BytesDoArquivo& operator=(const BytesDoArquivo&) = delete;
    ~BytesDoArquivo() { solta(); }

    // Reads the open file whole; false (nothing kept, the file back at its start) when its size
    // is not known in advance, on a read error, or when it grew while it was read.
    bool le(QFile& arquivo);
    // The bytes read, followed by a NUL as a QByteArray's are; valid until solta().
    QByteArray dados() const { return QByteArray::fromRawData(base_, tamanho_); }
    // The first `bytes` bytes are no longer needed: the whole huge pages among them go back.
    void libera(qsizetype bytes);
    void solta();

private:
    char* base_ = nullptr;
    std::size_t tamanhoMapa_ = 0;
    qsizetype tamanho_ = 0;
    qsizetype liberados_ = 0;
};
