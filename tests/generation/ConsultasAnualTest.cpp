// The statements of the annual run: their texts, and what they return from the fixture databases
// of both years through the data module's datasets, with DATAINI and DATAFIM bound.
#include "generation/ConsultasAnual.h"

#include "InstalacaoAnual.h"
#include "generation/AreasGeracao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/Query.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kConsolidado = QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");

// The area's pass of the year, as the run reads it from AreasGeracao.
const SqlGeracao& sqlAnual(AreaSIOPS area, AnoGeracao ano) {
    const AreaGeracao& a = AreaDe(area);
    return ano == AnoGeracao::Atual ? a.sqlAnualAtual : a.sqlAnualSeguinte;
}
const ConsultaModulo& consultaAnual(AreaSIOPS area, AnoGeracao ano) {
    const AreaGeracao& a = AreaDe(area);
    return ano == AnoGeracao::Atual ? a.anualAtual : a.anualSeguinte;
}

struct CasoTexto {
    AreaSIOPS area;
    AnoGeracao ano;
    int datas; // occurrences of each of :DATAINI and :DATAFIM
};

void PrintTo(const CasoTexto& c, std::ostream* os) {
    *os << int(c.area) << "/" << int(c.ano);
}

class TextoGeracaoAnual : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(TextoGeracaoAnual, is_one_line_binding_both_dates_and_consolidates_on_entity_zero) {
    const auto [area, ano, datas] = GetParam();
    const QString uma = sqlAnual(area, ano).texto(true);
    const QString todas = sqlAnual(area, ano).texto(false);
    for (const QString& sql : {uma, todas}) {
        EXPECT_FALSE(sql.contains('\n') || sql.contains('\r'));
        EXPECT_EQ(sql.count(":DATAINI"), datas);
        EXPECT_EQ(sql.count(":DATAFIM"), datas);
        EXPECT_TRUE(sql.contains(QLatin1String(AreaDe(area).chave)));
    }
    EXPECT_FALSE(uma.contains(kConsolidado));
    EXPECT_FALSE(todas.contains("R.EMPRESA") || todas.contains("D.EMPRESA") ||
                 todas.contains("EMPRESANOME") || todas.contains("X.EMPRESA"));
    // Revenue has two branches, each with its own entity column.
    EXPECT_EQ(todas.count(kConsolidado), area == AreaSIOPS::Receita ? 2 : 1);
    EXPECT_TRUE(todas.startsWith("SELECT   "));
}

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
    EXPECT_TRUE(receita.startsWith("SELECT    CAST('0' AS INTEGER) AS EMPRESA,    R.CONTA_SIOPS "
                                   "AS CODRE,    SUM(A.ORCADA_INICIAL) AS "
                                   "ORCADA_INICIAL_ANTERIOR,"));
    EXPECT_TRUE(receita.contains(" GROUP BY R.CONTA_SIOPS HAVING "));
    EXPECT_TRUE(receita.contains(" UNION SELECT    CAST('0' AS INTEGER) AS EMPRESA,    "
                                 "A.CONTA_SIOPS,    (SUM(A.VALOR)*-1) AS "
                                 "ORCADA_INICIAL_ANTERIOR,"));
    EXPECT_TRUE(receita.contains("AND Z.DTLAN >=:DATAINI AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO"));
    // The current year's expense keeps EXTRA 'N'; the others keep EXTRA other than 'S'.
    EXPECT_TRUE(
        sqlAnual(AreaSIOPS::Despesa, AnoGeracao::Atual)
            .texto(true)
            .contains("WHERE         (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2"));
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
    EXPECT_EQ(SqlContaReceitaRelacionadaAnual("2013", AnoGeracao::Atual),
              "SELECT   COUNT(R.CONTA_SIOPS) AS TOT  FROM RECEITA_NIVEL('01.01.2013','31.12.2013')"
              " A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND "
              "(A.MES <> 0)  AND (NOT R.CONTA_SIOPS IS NULL)");
    EXPECT_EQ(SqlContaReceitaRelacionadaAnual("2014", AnoGeracao::Seguinte),
              "SELECT   COUNT(R.CONTA_SIOPS) AS TOT  FROM RECEITA_NIVEL('01.01.2014','31.12.2014')"
              " A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND "
              "(NOT R.CONTA_SIOPS IS NULL)");
    EXPECT_EQ(SqlSondaAnoSeguinte(), "SELECT EMPRESA FROM CADCLI");
    EXPECT_TRUE(SqlContaDespesaRelacionadaAnual().startsWith(
        "SELECT   FIRST 1 T.CONTA_SIOPS FROM TABCATEC AS T WHERE     (      (EXISTS "));
    EXPECT_TRUE(SqlContaDespesaRelacionadaAnual().endsWith(
        "AND (D.FUNCAO LIKE '10%')))      ) AND (NOT T.CONTA_SIOPS IS NULL)"));
}

// ---------------------------------------------------------------- on the databases

struct CasoLinhas {
    const char* nome;
    AreaSIOPS area;
    AnoGeracao ano;
    bool umaEntidade;
    QStringList linhas; // EMPRESA|key|values, in any order
};

void PrintTo(const CasoLinhas& c, std::ostream* os) {
    *os << c.nome;
}

class LinhasGeracaoAnual : public InstalacaoAnual,
                           public ::testing::WithParamInterface<CasoLinhas> {};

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
    const CasoLinhas& caso = GetParam();
    const int ano = caso.ano == AnoGeracao::Atual ? 2025 : 2026;
    const ConsultaModulo& consulta = consultaAnual(caso.area, caso.ano);
    struct {
        platform::Query& sql;
        platform::ClientDataSet& cds;
    } dados{*modulo.*consulta.sql, *modulo.*consulta.cds};
    EXPECT_EQ(&dados.sql.connection(),
              caso.ano == AnoGeracao::Atual ? &modulo->Conexao : &modulo->ConexaoNext);
    dados.cds.close();
    dados.sql.setSql(sqlAnual(caso.area, caso.ano).texto(caso.umaEntidade));
    dados.sql.setDate("DATAINI", QDate(ano, 1, 1));
    dados.sql.setDate("DATAFIM", QDate(ano, 12, 31));
    dados.cds.open();
    QStringList linhas;
    for (dados.cds.first(); !dados.cds.eof(); dados.cds.next()) {
        QStringList campos;
        for (int i = 0; i < dados.cds.fieldCount(); ++i)
            campos << texto(dados.cds.field(i));
        linhas << campos.join('|');
    }
    QStringList esperadas = caso.linhas;
    linhas.sort();
    esperadas.sort();
    EXPECT_EQ(linhas.join('\n').toStdString(), esperadas.join('\n').toStdString());
    EXPECT_EQ(ExisteBaseSeguinte, caso.ano == AnoGeracao::Seguinte);
}

// Figures: the fixture data (tests/fixtures/README.md) summed by hand per code and entity.
// clang-format off
const CasoLinhas kLinhas[] = {
    {"receita_atual_consolidada", AreaSIOPS::Receita, AnoGeracao::Atual, false, {
        "0|411125001|150000.0000|60000.0000",     // 20000 + 30000 + 10000 (31.12 counts)
        "0|411125301|-2000.0000|0.0000",          // the ITBI deduction ...
        "0|411125301|40000.0000|0.0000",          // ... and the ITBI allocation: two rows
        "0|411130501|200000.0000|1234.5678",      // 01.01 counts; unrounded
        "0|417210102|800000.0000|200000.0000",    // the 9510 allocation left out
        "0|417213300|350000.0000|102000.0000",    // both entities
        "0|49721010200|-160500.0000|-40100.0000", // deductions 13 and 17, postings on both ends
        "0|49721330000|0.0000|0.0000",            // zero deduction group kept
        "0|NULL|-1000.0000|0.0000",
        "0|NULL|5000.0000|8300.0000",
    }},
    {"receita_atual_por_entidade", AreaSIOPS::Receita, AnoGeracao::Atual, true, {
        "1|411125001|150000.0000|60000.0000",
        "1|411125301|-2000.0000|0.0000",
        "1|411125301|40000.0000|0.0000",
        "1|411130501|200000.0000|1234.5678",
        "1|417210102|800000.0000|200000.0000",
        "1|417213300|50000.0000|12000.0000",
        "1|49721010200|-160500.0000|-40100.0000",
        "1|NULL|5000.0000|300.0000",
        "2|417213300|300000.0000|90000.0000",
        "2|49721330000|0.0000|0.0000",
        "2|NULL|0.0000|8000.0000",
        "NULL|NULL|-1000.0000|0.0000",
    }},
    {"receita_seguinte_consolidada", AreaSIOPS::Receita, AnoGeracao::Seguinte, false, {
        "0|411125001|160000.0000",
        "0|411130501|210000.0000",
        "0|417210102|850000.0000",
        "0|417213300|375000.0000",
        "0|417213500|100000.0000",                // only in the next year
        "0|49721010200|-170000.0000",
        "0|49721330000|-1500.0000",
        "0|NULL|40000.0000",
    }},
    {"receita_seguinte_por_entidade", AreaSIOPS::Receita, AnoGeracao::Seguinte, true, {
        "1|411125001|160000.0000",
        "1|411130501|210000.0000",
        "1|417210102|850000.0000",
        "1|417213300|55000.0000",
        "1|49721010200|-170000.0000",
        "2|417213300|320000.0000",
        "2|417213500|100000.0000",
        "2|49721330000|-1500.0000",
        "2|NULL|40000.0000",
    }},
    {"despesa_atual_consolidada", AreaSIOPS::Despesa, AnoGeracao::Atual, false, {
        "0||5000.0000|0.0000|0.0000|0.0000",
        "0|331901100|490000.0000|320000.0000|300000.0000|290000.0000",
        "0|333903000|80000.0000|9234.5678|9234.5678|9000.0000",
        "0|33390300001|125000.0000|40000.0000|35000.0000|30000.0000",
        "0|333903600|10000.0000|2000.0000|2000.0000|2000.0000",
        "0|344905200|50000.0000|45000.0000|0.0000|0.0000",
        "0|NULL|90000.0000|12000.0000|12000.0000|6000.0000",
    }},
    {"despesa_seguinte_por_entidade", AreaSIOPS::Despesa, AnoGeracao::Seguinte, true, {
        "1|331901100|210000.0000",
        "1|333903000|38000.0000",                 // function 103 and EXTRA 'X'
        "2|331901100|310000.0000",
        "2|333903000|62000.0000",
        "2|33390300001|125000.0000",
        "2|344905100|70000.0000",
        "2|NULL|95000.0000",
    }},
    {"subfuncao_atual_por_entidade", AreaSIOPS::DespesaSub, AnoGeracao::Atual, true, {
        "1|122|20000.0000|1234.5678|1234.5678|1000.0000",
        "1|301|210000.0000|150000.0000|150000.0000|140000.0000",
        "1|302|15000.0000|5000.0000|5000.0000|5000.0000", // EXTRA 'X' counts here
        "2|301|420000.0000|227000.0000|162000.0000|156000.0000",
        "2|302|185000.0000|48000.0000|43000.0000|38000.0000",
        "2|304|5000.0000|0.0000|0.0000|0.0000",
        "2|305|10000.0000|2000.0000|2000.0000|2000.0000",
    }},
    {"subfuncao_seguinte_consolidada", AreaSIOPS::DespesaSub, AnoGeracao::Seguinte, false, {
        "0|122|22000.0000",
        "0|301|615000.0000",
        "0|302|273000.0000",
    }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Fixture, LinhasGeracaoAnual, ::testing::ValuesIn(kLinhas),
                         [](const auto& info) { return std::string(info.param.nome); });

// The relation checks on the free queries of both years.
TEST_F(InstalacaoAnual, relation_checks_count_per_year) {
    monta();
    conecta();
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
    EXPECT_EQ(um(modulo->qrAux_Atual, SqlContaDespesaRelacionadaAnual()).toString().trimmed(),
              "331901100");
    EXPECT_EQ(um(modulo->qrAux_Next, SqlContaDespesaRelacionadaAnual()).toString().trimmed(),
              "331901100");
}

} // namespace
