/*
 * Fills the table of generation areas and derives the work-table field definitions from it. Each
 * row pairs its field list with pointers to the SqlAnual and SqlBimestral statement texts and
 * pointers to members of Tdm, so a run picks its statement and dataset from the area alone. AreaDe
 * finds a row by its AreaSIOPS value, and DefinicoesTrabalho maps each CampoTrabalho of a row to a
 * platform::FieldDef.
 */
#include "generation/AreasGeracao.h"

#include "data/Udm.h"
#include "generation/ConsultasAnual.h"
#include "generation/ConsultasBimestral.h"
#include "platform/dataset/ClientDataSet.h"

namespace {

// Names for CampoTrabalho::valor, so the field lists read as kind rather than as bare booleans.
constexpr bool texto = false;
constexpr bool valor = true;

// The array order is the work table's field order. Revenue has 7 fields, expense 10 (it adds
// CATEC), and expense by subfunction 9.
constexpr CampoTrabalho camposReceita[] = {
    {"TIPO", texto},   {"CODIGO", texto}, {"VALOR1", valor}, {"VALOR2", valor},
    {"VALOR3", valor}, {"CHAVE", texto},  {"TAG", texto},
};

constexpr CampoTrabalho camposDespesa[] = {
    {"TIPO", texto},   {"CODIGO", texto}, {"CATEC", texto},  {"VALOR1", valor}, {"VALOR2", valor},
    {"VALOR3", valor}, {"VALOR4", valor}, {"VALOR5", valor}, {"CHAVE", texto},  {"TAG", texto},
};

constexpr CampoTrabalho camposDespesaSub[] = {
    {"TIPO", texto},   {"CODIGO", texto}, {"VALOR1", valor}, {"VALOR2", valor}, {"VALOR3", valor},
    {"VALOR4", valor}, {"VALOR5", valor}, {"CHAVE", texto},  {"TAG", texto},
};

} // namespace

// The rows are aggregate-initialised, so each entry must follow the member order of AreaGeracao.
// The row order is the order in which the runs go through the areas.
const AreaGeracao AreasGeracao[3] = {
    {
        AreaSIOPS::Receita,
        true,
        camposReceita,
        "IMPORTAR_RECEITA_SIOPS",
        "Receita da Administração Direta - Exercicio ",
        "Receita da Administração Direta - Bimestral - Exercicio ",
        "CODRE",
        {&SqlAnual::receitaAtualEntidade, &SqlAnual::receitaAtualConsolidada},
        {&SqlAnual::receitaSeguinteEntidade, &SqlAnual::receitaSeguinteConsolidada},
        {&SqlBimestral::receitaEntidade, &SqlBimestral::receitaConsolidada},
        {&Tdm::sqlRECEITAS, &Tdm::cdsRECEITAS},
        {&Tdm::sqlRECEITAS_NEXT, &Tdm::cdsRECEITAS_NEXT},
        {&Tdm::sqlRECEITAS_BIM, &Tdm::cdsRECEITAS_BIM},
        "EXP_03_M",
        "Receita_Adm_Direta.IMPT",
    },
    {
        AreaSIOPS::Despesa,
        false,
        camposDespesa,
        "IMPORTAR_DESPESA_SIOPS",
        "Despeas da Administração Direta - Exercicio ",
        "Despeas da Administração Direta - Bimestral - Exercicio ",
        "CATEC",
        {&SqlAnual::despesaAtualEntidade, &SqlAnual::despesaAtualConsolidada},
        {&SqlAnual::despesaSeguinteEntidade, &SqlAnual::despesaSeguinteConsolidada},
        {&SqlBimestral::despesaEntidade, &SqlBimestral::despesaConsolidada},
        {&Tdm::sqlDESPESA, &Tdm::cdsDESPESA},
        {&Tdm::sqlDESPESA_NEXT, &Tdm::cdsDESPESA_NEXT},
        {&Tdm::sqlDESPESA_BIM, &Tdm::cdsDESPESA_BIM},
        "EXP_01_M",
        "Despesa_Adm_Direta.IMPT",
    },
    {
        AreaSIOPS::DespesaSub,
        false,
        camposDespesaSub,
        "IMPORTAR_DESPESA_SUB_SIOPS",
        "Despeas da Administração Direta - Por SubFunção - Exercicio ",
        "Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio ",
        "SUBFUNCAO",
        {&SqlAnual::subAtualEntidade, &SqlAnual::subAtualConsolidada},
        {&SqlAnual::subSeguinteEntidade, &SqlAnual::subSeguinteConsolidada},
        {&SqlBimestral::subEntidade, &SqlBimestral::subConsolidada},
        {&Tdm::sqlSUB, &Tdm::cdsSUB},
        {&Tdm::sqlSUB_NEXT, &Tdm::cdsSUB_NEXT},
        {&Tdm::sqlSUB_BIM, &Tdm::cdsSUB_BIM},
        "EXP_05_M",
        "SubFuncao_Adm_Direta.IMPT",
    },
};

// A linear search over the three rows.
const AreaGeracao& AreaDe(AreaSIOPS area) {
    for (const AreaGeracao& a : AreasGeracao)
        if (a.area == area)
            return a;
    return AreasGeracao[0]; // every AreaSIOPS has its row
}

std::vector<platform::FieldDef> DefinicoesTrabalho(const AreaGeracao& area) {
    std::vector<platform::FieldDef> defs;
    for (const CampoTrabalho& c : area.campos) {
        platform::FieldDef d;
        d.name = QLatin1String(c.nome);
        // Value fields become Float with no size; text fields become String with size 30.
        if (c.valor) {
            d.type = platform::FieldType::Float;
        } else {
            d.type = platform::FieldType::String;
            d.size = 30;
        }
        defs.push_back(d);
    }
    return defs;
}
