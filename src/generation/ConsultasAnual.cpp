/*
 * Holds the annual run's SQL: per area, a current-year and a next-year generation statement, each
 * in an entity and a consolidated form, plus the relation checks and the next-year probe. The
 * consolidated forms put the constant 0 in place of EMPRESA and drop it from the grouping, so all
 * entities fold into one row per code. SqlGeracaoAnual, ColunaChaveAnual and DadosGeracaoAnual all
 * look the area up through AreaDe. The choice of statement, key column and dataset for each area
 * and year therefore stays in the AreasGeracao table.
 */
#include "generation/ConsultasAnual.h"

#include "data/Udm.h"
#include "generation/AreasGeracao.h"

// clang-format off
namespace {

// Looks for a category with a non-null CONTA_SIOPS that is used either by an allocation in DESDIS
// or by a commitment in DESPES through its allocation. Both paths require EXTRA other than 'S' and
// FUNCAO starting with '10'. FIRST 1 returns one row at most.
const QString checaDespesa =
    QStringLiteral(R"sql(SELECT   FIRST 1 T.CONTA_SIOPS FROM TABCATEC AS T WHERE     (      (EXISTS (SELECT Z.CATEC FROM DESDIS Z WHERE                                               (Z.CATEC = T.CATEC)                                           AND (NOT Z.EXTRA = 'S')                                           AND (Z.FUNCAO LIKE '10%')))      or      (EXISTS (SELECT Z.CATEC FROM DESPES Z                              INNER JOIN DESDIS D ON D.FICHA = Z.FICHA                                            WHERE                                               (Z.CATEC = T.CATEC)                                           AND (NOT D.EXTRA = 'S')                                           AND (D.FUNCAO LIKE '10%')))      ) AND (NOT T.CONTA_SIOPS IS NULL))sql");

} // namespace

namespace SqlAnual {

// This query is the UNION of two parts. The first sums the allocations from RECEITA_NIVEL per
// entity and SIOPS code, keeping EXTRA 'N', leaving out codes whose CODRE starts with '9510', and
// keeping a group only when its initial budget or MES sum is not zero. The second adds the
// RECORC_DEDUCOES entries per SIOPS code. Their budget is negated, their realized amount is the
// negated sum of the RECEIT postings in the date range, and the entity is taken from the first
// linked allocation. The result takes its column names from the first part.
const QString receitaAtualEntidade =
    QStringLiteral(R"sql(SELECT    R.EMPRESA,    R.CONTA_SIOPS AS CODRE,    SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL_ANTERIOR,    SUM(A.MES) AS REALIZADO_ANTERIOR  FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') GROUP BY R.EMPRESA, R.CONTA_SIOPS HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0)) UNION SELECT    (SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z                              INNER JOIN RECDIS X ON X.FICHA = Z.FICHA                              WHERE Z.CONTA_SIOPS = A.CONTA_SIOPS) AS EMPRESANOME,    A.CONTA_SIOPS,    (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ANTERIOR,    ((SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z                                     INNER JOIN RECORC_DEDUCOES W ON W.FICHA= Z.FICHADEDUZ                                     WHERE W.CONTA_SIOPS = A.CONTA_SIOPS                                       AND Z.DTLAN >=:DATAINI AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS)sql");

// Both parts put the constant 0 as EMPRESA, so a code and its deductions no longer split by
// entity.
const QString receitaAtualConsolidada =
    QStringLiteral(R"sql(SELECT    CAST('0' AS INTEGER) AS EMPRESA,    R.CONTA_SIOPS AS CODRE,    SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL_ANTERIOR,    SUM(A.MES) AS REALIZADO_ANTERIOR  FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') GROUP BY R.CONTA_SIOPS HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0)) UNION SELECT    CAST('0' AS INTEGER) AS EMPRESA,    A.CONTA_SIOPS,    (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ANTERIOR,    ((SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z                                     INNER JOIN RECORC_DEDUCOES W ON W.FICHA= Z.FICHADEDUZ                                     WHERE W.CONTA_SIOPS = A.CONTA_SIOPS                                       AND Z.DTLAN >=:DATAINI AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS)sql");

// For the next year only the initial budget is read, and a group is kept when that budget is not
// zero. Deductions contribute only their negated budget, since no postings are summed.
const QString receitaSeguinteEntidade =
    QStringLiteral(R"sql(SELECT    R.EMPRESA,    R.CONTA_SIOPS AS CODRE,    SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL_ATUAL  FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') GROUP BY R.EMPRESA, R.CONTA_SIOPS HAVING (SUM(A.ORCADA_INICIAL) <> 0) UNION SELECT    (SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z                              INNER JOIN RECDIS X ON X.FICHA = Z.FICHA                              WHERE Z.CONTA_SIOPS = A.CONTA_SIOPS) AS EMPRESANOME,    A.CONTA_SIOPS,    (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ATUAL FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS)sql");

const QString receitaSeguinteConsolidada =
    QStringLiteral(R"sql(SELECT    CAST('0' AS INTEGER) AS EMPRESA,    R.CONTA_SIOPS AS CODRE,    SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL_ATUAL  FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') GROUP BY R.CONTA_SIOPS HAVING (SUM(A.ORCADA_INICIAL) <> 0) UNION SELECT    CAST('0' AS INTEGER) AS EMPRESA,    A.CONTA_SIOPS,    (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ATUAL FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS)sql");

// Here the updated allocation is DOTAC plus ALTDO, summed with the committed, liquidated and paid
// amounts. Rows are grouped through TABCATEC by entity and the category's SIOPS code, keeping
// EXTRA 'N'. GROUP BY 1,2 names the first two selected columns.
const QString despesaAtualEntidade =
    QStringLiteral(R"sql(SELECT   D.EMPRESA,   C.CONTA_SIOPS AS CATEC,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC WHERE         (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

const QString despesaAtualConsolidada =
    QStringLiteral(R"sql(SELECT   CAST('0' AS INTEGER) AS EMPRESA,   C.CONTA_SIOPS AS CATEC,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC WHERE         (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

// Only the initial allocation DOTAC is read. The filter keeps EXTRA other than 'S' instead of
// EXTRA 'N'.
const QString despesaSeguinteEntidade =
    QStringLiteral(R"sql(SELECT   D.EMPRESA,    C.CONTA_SIOPS AS CATEC,   SUM(A.DOTAC) AS DOTACAO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

const QString despesaSeguinteConsolidada =
    QStringLiteral(R"sql(SELECT   CAST('0' AS INTEGER) AS EMPRESA,    C.CONTA_SIOPS AS CATEC,   SUM(A.DOTAC) AS DOTACAO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

// Rows are grouped by SUBFUNCAO straight from DESDIS without joining TABCATEC, so a health
// allocation counts here whatever its category.
const QString subAtualEntidade =
    QStringLiteral(R"sql(SELECT   D.EMPRESA,   D.SUBFUNCAO,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

const QString subAtualConsolidada =
    QStringLiteral(R"sql(SELECT   CAST('0' AS INTEGER) AS EMPRESA,   D.SUBFUNCAO,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

const QString subSeguinteEntidade =
    QStringLiteral(R"sql(SELECT   D.EMPRESA,   D.SUBFUNCAO,   SUM(A.DOTAC) AS DOTACAO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

const QString subSeguinteConsolidada =
    QStringLiteral(R"sql(SELECT   CAST('0' AS INTEGER) AS EMPRESA,   D.SUBFUNCAO,   SUM(A.DOTAC) AS DOTACAO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

} // namespace SqlAnual
// clang-format on

QString SqlSondaAnoSeguinte() {
    // Any statement that opens would do, since only the connection matters.
    return QStringLiteral("SELECT EMPRESA FROM CADCLI");
}

QString SqlContaReceitaRelacionadaAnual(const QString& ano, AnoGeracao anoGeracao) {
    // The year text is put into the literals as it stands, so ano "Y" gives
    // RECEITA_NIVEL('01.01.Y','31.12.Y').
    QString sql =
        QStringLiteral("SELECT   COUNT(R.CONTA_SIOPS) AS TOT  FROM RECEITA_NIVEL('01.01.") + ano +
        QStringLiteral("','31.12.") + ano + QStringLiteral("') A ") +
        QStringLiteral(" INNER JOIN RECDIS R ON R.FICHA = A.FICHA ") + QStringLiteral(" WHERE ") +
        QStringLiteral("     (R.EXTRA = 'N') ");
    // The next year has no postings yet: its allocations count whatever their MES.
    if (anoGeracao == AnoGeracao::Atual)
        sql += QStringLiteral(" AND (A.MES <> 0) ");
    return sql + QStringLiteral(" AND (NOT R.CONTA_SIOPS IS NULL)");
}

QString SqlContaDespesaRelacionadaAnual() {
    return checaDespesa;
}

QString SqlGeracaoAnual(AreaSIOPS area, AnoGeracao anoGeracao, bool umaEntidade) {
    const AreaGeracao& a = AreaDe(area);
    // umaEntidade picks the entity form over the consolidated one inside the pair the year
    // selects.
    return (anoGeracao == AnoGeracao::Atual ? a.sqlAnualAtual : a.sqlAnualSeguinte)
        .texto(umaEntidade);
}

QString ColunaChaveAnual(AreaSIOPS area) {
    return QLatin1String(AreaDe(area).chave);
}

DadosGeracao DadosGeracaoAnual(Tdm& m, AreaSIOPS area, AnoGeracao anoGeracao) {
    const AreaGeracao& a = AreaDe(area);
    const ConsultaModulo& c = anoGeracao == AnoGeracao::Atual ? a.anualAtual : a.anualSeguinte;
    // Applies the chosen pair of member pointers to m, giving the statement and dataset of the
    // area for that year.
    return {m.*c.sql, m.*c.cds};
}
