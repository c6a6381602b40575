// The work-row rules of both runs on tables in memory: each case applies parameter codes in
// file order, each found in a result row, and reads the work table back in storage order.
#include "generation/RegrasTrabalho.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Passe { AnualAtual, AnualSeguinte, Bimestral };

struct Aplicacao {
    Passe passe;
    const char* codigo;
    bool conta; // what the rule returns
};

struct CasoRegra {
    const char* nome;
    AreaSIOPS area;
    std::vector<Aplicacao> aplicacoes;
    // Work rows: CODIGO|CATEC|VALOR1..VALOR5, "-" for null or a field the area lacks.
    QStringList linhas;
};

void PrintTo(const CasoRegra& c, std::ostream* os) {
    *os << c.nome;
}

platform::FieldDef texto(const char* nome) {
    return {QLatin1String(nome), platform::FieldType::String, 30};
}

platform::FieldDef valor(const char* nome) {
    return {QLatin1String(nome), platform::FieldType::Float};
}

// Every value column of every statement, each with a value of its own that shows whether it
// was rounded to 2 decimals (x.125 becomes x.13).
const std::pair<const char*, double> kValores[] = {
    {"ORCADA_INICIAL_ANTERIOR", 1.125},
    {"REALIZADO_ANTERIOR", 2.125},
    {"ORCADA_INICIAL_ATUAL", 3.125},
    {"PREV_ATUAL", 4.125},
    {"EMPENHADO", 5.125},
    {"LIQUIDADO", 6.125},
    {"PAGO", 7.125},
    {"DOTACAO", 8.125},
    {"ORCADA_ATUAL", 9.125},
    {"REALIZADO", 10.125},
};

QString campo(platform::ClientDataSet& t, const char* nome) {
    const platform::Field* f = t.findField(QLatin1String(nome));
    if (!f || f->isNull())
        return QStringLiteral("-");
    return f->type() == platform::FieldType::Float ? QString::number(f->asDouble()) : f->asString();
}

class RegraTrabalho : public ::testing::TestWithParam<CasoRegra> {};

TEST_P(RegraTrabalho, fills_the_work_table_as_the_run_does) {
    const CasoRegra& caso = GetParam();
    const AreaGeracao& area = AreaDe(caso.area);

    platform::ClientDataSet trabalho;
    trabalho.setFieldDefs(DefinicoesTrabalho(area));
    trabalho.createDataSet();

    platform::ClientDataSet parametros;
    parametros.setFieldDefs({texto("TIPO"), texto("CODIGO"), texto("CHAVE"), texto("TAG")});
    parametros.createDataSet();

    std::vector<platform::FieldDef> colunas{texto("EMPRESA"), texto(area.chave)};
    for (const auto& [nome, v] : kValores)
        colunas.push_back(valor(nome));
    platform::ClientDataSet consulta;
    consulta.setFieldDefs(colunas);
    consulta.createDataSet();

    CamposPorNome t(trabalho), q(consulta), p(parametros);
    for (const Aplicacao& a : caso.aplicacoes) {
        parametros.append();
        parametros.fieldByName("TIPO").setAsString("2");
        parametros.fieldByName("CODIGO").setAsString(a.codigo);
        parametros.fieldByName("CHAVE").setAsString("#1");
        parametros.fieldByName("TAG").setAsString("1");
        parametros.post();
        consulta.append();
        consulta.fieldByName("EMPRESA").setAsString("0");
        consulta.fieldByName(area.chave).setAsString(a.codigo);
        for (const auto& [nome, v] : kValores)
            consulta.fieldByName(nome).setAsDouble(v);
        consulta.post();

        const bool conta =
            a.passe == Passe::Bimestral
                ? AplicaLinhaBimestral(area, t, q, p)
                : AplicaLinhaAnual(area, t,
                                   a.passe == Passe::AnualAtual ? AnoGeracao::Atual
                                                                : AnoGeracao::Seguinte,
                                   q, p);
        EXPECT_EQ(conta, a.conta) << a.codigo;
    }

    QStringList linhas;
    for (trabalho.first(); !trabalho.eof(); trabalho.next()) {
        QStringList campos;
        for (const char* nome :
             {"CODIGO", "CATEC", "VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5"})
            campos << campo(trabalho, nome);
        linhas << campos.join('|');
    }
    EXPECT_EQ(linhas, caso.linhas);
    // The copied texts of the parameter row.
    for (trabalho.first(); !trabalho.eof(); trabalho.next()) {
        EXPECT_EQ(trabalho.fieldByName("TIPO").asString(), "2");
        EXPECT_EQ(trabalho.fieldByName("CHAVE").asString(), "#1");
        EXPECT_EQ(trabalho.fieldByName("TAG").asString(), "1");
    }
}

using P = Passe;

// clang-format off
const CasoRegra kRegras[] = {
    // ---- a posting found: its values, revenue as found, expense rounded
    {"receita_anual", AreaSIOPS::Receita, {{P::AnualAtual, "411125001", true}},
     {"411125001|-|1.125|2.125|-|-|-"}},
    {"receita_bimestral", AreaSIOPS::Receita, {{P::Bimestral, "411125001", true}},
     {"411125001|-|9.125|10.125|-|-|-"}},
    {"despesa_anual", AreaSIOPS::Despesa, {{P::AnualAtual, "33390300001", true}},
     {"33390300001|333903000|4.13|5.13|6.13|7.13|-"}},
    {"subfuncao_bimestral", AreaSIOPS::DespesaSub, {{P::Bimestral, "301", true}},
     {"301|-|4.13|5.13|6.13|7.13|-"}},
    // ---- the next year: onto the current year's row that matches, or a row of its own
    {"seguinte_na_linha_do_ano", AreaSIOPS::Receita,
     {{P::AnualAtual, "411125001", true}, {P::AnualSeguinte, "411125001", true}},
     {"411125001|-|1.125|2.125|3.125|-|-"}},
    {"seguinte_sem_linha_do_ano", AreaSIOPS::Receita,
     {{P::AnualAtual, "411125001", true}, {P::AnualSeguinte, "417210102", true}},
     {"411125001|-|1.125|2.125|-|-|-", "417210102|-|-|-|3.125|-|-"}},
    {"despesa_seguinte_sem_linha_do_ano", AreaSIOPS::Despesa,
     {{P::AnualSeguinte, "344905200", true}},
     {"344905200|344905200|-|-|-|-|8.13"}},
    {"subfuncao_seguinte_na_linha_do_ano", AreaSIOPS::DespesaSub,
     {{P::AnualAtual, "301", true}, {P::AnualSeguinte, "301", true}},
     {"301|-|4.13|5.13|6.13|7.13|8.13"}},
    // ---- refused: an expense code already taken as the CATEC of an earlier row
    {"despesa_codigo_tomado_anual", AreaSIOPS::Despesa,
     {{P::AnualAtual, "33390300001", true}, {P::AnualAtual, "333903000", false}},
     {"33390300001|333903000|4.13|5.13|6.13|7.13|-"}},
    {"despesa_codigo_tomado_bimestral", AreaSIOPS::Despesa,
     {{P::Bimestral, "33390300001", true}, {P::Bimestral, "333903000", false}},
     {"33390300001|333903000|4.13|5.13|6.13|7.13|-"}},
    // ---- the same category in the other file order: both rows, the same CATEC
    {"despesa_categoria_repetida_na_ordem_do_arquivo", AreaSIOPS::Despesa,
     {{P::Bimestral, "333903000", true}, {P::Bimestral, "33390300001", true}},
     {"333903000|333903000|4.13|5.13|6.13|7.13|-",
      "33390300001|333903000|4.13|5.13|6.13|7.13|-"}},
    // subfunction and revenue codes have no CATEC: a repeated code is a row again
    {"subfuncao_repetida", AreaSIOPS::DespesaSub,
     {{P::AnualAtual, "301", true}, {P::AnualAtual, "301", true}},
     {"301|-|4.13|5.13|6.13|7.13|-", "301|-|4.13|5.13|6.13|7.13|-"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casos, RegraTrabalho, ::testing::ValuesIn(kRegras),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
