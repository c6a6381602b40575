#include "datapacket/BytesDoArquivo.h"

#include "platform/Errors.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <unistd.h>

namespace {

// The buffer the loads of the process take turns at; a load that finds it taken (another thread
// loading) reads into one of its own.
struct BufferDoProcesso {
    std::atomic<bool> tomado{false};
    std::unique_ptr<char[]> bytes;
};

BufferDoProcesso& bufferDoProcesso() {
    static BufferDoProcesso b;
    return b;
}

} // namespace

namespace {

QString mensagemArquivoIlegivel(const QString& caminho, const QString& motivo) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(caminho, motivo);
}

} // namespace

QString MensagemArquivoIlegivel(const QString& caminho, const QFile& arquivo) {
    return mensagemArquivoIlegivel(caminho, arquivo.errorString());
}

QString MensagemArquivoIlegivel(const QString& caminho, int erro) {
    return mensagemArquivoIlegivel(caminho, qt_error_string(erro));
}

BytesDoArquivo::BytesDoArquivo(QFile& arquivo, const QString& caminho, qsizetype pedaco)
    : arquivo_(arquivo), caminho_(caminho), comeco_(arquivo.pos()),
      base_(std::max<qsizetype>(pedaco, 1)) {
    tomaBufferDoPedaco(nullptr, 0);
}

void BytesDoArquivo::tomaBufferDoPedaco(const char* guardados, qsizetype mantidos) {
    char* novo = nullptr;
    std::unique_ptr<char[]> proprio;
    if (base_ == PedacoPadrao && !doProcesso_) {
        BufferDoProcesso& b = bufferDoProcesso();
        if (!b.tomado.exchange(true, std::memory_order_acquire)) {
            doProcesso_ = true;
            if (!b.bytes)
                b.bytes.reset(new char[size_t(PedacoPadrao) + 1]);
            novo = b.bytes.get();
        }
    }
    if (!novo) {
        proprio.reset(new char[size_t(base_) + 1]);
        novo = proprio.get();
    }
    if (mantidos > 0)
        std::memcpy(novo, guardados, size_t(mantidos));
    proprio_ = std::move(proprio);
    buffer_ = novo;
    capacidade_ = base_;
}

BytesDoArquivo::~BytesDoArquivo() {
    soltaBufferDoProcesso();
}

void BytesDoArquivo::soltaBufferDoProcesso() {
    if (doProcesso_)
        bufferDoProcesso().tomado.store(false, std::memory_order_release);
    doProcesso_ = false;
}

bool BytesDoArquivo::reiniciavel() const {
    return !arquivo_.isSequential();
}

void BytesDoArquivo::recomeca() {
    if (!arquivo_.seek(comeco_))
        throw platform::Error(MensagemArquivoIlegivel(caminho_, arquivo_));
    usados_ = 0;
    adiante_ = 0;
    fim_ = false;
}

void BytesDoArquivo::ateProximo(QByteArrayView literal) {
    const int fd = arquivo_.handle();
    if (fim_ || literal.isEmpty() || arquivo_.isSequential() || fd < 0)
        return;
    // Read ahead from where the file stands, without moving it; each read begins with the end
    // of the one before, where the literal may have begun.
    constexpr qsizetype Trecho = qsizetype(64) << 10;
    std::unique_ptr<char[]> trecho(new char[size_t(Trecho)]);
    const qint64 de = arquivo_.pos();
    qint64 lido = 0;
    qsizetype guardados = 0;
    for (;;) {
        const ssize_t n =
            ::pread(fd, trecho.get() + guardados, size_t(Trecho - guardados), off_t(de + lido));
        if (n <= 0)
            return; // not found, or the read fails: the piece grows as usual
        const QByteArrayView visto(trecho.get(), guardados + n);
        if (const qsizetype i = visto.indexOf(literal); i >= 0) {
            adiante_ = qsizetype(lido) - guardados + i + literal.size();
            return;
        }
        lido += n;
        guardados = std::min<qsizetype>(literal.size() - 1, visto.size());
        std::memmove(trecho.get(), visto.data() + visto.size() - guardados, size_t(guardados));
    }
}

FontePacote::Pedaco BytesDoArquivo::continua(qsizetype mantidos) {
    mantidos = std::clamp<qsizetype>(mantidos, 0, usados_);
    const char* const guardados = buffer_ + usados_ - mantidos;
    // Room for at least as many new bytes as kept ones, or for what the part was said to need
    // (with room for what closes it), but not for more than the file still holds where its size
    // is known.
    qsizetype nova = capacidade_;
    const qsizetype adiante = std::exchange(adiante_, 0);
    if (!fim_ && (adiante > 0 || mantidos * 2 > capacidade_)) {
        nova = adiante > 0 ? std::max(capacidade_, mantidos + adiante + 4096) : mantidos * 2;
        if (!arquivo_.isSequential()) {
            const qint64 restante = arquivo_.size() - arquivo_.pos();
            if (restante >= 0 && restante < nova - mantidos)
                nova = std::max(capacidade_, mantidos + qsizetype(restante) + 1);
        }
    }
    if (nova == capacidade_ && capacidade_ > base_ && mantidos * 2 <= base_) {
        // The part that needed a larger piece is behind: pieces of the usual size again, so
        // that the bytes read are still in the processor's cache when they are parsed.
        tomaBufferDoPedaco(guardados, mantidos);
    } else if (nova > capacidade_) {
        std::unique_ptr<char[]> maior(new char[size_t(nova) + 1]);
        std::memcpy(maior.get(), guardados, size_t(mantidos));
        proprio_ = std::move(maior);
        buffer_ = proprio_.get();
        capacidade_ = nova;
        soltaBufferDoProcesso();
    } else if (guardados != buffer_) {
        std::memmove(buffer_, guardados, size_t(mantidos));
    }
    usados_ = mantidos;
    while (!fim_ && usados_ < capacidade_) {
        const qint64 n = arquivo_.read(buffer_ + usados_, capacidade_ - usados_);
        if (n < 0)
            throw platform::Error(MensagemArquivoIlegivel(caminho_, arquivo_));
        if (n == 0)
            fim_ = true;
        usados_ += qsizetype(n);
    }
    buffer_[usados_] = '\0';
    return {QByteArrayView(buffer_, usados_), fim_};
}
