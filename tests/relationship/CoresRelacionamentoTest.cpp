// The colour of an account grid's cell, as a table of cases.
#include "relationship/EditorRelacionamento.h"

#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

using platform::ClientDataSet;

// A code list: 411125001 with a key beginning "#", 413210000 with "N", 419000000 with an empty
// key, A1 with "#".
void preencheLista(ClientDataSet& lista) {
    // Both columns are 30-wide strings, enough for the longest code and key the cases look up.
    lista.setFieldDefs({{"CODIGO", platform::FieldType::String, 30, true},
                        {"CHAVE", platform::FieldType::String, 30, true}});
    lista.createDataSet();
    // Each row feeds a group of cases: the key beginning "#" keeps the stripe on its code cell,
    // the "N" and the empty key turn it red, and A1 shows that the lookup is case-sensitive.
    for (const auto& [codigo, chave] : {std::pair{"411125001", "#1"}, std::pair{"413210000", "N"},
                                        std::pair{"419000000", ""}, std::pair{"A1", "#"}}) {
        lista.append();
        lista.fieldByName("CODIGO").setAsString(codigo);
        lista.fieldByName("CHAVE").setAsString(chave);
        lista.post();
    }
}

// Carregada fills the list and passes the file flag as true; SemArquivo fills it but passes the
// flag as false; NaoCarregada leaves the dataset without fields or rows.
enum Lista { Carregada, SemArquivo, NaoCarregada };

struct CasoCor {
    const char* nome;
    int recNo;
    bool colunaCodigo;
    const char* codigo; // nullptr: null
    Lista lista;
    EstadosCelula estado;
    QColor fundo;
    bool negrito;
};

// These are the expected backgrounds: the stripe for odd record numbers, the stripe for even ones,
// red for a code cell that fails its checks, and the current-row colour.
const QColor impar(223, 223, 206), par(249, 249, 247), vermelho(255, 128, 128),
    atual(255, 177, 100);
// fixa pairs Selecionada with another flag, so a test can check that an extra flag stops the
// current-row look.
const EstadosCelula nenhum, sel(EstadoCelula::Selecionada), foco(EstadoCelula::Focada),
    ambos(EstadoCelula::Selecionada | EstadoCelula::Focada),
    fixa(EstadoCelula::Selecionada | EstadoCelula::Fixa);

class CoresGrid : public ::testing::TestWithParam<CasoCor> {};

TEST_P(CoresGrid, cell_colour_follows_row_code_list_and_state) {
    const CasoCor& c = GetParam();
    ClientDataSet lista;
    if (c.lista != NaoCarregada)
        preencheLista(lista);
    // A null pointer becomes a null Value, which differs from the empty-string case built from "".
    const platform::Value codigo =
        c.codigo ? platform::Value(QString::fromLatin1(c.codigo)) : platform::Value();
    // The list is passed even when it was never filled; only the boolean says whether it counts as
    // loaded.
    const CoresCelula r = CoresGridRelacionamento(c.recNo, c.colunaCodigo, codigo, &lista,
                                                  c.lista == Carregada, c.estado);
    EXPECT_EQ(r.fundo, c.fundo) << r.fundo.name().toStdString();
    // No case changes the font colour, so black is checked once for all of them.
    EXPECT_EQ(r.fonte, QColor(Qt::black));
    EXPECT_EQ(r.negrito, c.negrito);
}

// Read together, the cases show the rules. The stripe follows recNo parity. A code cell is red
// when its code is null or empty, whatever the list. When the list is loaded, it is also red if
// the code has no exact match or its key does not begin with "#". A selected or focused row, with
// no other flag, is bold, and only its non-code cells take the current-row colour.
const CasoCor casos[] = {
    // stripes by record number
    {"first_row_odd", 1, false, "x", Carregada, nenhum, impar, false},
    {"second_row_even", 2, false, "x", Carregada, nenhum, par, false},
    {"third_row_odd", 3, false, "x", Carregada, nenhum, impar, false},
    {"other_columns_ignore_the_code", 2, false, nullptr, Carregada, nenhum, par, false},
    // empty codes, with and without the list
    {"null_code", 1, true, nullptr, Carregada, nenhum, vermelho, false},
    {"empty_code", 2, true, "", Carregada, nenhum, vermelho, false},
    {"null_code_without_list", 2, true, nullptr, NaoCarregada, nenhum, vermelho, false},
    {"null_code_without_file", 2, true, nullptr, SemArquivo, nenhum, vermelho, false},
    // validity, while the list is loaded and its file exists
    {"key_with_hash", 1, true, "411125001", Carregada, nenhum, impar, false},
    {"key_n", 2, true, "413210000", Carregada, nenhum, vermelho, false},
    {"key_empty", 2, true, "419000000", Carregada, nenhum, vermelho, false},
    {"not_listed", 2, true, "499999999", Carregada, nenhum, vermelho, false},
    {"prefix_of_a_listed_code", 2, true, "4111250", Carregada, nenhum, vermelho, false},
    {"listed_code_in_another_case", 2, true, "a1", Carregada, nenhum, vermelho, false},
    {"listed_code_in_its_case", 2, true, "A1", Carregada, nenhum, par, false},
    {"not_listed_file_removed", 2, true, "499999999", SemArquivo, nenhum, par, false},
    {"not_listed_list_unloaded", 1, true, "499999999", NaoCarregada, nenhum, impar, false},
    // the current row
    {"current_selected", 1, false, "x", Carregada, sel, atual, true},
    {"current_focused", 2, false, "x", Carregada, foco, atual, true},
    {"current_selected_and_focused", 2, false, "x", Carregada, ambos, atual, true},
    {"current_code_cell_keeps_stripe", 2, true, "411125001", Carregada, ambos, par, true},
    {"current_code_cell_keeps_red", 1, true, "413210000", Carregada, sel, vermelho, true},
    {"other_state_flags_rule_it_out", 1, false, "x", Carregada, fixa, impar, false},
};

// gtest uses each case's nome as its test name, so the names must be unique identifiers made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, CoresGrid, ::testing::ValuesIn(casos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
