#pragma once
// The check that the reader's fuzz target and the corpus test run on each input: the bytes go to
// the model reader and through loads into tables with and without declared fields. Each may
// succeed or fail with a platform::Error (any other exception escapes to the caller); a failed
// load leaves the table closed, and a table that loaded saves bytes that load again and save
// the same. Returns what went wrong, or an empty text.
#include "datapacket/ArquivoPacote.h"
#include "datapacket/PacoteDadosXML.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"

#include <QByteArray>
#include <QString>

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

    // The model reader, and a load of the model.
    try {
        const PacoteDadosXML pacote = PacoteDadosXML::le(dados);
        pacote.escreve();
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
