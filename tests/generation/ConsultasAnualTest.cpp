// The statements of the annual run: their texts, and what they return from the fixture databases
// of both years through the data module's datasets, with DATAINI and DATAFIM bound.
#include "generation/ConsultasAnual.h"

#include "InstalacaoAnual.h"
#include "LinhasAnuais.h"
#include "generation/AreasGeracao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/Query.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Marks the consolidated form: the all-entities text selects this constant where an entity column
// would be, and the one-entity text never does.
const QString kConsolidado = QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");

// The area's pass of the year, as the run reads it from AreasGeracao.
const SqlGeracao& sqlAnual(AreaSIOPS area, AnoGeracao ano) {
    const AreaGeracao& a = AreaDe(area);
    // Atual picks the current year's statement; any other year value picks the next year's.
    return ano == AnoGeracao::Atual ? a.sqlAnualAtual : a.sqlAnualSeguinte;
}
// Makes the same year choice as sqlAnual, but returns the module's query and dataset pair that the
// pass runs on.
const ConsultaModulo& consultaAnual(AreaSIOPS area, AnoGeracao ano) {
    const AreaGeracao& a = AreaDe(area);
    return ano == AnoGeracao::Atual ? a.anualAtual : a.anualSeguinte;
}

// One case of the text test: the pass's area and year, and how many times each date parameter must
// appear.
struct CasoTexto {
    AreaSIOPS area;
    AnoGeracao ano;
    int datas; // occurrences of each of :DATAINI and :DATAFIM
};

// Names a case in gtest output as its two enum values printed as integers and joined by a slash.
void PrintTo(const CasoTexto& c, std::ostream* os) {
    *os << int(c.area) << "/" << int(c.ano);
}

class TextoGeracaoAnual : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(TextoGeracaoAnual, is_one_line_binding_both_dates_and_consolidates_on_entity_zero) {
    const auto [area, ano, datas] = GetParam();
    // texto(true) gives the one-entity form and texto(false) the all-entities form. The test tells
    // them apart by the consolidating constant.
    const QString uma = sqlAnual(area, ano).texto(true);
    const QString todas = sqlAnual(area, ano).texto(false);
    // Both forms must fit on a single line, bind each date exactly `datas` times, and name the
    // area's key.
    for (const QString& sql : {uma, todas}) {
        EXPECT_FALSE(sql.contains('\n') || sql.contains('\r'));
        EXPECT_EQ(sql.count(":DATAINI"), datas);
        EXPECT_EQ(sql.count(":DATAFIM"), datas);
        EXPECT_TRUE(sql.contains(QLatin1String(AreaDe(area).chave)));
    }
    EXPECT_FALSE(uma.contains(kConsolidado));
    // The all-entities form must read no entity column from any of its tables.
    EXPECT_FALSE(todas.contains("R.EMPRESA") || todas.contains("D.EMPRESA") ||
                 todas.contains("EMPRESANOME") || todas.contains("X.EMPRESA"));
    // Revenue has two branches, each with its own entity column.
    EXPECT_EQ(todas.count(kConsolidado), area == AreaSIOPS::Receita ? 2 : 1);
    // The blanks after SELECT are part of the text, so trimming them fails here.
    EXPECT_TRUE(todas.startsWith("SELECT   "));
}

// Only the current year's revenue binds each date twice; every other pass binds them once.
INSTANTIATE_TEST_SUITE_P(Estatutos, TextoGeracaoAnual,
                         ::testing::Values(CasoTexto{AreaSIOPS::Receita, AnoGeracao::Atual, 2},
                                           CasoTexto{AreaSIOPS::Receita, AnoGeracao::Seguinte, 1},
                                           CasoTexto{AreaSIOPS::Despesa, AnoGeracao::Atual, 1},
                                           CasoTexto{AreaSIOPS::Despesa, AnoGeracao::Seguinte, 1},
                                           CasoTexto{AreaSIOPS::DespesaSub, AnoGeracao::Atual, 1},
                                           CasoTexto{AreaSIOPS::DespesaSub, AnoGeracao::Seguinte,
                                                     1}));

TEST(TextoConsultaAnual, keeps_its_runs_of_blanks_and_conditions) {
    const QString receita = sqlAnual(AreaSIOPS::Receita, AnoGeracao::Atual).texto(false);
    // Exact fragments, runs of blanks included, so any reformatting of the statement text breaks
    // these checks.
    EXPECT_TRUE(receita.startsWith("SELECT    CAST('0' AS INTEGER) AS EMPRESA,    R.CONTA_SIOPS "
                                   "AS CODRE,    SUM(A.ORCADA_INICIAL) AS "
                                   "ORCADA_INICIAL_ANTERIOR,"));
    EXPECT_TRUE(receita.contains(" GROUP BY R.CONTA_SIOPS HAVING "));
    EXPECT_TRUE(receita.contains(" UNION SELECT    CAST('0' AS INTEGER) AS EMPRESA,    "
                                 "A.CONTA_SIOPS,    (SUM(A.VALOR)*-1) AS "
                                 "ORCADA_INICIAL_ANTERIOR,"));
    // The realised amount is summed over the bound date range and negated.
    EXPECT_TRUE(receita.contains("AND Z.DTLAN >=:DATAINI AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO"));
    // The current year's expense keeps EXTRA 'N'; the others keep EXTRA other than 'S'.
    EXPECT_TRUE(
        sqlAnual(AreaSIOPS::Despesa, AnoGeracao::Atual)
            .texto(true)
            .contains("WHERE         (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2"));
    // These three passes share the same closing condition, which differs from the current year's
    // expense.
    for (auto [area, ano] : {std::pair{AreaSIOPS::Despesa, AnoGeracao::Seguinte},
                             std::pair{AreaSIOPS::DespesaSub, AnoGeracao::Atual},
                             std::pair{AreaSIOPS::DespesaSub, AnoGeracao::Seguinte}})
        EXPECT_TRUE(sqlAnual(area, ano).texto(true).endsWith(
            "WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%') GROUP "
            "BY 1,2"));
    EXPECT_TRUE(sqlAnual(AreaSIOPS::Despesa, AnoGeracao::Seguinte)
                    .texto(false)
                    .startsWith("SELECT   CAST('0' AS INTEGER) AS EMPRESA,    C.CONTA_SIOPS AS "
                                "CATEC,   SUM(A.DOTAC) AS DOTACAO from "));
}

TEST(TextoConsultaAnual, revenue_checks_write_the_year_and_only_the_current_counts_postings) {
    // The year is written into the literal dates of RECEITA_NIVEL, and only the current year adds
    // the (A.MES <> 0) condition. For example, "2013" gives '01.01.2013' to '31.12.2013'.
    EXPECT_EQ(SqlContaReceitaRelacionadaAnual("2013", AnoGeracao::Atual),
              "SELECT   COUNT(R.CONTA_SIOPS) AS TOT  FROM RECEITA_NIVEL('01.01.2013','31.12.2013')"
              " A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND "
              "(A.MES <> 0)  AND (NOT R.CONTA_SIOPS IS NULL)");
    EXPECT_EQ(SqlContaReceitaRelacionadaAnual("2014", AnoGeracao::Seguinte),
              "SELECT   COUNT(R.CONTA_SIOPS) AS TOT  FROM RECEITA_NIVEL('01.01.2014','31.12.2014')"
              " A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND "
              "(NOT R.CONTA_SIOPS IS NULL)");
    // The probe reads one column from CADCLI and nothing else.
    EXPECT_EQ(SqlSondaAnoSeguinte(), "SELECT EMPRESA FROM CADCLI");
    EXPECT_TRUE(SqlContaDespesaRelacionadaAnual().startsWith(
        "SELECT   FIRST 1 T.CONTA_SIOPS FROM TABCATEC AS T WHERE     (      (EXISTS "));
    EXPECT_TRUE(SqlContaDespesaRelacionadaAnual().endsWith(
        "AND (D.FUNCAO LIKE '10%')))      ) AND (NOT T.CONTA_SIOPS IS NULL)"));
}

// ---------------------------------------------------------------- on the databases

// The rows of LinhasAnuais.h, which the fixture database's own test checks too.
class LinhasGeracaoAnual : public InstalacaoAnual,
                           public ::testing::WithParamInterface<LinhasAnuais> {};

// Turns one field into text for comparison. NULL becomes the word NULL, floats get four decimals
// so equal amounts give equal strings, and everything else is trimmed of padding.
QString texto(platform::Field& f) {
    if (f.isNull())
        return QStringLiteral("NULL");
    if (f.type() == platform::FieldType::Float)
        return QString::number(f.asDouble(), 'f', 4);
    return f.asString().trimmed();
}

TEST_P(LinhasGeracaoAnual, returns_the_rows_of_its_year_through_the_data_module) {
    monta();
    conecta();
    const LinhasAnuais& caso = GetParam();
    // The fixture's current year is 2025 and its next year 2026. The dates cover the whole year,
    // for example 2025-01-01 to 2025-12-31.
    const int ano = caso.ano == AnoGeracao::Atual ? 2025 : 2026;
    const ConsultaModulo& consulta = consultaAnual(caso.area, caso.ano);
    struct {
        platform::Query& sql;
        platform::ClientDataSet& cds;
    } dados{*modulo.*consulta.sql, *modulo.*consulta.cds};
    // A current-year pass must run on Conexao, and a next-year pass on ConexaoNext.
    EXPECT_EQ(&dados.sql.connection(),
              caso.ano == AnoGeracao::Atual ? &modulo->Conexao : &modulo->ConexaoNext);
    // The dataset is closed before the text and dates change, so that open() fetches again with
    // the new ones.
    dados.cds.close();
    dados.sql.setSql(sqlAnual(caso.area, caso.ano).texto(caso.umaEntidade));
    dados.sql.setDate("DATAINI", QDate(ano, 1, 1));
    dados.sql.setDate("DATAFIM", QDate(ano, 12, 31));
    dados.cds.open();
    QStringList linhas;
    // Each row becomes its fields joined by '|', in dataset column order.
    for (dados.cds.first(); !dados.cds.eof(); dados.cds.next()) {
        QStringList campos;
        for (int i = 0; i < dados.cds.fieldCount(); ++i)
            campos << texto(dados.cds.field(i));
        linhas << campos.join('|');
    }
    QStringList esperadas = caso.linhas;
    // Both lists are sorted, so the order in which the statement returns rows does not matter.
    linhas.sort();
    esperadas.sort();
    EXPECT_EQ(linhas.join('\n').toStdString(), esperadas.join('\n').toStdString());
    // The next-year database flag must be set for next-year cases and clear for current-year ones.
    EXPECT_EQ(ExisteBaseSeguinte, caso.ano == AnoGeracao::Seguinte);
}

INSTANTIATE_TEST_SUITE_P(Fixture, LinhasGeracaoAnual, ::testing::ValuesIn(linhasAnuais()),
                         [](const auto& info) { return nomeLinhasAnuais(info.param, "atual"); });

// The relation checks on the free queries of both years.
TEST_F(InstalacaoAnual, relation_checks_count_per_year) {
    monta();
    conecta();
    // Runs one statement on a free query and returns the first column of its first row. The query
    // is closed before and after, so one query serves several calls.
    auto um = [](platform::Query& q, const QString& sql) {
        q.close();
        q.setSql(sql);
        q.open();
        q.next();
        const QVariant v = q.value(0);
        q.close();
        return v;
    };
    // 2025: fichas 1, 2, 3, 4, 5 and 13 (ficha 10 has no posting); 2026: ficha 10 counts too.
    EXPECT_EQ(
        um(modulo->qrAux_Atual, SqlContaReceitaRelacionadaAnual("2025", AnoGeracao::Atual)).toInt(),
        6);
    EXPECT_EQ(um(modulo->qrAux_Next, SqlContaReceitaRelacionadaAnual("2026", AnoGeracao::Seguinte))
                  .toInt(),
              8);
    // Both years return the same first related category code, trimmed of padding.
    EXPECT_EQ(um(modulo->qrAux_Atual, SqlContaDespesaRelacionadaAnual()).toString().trimmed(),
              "331901100");
    EXPECT_EQ(um(modulo->qrAux_Next, SqlContaDespesaRelacionadaAnual()).toString().trimmed(),
              "331901100");
}

} // namespace
