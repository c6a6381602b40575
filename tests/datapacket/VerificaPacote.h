#pragma once
// The check that the reader's fuzz target and the corpus test run on each input: the bytes go to
// the model reader, whole and in pieces of several sizes, and through loads into tables with and
// without declared fields. Each may succeed or fail with a platform::Error (any other exception
// escapes to the caller); the pieces give what the whole bytes give; a failed load leaves the
// table closed, and a table that loaded saves bytes that load again and save the same. Returns
// what went wrong, or an empty text.
#include "OraculoPacote.h"
#include "datapacket/ArquivoPacote.h"
#include "datapacket/PacoteDadosXML.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <utility>

// Hands `dados` to the reader `tamanho` new bytes at a time, each piece in memory of its own (a
// view the reader kept of a piece before shows as a use after free under the sanitizer). With
// `fimTardio` the last piece is not known as the last until one more is asked for, as when a
// file is read up to the size of its buffer. Unless `reiniciavel` is false (as a pipe), the
// reader may ask for the bytes again from the first.
class PedacosDe : public FontePacote {
public:
    PedacosDe(const QByteArray& dados, qsizetype tamanho, bool fimTardio = false,
              bool reiniciavel = true)
        : dados_(dados), tamanho_(tamanho), fimTardio_(fimTardio), reiniciavel_(reiniciavel) {}

    Pedaco continua(qsizetype mantidos) override {
        maiorMantido = std::max(maiorMantido, mantidos);
        inicio_ = fim_ - mantidos;
        fim_ = std::min(fim_ + tamanho_, dados_.size());
        pedaco_ = QByteArray(dados_.constData() + inicio_, fim_ - inicio_);
        const bool ultimo = fim_ == dados_.size() && (!fimTardio_ || std::exchange(chegou_, true));
        ++pedidos;
        return {pedaco_, ultimo};
    }
    bool reiniciavel() const override { return reiniciavel_; }
    void recomeca() override {
        inicio_ = fim_ = 0;
        chegou_ = false;
        ++recomecos;
    }

    int pedidos = 0;
    int recomecos = 0;
    qsizetype maiorMantido = 0; // the most bytes the reader kept from one piece to the next

private:
    QByteArray dados_;
    qsizetype tamanho_;
    bool fimTardio_;
    bool reiniciavel_;
    bool chegou_ = false;
    qsizetype inicio_ = 0;
    qsizetype fim_ = 0;
    QByteArray pedaco_;
};

// What the model reader gives: the packet and an empty text, or the message it fails with.
template <typename F> std::pair<PacoteDadosXML, QString> LidoPor(F&& le) {
    try {
        return {le(), QString()};
    } catch (const platform::Error& e) {
        return {PacoteDadosXML(), e.message()};
    }
}

namespace verificacao {

// Loads `dados` into `t`; false when the load failed with a platform::Error.
inline bool carrega(platform::ClientDataSet& t, const QByteArray& dados, QString& achado) {
    try {
        CarregaBytesPacote(t, dados);
    } catch (const platform::Error&) {
        if (t.active())
            achado = QStringLiteral("a failed load left the table open");
        return false;
    }
    if (!t.active())
        achado = QStringLiteral("a load that succeeded left the table closed");
    return true;
}

inline QString salvaECarrega(platform::ClientDataSet& t) {
    for (t.first(); !t.eof(); t.next())
        for (int i = 0; i < t.fieldCount(); ++i)
            t.field(i).asString();
    const QByteArray salvo = BytesDaTabela(t);
    platform::ClientDataSet outra;
    try {
        CarregaBytesPacote(outra, salvo);
    } catch (const platform::Error& e) {
        return QStringLiteral("the saved packet does not load (%1): %2")
            .arg(e.message(), QString::fromLatin1(salvo));
    }
    const QByteArray deNovo = BytesDaTabela(outra);
    if (deNovo != salvo)
        return QStringLiteral("save, load and save again differ:\n%1\n%2")
            .arg(QString::fromLatin1(salvo), QString::fromLatin1(deNovo));
    return {};
}

} // namespace verificacao

inline QString VerificaPacote(const QByteArray& dados) {
    using platform::FieldDef;
    using platform::FieldType;
    QString achado;

    // The model reader in pieces against the whole bytes.
    const auto inteiro = LidoPor([&] { return LePacote(dados); });
    for (const qsizetype tamanho : {1, 7, 64, 4096}) {
        if (tamanho < 64 && dados.size() > 16384)
            continue; // each piece is read again from the head's start: slow in tiny pieces
        for (const bool fimTardio : {false, true})
            for (const bool reiniciavel : {true, false}) {
                PedacosDe pedacos(dados, tamanho, fimTardio, reiniciavel);
                if (LidoPor([&] { return LePacote(pedacos); }) != inteiro)
                    return QStringLiteral("pieces of %1 bytes read otherwise than the whole bytes")
                        .arg(tamanho);
            }
    }

    // The model reader, and a load of the model.
    try {
        const PacoteDadosXML pacote = LePacote(dados);
        EscrevePacote(pacote);
        platform::ClientDataSet t;
        try {
            CarregaPacoteNaTabela(pacote, t);
            BytesDaTabela(t);
        } catch (const platform::Error&) {
            if (t.active())
                return QStringLiteral("a failed model load left the table open");
        }
    } catch (const platform::Error&) {
    }

    for (const bool declarada : {false, true}) {
        platform::ClientDataSet t;
        if (declarada)
            t.setDeclaredFields({FieldDef(QStringLiteral("CODIGO"), FieldType::String, 30),
                                 FieldDef(QStringLiteral("CHAVE"), FieldType::String, 30)});
        if (verificacao::carrega(t, dados, achado) && achado.isEmpty())
            achado = verificacao::salvaECarrega(t);
        if (!achado.isEmpty())
            return achado;
    }
    return {};
}
