#pragma once
// Sheets of the relationship editor for tests: a fixture database of 2025 and 2026 in a temporary
// folder with the parameter tables in its TABDEF folder, and the revenue and expense account sets
// shaped as the editor declares them (fields, types, key columns, order), filled by the editor's
// statements through the platform's provider.
#include "FixtureDatabase.h"
#include "InteracaoGravada.h"
#include "ScriptedResponder.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "relationship/RelacionamentoAutomatico.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace folhas {

inline platform::ConnectionSettings acesso(const QString& banco) {
    platform::ConnectionSettings s;
    s.database = banco;
    s.user = QLatin1String(testsupport::kProductUser);
    s.password = QLatin1String(testsupport::kProductPassword);
    return s;
}

// "code=relation" for every row of a sheet in its order; a null relation reads "<null>".
inline QStringList linhas(const platform::ClientDataSet& cds, PaginaRelacionamento pagina) {
    QStringList r;
    const int c = cds.fieldIndex(CampoCodigoConta(pagina));
    const int s = cds.fieldIndex(QStringLiteral("CONTA_SIOPS"));
    for (int i = 0; i < cds.recordCount(); ++i) {
        const platform::Value& v = cds.valueAt(i, s);
        r << platform::valueText(cds.valueAt(i, c)) + u'=' +
                 (platform::isNull(v) ? QStringLiteral("<null>") : platform::valueText(v));
    }
    return r;
}

// One account set on its own connection.
struct Folha {
    Folha(const QString& banco, PaginaRelacionamento pagina)
        : pagina(pagina), conexao(acesso(banco)), sql(conexao), dsp(sql) {
        sql.setSql(SqlContas(pagina));
        dsp.setKeyFields(ChavesContas(pagina));
        cds.setDeclaredFields(CamposContas(pagina));
        cds.setProvider(&dsp);
        cds.setIndexFieldNames(OrdemContas(pagina));
        cds.open();
    }

    QStringList linhas() { return folhas::linhas(cds, pagina); }

    PaginaRelacionamento pagina;
    platform::Connection conexao;
    platform::Query sql;
    platform::QueryProvider dsp;
    platform::ClientDataSet cds;
};

// The fixture installation: KLEV2025.FDB, KLEV2026.FDB and TABDEF/ in a temporary folder.
struct Instalacao {
    Instalacao() {
        banco2025 = testsupport::createProductDatabase(dir.path(), 2025);
        banco2026 = testsupport::createProductDatabase(dir.path(), 2026);
        tabdef = dir.path() + QStringLiteral("/TABDEF/");
        testsupport::copyParameterTables(tabdef);
    }
    QTemporaryDir dir;
    QString banco2025, banco2026, tabdef;
};

using AvisosGravados = InteracaoGravada;

inline QByteArray leArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void gravaArquivo(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(dados);
}

} // namespace folhas
