// The relation by code lookup on account sets shaped as the relationship editor declares them,
// with a scripted pick list, and once through the real pick list on the real code lists.
#include "relationship/ConsultaCodigo.h"
#include "CampoJanela.h"
#include "InteracaoGravada.h"
#include "relationship/InteracaoPadrao.h"
#include "relationship/ULista.h"

#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/ui/ErrorHandler.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

using platform::ClientDataSet;
using platform::FieldDef;
using platform::FieldType;
using platform::StoredRecord;
using platform::Value;

using testsupport::campo;

namespace {

// ---- account sets as the editor declares them

FieldDef campo(const char* nome, FieldType tipo, int largura, bool somenteLeitura,
               bool obrigatorio) {
    // Builds one column definition in the shape the editor declares it; the read-only and required
    // flags matter later, since a required column left null makes a post fail.
    FieldDef d(QString::fromLatin1(nome), tipo, largura);
    d.readOnly = somenteLeitura;
    d.required = obrigatorio;
    return d;
}

// Column order here must match the value order `carrega` writes for each page. CONTA_SIOPS always
// comes first, which is why the model's column 0 shows the relation.
std::vector<FieldDef> camposDe(PaginaRelacionamento pagina) {
    const FieldDef conta = campo("CONTA_SIOPS", FieldType::String, 25, false, false);
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        // Revenue rows carry FICHA, CODRE and NOMRE. All three are read-only and required, so only
        // CONTA_SIOPS is editable.
        return {conta, campo("FICHA", FieldType::Integer, 0, true, true),
                campo("CODRE", FieldType::String, 25, true, true),
                campo("NOMRE", FieldType::String, 60, true, true)};
    // Expense rows have no FICHA. The code is CATEC, and rows are found by CATEC instead.
    case PaginaRelacionamento::Despesa:
        return {conta, campo("CATEC", FieldType::String, 12, false, false),
                campo("NOME", FieldType::String, 60, false, true)};
    // Deduction rows are the revenue shape with CODRE_REF as the code column.
    case PaginaRelacionamento::Deducao:
        return {conta, campo("FICHA", FieldType::Integer, 0, true, true),
                campo("CODRE_REF", FieldType::String, 25, true, true),
                campo("NOMRE", FieldType::String, 60, true, true)};
    }
    // Reached only for a value outside the three enumerators; it gives a set with no columns.
    return {};
}

// One account: relation (null for none), ficha (ignored on the expense page), code, name.
struct Conta {
    // An empty optional becomes a null CONTA_SIOPS. An engaged empty string is a non-null empty
    // text, which the propagation test treats as empty too.
    std::optional<QString> relacao;
    // Written to the FICHA column on revenue and deduction pages. Expense rows have no such
    // column, so the value is dropped there.
    int ficha;
    QString codigo;
    QString nome;
};

// Loads the accounts as unchanged records, as a fill from the database leaves them, in the
// editor's row order (index on CODRE or CODRE_REF; the expense set as given).
void carrega(ClientDataSet& contas, PaginaRelacionamento pagina, const std::vector<Conta>& linhas) {
    // Records are built by position, so each tuple follows the column order of `camposDe` for the
    // same page.
    std::vector<StoredRecord> registros;
    for (const Conta& c : linhas) {
        // Maps the optional to a null `Value` or a string `Value`, keeping null and "" distinct in
        // the stored data.
        const Value relacao = c.relacao ? Value(*c.relacao) : Value();
        // Expense records carry three values (relation, CATEC, NOME), without the ficha.
        if (pagina == PaginaRelacionamento::Despesa)
            registros.push_back({platform::StatusUnchanged, {relacao, c.codigo, c.nome}});
        else
            registros.push_back(
                {platform::StatusUnchanged, {relacao, qint64(c.ficha), c.codigo, c.nome}});
    }
    // The index is set before loading so rows come back sorted by code. Twins of one code, such as
    // fichas 1 and 2 on "1112", keep their load order in the tests that rely on row positions.
    if (pagina != PaginaRelacionamento::Despesa)
        contas.setIndexFieldNames(CampoCodigoConta(pagina));
    // Every record is marked unchanged, so `changeCount()` starts at zero. Each later assertion on
    // it counts only the edits made by the lookup.
    contas.loadData(camposDe(pagina), std::move(registros), {});
}

// Prints a null relation as "<null>", so a cleared or never-set relation is distinguishable from
// an empty string in the expected lists.
QString relacao(ClientDataSet& contas) {
    const platform::Field& f = contas.fieldByName(QStringLiteral("CONTA_SIOPS"));
    return f.isNull() ? QStringLiteral("<null>") : f.asString();
}

// Every row as "ficha code=relation" (revenue, deduction) or "code=relation" (expense), in the
// set's order; the cursor is put back where it was.
QStringList linhas(ClientDataSet& contas, PaginaRelacionamento pagina) {
    // Walking with `first`/`next` moves the cursor. The record number is saved here so callers can
    // assert on the current row after listing.
    const int atual = contas.recNo();
    QStringList out;
    for (contas.first(); !contas.eof(); contas.next()) {
        // CampoCodigoConta picks CODRE, CATEC or CODRE_REF for the page, giving e.g.
        // "1112=411125001".
        QString s =
            contas.fieldByName(CampoCodigoConta(pagina)).asString() + u'=' + relacao(contas);
        // The ficha is prepended on non-expense pages, giving "1 1112=411125001". Twins of one
        // code are then told apart.
        if (pagina != PaginaRelacionamento::Despesa)
            s = contas.fieldByName(QStringLiteral("FICHA")).asString() + u' ' + s;
        out << s;
    }
    // Only a positive record number is put back; otherwise the cursor stays where the loop ended.
    if (atual > 0)
        contas.setRecNo(atual);
    return out;
}

// Puts the cursor on a row by ficha (revenue, deduction) or by code (expense).
void vaiPara(ClientDataSet& contas, PaginaRelacionamento pagina, const QVariant& chave) {
    // Expense sets have no FICHA column, so the key is matched against CATEC there. Elsewhere an
    // integer ficha is expected.
    const bool achou = pagina == PaginaRelacionamento::Despesa
                           ? contas.locate(QStringLiteral("CATEC"), chave)
                           : contas.locate(QStringLiteral("FICHA"), chave);
    // A fatal assertion: a missing key aborts the calling test only if that test checks for
    // failure. The message prints the key that was not found.
    ASSERT_TRUE(achou) << chave.toString().toStdString();
}

// ---- a pick list that answers from a script and records what it was asked

using InteracaoRoteirizada = InteracaoGravada;

// A pick-list answer with the given code and "1" as the second member. The title-row case below
// leaves that member empty instead.
EscolhaLista codigo(const char* c) {
    return {QString::fromLatin1(c), QStringLiteral("1")};
}

class ConsultaCodigoTest : public testing::Test {
protected:
    // Each test gets its own temporary folder holding copies of the parameter tables. Deleting or
    // overwriting a list file there touches no other test.
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        // Copies the tables before any lookup runs. `lista()` points into this folder.
        testsupport::copyParameterTables(pasta_.path());
    }
    QString lista(PaginaRelacionamento pagina) const {
        // Deduction pages share the revenue area, so they resolve to the same list file as
        // revenue.
        return CaminhoTabelaParametroSIOPS(pasta_.path(), AreaListaContas(pagina));
    }
    // Runs the lookup with the scripted interaction. Answers are queued in `interacao_.escolhas`
    // beforehand, and requests are recorded in `interacao_.pedidos`.
    ResultadoConsulta consulta(ClientDataSet& contas, PaginaRelacionamento pagina) {
        return ConsultaCodigo(contas, pagina, lista(pagina), interacao_);
    }

    // Declared before `interacao_` and removed with its contents when the fixture is destroyed.
    QTemporaryDir pasta_;
    InteracaoRoteirizada interacao_;
};

// A revenue sheet with the cases of the propagation: two allocations of 1112, longer codes,
// a code that holds 1112 further on, a neighbour.
const std::vector<Conta> receitas = {
    {std::nullopt, 1, "1112", "IMPOSTOS"},
    {QString("411125001"), 2, "1112", "IMPOSTOS - OUTRA ENTIDADE"},
    {std::nullopt, 3, "111204", "IPTU"},
    {QString("411125301"), 4, "11120401", "IPTU - DIVIDA"},
    {QString(""), 5, "1112050", "ITBI"},
    {std::nullopt, 6, "1113", "TAXAS"},
    {std::nullopt, 7, "2111200", "CONTEM 1112 ADIANTE"},
    {std::nullopt, 8, "9111200", "RESTITUICAO"},
};

// ---------------------------------------------------------------- the tables of differences

TEST(ConsultaCodigoRegras, starting_prefixes) {
    // One row of the expected starting prefix for a page and a current account code.
    struct Caso {
        PaginaRelacionamento pagina;
        const char* conta;
        const char* prefixo;
    } casos[] = {
        {PaginaRelacionamento::Receita, "9510172101", "49"},
        {PaginaRelacionamento::Receita, "9", "49"},
        {PaginaRelacionamento::Receita, "111204", "41112"},
        {PaginaRelacionamento::Receita, "1721330100", "41721"},
        {PaginaRelacionamento::Receita, "123", "4123"}, // shorter than four: the whole code
        {PaginaRelacionamento::Receita, "", "4"},       // a sheet without rows
        {PaginaRelacionamento::Despesa, "3.3.90.30", "3339030"},
        {PaginaRelacionamento::Despesa, "3.3.90.30.01", "3339030"},
        {PaginaRelacionamento::Despesa, "3.1", "331"}, // fewer than six left: all of them
        {PaginaRelacionamento::Despesa, "", "3"},
        {PaginaRelacionamento::Deducao, "95101721010200", "49"},
        {PaginaRelacionamento::Deducao, "", "49"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PrefixoInicialConsulta(c.pagina, QString::fromLatin1(c.conta)),
                  QString::fromLatin1(c.prefixo))
            << c.conta;
}

// Deduction reads the revenue list and shows its title, while expense has its own. The propagation
// filter is a LIKE on the page's code column with a trailing %.
TEST(ConsultaCodigoRegras, lists_titles_fields_and_propagation_filters_by_page) {
    // Both revenue and deduction map to the revenue area.
    EXPECT_EQ(AreaListaContas(PaginaRelacionamento::Receita), AreaSIOPS::Receita);
    EXPECT_EQ(AreaListaContas(PaginaRelacionamento::Deducao), AreaSIOPS::Receita);
    EXPECT_EQ(AreaListaContas(PaginaRelacionamento::Despesa), AreaSIOPS::Despesa);
    EXPECT_EQ(TituloListaConsulta(PaginaRelacionamento::Receita),
              QStringLiteral("Lista de Códigos da Receita do SIOPS"));
    EXPECT_EQ(TituloListaConsulta(PaginaRelacionamento::Deducao),
              QStringLiteral("Lista de Códigos da Receita do SIOPS"));
    EXPECT_EQ(TituloListaConsulta(PaginaRelacionamento::Despesa),
              QStringLiteral("Lista de Códigos da Despesa do SIOPS"));
    // The filter text matches every code that begins with the given one, including the code
    // itself.
    EXPECT_EQ(FiltroPropagacao(PaginaRelacionamento::Receita, "1112"),
              QStringLiteral("CODRE LIKE '1112%'"));
    // Expense filters on CATEC and keeps the dots of the code.
    EXPECT_EQ(FiltroPropagacao(PaginaRelacionamento::Despesa, "3.3.90.30"),
              QStringLiteral("CATEC LIKE '3.3.90.30%'"));
    // A quote in a code from the database stays literal.
    EXPECT_EQ(FiltroPropagacao(PaginaRelacionamento::Receita, "11'2"),
              QStringLiteral("CODRE LIKE '11''2%'"));
    // Carriage return, not newline, separates the two sentences in the expected text.
    EXPECT_EQ(MsgListaAusente(),
              QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                             "Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não Encontrado"));
}

// Only the key code decides whether the lookup runs. Modifiers are carried in a separate field of
// the event.
TEST(ConsultaCodigoRegras, only_f2_runs_the_lookup_whatever_the_modifiers) {
    // Shift, Ctrl or Alt with F2 give the same key; the modifiers travel apart.
    QKeyEvent comShift(QEvent::KeyPress, Qt::Key_F2,
                       Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A loaded set is needed because the F2 case really opens the scripted list.
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    InteracaoRoteirizada interacao;
    // One queued cancel answers the single request that F2 makes.
    interacao.escolhas.push_back(std::nullopt);
    QTemporaryDir pasta;
    testsupport::copyParameterTables(pasta.path());
    const QString arquivo = CaminhoTabelaParametroSIOPS(pasta.path(), AreaSIOPS::Receita);
    // Each non-F2 key returns false and must not reach the pick list. The emptiness check after
    // the loop confirms this.
    for (const int tecla : {int(Qt::Key_F3), int(Qt::Key_Return), int(Qt::Key_Delete),
                            int(Qt::Key_1), int(Qt::Key_F12)})
        EXPECT_FALSE(
            TeclaConsultaCodigo(tecla, contas, PaginaRelacionamento::Receita, arquivo, interacao));
    // Proves that none of the five keys asked the list anything.
    EXPECT_TRUE(interacao.pedidos.empty());
    // `comShift.key()` is Qt::Key_F2 even with all three modifiers held, so the call returns true.
    EXPECT_TRUE(TeclaConsultaCodigo(comShift.key(), contas, PaginaRelacionamento::Receita, arquivo,
                                    interacao));
    // Exactly one request, consuming the queued cancel.
    EXPECT_EQ(interacao.pedidos.size(), 1u);
}

// ---------------------------------------------------------------- what the pick list is given

TEST_F(ConsultaCodigoTest, pick_list_gets_file_title_prefix_and_status_of_the_account) {
    // One account to look up, where the cursor goes, and the prefix and status line the list must
    // receive.
    struct Caso {
        PaginaRelacionamento pagina;
        std::vector<Conta> contas;
        QVariant onde;
        const char* prefixo;
        const char* status;
    } casos[] = {
        {PaginaRelacionamento::Receita, receitas, 3, "41112", "111204 - IPTU"},
        {PaginaRelacionamento::Receita, receitas, 8, "49", "9111200 - RESTITUICAO"},
        {PaginaRelacionamento::Despesa,
         {{std::nullopt, 0, "3.3.90.30", "MATERIAL DE CONSUMO"}},
         "3.3.90.30",
         "3339030",
         "3.3.90.30 - MATERIAL DE CONSUMO"},
        {PaginaRelacionamento::Deducao,
         {{std::nullopt, 15, "95101112500100", "IPTU"}},
         15,
         "49",
         "95101112500100 - IPTU"},
    };
    // A fresh set per case. The fixture's interaction is shared, so requests are cleared at the
    // end of each iteration.
    for (const Caso& c : casos) {
        ClientDataSet contas;
        carrega(contas, c.pagina, c.contas);
        vaiPara(contas, c.pagina, c.onde);
        interacao_.escolhas.push_back(std::nullopt);
        // A cancel answer yields Cancelada, which lets the request be inspected without any edit.
        EXPECT_EQ(consulta(contas, c.pagina), ResultadoConsulta::Cancelada);
        ASSERT_EQ(interacao_.pedidos.size(), 1u);
        // The status line is the current row's code and name joined by " - ", e.g. "111204 -
        // IPTU".
        const PedidoLista& p = interacao_.pedidos[0];
        EXPECT_EQ(p.arquivo, lista(c.pagina));
        EXPECT_EQ(p.titulo, TituloListaConsulta(c.pagina));
        EXPECT_EQ(p.prefixo, QString::fromLatin1(c.prefixo));
        EXPECT_EQ(p.status, QString::fromLatin1(c.status));
        // Cancelling leaves every record unchanged.
        EXPECT_EQ(contas.changeCount(), 0);
        interacao_.pedidos.clear();
    }
}

// ---------------------------------------------------------------- nothing changes

TEST_F(ConsultaCodigoTest, missing_list_file_shows_the_message_and_nothing_else) {
    // An expense set is used here; the file removed is the expense list, so the lookup finds no
    // list.
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Despesa, {{std::nullopt, 0, "3.3.90.30", "MATERIAL"}});
    QFile::remove(lista(PaginaRelacionamento::Despesa));
    // Expects ListaAusente, with the missing-list notice counted once and no list request made.
    EXPECT_EQ(consulta(contas, PaginaRelacionamento::Despesa), ResultadoConsulta::ListaAusente);
    EXPECT_EQ(interacao_.listaAusente, 1);
    EXPECT_TRUE(interacao_.pedidos.empty());
    EXPECT_EQ(contas.changeCount(), 0);
}

// Cancel must leave the rows, their order and the cursor-independent listing identical, with no
// warning.
TEST_F(ConsultaCodigoTest, cancel_changes_nothing_and_says_nothing) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    // Snapshot of every row before the lookup, for comparison afterwards.
    const QStringList antes = linhas(contas, PaginaRelacionamento::Receita);
    interacao_.escolhas.push_back(std::nullopt);
    EXPECT_EQ(consulta(contas, PaginaRelacionamento::Receita), ResultadoConsulta::Cancelada);
    EXPECT_EQ(linhas(contas, PaginaRelacionamento::Receita), antes);
    EXPECT_EQ(contas.changeCount(), 0);
    EXPECT_TRUE(interacao_.avisos.isEmpty());
}

// With no rows the list still opens. The status line is then " - " from an empty code and an empty
// name.
TEST_F(ConsultaCodigoTest, empty_sheet_still_opens_the_list_and_nothing_changes) {
    for (const PaginaRelacionamento pagina :
         {PaginaRelacionamento::Receita, PaginaRelacionamento::Despesa,
          PaginaRelacionamento::Deducao}) {
        ClientDataSet contas;
        carrega(contas, pagina, {});
        // A real code is queued, yet the result is Cancelada: with no current account nothing can
        // be related.
        interacao_.escolhas.push_back(codigo("49721010200"));
        EXPECT_EQ(consulta(contas, pagina), ResultadoConsulta::Cancelada);
        ASSERT_EQ(interacao_.pedidos.size(), 1u);
        EXPECT_EQ(interacao_.pedidos[0].status, QStringLiteral(" - "));
        // Nothing is inserted to hold the picked code.
        EXPECT_TRUE(contas.isEmpty());
        EXPECT_EQ(contas.changeCount(), 0);
        EXPECT_TRUE(interacao_.avisos.isEmpty());
        interacao_.pedidos.clear();
    }
}

// Both a title-row pick (no second member) and an empty pick count as a title and are refused.
TEST_F(ConsultaCodigoTest, title_row_or_no_row_is_refused_and_the_old_relation_stays) {
    const std::optional<EscolhaLista> escolhas[] = {
        EscolhaLista{QStringLiteral("417"), QString()}, // a title row
        EscolhaLista{},                                 // OK on an empty narrowed list
    };
    for (const auto& escolha : escolhas) {
        ClientDataSet contas;
        carrega(contas, PaginaRelacionamento::Receita, receitas);
        // Ficha 2 starts related to 411125001, which must survive the refusal.
        vaiPara(contas, PaginaRelacionamento::Receita, 2);
        interacao_.escolhas.push_back(escolha);
        // Each refusal gives Titulo and exactly one MsgContaTitulo warning, which is cleared
        // before the next case.
        EXPECT_EQ(consulta(contas, PaginaRelacionamento::Receita), ResultadoConsulta::Titulo);
        EXPECT_EQ(interacao_.avisos, QStringList{QString::fromUtf8(MsgContaTitulo)});
        EXPECT_EQ(relacao(contas), QStringLiteral("411125001"));
        EXPECT_EQ(contas.changeCount(), 0);
        interacao_.avisos.clear();
    }
}

// ---------------------------------------------------------------- deduction pages

TEST_F(ConsultaCodigoTest, deduction_takes_only_a_code_beginning_49_and_only_the_account) {
    // Three deduction accounts, sorted by CODRE_REF. Ficha 16's code begins with ficha 15's code,
    // so it would be a propagation target on a revenue page.
    const std::vector<Conta> deducoes = {
        {QString("49721010200"), 13, "95101721010200", "FPM"},
        {std::nullopt, 15, "95101112500100", "IPTU"},
        {std::nullopt, 16, "95101112500101", "IPTU - OUTRA"},
    };
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Deducao, deducoes);
    // Ficha 15 has no relation; every refused pick must leave it so.
    vaiPara(contas, PaginaRelacionamento::Deducao, 15);

    // A revenue code, a bare "4", a code with the digits reversed and an empty code are each
    // refused with NaoDeducao and one warning.
    for (const char* recusado : {"411125001", "4", "94", ""}) {
        interacao_.escolhas.push_back(codigo(recusado));
        EXPECT_EQ(consulta(contas, PaginaRelacionamento::Deducao), ResultadoConsulta::NaoDeducao);
        EXPECT_EQ(interacao_.avisos, QStringList{QString::fromUtf8(MsgContaNaoDeducao)});
        interacao_.avisos.clear();
    }
    // None of the four refusals changed a record.
    EXPECT_EQ(contas.changeCount(), 0);

    // A code starting with "49" relates ficha 15 only. Ficha 16 stays null even though its code
    // extends 15's.
    interacao_.escolhas.push_back(codigo("49721330000"));
    EXPECT_EQ(consulta(contas, PaginaRelacionamento::Deducao), ResultadoConsulta::Relacionada);
    // Rows are listed in CODRE_REF order, so ficha 13 comes last.
    EXPECT_EQ(linhas(contas, PaginaRelacionamento::Deducao),
              (QStringList{"15 95101112500100=49721330000", "16 95101112500101=<null>",
                           "13 95101721010200=49721010200"}));
    // The cursor is back on the edited account.
    EXPECT_EQ(contas.fieldByName(QStringLiteral("FICHA")).asInteger(), 15);

    // An account that has a relation gets the new one.
    vaiPara(contas, PaginaRelacionamento::Deducao, 13);
    // Ficha 13 already had 49721010200; the new pick overwrites it.
    interacao_.escolhas.push_back(codigo("49721330000"));
    consulta(contas, PaginaRelacionamento::Deducao);
    EXPECT_EQ(relacao(contas), QStringLiteral("49721330000"));
    // Two records now differ from their loaded state: fichas 15 and 13.
    EXPECT_EQ(contas.changeCount(), 2); // pending until saved
    EXPECT_TRUE(interacao_.avisos.isEmpty());
}

// ---------------------------------------------------------------- revenue and expense pages

TEST_F(ConsultaCodigoTest, revenue_pick_fills_the_empty_relations_of_the_codes_it_begins) {
    // Starts on ficha 1, code "1112", with a null relation.
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    vaiPara(contas, PaginaRelacionamento::Receita, 1);
    // The pick is written to the account and then to every other row whose code begins with "1112"
    // and whose relation is null or empty.
    interacao_.escolhas.push_back(codigo("411125001"));
    EXPECT_EQ(consulta(contas, PaginaRelacionamento::Receita), ResultadoConsulta::Relacionada);
    EXPECT_EQ(linhas(contas, PaginaRelacionamento::Receita),
              (QStringList{
                  "1 1112=411125001",     // the account
                  "2 1112=411125001",     // same code, had its own relation: kept
                  "3 111204=411125001",   // longer code, empty: filled
                  "4 11120401=411125301", // longer code with a relation: kept
                  "5 1112050=411125001",  // empty text counts as empty
                  "6 1113=<null>",        // a neighbour
                  "7 2111200=<null>",     // holds 1112 further on: untouched
                  "8 9111200=<null>",
              }));
    // Fichas 1, 3 and 5 changed. Rows that had a relation and rows whose code only contains "1112"
    // further on did not.
    EXPECT_EQ(contas.changeCount(), 3);
    EXPECT_TRUE(interacao_.avisos.isEmpty());
}

// Starts on ficha 2, which already holds 411125001.
TEST_F(ConsultaCodigoTest, pick_replaces_the_accounts_relation_but_never_a_propagated_one) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    vaiPara(contas, PaginaRelacionamento::Receita, 2); // 1112 related to 411125001
    // The current account's own relation is replaced. Propagation still fills only empty rows, so
    // ficha 4 keeps 411125301.
    interacao_.escolhas.push_back(codigo("417210102"));
    consulta(contas, PaginaRelacionamento::Receita);
    const QStringList depois = linhas(contas, PaginaRelacionamento::Receita);
    // Ficha 1 shares the code "1112" and was empty, so the propagation reaches it too.
    EXPECT_EQ(depois[0], QStringLiteral("1 1112=417210102")); // was empty: filled
    EXPECT_EQ(depois[1], QStringLiteral("2 1112=417210102")); // the account: replaced
    EXPECT_EQ(depois[3], QStringLiteral("4 11120401=411125301"));
}

// Fichas 1 and 2 share code "1112". Locating by code alone would land on ficha 1, so the test
// checks ficha 2 is current.
TEST_F(ConsultaCodigoTest, cursor_returns_to_the_edited_account_among_twins_of_its_code) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    vaiPara(contas, PaginaRelacionamento::Receita, 2); // the second allocation of 1112
    interacao_.escolhas.push_back(codigo("417210102"));
    consulta(contas, PaginaRelacionamento::Receita);
    // Both the ficha and the record number prove the cursor is on the second twin.
    EXPECT_EQ(contas.fieldByName(QStringLiteral("FICHA")).asInteger(), 2);
    EXPECT_EQ(contas.recNo(), 2);
    // Any filter used for propagation is gone afterwards, and all rows are visible again.
    EXPECT_FALSE(contas.filtered());
    EXPECT_TRUE(contas.filter().isEmpty());
    EXPECT_EQ(contas.recordCount(), int(receitas.size()));
}

// A model and grid are attached to check what views observe while the lookup edits many rows.
TEST_F(ConsultaCodigoTest, views_see_nothing_of_the_propagation_but_one_reset_at_the_end) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    platform::DataSetModel modelo(&contas);
    QTableView grid;
    modelo.attachView(&grid);
    vaiPara(contas, PaginaRelacionamento::Receita, 2);
    // Ficha 2 is the second row in CODRE order, so the grid's current row is 1.
    ASSERT_EQ(grid.currentIndex().row(), 1);
    int resets = 0, linhasMudadas = 0;
    bool nuncaFiltrada = true;
    // Records, at each reset, whether the set was filtered at that moment; one filtered reset
    // makes `nuncaFiltrada` false.
    QObject::connect(&contas, &ClientDataSet::viewReset, [&] {
        ++resets;
        nuncaFiltrada = nuncaFiltrada && !contas.filtered();
    });
    // Counts per-row change notifications.
    QObject::connect(&contas, &ClientDataSet::rowChanged, [&](int) { ++linhasMudadas; });
    interacao_.escolhas.push_back(codigo("417210102"));
    consulta(contas, PaginaRelacionamento::Receita);
    EXPECT_TRUE(nuncaFiltrada);
    // Only the edited account's post is signalled row by row. The propagated rows arrive through
    // the single reset.
    EXPECT_EQ(linhasMudadas, 1); // the account's own post, before the propagation
    EXPECT_EQ(resets, 1);        // when the views are resumed
    // Controls are enabled again after the lookup.
    EXPECT_FALSE(contas.controlsDisabled());
    // The grid shows the account on which F2 was pressed, not its twin of the same code.
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(modelo.rowCount(), int(receitas.size()));
    // Row 0 is ficha 1, filled by propagation. Column 0 is CONTA_SIOPS per the column order.
    EXPECT_EQ(modelo.index(0, 0).data().toString(), QStringLiteral("417210102"));
}

TEST_F(ConsultaCodigoTest, expense_pick_propagates_by_category_and_returns_by_category) {
    const std::vector<Conta> despesas = {
        {QString("331901100"), 0, "3.1.90.11", "VENCIMENTOS"},
        {std::nullopt, 0, "3.3.90.30", "MATERIAL DE CONSUMO"},
        {std::nullopt, 0, "3.3.90.30.01", "MEDICAMENTOS"},
        {QString("339999999"), 0, "3.3.90.30.02", "OUTROS"},
        {std::nullopt, 0, "3.3.90.39", "SERVICOS"},
        {std::nullopt, 0, "4.3.3.90.30", "CONTEM ADIANTE"},
    };
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Despesa, despesas);
    // The key is a CATEC string because expense rows have no ficha.
    vaiPara(contas, PaginaRelacionamento::Despesa, QStringLiteral("3.3.90.30"));
    interacao_.escolhas.push_back(codigo("333903000"));
    // Only 3.3.90.30.01 is filled beyond the account; 3.3.90.30.02 keeps its own relation.
    EXPECT_EQ(consulta(contas, PaginaRelacionamento::Despesa), ResultadoConsulta::Relacionada);
    EXPECT_EQ(linhas(contas, PaginaRelacionamento::Despesa),
              (QStringList{"3.1.90.11=331901100", "3.3.90.30=333903000", "3.3.90.30.01=333903000",
                           "3.3.90.30.02=339999999", "3.3.90.39=<null>", "4.3.3.90.30=<null>"}));
    // The cursor returns to the account by its CATEC value.
    EXPECT_EQ(contas.fieldByName(QStringLiteral("CATEC")).asString(), QStringLiteral("3.3.90.30"));
    EXPECT_FALSE(contas.filtered());
}

// The filter doubles the quote, so "11'2" matches "11'21" but not "1121".
TEST_F(ConsultaCodigoTest, a_code_holding_a_quote_propagates_to_its_own_sub_accounts) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita,
            {{std::nullopt, 1, "11'2", "COM ASPA"},
             {std::nullopt, 2, "11'21", "SUB"},
             {std::nullopt, 3, "1121", "SEM ASPA"}});
    // Ficha 1 holds the code with the quote.
    vaiPara(contas, PaginaRelacionamento::Receita, 1);
    interacao_.escolhas.push_back(codigo("411125001"));
    EXPECT_EQ(consulta(contas, PaginaRelacionamento::Receita), ResultadoConsulta::Relacionada);
    EXPECT_EQ(linhas(contas, PaginaRelacionamento::Receita),
              (QStringList{"1 11'2=411125001", "2 11'21=411125001", "3 1121=<null>"}));
    // The cursor is back on ficha 1 after the quoted filter was applied and removed.
    EXPECT_EQ(contas.fieldByName(QStringLiteral("FICHA")).asInteger(), 1);
}

// A row that fails to post mid-propagation must not leave the set filtered, with disabled
// controls, or in an edit state.
TEST_F(ConsultaCodigoTest, a_failure_during_the_propagation_leaves_the_set_unfiltered) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    vaiPara(contas, PaginaRelacionamento::Receita, 1);
    // A sub-account that cannot be posted (a required field without value).
    ASSERT_TRUE(contas.fieldDefs()[3].required);
    // Ficha 9, code "11129", begins with "1112" and has a null relation, so propagating from ficha
    // 1 reaches it.
    StoredRecord semNome{platform::StatusUnchanged,
                         {Value(), qint64(9), QString("11129"), Value()}};
    std::vector<StoredRecord> registros = contas.storedRecords();
    registros.push_back(semNome);
    // Reloading with the extended records keeps the CODRE index set by `carrega`, but moves the
    // cursor.
    contas.loadData(contas.fieldDefs(), registros, {});
    // The cursor is placed again because the reload moved it.
    vaiPara(contas, PaginaRelacionamento::Receita, 1);
    interacao_.escolhas.push_back(codigo("411125001"));
    // The failed post of ficha 9 surfaces as `platform::Error` out of the lookup.
    EXPECT_THROW(consulta(contas, PaginaRelacionamento::Receita), platform::Error);
    EXPECT_FALSE(contas.filtered());
    EXPECT_FALSE(contas.controlsDisabled());
    EXPECT_EQ(contas.state(), ClientDataSet::State::Browse);
    // The failing row is still in the set, which holds eight rows plus one.
    EXPECT_EQ(contas.recordCount(), int(receitas.size()) + 1);
}

// ---------------------------------------------------------------- sets read from the databases

class ConsultaCodigoBancoTest : public ConsultaCodigoTest {
protected:
    // The editor's revenue set of a year, filled by its statement.
    struct Folha {
        // Opens the revenue set the way the editor fills it: its SQL through a query provider,
        // ordered by the editor's index.
        explicit Folha(const QString& banco) {
            // Connects to the given database file with the product's test user and password.
            platform::ConnectionSettings s;
            s.database = banco;
            s.user = QString::fromLatin1(testsupport::kProductUser);
            s.password = QString::fromLatin1(testsupport::kProductPassword);
            conexao = std::make_unique<platform::Connection>(s);
            sql = std::make_unique<platform::Query>(*conexao);
            // The statement comes from the same function the editor uses, so rows match its
            // revenue set.
            sql->setSql(SqlContas(PaginaRelacionamento::Receita));
            dsp = std::make_unique<platform::QueryProvider>(*sql);
            cds.setProvider(dsp.get());
            // The index is set before `open` so rows arrive in the editor's order.
            cds.setIndexFieldNames(OrdemContas(PaginaRelacionamento::Receita));
            cds.open();
        }
        // Members are destroyed in reverse order: the data set first, then provider, query and
        // connection, each outliving what uses it.
        std::unique_ptr<platform::Connection> conexao;
        std::unique_ptr<platform::Query> sql;
        std::unique_ptr<platform::QueryProvider> dsp;
        ClientDataSet cds;
    };
};

// Runs against a freshly created database per year. Their data differ, so the number of rows
// filled differs.
TEST_F(ConsultaCodigoBancoTest, propagation_on_both_years_sheets_returns_to_the_account) {
    for (const int ano : {2025, 2026}) {
        // The file lives in the fixture's temporary folder and is removed at the end of each
        // iteration.
        const QString banco = testsupport::createProductDatabase(pasta_.path(), ano);
        {
            // Scoped, so the set and its connection are destroyed before the database is queried
            // and removed below.
            Folha folha(banco);
            // 1721330100 has allocations 6 and 18 in 2025 and the longer 172133010001 (ficha
            // 7); in 2026 ficha 6 alone.
            vaiPara(folha.cds, PaginaRelacionamento::Receita, 6);
            // The prefix is "41721", from the first four characters of "1721330100".
            interacao_.escolhas.push_back(codigo("417213301"));
            EXPECT_EQ(ConsultaCodigo(folha.cds, PaginaRelacionamento::Receita,
                                     lista(PaginaRelacionamento::Receita), interacao_),
                      ResultadoConsulta::Relacionada);
            EXPECT_EQ(interacao_.pedidos.back().prefixo, QStringLiteral("41721"));
            // The cursor returns to ficha 6, not its twin ficha 18.
            EXPECT_EQ(folha.cds.fieldByName(QStringLiteral("FICHA")).asInteger(), 6);
            EXPECT_EQ(folha.cds.fieldByName(QStringLiteral("CODRE")).asString(),
                      QStringLiteral("1721330100"));
            // Collects, in index order, every ficha whose relation is now the picked code.
            QStringList preenchidas;
            for (folha.cds.first(); !folha.cds.eof(); folha.cds.next())
                if (folha.cds.fieldByName(QStringLiteral("CONTA_SIOPS")).asString() ==
                    QStringLiteral("417213301"))
                    preenchidas << folha.cds.fieldByName(QStringLiteral("FICHA")).asString();
            // In 2025 both allocations are filled, then the longer code's ficha 7; in 2026 only
            // ficha 6.
            EXPECT_EQ(preenchidas, ano == 2025 ? QStringList({"6", "18", "7"}) : QStringList({"6"}))
                << ano;
        }
        // Pending only: the database still has no relation for them.
        const auto gravadas = testsupport::queryRows(
            banco, QStringLiteral("SELECT COUNT(*) AS N FROM RECDIS WHERE CONTA_SIOPS = "
                                  "'417213301'"));
        // The edits stay in the client set, so the table still has no row with that relation.
        EXPECT_EQ(gravadas.at(0).value(QStringLiteral("N")).toString(), QStringLiteral("0"));
        // Removed after the set is closed so the next year starts from a new file.
        QFile::remove(banco);
    }
}

// ---------------------------------------------------------------- through the real pick list

class ConsultaPelaListaTest : public ConsultaCodigoTest {
protected:
    // The modal window given to the scripted responder is assumed to be the pick-list dialog.
    static TFLista& dialogo(QDialog& d) { return static_cast<TFLista&>(d); }
    // Reads column 0 of each visible row of the dialog's model. Values are trimmed because the
    // list's codes may carry padding.
    static QStringList codigosVisiveis(TFLista& l) {
        QStringList out;
        // The row count is read through the dialog's model, so it reflects the current narrowing
        // of the list.
        for (int r = 0; r < campo<platform::DataSetModel>(l, "dsDados")->rowCount(); ++r)
            out << campo<platform::DataSetModel>(l, "dsDados")
                       ->index(r, 0)
                       .data()
                       .toString()
                       .trimmed();
        return out;
    }
    // Uses the default interaction, so the real dialog and message boxes are shown and answered by
    // `respostas_`.
    ResultadoConsulta consultaPelaLista(ClientDataSet& contas, PaginaRelacionamento pagina) {
        return ConsultaCodigo(contas, pagina, lista(pagina), escolha_);
    }

    // Answers modal windows and messages in the order they are queued, and records what was shown.
    platform::ui::ScriptedResponder respostas_;
    InteracaoPadrao escolha_;
};

TEST_F(ConsultaPelaListaTest, dialog_opens_narrowed_and_the_pick_relates_the_account) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, {{std::nullopt, 6, "1721330100", "SUS"}});
    // Runs while the dialog is modal: it checks its title, search prefix, status and narrowed
    // rows, then picks a row and presses OK.
    respostas_.answerModal([](QDialog& d) {
        TFLista& l = dialogo(d);
        // While the list is shown, the global FLista points at the dialog itself.
        EXPECT_EQ(FLista, &l);
        EXPECT_EQ(campo<QLabel>(l, "pNome")->text(),
                  QStringLiteral("Lista de Códigos da Receita do SIOPS"));
        EXPECT_EQ(campo<QLineEdit>(l, "edCodigo")->text(), QStringLiteral("41721"));
        EXPECT_EQ(campo<QLabel>(l, "lblStatus")->text(), QStringLiteral("1721330100 - SUS"));
        EXPECT_EQ(codigosVisiveis(l),
                  (QStringList{"417210102", "417213300", "417213301", "417213500"}));
        // Record 3 of the narrowed list is "417213301", the third visible code.
        l.cdsDados.setRecNo(3);
        campo<QPushButton>(l, "btnOK")->click();
        // The dialog's result after OK becomes the modal's answer.
        return d.result();
    });
    EXPECT_TRUE(TeclaConsultaCodigo(Qt::Key_F2, contas, PaginaRelacionamento::Receita,
                                    lista(PaginaRelacionamento::Receita), escolha_));
    // The global is cleared once the dialog closes.
    EXPECT_EQ(FLista, nullptr);
    // The sole account is now related to the code picked in the dialog.
    EXPECT_EQ(relacao(contas), QStringLiteral("417213301"));
    EXPECT_EQ(respostas_.count(platform::ui::ShownKind::ModalWindow), 1);
}

// Typing a code that matches nothing empties the list; OK then gives the title warning, not a
// relation.
TEST_F(ConsultaPelaListaTest, ok_on_an_empty_narrowed_list_gives_the_title_message) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita,
            {{QString("411125001"), 1, "1112500100", "IPTU"}});
    respostas_.answerModal([](QDialog& d) {
        TFLista& l = dialogo(d);
        // Setting the text narrows the list at once, as the zero row count shows.
        campo<QLineEdit>(l, "edCodigo")->setText(QStringLiteral("999"));
        EXPECT_EQ(campo<platform::DataSetModel>(l, "dsDados")->rowCount(), 0);
        campo<QPushButton>(l, "btnOK")->click();
        return d.result();
    });
    // Queued for the warning that follows the dialog.
    respostas_.answerMessage(platform::ui::Button::Ok);
    consultaPelaLista(contas, PaginaRelacionamento::Receita);
    EXPECT_EQ(relacao(contas), QStringLiteral("411125001"));
    // The dialog is shown first and the warning second, so index 1 is the warning.
    ASSERT_EQ(respostas_.shown().size(), 2u);
    const platform::ui::Shown& aviso = respostas_.shown()[1];
    EXPECT_EQ(aviso.text, QString::fromUtf8(MsgContaTitulo));
    // The warning has caption "Atenção", an information icon and an OK button only.
    EXPECT_EQ(aviso.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(aviso.icon, platform::ui::Icon::Information);
    EXPECT_EQ(aviso.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
}

// The dialog opens on "49", but the search is changed to reach a revenue code; OK on it must still
// be refused.
TEST_F(ConsultaPelaListaTest, deduction_refuses_a_revenue_code_found_by_changing_the_search) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Deducao, {{std::nullopt, 15, "95101112500100", "IPTU"}});
    respostas_.answerModal([](QDialog& d) {
        TFLista& l = dialogo(d);
        EXPECT_EQ(campo<QLineEdit>(l, "edCodigo")->text(), QStringLiteral("49"));
        campo<QLineEdit>(l, "edCodigo")->setText(QStringLiteral("4111"));
        // The first row after narrowing to "4111" is the revenue code 411125001, and it is what OK
        // picks.
        EXPECT_EQ(l.cdsDados.fieldByName(QStringLiteral("CODIGO")).asString().trimmed(),
                  QStringLiteral("411125001"));
        campo<QPushButton>(l, "btnOK")->click();
        return d.result();
    });
    respostas_.answerMessage(platform::ui::Button::Ok);
    EXPECT_EQ(consultaPelaLista(contas, PaginaRelacionamento::Deducao),
              ResultadoConsulta::NaoDeducao);
    // The refused pick leaves the relation null.
    EXPECT_EQ(relacao(contas), QStringLiteral("<null>"));
    ASSERT_EQ(respostas_.shown().size(), 2u);
    EXPECT_EQ(respostas_.shown()[1].text, QString::fromUtf8(MsgContaNaoDeducao));
    EXPECT_EQ(respostas_.shown()[1].caption, QStringLiteral("Atenção"));
}

// A missing list file shows a plain message with the application title and never opens the dialog.
TEST_F(ConsultaPelaListaTest, missing_list_file_uses_the_plain_message_dialog) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Despesa, {{std::nullopt, 0, "3.3.90.30", "MATERIAL"}});
    QFile::remove(lista(PaginaRelacionamento::Despesa));
    consultaPelaLista(contas, PaginaRelacionamento::Despesa);
    ASSERT_EQ(respostas_.shown().size(), 1u);
    // Only one thing is shown, and it is a plain message, not a modal window.
    EXPECT_EQ(respostas_.shown()[0].kind, platform::ui::ShownKind::PlainMessage);
    EXPECT_EQ(respostas_.shown()[0].text, MsgListaAusente());
    EXPECT_EQ(respostas_.shown()[0].caption, platform::ui::applicationTitle());
}

// The list file is overwritten with bytes that are not a data packet, so reading it throws before
// any dialog appears.
TEST_F(ConsultaPelaListaTest, unreadable_list_reaches_the_default_error_handler_and_shows_no_list) {
    ClientDataSet contas;
    carrega(contas, PaginaRelacionamento::Receita, receitas);
    QFile arquivo(lista(PaginaRelacionamento::Receita));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Any content the reader rejects serves; these bytes are not a packet.
    arquivo.write("not a packet");
    arquivo.close();
    // Queued for the error box from the default handler.
    respostas_.answerMessage(platform::ui::Button::Ok);
    // As the editor's key handler runs it: an exception goes to the default error handler.
    platform::ui::guarded([&] {
        TeclaConsultaCodigo(Qt::Key_F2, contas, PaginaRelacionamento::Receita,
                            lista(PaginaRelacionamento::Receita), escolha_);
    })();
    ASSERT_EQ(respostas_.shown().size(), 1u);
    // The reader's message is shown as is, with an error icon.
    EXPECT_EQ(respostas_.shown()[0].text, QStringLiteral("Mismatch in datapacket."));
    EXPECT_EQ(respostas_.shown()[0].icon, platform::ui::Icon::Error);
    // No list window was opened, no record changed, and FLista was never left set.
    EXPECT_EQ(respostas_.count(platform::ui::ShownKind::ModalWindow), 0);
    EXPECT_EQ(contas.changeCount(), 0);
    EXPECT_EQ(FLista, nullptr);
}

} // namespace
