/*
 * Reads candidate pairs from the year's database and fills the sheet's empty relations with the
 * valid ones. ExecutaRelacionamentoAutomatico checks and loads the code list, shows the wait
 * panel, then calls LeCandidatos (build the statement, read, sort). It then calls
 * PreencheRelacoes, which holds the sheet with PreenchimentoFolha, takes its filter off, indexes
 * its codes once and passes each valid pair's rows to PreencheVazias.
 */
#include "relationship/RelacionamentoAutomatico.h"

#include "datapacket/ArquivoPacote.h"
#include "datapacket/TabelaParametroSIOPS.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/Query.h"
#include "relationship/PreenchimentoFolha.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kContaSiops = QStringLiteral("CONTA_SIOPS");

} // namespace

QString SqlCandidatosReceita(const QString& ano) {
    // The year is concatenated into both date literals of each branch. The two SELECTs are joined
    // by UNION, which drops pairs repeated across them. Both remove the dots from the SIOPS code
    // they build.
    return QStringLiteral("SELECT    TRIM(R.CODRE) AS CODIGO,    REPLACE(('4.'||TRIM(SUBSTRING("
                          "COALESCE(A.N7, '') FROM 1 FOR 13))), '.', '') AS SIOPS  FROM "
                          "RECEITA_NIVEL('01.01.") +
           ano + QStringLiteral("','31.12.") + ano + QStringLiteral("') A ") +
           QStringLiteral(" INNER JOIN RECDIS R ON R.FICHA = A.FICHA ") +
           QStringLiteral(" WHERE ") + QStringLiteral("     (R.EXTRA = 'N') ") +
           QStringLiteral(" AND (A.MES <> 0) ") +
           QStringLiteral(" AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') ") +
           QStringLiteral("GROUP BY R.CODRE, SUBSTRING(COALESCE(A.N7, '') FROM 1 FOR 13) ") +
           QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
           QStringLiteral("   TRIM(R.CODRE) AS CODIGO, ") +
           QStringLiteral("   REPLACE(('4.'||CAST('9'||TRIM(SUBSTRING(D.CODRE FROM 2 FOR 14)) AS "
                          "VARCHAR(15))), '.', '') AS SIOPS ") +
           QStringLiteral("FROM RECEIT A ") +
           QStringLiteral("INNER JOIN RECORC_DEDUCOES D ON D.FICHA = A.FICHADEDUZ ") +
           QStringLiteral("INNER JOIN RECDIS R ON R.FICHA  = D.FICHA ") +
           QStringLiteral("INNER JOIN RECTAB T ON T.CODRE  = D.CODRE ") + QStringLiteral("WHERE ") +
           QStringLiteral("    (R.EXTRA = 'N') ") +
           QStringLiteral("AND (SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510') ") +
           QStringLiteral("AND (T.VALIDO = 'S') ") + QStringLiteral("AND (A.DTLAN >= '01.01.") +
           ano + QStringLiteral("' AND A.DTLAN <= '31.12.") + ano + QStringLiteral("') ") +
           QStringLiteral("GROUP BY R.CODRE, ('4.'||CAST('9'||TRIM(SUBSTRING(D.CODRE FROM 2 FOR "
                          "14)) AS VARCHAR(15)))");
}

QString SqlCandidatosDespesa(const QString& ano) {
    // DISTINCT drops repeated pairs. The SIOPS code is the trimmed CATEC with a fixed prefix and
    // suffix, with its dots removed.
    return QStringLiteral("SELECT   DISTINCT   TRIM(A.CATEC) AS CODIGO,   "
                          "REPLACE(('3.'||TRIM(A.CATEC)||'00'), '.', '') AS SIOPS from "
                          "DESPESA_NIVEL('01.01.") +
           ano + QStringLiteral("','31.12.") + ano + QStringLiteral("') AS A ") +
           QStringLiteral("INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA ") + QStringLiteral("WHERE ") +
           QStringLiteral("    (NOT D.EXTRA = 'S') ") + QStringLiteral("AND (D.FUNCAO LIKE '10%')");
}

QString SqlCandidatos(PaginaRelacionamento pagina, const QString& ano) {
    // Any page other than Receita gets the expense statement.
    return pagina == PaginaRelacionamento::Receita ? SqlCandidatosReceita(ano)
                                                   : SqlCandidatosDespesa(ano);
}

void OrdenaCandidatos(std::vector<ParCandidato>& pares) {
    std::sort(pares.begin(), pares.end(), [](const ParCandidato& a, const ParCandidato& b) {
        // Longer codes sort first, and equal lengths sort by text. Example: "1112" comes before
        // "111", and "111" before "112".
        if (a.codigo.size() != b.codigo.size())
            return a.codigo.size() > b.codigo.size();
        if (a.codigo != b.codigo)
            return a.codigo < b.codigo;
        // The tie on siops makes the order total, so the result does not depend on the order in
        // which the database returns rows.
        return a.siops < b.siops;
    });
}

std::vector<ParCandidato> LeCandidatos(platform::Connection& conexao, PaginaRelacionamento pagina,
                                       const QString& ano) {
    platform::Query consulta(conexao);
    consulta.setSql(SqlCandidatos(pagina, ano));
    consulta.open();
    // Columns are found by their alias names, not by position.
    const int iCodigo = consulta.columnIndex(QStringLiteral("CODIGO"));
    const int iSiops = consulta.columnIndex(QStringLiteral("SIOPS"));
    std::vector<ParCandidato> pares;
    while (consulta.next())
        pares.push_back({consulta.value(iCodigo).toString(), consulta.value(iSiops).toString()});
    consulta.close();
    OrdenaCandidatos(pares);
    return pares;
}

int PreencheRelacoes(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                     const std::vector<ParCandidato>& pares, const CodigosSIOPSValidos& validos) {
    contas.first();
    const PreenchimentoFolha preenchimento(contas);
    // The filter goes off before CodigosOrdenados is built, so the row positions it records are
    // the ones PreencheVazias later moves to.
    TiraFiltro(contas);

    // Built once per run and shared by every pair.
    const CodigosOrdenados codigos(contas, CampoCodigoConta(pagina));
    contas.fieldByName(kContaSiops); // a sheet without the relation fails before any pair
    int preenchidas = 0;
    for (const ParCandidato& par : pares) {
        // Pairs whose candidate the code list does not hold are skipped without touching the
        // sheet.
        if (!validos.contem(par.siops))
            continue;
        // Pairs arrive longest code first, so a later, shorter prefix finds a longer match already
        // filled and skips it. Example: ("111","A") then ("11","B"): account 1115 gets A and
        // account 1120 gets B.
        preenchidas += PreencheVazias(contas, codigos.comPrefixo(par.codigo), par.siops);
    }
    return preenchidas;
}

int ExecutaRelacionamentoAutomatico(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                    platform::Connection& conexao, const QString& ano,
                                    platform::ClientDataSet& lista, const QString& arquivoLista,
                                    InteracaoRelacionamento& interacao) {
    // The missing-file case returns before the list is closed, the panel shown or the database
    // read.
    if (!QFileInfo(arquivoLista).isFile()) {
        interacao.avisaListaAusente();
        return -1;
    }
    lista.close();
    CarregaPacoteDadosXML(lista, arquivoLista);

    // From here, espera's destructor frees the panel if the query or the filling throws.
    EsperaRelacionamento espera(interacao);
    const std::vector<ParCandidato> pares = LeCandidatos(conexao, pagina, ano);
    const int preenchidas = PreencheRelacoes(contas, pagina, pares, CodigosSIOPSValidos(lista));
    // The panel is freed before the success box appears.
    espera.libera();
    interacao.mensagem(QString::fromUtf8(MsgAutomaticoSucesso));
    return preenchidas;
}
