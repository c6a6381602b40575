#pragma once
// Sheets of the relationship editor for tests: a fixture database of 2025 and 2026 in a temporary
// folder with the parameter tables in its TABDEF folder, and the revenue and expense account sets
// shaped as the editor declares them (fields, types, key columns, order), filled by the editor's
// statements through the platform's provider.
#include "FixtureDatabase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/ui/Responder.h"
#include "relationship/RelacionamentoAutomatico.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace folhas {

inline const QString kSqlReceita = QStringLiteral(
    "SELECT RECDIS.CONTA_SIOPS, RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE FROM RECDIS INNER JOIN "
    "RECTAB ON RECTAB.CODRE=RECDIS.CODRE WHERE (RECDIS.EXTRA='N') AND (SUBSTRING(RECDIS.CODRE "
    "FROM 1 FOR 4) <> '9510') order by RECDIS.CODRE");
inline const QString kSqlDespesa = QStringLiteral(
    "SELECT T.CONTA_SIOPS, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC AS T WHERE ( (EXISTS "
    "(SELECT Z.CATEC FROM DESDIS Z WHERE (Z.CATEC = T.CATEC) AND (NOT Z.EXTRA = 'S') AND "
    "(Z.FUNCAO LIKE '10%'))) or (EXISTS (SELECT Z.CATEC FROM DESPES Z INNER JOIN DESDIS D ON "
    "D.FICHA = Z.FICHA WHERE (Z.CATEC = T.CATEC) AND (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE "
    "'10%'))) ) ORDER BY T.CATEC");

inline platform::FieldDef campo(const char* nome, platform::FieldType tipo, int tamanho,
                                bool somenteLeitura, bool obrigatorio) {
    platform::FieldDef f(QString::fromLatin1(nome), tipo, tamanho);
    f.readOnly = somenteLeitura;
    f.required = obrigatorio;
    return f;
}

inline std::vector<platform::FieldDef> camposContas(PaginaRelacionamento pagina) {
    using platform::FieldType;
    if (pagina == PaginaRelacionamento::Receita)
        return {campo("CONTA_SIOPS", FieldType::String, 25, false, false),
                campo("FICHA", FieldType::Integer, 0, true, true),
                campo("CODRE", FieldType::String, 25, true, true),
                campo("NOMRE", FieldType::String, 60, true, true)};
    return {campo("CONTA_SIOPS", FieldType::String, 25, false, false),
            campo("CATEC", FieldType::String, 12, false, false),
            campo("NOME", FieldType::String, 60, false, true)};
}

inline platform::ConnectionSettings acesso(const QString& banco) {
    platform::ConnectionSettings s;
    s.database = banco;
    s.user = QLatin1String(testsupport::kProductUser);
    s.password = QLatin1String(testsupport::kProductPassword);
    return s;
}

// One account set on its own connection.
struct Folha {
    Folha(const QString& banco, PaginaRelacionamento pagina)
        : pagina(pagina), conexao(acesso(banco)), sql(conexao), dsp(sql) {
        sql.setSql(pagina == PaginaRelacionamento::Receita ? kSqlReceita : kSqlDespesa);
        dsp.setKeyFields(pagina == PaginaRelacionamento::Receita ? QStringList{"FICHA"}
                                                         : QStringList{"CATEC"});
        cds.setDeclaredFields(camposContas(pagina));
        cds.setProvider(&dsp);
        if (pagina == PaginaRelacionamento::Receita)
            cds.setIndexFieldNames(QStringLiteral("CODRE"));
        cds.open();
    }

    // "code=relation" for every row in the sheet's order; a null relation reads "<null>".
    QStringList linhas() {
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

// Records the wait panel and the messages instead of showing them.
struct AvisosGravados : AvisosRelacionamento {
    void mostraEspera() override {
        ++esperas;
        ++abertas;
    }
    void liberaEspera() override { --abertas; }
    void mensagem(const QString& texto) override { mensagens << texto; }
    int esperas = 0;
    int abertas = 0;
    QStringList mensagens;
};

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
