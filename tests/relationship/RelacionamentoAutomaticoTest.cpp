// The automatic relation on the fixture databases: candidate pairs, the codes of each sheet after
// a run (worked out by hand from tests/fixtures/README.md), prefixes, the code list's keys, the
// missing list, errors, and the sheet's views.
#include "relationship/RelacionamentoAutomatico.h"
#include "FolhasTeste.h"
#include "datapacket/ArquivoPacote.h"
#include "datapacket/TabelaParametroSIOPS.h"
#include "dialogs/UAguardeVista.h"
#include "platform/Errors.h"
#include "relationship/InteracaoPadrao.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace folhas;
using platform::ClientDataSet;

namespace {

// Each pair becomes "codigo|siops", so whole lists compare in one EXPECT_EQ.
QStringList textos(const std::vector<ParCandidato>& pares) {
    QStringList r;
    for (const auto& p : pares)
        r << p.codigo + u'|' + p.siops;
    return r;
}

// ---- the statements and the order of their pairs

TEST(CandidatosAutomaticos, the_year_goes_into_every_date_literal_as_text) {
    // The year goes as text into '01.01.YYYY' and '31.12.YYYY' in each date range. The whole
    // statement is compared verbatim, spacing included. The receipt statement is a UNION of the
    // postings branch and the deductions branch through RECORC_DEDUCOES.
    EXPECT_EQ(
        SqlCandidatosReceita(QStringLiteral("2013")),
        QStringLiteral(
            "SELECT    TRIM(R.CODRE) AS CODIGO,    REPLACE(('4.'||TRIM(SUBSTRING(COALESCE(A.N7, "
            "'') FROM 1 FOR 13))), '.', '') AS SIOPS  FROM "
            "RECEITA_NIVEL('01.01.2013','31.12.2013') "
            "A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND (A.MES "
            "<> 0)  AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') GROUP BY R.CODRE, "
            "SUBSTRING(COALESCE(A.N7, '') FROM 1 FOR 13) UNION SELECT    TRIM(R.CODRE) AS "
            "CODIGO,    REPLACE(('4.'||CAST('9'||TRIM(SUBSTRING(D.CODRE FROM 2 FOR 14)) AS "
            "VARCHAR(15))), '.', '') AS SIOPS FROM RECEIT A INNER JOIN RECORC_DEDUCOES D ON "
            "D.FICHA = A.FICHADEDUZ INNER JOIN RECDIS R ON R.FICHA  = D.FICHA INNER JOIN RECTAB "
            "T ON T.CODRE  = D.CODRE WHERE     (R.EXTRA = 'N') AND (SUBSTRING(D.CODRE_REF FROM 1 "
            "FOR 4) = '9510') AND (T.VALIDO = 'S') AND (A.DTLAN >= '01.01.2013' AND A.DTLAN <= "
            "'31.12.2013') GROUP BY R.CODRE, ('4.'||CAST('9'||TRIM(SUBSTRING(D.CODRE FROM 2 FOR "
            "14)) AS VARCHAR(15)))"));
    EXPECT_EQ(SqlCandidatosDespesa(QStringLiteral("2013")),
              QStringLiteral("SELECT   DISTINCT   TRIM(A.CATEC) AS CODIGO,   "
                             "REPLACE(('3.'||TRIM(A.CATEC)||'00'), '.', '') AS SIOPS from "
                             "DESPESA_NIVEL('01.01.2013','31.12.2013') AS A INNER JOIN DESDIS AS "
                             "D ON D.FICHA=A.FICHA WHERE     (NOT D.EXTRA = 'S') AND (D.FUNCAO "
                             "LIKE '10%')"));
    // SqlCandidatos picks the statement by page.
    EXPECT_EQ(SqlCandidatos(PaginaRelacionamento::Receita, "2014"), SqlCandidatosReceita("2014"));
    EXPECT_EQ(SqlCandidatos(PaginaRelacionamento::Despesa, "2014"), SqlCandidatosDespesa("2014"));
}

TEST(CandidatosAutomaticos, longest_code_first_then_code_then_siops) {
    std::vector<ParCandidato> pares = {
        {"17", "2"}, {"1721", "9"}, {"18", "1"}, {"1721", "1"}, {"172133", "5"},
        {"17", "1"}, {"", "0"},     {"1A", "1"}, {"1722", "0"},
    };
    // The order is longer code first, then code ascending, then SIOPS ascending. So "172133|5"
    // leads, "1721|1" comes before "1721|9", "18|1" before "1A|1" since '8' sorts before 'A', and
    // the empty code comes last.
    OrdenaCandidatos(pares);
    EXPECT_EQ(textos(pares), (QStringList{"172133|5", "1721|1", "1721|9", "1722|0", "17|1", "17|2",
                                          "18|1", "1A|1", "|0"}));
}

TEST(CandidatosAutomaticos, fixture_pairs_come_sorted_from_each_years_database) {
    Instalacao inst;
    // One connection to each year's fixture database.
    platform::Connection atual(acesso(inst.banco2025)), seguinte(acesso(inst.banco2026));
    // All ten-digit receipt codes tie on length, so code order decides, and the 9510 deduction
    // pairs come last.
    EXPECT_EQ(textos(LeCandidatos(atual, PaginaRelacionamento::Receita, "2025")),
              (QStringList{"1112500100|411125001", "1113050100|411130501", "1321000000|413210000",
                           "1721010200|417210102", "1721330000|417213300", "1721330100|417213301",
                           "9510111250|49112500100", "9510172101|49721010200"}));
    // "3.3.90.30.01" has twelve characters and leads; the nine-character categories follow in code
    // order.
    EXPECT_EQ(textos(LeCandidatos(atual, PaginaRelacionamento::Despesa, "2025")),
              (QStringList{"3.3.90.30.01|33390300100", "3.1.90.11|331901100", "3.3.90.14|333901400",
                           "3.3.90.30|333903000", "3.3.90.36|333903600", "3.3.90.39|333903900",
                           "4.4.90.52|344905200"}));
    EXPECT_EQ(textos(LeCandidatos(seguinte, PaginaRelacionamento::Receita, "2026")),
              (QStringList{"1112500100|411125001", "1721330100|417213301"}));
    // The next year's dates on this year's database find no posting.
    EXPECT_TRUE(LeCandidatos(atual, PaginaRelacionamento::Receita, "2026").empty());
}

// ---- whole runs on the fixture sheets

struct CasoFixture {
    const char* caso;
    PaginaRelacionamento pagina;
    int ano;
    int preenchidas;
    QStringList codigos; // the sheet after the run, in its order
};

class RunOnFixture : public ::testing::TestWithParam<CasoFixture> {};

TEST_P(RunOnFixture, fills_only_empty_relations_with_valid_candidates) {
    const CasoFixture& c = GetParam();
    Instalacao inst;
    // The year chooses the database.
    Folha folha(c.ano == 2025 ? inst.banco2025 : inst.banco2026, c.pagina);
    // The cursor starts on the last row, so the recNo check after the run shows the run moves it
    // back to the first.
    folha.cds.last();
    ClientDataSet lista;
    AvisosGravados avisos;
    const QString arquivo = CaminhoTabelaParametroSIOPS(
        inst.tabdef,
        c.pagina == PaginaRelacionamento::Receita ? AreaSIOPS::Receita : AreaSIOPS::Despesa);

    // The return value is the number of relations filled.
    EXPECT_EQ(ExecutaRelacionamentoAutomatico(folha.cds, c.pagina, folha.conexao,
                                              QString::number(c.ano), lista, arquivo, avisos),
              c.preenchidas);
    EXPECT_EQ(folha.linhas(), c.codigos);
    EXPECT_EQ(folha.cds.recNo(), 1);
    EXPECT_EQ(folha.cds.changeCount(), c.preenchidas); // pending, nothing written
    EXPECT_TRUE(lista.active());                       // the list stays loaded for painting
    // One wait panel shown and freed by the end of the run.
    EXPECT_EQ(avisos.esperas, 1);
    EXPECT_EQ(avisos.abertas, 0);
    EXPECT_EQ(avisos.mensagens, QStringList{MsgAutomaticoSucesso});

    // A second run fills nothing new and still succeeds.
    EXPECT_EQ(ExecutaRelacionamentoAutomatico(folha.cds, c.pagina, folha.conexao,
                                              QString::number(c.ano), lista, arquivo, avisos),
              0);
    // The second run returns 0 and leaves the sheet exactly as the first run did.
    EXPECT_EQ(folha.linhas(), c.codigos);
    // Each run shows the success message, even when it fills nothing.
    EXPECT_EQ(avisos.mensagens, (QStringList{MsgAutomaticoSucesso, MsgAutomaticoSucesso}));
}

// Each test takes its name from the case's caso text.
INSTANTIATE_TEST_SUITE_P(
    Casos, RunOnFixture,
    ::testing::Values(
        // 1321000000's candidate has key "N"; 1721330100 fills fichas 6 and 18 and the longer
        // 172133010001; related accounts keep their codes; the 9510 pairs reach no account.
        CasoFixture{"receita_2025",
                    PaginaRelacionamento::Receita,
                    2025,
                    3,
                    {"1112500100=411125001", "1112530100=411125301", "1113050100=411130501",
                     "1321000000=<null>", "1721010200=417210102", "1721330000=417213300",
                     "1721330000=417213300", "1721330100=417213301", "1721330100=417213301",
                     "172133010001=417213301", "1922990000=419229900"}},
        // 3.3.90.14 is empty but its candidate is not listed; 3.3.90.36 keeps its invalid code.
        CasoFixture{"despesa_2025",
                    PaginaRelacionamento::Despesa,
                    2025,
                    1,
                    {"3.1.90.11=331901100", "3.3.90.14=", "3.3.90.30=333903000",
                     "3.3.90.30.01=33390300001", "3.3.90.36=333903600", "3.3.90.39=333903900",
                     "3.3.90.40=333904000", "4.4.90.52=344905200"}},
        // the next year's database and dates, the same code list
        CasoFixture{"receita_2026",
                    PaginaRelacionamento::Receita,
                    2026,
                    1,
                    {"1112500100=411125001", "1112530100=411125301", "1113050100=411130501",
                     "1721010200=417210102", "1721330000=417213300", "1721330000=417213300",
                     "1721330100=417213301", "1721350000=417213500"}}),
    [](const auto& info) { return info.param.caso; });

// ---- the code list decides: 3.3.90.30 and 3.3.90.30.01 unrelated, the list varied

struct CasoLista {
    const char* caso;
    const char* chave333903000;   // its CHAVE in the list
    const char* chave33390300100; // null: not listed
    const char* esperado_3_3_90_30;
    const char* esperado_3_3_90_30_01;
};

class CodeListDecides : public ::testing::TestWithParam<CasoLista> {};

TEST_P(CodeListDecides, which_candidate_fills_the_categories) {
    const CasoLista& c = GetParam();
    Instalacao inst;
    // Clears both categories' relation in the database, so both are empty and the run may fill
    // them.
    testsupport::executeSql(inst.banco2025, "UPDATE TABCATEC SET CONTA_SIOPS = NULL WHERE CATEC "
                                            "IN ('3.3.90.30', '3.3.90.30.01')");
    // The fixture list with 333903000's key changed and 33390300100 added or not.
    ClientDataSet lista;
    CarregaTabelaParametroSIOPS(lista, inst.tabdef, AreaSIOPS::Despesa);
    // The fixture list must hold 333903000 for its key to be changed.
    ASSERT_TRUE(lista.locate("CODIGO", "333903000"));
    lista.edit();
    lista.fieldByName("CHAVE").setAsString(c.chave333903000);
    lista.post();
    // A null key pointer leaves 33390300100 out of the list.
    if (c.chave33390300100) {
        lista.append();
        lista.fieldByName("TIPO").setAsString("2");
        lista.fieldByName("CODIGO").setAsString("33390300100");
        lista.fieldByName("CHAVE").setAsString(c.chave33390300100);
        lista.fieldByName("TAG").setAsString("1");
        lista.post();
    }
    const QString arquivo = CaminhoTabelaParametroSIOPS(inst.tabdef, AreaSIOPS::Despesa);
    // The varied list overwrites the fixture file at the path the run loads.
    SalvaPacoteDadosXML(lista, arquivo);

    Folha folha(inst.banco2025, PaginaRelacionamento::Despesa);
    ClientDataSet cdsXML;
    AvisosGravados avisos;
    // cdsXML starts empty; the run fills it from arquivo.
    ExecutaRelacionamentoAutomatico(folha.cds, PaginaRelacionamento::Despesa, folha.conexao, "2025",
                                    cdsXML, arquivo, avisos);
    const QStringList linhas = folha.linhas();
    // Only the two categories are checked; the rest of the sheet is left to the fixture cases.
    EXPECT_TRUE(linhas.contains(QStringLiteral("3.3.90.30=") + c.esperado_3_3_90_30))
        << linhas.join(' ').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("3.3.90.30.01=") + c.esperado_3_3_90_30_01))
        << linhas.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CodeListDecides,
    ::testing::Values(
        // 333903000 valid: it fills its category and, through the prefix, the longer one whose
        // own candidate is not listed
        CasoLista{"curto_valido", "#2", nullptr, "333903000", "333903000"},
        // key "N": nothing fills either
        CasoLista{"curto_chave_N", "N", nullptr, "<null>", "<null>"},
        // both valid: the longer code's own candidate wins over the shorter prefix's
        CasoLista{"longo_vence", "#2", "#2", "333903000", "33390300100"},
        CasoLista{"longo_so", "N", "#", "<null>", "33390300100"},
        // listed without "#" at the start
        CasoLista{"longo_sem_cerquilha", "N", "2#", "<null>", "<null>"}),
    [](const auto& info) { return info.param.caso; });

// ---- the missing list, errors

TEST(RelacionamentoAutomatico, missing_code_list_ends_the_run_before_the_wait_panel) {
    Instalacao inst;
    Folha folha(inst.banco2025, PaginaRelacionamento::Receita);
    const QString arquivo = CaminhoTabelaParametroSIOPS(inst.tabdef, AreaSIOPS::Receita);
    // The list file is deleted, so the run finds it missing.
    ASSERT_TRUE(QFile::remove(arquivo));
    ClientDataSet lista;
    AvisosGravados avisos;
    // A missing list returns -1.
    EXPECT_EQ(ExecutaRelacionamentoAutomatico(folha.cds, PaginaRelacionamento::Receita,
                                              folha.conexao, "2025", lista, arquivo, avisos),
              -1);
    EXPECT_EQ(avisos.listaAusente, 1);
    EXPECT_TRUE(avisos.mensagens.isEmpty());
    EXPECT_EQ(MsgListaAusente(), QString::fromUtf8("Tabdef está desatualizado! Atualize o Modulo "
                                                   "\"Definição das Tabelas\"!\rO seguinte erro "
                                                   "ocorreu: Arquivo XML não Encontrado"));
    // No wait panel was shown, no row was filled, and the list dataset was never opened.
    EXPECT_EQ(avisos.esperas, 0);
    EXPECT_EQ(folha.cds.changeCount(), 0);
    EXPECT_FALSE(lista.active());
}

TEST(RelacionamentoAutomatico, database_error_frees_the_wait_panel_and_shows_no_success) {
    Instalacao inst;
    Folha folha(inst.banco2025, PaginaRelacionamento::Receita);
    // A connection to a database file that does not exist in the install directory.
    platform::Connection perdida(acesso(inst.dir.path() + "/NAO_EXISTE.FDB"));
    ClientDataSet lista;
    AvisosGravados avisos;
    EXPECT_THROW(ExecutaRelacionamentoAutomatico(
                     folha.cds, PaginaRelacionamento::Receita, perdida, "2025", lista,
                     CaminhoTabelaParametroSIOPS(inst.tabdef, AreaSIOPS::Receita), avisos),
                 platform::Error);
    // The panel is shown once and freed even though the run throws.
    EXPECT_EQ(avisos.esperas, 1);
    EXPECT_EQ(avisos.abertas, 0);
    EXPECT_TRUE(avisos.mensagens.isEmpty());
    // Nothing was filled before the error.
    EXPECT_EQ(folha.cds.changeCount(), 0);
}

// A sheet in memory, shaped like the expense sheet, with the given category codes.
void folhaEmMemoria(ClientDataSet& cds, const QStringList& codigos, int semNome = -1) {
    // Column 0 is the relation, left null. Column 1 is the category code, with "<null>" stored as
    // null. Column 2 is the name "N", except on row semNome, where it is null; the default -1
    // matches no row.
    std::vector<platform::StoredRecord> linhas;
    for (int i = 0; i < codigos.size(); ++i)
        linhas.push_back({0,
                          {platform::Value{},
                           codigos[i] == "<null>" ? platform::Value{} : platform::Value{codigos[i]},
                           i == semNome ? platform::Value{} : platform::Value{QString("N")}}});
    cds.loadData(CamposContas(PaginaRelacionamento::Despesa), std::move(linhas), {});
}

ClientDataSet& listaValida(ClientDataSet& lista, const QStringList& codigos) {
    std::vector<platform::StoredRecord> linhas;
    // Every listed code gets CHAVE "#", which alone makes it valid.
    for (const QString& c : codigos)
        linhas.push_back({0, {c, QString("#")}});
    lista.loadData({platform::FieldDef("CODIGO", platform::FieldType::String, 30, true),
                    platform::FieldDef("CHAVE", platform::FieldType::String, 30, true)},
                   std::move(linhas), {});
    return lista;
}

TEST(RelacionamentoAutomatico, an_error_keeps_what_was_filled_as_pending) {
    ClientDataSet contas, lista;
    // The second category's row cannot be posted: its required name is null.
    folhaEmMemoria(contas, {"1.1", "2.1"}, 1);
    listaValida(lista, {"A", "B"});
    EXPECT_THROW(PreencheRelacoes(contas, PaginaRelacionamento::Despesa,
                                  {{"1.1", "A"}, {"2.1", "B"}}, CodigosSIOPSValidos(lista)),
                 platform::Error);
    // After the throw the dataset is back in Browse on row 1 with controls enabled. Row 0 keeps
    // "A" as a pending change and row 1 stays null, so there is one change.
    EXPECT_EQ(contas.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(contas.recNo(), 1);
    EXPECT_FALSE(contas.controlsDisabled());
    EXPECT_EQ(platform::valueText(contas.valueAt(0, 0)), "A");
    EXPECT_TRUE(platform::isNull(contas.valueAt(1, 0)));
    EXPECT_EQ(contas.changeCount(), 1);
}

// A sheet filtered on its relations would lose each row it fills: the run takes the filter off.
TEST(RelacionamentoAutomatico, a_filtered_sheet_is_filled_whole_and_left_unfiltered) {
    ClientDataSet contas, lista;
    folhaEmMemoria(contas, {"1", "11", "12", "2", "21"});
    contas.setIndexFieldNames("CATEC");
    // The filter hides 12, and would hide each row once it is related.
    contas.setFilter("CONTA_SIOPS IS NULL AND CATEC <> '12'");
    contas.setFiltered(true);
    listaValida(lista, {"A", "B"});
    // Returns 5. Prefix "1" fills 1, 11 and the hidden 12; prefix "2" fills 2 and 21.
    EXPECT_EQ(PreencheRelacoes(contas, PaginaRelacionamento::Despesa, {{"1", "A"}, {"2", "B"}},
                               CodigosSIOPSValidos(lista)),
              5);
    EXPECT_FALSE(contas.filtered());
    EXPECT_TRUE(contas.filter().isEmpty());
    QStringList codigos;
    for (int i = 0; i < contas.recordCount(); ++i)
        codigos << platform::valueText(contas.valueAt(i, 1)) + u'=' +
                       platform::valueText(contas.valueAt(i, 0));
    EXPECT_EQ(codigos, (QStringList{"1=A", "11=A", "12=A", "2=B", "21=B"}));
}

// ---- prefixes are plain text: quotes and wildcard characters match only themselves

struct CasoPrefixo {
    const char* caso;
    const char* codigo;
    QStringList preenchidas; // categories that get the candidate
};

class PrefixIsPlainText : public ::testing::TestWithParam<CasoPrefixo> {};

TEST_P(PrefixIsPlainText, fills_the_accounts_beginning_with_the_code) {
    // In natural order (a sorted copy of the codes is searched) and ordered by the code (the
    // sheet is searched as it stands), with nulls, which match no prefix.
    for (const char* ordem : {"", "CATEC"}) {
        ClientDataSet contas, lista;
        // Codes with a quote, '%', '_' and one null code.
        folhaEmMemoria(contas,
                       {"17", "17'2", "17'21", "<null>", "17'3", "172", "17%", "1_2", "18"});
        // "" keeps the rows in natural order; "CATEC" sorts them by code.
        contas.setIndexFieldNames(ordem);
        listaValida(lista, {"S"});
        PreencheRelacoes(contas, PaginaRelacionamento::Despesa, {{GetParam().codigo, "S"}},
                         CodigosSIOPSValidos(lista));
        QStringList preenchidas;
        for (int i = 0; i < contas.recordCount(); ++i)
            if (!platform::isNull(contas.valueAt(i, 0)))
                preenchidas << platform::valueText(contas.valueAt(i, 1));
        // Both lists are sorted because the row order differs between the two orders.
        preenchidas.sort();
        QStringList esperadas = GetParam().preenchidas;
        esperadas.sort();
        EXPECT_EQ(preenchidas, esperadas) << "order '" << ordem << "'";
    }
}

// "1_" fills only "1_2" because '_' matches itself, not any character. The empty prefix reaches
// all eight non-null codes. A quote that would close a filter matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, PrefixIsPlainText,
    ::testing::Values(CasoPrefixo{"aspas", "17'2", {"17'2", "17'21"}},
                      CasoPrefixo{"aspas_que_fechariam_o_filtro", "17' OR CATEC LIKE '", {}},
                      CasoPrefixo{"porcento", "17%", {"17%"}},
                      CasoPrefixo{"sublinhado", "1_", {"1_2"}},
                      CasoPrefixo{"curto", "17", {"17", "17'2", "17'21", "17'3", "172", "17%"}},
                      CasoPrefixo{"vazio_alcanca_todas",
                                  "",
                                  {"17", "17'2", "17'21", "17'3", "172", "17%", "1_2", "18"}},
                      CasoPrefixo{"nenhuma", "19", {}}),
    [](const auto& info) { return info.param.caso; });

// ---- the sheet's views, and the program's wait panel and message

TEST(RelacionamentoAutomatico, views_see_one_reset_at_the_end_and_no_row_on_its_own) {
    Instalacao inst;
    Folha folha(inst.banco2025, PaginaRelacionamento::Receita);
    // Starts on the first row before counting the signals.
    folha.cds.first();
    int resets = 0, linhas = 0;
    // Counts whole-view resets and single-row signals during the fill.
    QObject::connect(&folha.cds, &ClientDataSet::viewReset, [&] { ++resets; });
    QObject::connect(&folha.cds, &ClientDataSet::rowChanged, [&] { ++linhas; });
    ClientDataSet lista;
    CarregaTabelaParametroSIOPS(lista, inst.tabdef, AreaSIOPS::Receita);
    // Three relations filled on the 2025 receipt sheet.
    EXPECT_EQ(PreencheRelacoes(folha.cds, PaginaRelacionamento::Receita,
                               LeCandidatos(folha.conexao, PaginaRelacionamento::Receita, "2025"),
                               CodigosSIOPSValidos(lista)),
              3);
    // One reset at the end and no single-row signal.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(linhas, 0);
}

TEST(RelacionamentoAutomatico, program_wait_panel_and_plain_message) {
    Instalacao inst;
    Folha folha(inst.banco2025, PaginaRelacionamento::Despesa);
    platform::ui::ScriptedResponder respostas;
    ClientDataSet lista;
    // The default interaction, whose message reaches the scripted responder.
    InteracaoPadrao avisos;
    ExecutaRelacionamentoAutomatico(
        folha.cds, PaginaRelacionamento::Despesa, folha.conexao, "2025", lista,
        CaminhoTabelaParametroSIOPS(inst.tabdef, AreaSIOPS::Despesa), avisos);
    // The global wait panel pointer is null after the run, so the panel was freed.
    EXPECT_EQ(frmAguardeVista, nullptr);
    ASSERT_EQ(respostas.shown().size(), 1u);
    // One plain message, carrying the success text.
    EXPECT_EQ(respostas.shown()[0].kind, platform::ui::ShownKind::PlainMessage);
    EXPECT_EQ(respostas.shown()[0].text, QString::fromUtf8(MsgAutomaticoSucesso));
}

} // namespace
