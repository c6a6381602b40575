/*
 * Holds the bimonthly run's statements: two relation checks and one generation statement per area,
 * each in an entity and a consolidated form. The generation statements take DATAINI and DATAFIM by
 * name. Unlike the annual expense check, this one counts the matching categories instead of
 * returning the first. The revenue statements read the updated budget and the realized amount
 * accumulated up to DATAFIM.
 */
#include "generation/ConsultasBimestral.h"

// clang-format off
namespace {

// It has the same conditions as the annual check, but COUNT always yields one row, with TOT 0 when
// no category matches.
const QString checaDespesa =
    QStringLiteral(R"sql(SELECT   COUNT(T.CONTA_SIOPS) AS TOT FROM TABCATEC AS T WHERE     (      (EXISTS (SELECT Z.CATEC FROM DESDIS Z WHERE                                               (Z.CATEC = T.CATEC)                                           AND (NOT Z.EXTRA = 'S')                                           AND (Z.FUNCAO LIKE '10%')))      or      (EXISTS (SELECT Z.CATEC FROM DESPES Z                              INNER JOIN DESDIS D ON D.FICHA = Z.FICHA                                            WHERE                                               (Z.CATEC = T.CATEC)                                           AND (NOT D.EXTRA = 'S')                                           AND (D.FUNCAO LIKE '10%')))      ) AND (NOT T.CONTA_SIOPS IS NULL))sql");

} // namespace

namespace SqlBimestral {

// The allocation part sums ORCADA_ATUAL and ATUAL, while HAVING still tests ORCADA_INICIAL and
// MES. For deductions, the budget is the negated sum of VALOR plus the RECALP adjustments up to
// DATAFIM. The realized amount is the negated RECEIT postings up to DATAFIM, with no lower date
// bound. ORDER BY 2 sorts the whole union by code.
const QString receitaEntidade =
    QStringLiteral(R"sql(SELECT    R.EMPRESA,    R.CONTA_SIOPS AS CODRE,    SUM(A.ORCADA_ATUAL) AS ORCADA_ATUAL,    SUM(A.ATUAL) AS REALIZADO  FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N') AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') GROUP BY R.EMPRESA, R.CONTA_SIOPS HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0)) UNION SELECT    (SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z                              INNER JOIN RECDIS X ON X.FICHA = Z.FICHA                              WHERE Z.CONTA_SIOPS = A.CONTA_SIOPS) AS EMPRESA,    A.CONTA_SIOPS,    ((SUM(A.VALOR) + (SELECT COALESCE(SUM(Y.VALOR),0) FROM RECALP Y                                                     INNER JOIN RECORC_DEDUCOES W ON W.FICHA = Y.FICHA_DEDUZ                                                     WHERE W.CONTA_SIOPS = A.CONTA_SIOPS                                                       AND Y.DTLAN <= :DATAFIM))*-1) AS ORCADA_ATUAL,    ((SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z                                     INNER JOIN RECORC_DEDUCOES W ON W.FICHA= Z.FICHADEDUZ                                     WHERE W.CONTA_SIOPS = A.CONTA_SIOPS                                       AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS ORDER BY 2)sql");

// The constant 0 as EMPRESA folds all entities into one row per code in both parts.
const QString receitaConsolidada =
    QStringLiteral(R"sql(SELECT    CAST('0' AS INTEGER) AS EMPRESA,    R.CONTA_SIOPS AS CODRE,    SUM(A.ORCADA_ATUAL) AS ORCADA_ATUAL,    SUM(A.ATUAL) AS REALIZADO  FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N') AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') GROUP BY R.CONTA_SIOPS HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0)) UNION SELECT    CAST('0' AS INTEGER) AS EMPRESA,    A.CONTA_SIOPS,    ((SUM(A.VALOR) + (SELECT COALESCE(SUM(Y.VALOR),0) FROM RECALP Y                                                     INNER JOIN RECORC_DEDUCOES W ON W.FICHA = Y.FICHA_DEDUZ                                                     WHERE W.CONTA_SIOPS = A.CONTA_SIOPS                                                       AND Y.DTLAN <= :DATAFIM))*-1) AS ORCADA_ATUAL,    ((SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z                                     INNER JOIN RECORC_DEDUCOES W ON W.FICHA= Z.FICHADEDUZ                                     WHERE W.CONTA_SIOPS = A.CONTA_SIOPS                                       AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS ORDER BY 2)sql");

// Current updated allocation, committed, liquidated and paid amounts, grouped through TABCATEC by
// the category's SIOPS code, keeping EXTRA 'N'.
const QString despesaEntidade =
    QStringLiteral(R"sql(SELECT   D.EMPRESA,   C.CONTA_SIOPS AS CATEC,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC WHERE     (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

const QString despesaConsolidada =
    QStringLiteral(R"sql(SELECT   CAST('0' AS INTEGER) AS EMPRESA,   C.CONTA_SIOPS AS CATEC,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC WHERE     (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

// Grouped by SUBFUNCAO without TABCATEC. This statement keeps EXTRA 'N', where the annual
// subfunction statements keep EXTRA other than 'S'.
const QString subEntidade =
    QStringLiteral(R"sql(SELECT   D.EMPRESA,   D.SUBFUNCAO,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA WHERE     (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

const QString subConsolidada =
    QStringLiteral(R"sql(SELECT   CAST('0' AS INTEGER) AS EMPRESA,   D.SUBFUNCAO,   SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,   SUM(A.EMPATUAL) AS EMPENHADO,   SUM(A.LIQATUAL) AS LIQUIDADO,   SUM(A.PAGOATUAL) AS PAGO from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA WHERE     (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2)sql");

} // namespace SqlBimestral
// clang-format on

QString SqlContaReceitaRelacionadaBim(const QString& ano) {
    // The year text goes into the date literals as it stands. MES other than 0 is always required,
    // as in the annual current-year count.
    return QStringLiteral("SELECT   COUNT(R.CONTA_SIOPS) AS TOT  FROM RECEITA_NIVEL('01.01.") +
           ano + QStringLiteral("','31.12.") + ano + QStringLiteral("') A ") +
           QStringLiteral(" INNER JOIN RECDIS R ON R.FICHA = A.FICHA ") +
           QStringLiteral(" WHERE ") + QStringLiteral("     (R.EXTRA = 'N') ") +
           QStringLiteral(" AND (A.MES <> 0) ") +
           QStringLiteral(" AND (NOT R.CONTA_SIOPS IS NULL)");
}

QString SqlContaDespesaRelacionadaBim() {
    // The single-row COUNT form, so the caller reads TOT instead of testing for a row.
    return checaDespesa;
}
