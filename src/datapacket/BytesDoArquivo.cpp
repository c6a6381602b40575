#include "datapacket/BytesDoArquivo.h"

#include <QFile>

#include <cstdint>

#include <sys/mman.h>

namespace {

constexpr std::size_t PaginaGrande = std::size_t(2) << 20;

// `bytes` (a multiple of PaginaGrande) of memory starting on a huge page's boundary, or nullptr.
char* reservaAlinhada(std::size_t bytes) {
    void* m = ::mmap(nullptr, bytes + PaginaGrande, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    char* const inicio = static_cast<char*>(m);
    const auto endereco = reinterpret_cast<std::uintptr_t>(inicio);
    char* const base = inicio + (PaginaGrande - endereco % PaginaGrande) % PaginaGrande;
    if (base > inicio)
        ::munmap(inicio, std::size_t(base - inicio));
    if (const std::size_t sobra = std::size_t(inicio + bytes + PaginaGrande - (base + bytes)))
        ::munmap(base + bytes, sobra);
    ::madvise(base, bytes, MADV_HUGEPAGE); // a hint: without it the memory still works
    return base;
}

} // namespace

bool BytesDoArquivo::le(QFile& arquivo) {
    solta();
    const qint64 tamanho = arquivo.size();
    if (arquivo.isSequential() || tamanho <= 0 || tamanho >= (qint64(1) << 40))
        return false;
    // Room for a NUL after the bytes, as a QByteArray has.
    tamanhoMapa_ = (std::size_t(tamanho) + 1 + PaginaGrande - 1) / PaginaGrande * PaginaGrande;
    base_ = reservaAlinhada(tamanhoMapa_);
    if (!base_) {
        tamanhoMapa_ = 0;
        return false;
    }
    qint64 lidos = 0;
    while (lidos < tamanho) {
        const qint64 n = arquivo.read(base_ + lidos, tamanho - lidos);
        if (n <= 0)
            break;
        lidos += n;
    }
    if (arquivo.error() != QFileDevice::NoError || !arquivo.atEnd()) {
        // A read error, or a file that grew while it was read: the caller reads it again the
        // plain way, which reports the error.
        solta();
        arquivo.seek(0);
        return false;
    }
    tamanho_ = lidos;
    return true;
}

void BytesDoArquivo::libera(qsizetype bytes) {
    // Whole huge pages only: one given back in part is split, which costs more than it saves.
    const qsizetype ate = bytes / qsizetype(PaginaGrande) * qsizetype(PaginaGrande);
    if (ate <= liberados_)
        return;
    ::madvise(base_ + liberados_, std::size_t(ate - liberados_), MADV_DONTNEED);
    liberados_ = ate;
}

void BytesDoArquivo::solta() {
    if (base_)
        ::munmap(base_, tamanhoMapa_);
    base_ = nullptr;
    tamanhoMapa_ = 0;
    tamanho_ = 0;
    liberados_ = 0;
}
