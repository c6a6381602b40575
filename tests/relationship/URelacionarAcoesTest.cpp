// The editor's code lookup (F2), automatic relation and relation files, wired to its window:
// the real window offscreen on the fixture databases, the real pick list, real files, every box,
// pick list and file dialog answered through the platform's responder. The rules themselves are
// tested apart (ConsultaCodigoTest, RelacionamentoAutomaticoTest, ArquivoRelacionamentoTest).
#include "CampoJanela.h"
#include "FolhasTeste.h"
#include "InstalacaoRelacionamento.h"
#include "ScriptedResponder.h"
#include "app/UPrincipalSIOPS.h"
#include "platform/ui/Messages.h"
#include "relationship/ArquivoRelacionamento.h"
#include "relationship/ConsultaCodigo.h"
#include "relationship/RelacionamentoAutomatico.h"
#include "relationship/ULista.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using testsupport::campo;

namespace {

using platform::ClientDataSet;
using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::ScriptedResponder;
using platform::ui::Shown;
using platform::ui::ShownKind;

using folhas::linhas;

QString relacao(ClientDataSet& cds) {
    const platform::Field& f = cds.fieldByName(QStringLiteral("CONTA_SIOPS"));
    return f.isNull() ? QStringLiteral("<null>") : f.asString();
}

// What a pick list showed when it opened.
struct ListaAberta {
    QString titulo, prefixo, status;
    // Starts false, so if no pick list ever opens, the test's EXPECT_TRUE on this field fails.
    bool global = false; // FLista was the list shown
};

// Answers the next pick list: notes how it opened, makes the row of `codigo` current and
// presses "&OK".
void escolheNaLista(ScriptedResponder& respostas, const QString& codigo, ListaAberta& aberta) {
    // `codigo` is captured by value and `aberta` by reference, so `aberta` must outlive the key
    // press that opens the list; each caller declares it before calling this.
    respostas.answerModal([codigo, &aberta](QDialog& d) {
        // A reference dynamic_cast throws std::bad_cast if the modal shown is not a TFLista,
        // instead of letting the test read fields of the wrong window.
        auto& l = dynamic_cast<TFLista&>(d);
        // Read before the loop below moves the current row, so title, prefix and status are what
        // the list showed when it opened.
        aberta = {campo<QLabel>(l, "pNome")->text(), campo<QLineEdit>(l, "edCodigo")->text(),
                  campo<QLabel>(l, "lblStatus")->text(), FLista == &l};
        // Linear scan over the narrowed rows, comparing the trimmed CODIGO; it breaks on the first
        // match and leaves that row current for "&OK". With no match the cursor ends at eof.
        for (l.cdsDados.first(); !l.cdsDados.eof(); l.cdsDados.next())
            if (l.cdsDados.fieldByName(QStringLiteral("CODIGO")).asString().trimmed() == codigo)
                break;
        // Records the failure but still presses OK, so the modal closes and the test can go on.
        EXPECT_FALSE(l.cdsDados.eof()) << codigo.toStdString() << " not in the narrowed list";
        // The dialog's result is read after the click, so the responder hands back whatever result
        // "&OK" left on the dialog.
        campo<QPushButton>(l, "btnOK")->click();
        return d.result();
    });
}

// A plain message must carry the application title as its caption, besides the expected kind and
// text.
void conferePlain(const Shown& s, const QString& texto) {
    EXPECT_EQ(s.kind, ShownKind::PlainMessage);
    EXPECT_EQ(s.text, texto);
    EXPECT_EQ(s.caption, platform::ui::applicationTitle());
}

// The save or open box of a relation file.
void confereArquivo(const Shown& s, ShownKind tipo, const char* titulo) {
    EXPECT_EQ(s.kind, tipo);
    EXPECT_EQ(s.caption, QString::fromUtf8(titulo));
    EXPECT_EQ(s.filter, QString::fromUtf8(FiltroArquivosRelacionamento));
}

// The default error handler's box.
void confereErro(const Shown& s, const QString& texto) {
    // Unlike the other checkers, this one does not check the kind; it checks only text, error icon
    // and caption.
    EXPECT_EQ(s.text, texto);
    EXPECT_EQ(s.icon, Icon::Error);
    EXPECT_EQ(s.caption, platform::ui::applicationTitle());
}

// Revenue 2025 after the automatic relation: fichas 6, 18 and 7 filled by 417213301; 1321000000's
// candidate has key "N".
const QStringList receita2025Automatica = {
    "1112500100=411125001",   "1112530100=411125301", "1113050100=411130501",
    "1321000000=<null>",      "1721010200=417210102", "1721330000=417213300",
    "1721330000=417213300",   "1721330100=417213301", "1721330100=417213301",
    "172133010001=417213301", "1922990000=419229900"};
// Revenue 2026 after it: only 1721330100 was empty with a valid candidate.
const QStringList receita2026Automatica = {
    "1112500100=411125001", "1112530100=411125301", "1113050100=411130501", "1721010200=417210102",
    "1721330000=417213300", "1721330000=417213300", "1721330100=417213301", "1721350000=417213500"};

class URelacionarAcoes : public JanelaRelacionamento {
protected:
    // Builds a path inside the fixture's temporary directory; for example, arquivo("relacoes")
    // gives tmp.path() + "/relacoes".
    QString arquivo(const char* nome) const { return tmp.path() + u'/' + QLatin1String(nome); }
};

// ---- F2: the lookup on each page, whatever modifier keys are held

struct CasoF2 {
    // Becomes the test name suffix through the generator at the end of INSTANTIATE_TEST_SUITE_P,
    // so it must be unique and a valid identifier.
    const char* caso;
    // Chooses the page the window opens on, and with it whether the account is found by CATEC or
    // by FICHA.
    PaginaRelacionamento modo;
    // Seguinte makes the test switch to sheet index 1 before it takes the grid.
    FolhaRelacionamento folha;
    // Held with F2; the lookup must open the same way whatever modifiers are held.
    Qt::KeyboardModifiers modificadores;
    const char* chave; // the account: FICHA, or CATEC on the expense page
    // Expected texts of the list's pNome label, its edCodigo box and its lblStatus label as the
    // list opens.
    const char* titulo;
    const char* prefixo;
    const char* status;
    // The code picked in the list; it is also the relation the edited account must have
    // afterwards.
    const char* escolhido;
    // The account's and the other accounts' relations after the pick, in the sheet's order.
    QStringList depois;
};

// Combines the window fixture with gtest's parameter access, so each CasoF2 runs as its own test.
class URelacionarF2 : public URelacionarAcoes, public ::testing::WithParamInterface<CasoF2> {};

TEST_P(URelacionarF2, opens_the_page_list_at_the_prefix_and_the_pick_fills_the_sheet) {
    const CasoF2& c = GetParam();
    monta();
    TFRelacionar& j = abreJanela(c.modo);
    // The sheet must be switched before the grid and data set are fetched, because both depend on
    // the active sheet.
    if (c.folha == FolhaRelacionamento::Seguinte) {
        ASSERT_TRUE(controleFolhas(j, c.modo)->mudaPara(1));
    }
    QTableView* grid = gridDaFolha(j, c.modo, c.folha);
    ClientDataSet& cds = j.editor().conjunto(c.modo, c.folha).cds;
    // Expense rows are found by their dotted CATEC string; the other pages use FICHA as an
    // integer, so "6" becomes 6 and "15" becomes 15.
    if (c.modo == PaginaRelacionamento::Despesa) {
        ASSERT_TRUE(cds.locate("CATEC", QString::fromLatin1(c.chave)));
    } else {
        ASSERT_TRUE(cds.locate("FICHA", QString::fromLatin1(c.chave).toInt()));
    }
    // Saved because the pick also fills other rows, such as ficha 6's twin 18; the cursor must
    // return here afterwards.
    const int linha = cds.recNo();

    ScriptedResponder respostas;
    ListaAberta aberta;
    // The answer is queued before the key press because the list runs modally inside tecla and
    // needs its answer while it is open.
    escolheNaLista(respostas, QString::fromLatin1(c.escolhido), aberta);
    tecla(grid, Qt::Key_F2, c.modificadores);

    // Exactly one modal: the pick list. No confirmation or other window may appear.
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 1);
    EXPECT_EQ(aberta.titulo, QString::fromUtf8(c.titulo));
    EXPECT_EQ(aberta.prefixo, QString::fromLatin1(c.prefixo));
    EXPECT_EQ(aberta.status, QString::fromUtf8(c.status));
    EXPECT_TRUE(aberta.global);
    // The global must be cleared once the list closes, even though the list was shown through it.
    EXPECT_EQ(FLista, nullptr);
    // Compares the whole sheet, so any row filled beyond the expected ones also fails.
    EXPECT_EQ(linhas(cds, c.modo), c.depois);
    EXPECT_EQ(cds.recNo(), linha); // back on the edited account
    EXPECT_EQ(relacao(cds), QString::fromLatin1(c.escolhido));
}

// Covers the current and the next sheet of revenue, expense and deduction, each with a different
// modifier combination.
INSTANTIATE_TEST_SUITE_P(
    Casos, URelacionarF2,
    ::testing::Values(
        // Ficha 6: its twin ficha 18 and the longer 172133010001 are filled too.
        CasoF2{"receita_atual",
               PaginaRelacionamento::Receita,
               FolhaRelacionamento::Atual,
               Qt::NoModifier,
               "6",
               "Lista de Códigos da Receita do SIOPS",
               "41721",
               "1721330100 - Transferências do SUS - Atenção Básica",
               "417213301",
               {"1112500100=411125001", "1112530100=411125301", "1113050100=411130501",
                "1321000000=<null>", "1721010200=417210102", "1721330000=417213300",
                "1721330000=417213300", "1721330100=417213301", "1721330100=417213301",
                "172133010001=417213301", "1922990000=419229900"}},
        CasoF2{"receita_seguinte_shift",
               PaginaRelacionamento::Receita,
               FolhaRelacionamento::Seguinte,
               Qt::ShiftModifier,
               "6",
               "Lista de Códigos da Receita do SIOPS",
               "41721",
               "1721330100 - Transferências do SUS - Atenção Básica",
               "417213301",
               {"1112500100=411125001", "1112530100=411125301", "1113050100=411130501",
                "1721010200=417210102", "1721330000=417213300", "1721330000=417213300",
                "1721330100=417213301", "1721350000=417213500"}},
        CasoF2{"despesa_ctrl",
               PaginaRelacionamento::Despesa,
               FolhaRelacionamento::Atual,
               Qt::ControlModifier,
               "3.3.90.39",
               "Lista de Códigos da Despesa do SIOPS",
               "3339039",
               "3.3.90.39 - OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA",
               "333903900",
               {"3.1.90.11=331901100", "3.3.90.14=", "3.3.90.30=333903000",
                "3.3.90.30.01=33390300001", "3.3.90.36=333903600", "3.3.90.39=333903900",
                "3.3.90.40=333904000", "4.4.90.52=344905200"}},
        // Only the account changes on a deduction page.
        CasoF2{"deducao_alt",
               PaginaRelacionamento::Deducao,
               FolhaRelacionamento::Atual,
               Qt::AltModifier | Qt::ShiftModifier,
               "15",
               "Lista de Códigos da Receita do SIOPS",
               "49",
               "95101112500100 - IPTU - Imposto Predial e Territorial Urbano",
               "49721330000",
               {"95101112500100=49721330000", "95101112530100=411125301",
                "95101721010200=49721010200", "95101721330000=49721330000"}}),
    [](const auto& info) { return std::string(info.param.caso); });

// F1, F3 and Return with Shift on the expense grid must show no box, list or dialog.
TEST_F(URelacionarAcoes, keys_other_than_f2_open_nothing) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    ScriptedResponder respostas;
    // Cast to int so the Qt::Key values form one initializer list that tecla can take.
    for (int k : {int(Qt::Key_F1), int(Qt::Key_F3), int(Qt::Key_Return)})
        tecla(campo<QTableView>(j, "DBGridD_BIM"), k, Qt::ShiftModifier);
    EXPECT_TRUE(respostas.shown().empty());
}

// The code list removed after the opening: the lookup and the automatic relation show the
// missing-list message and change nothing.
struct CasoListaAusente {
    // Names the test case through the generator.
    const char* caso;
    // The action run on the open window; each one must give the same missing-list message.
    std::function<void(TFRelacionar&)> acao;
};

class URelacionarListaAusente : public URelacionarAcoes,
                                public ::testing::WithParamInterface<CasoListaAusente> {};

TEST_P(URelacionarListaAusente, shows_the_plain_message_and_changes_nothing) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    // The list is removed after the window opened, so the check happens when the action runs, not
    // when the window opens.
    QFile::remove(tabdef + "SIOPS_DESPESA.XML");
    ScriptedResponder respostas;
    GetParam().acao(j);
    // Exactly one box: the message. No list and no success text follow it.
    ASSERT_EQ(respostas.shown().size(), 1u);
    conferePlain(respostas.shown()[0], MsgListaAusente());
    // No pending edits in the expense set proves nothing was filled.
    EXPECT_EQ(j.cdsDESPESA.changeCount(), 0);
    EXPECT_EQ(FLista, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, URelacionarListaAusente,
    ::testing::Values(
        CasoListaAusente{
            "f2", [](TFRelacionar& j) { tecla(campo<QTableView>(j, "DBGridD_BIM"), Qt::Key_F2); }},
        CasoListaAusente{"automatico",
                         [](TFRelacionar& j) { campo<QPushButton>(j, "BitRelacionar")->click(); }}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST_F(URelacionarAcoes, f2_unreadable_list_reaches_the_default_error_handler) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // The file exists but holds no valid packet, so the failure comes from reading it rather than
    // from finding it.
    escreve(tabdef + "SIOPS_RECEITA.XML", "not a packet");
    ScriptedResponder respostas;
    // Queued so the error box is dismissed; without a queued answer the responder has nothing to
    // reply with.
    respostas.answerMessage(Button::Ok);
    tecla(campo<QTableView>(j, "DBGridR_BIM"), Qt::Key_F2);
    ASSERT_EQ(respostas.shown().size(), 1u);
    confereErro(respostas.shown()[0], "Mismatch in datapacket.");
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 0);
    EXPECT_EQ(FLista, nullptr);
}

// After a lookup "&Fechar" asks the unsaved-changes question; "&Salvar" stores the codes.
TEST_F(URelacionarAcoes, after_a_lookup_close_asks_and_save_stores_the_codes) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // Ficha 6 is current when F2 is pressed, so it is the edited account.
    ASSERT_TRUE(j.cdsRECEITA.locate("FICHA", 6));
    ScriptedResponder respostas;
    ListaAberta aberta;
    escolheNaLista(respostas, "417213301", aberta);
    tecla(campo<QTableView>(j, "DBGridR_BIM"), Qt::Key_F2);
    // Yes answers the unsaved-changes question that "&Fechar" asks; shown[0] is the pick list and
    // shown[1] is that question.
    respostas.answerMessage(Button::Yes); // save before closing
    campo<QPushButton>(j, "btncancelar")->click();
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[1].text, QString::fromUtf8(MsgDadosSemGravar));
    EXPECT_EQ(respostas.shown()[1].icon, Icon::Question);
    EXPECT_FALSE(j.isVisible());
    // Fichas 6, 7 and 18 received the pick and 8 stayed null, so the save wrote only what the
    // lookup filled.
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA IN (6, 7, 8, 18) "
                                    "ORDER BY FICHA"),
              (QStringList{"417213301", "417213301", "<null>", "417213301"}));
}

// ---- the automatic relation

TEST_F(URelacionarAcoes, automatic_relation_fills_the_active_sheet_of_each_year) {
    monta();
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // Closed on purpose, so the reopened list checked below proves that the relation loads it
    // again.
    j.cdsXML.close();
    ScriptedResponder respostas;
    campo<QPushButton>(j, "BitRelacionar")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    conferePlain(respostas.shown()[0], QString::fromUtf8(MsgAutomaticoSucesso));
    EXPECT_EQ(linhas(j.cdsRECEITA, PaginaRelacionamento::Receita), receita2025Automatica);
    // Three pending changes: fichas 6, 18 and 7, the rows filled with 417213301.
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 3);
    // The cursor ends on the first record after the run.
    EXPECT_EQ(j.cdsRECEITA.recNo(), 1);
    EXPECT_TRUE(j.cdsXML.active()); // the list reloaded for painting
    EXPECT_EQ(frmAguardeVista, nullptr);

    // Queued for the box that appears between the first success message and the second (shown[1]);
    // No leaves the 2025 edits pending.
    respostas.answerMessage(Button::No); // the 2025 changes stay unsaved
    ASSERT_TRUE(campo<PaginaFolhas>(j, "RzPageControlR")->mudaPara(1));
    campo<QPushButton>(j, "BitRelacionar")->click();
    ASSERT_EQ(respostas.shown().size(), 3u);
    conferePlain(respostas.shown()[2], QString::fromUtf8(MsgAutomaticoSucesso));
    EXPECT_EQ(linhas(j.cdsRECEITA_A, PaginaRelacionamento::Receita), receita2026Automatica);
    // Only one change in 2026: 1721330100 was the only empty account with a valid candidate.
    EXPECT_EQ(j.cdsRECEITA_A.changeCount(), 1);

    // "&Salvar" stores the next year's codes in the next year's database.
    respostas.answerMessage(Button::Ok);
    // The save box (shown[3]) must name the next year; the Ok queued above dismisses it.
    campo<QPushButton>(j, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 4u);
    EXPECT_EQ(respostas.shown()[3].text, QString::fromUtf8(MsgSalvoSeguinte));
    // The window is destroyed before the next year's database is queried.
    janela.reset();
    EXPECT_EQ(consulta(baseSeguinte(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 6"),
              QStringList{"417213301"});
}

TEST_F(URelacionarAcoes, automatic_relation_reads_the_year_afresh) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // A year without postings: no candidate, nothing filled, still the success message.
    executa(baseAtual(), "UPDATE CADCLI SET MEXER = '2024'");
    ScriptedResponder respostas;
    campo<QPushButton>(j, "BitRelacionar")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    conferePlain(respostas.shown()[0], QString::fromUtf8(MsgAutomaticoSucesso));
    // Nothing is pending, yet the success message above still appears.
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 0);
}

// An error before the wait panel (an unreadable code list) or while it is shown (a year the
// database cannot read as a date): the default error handler's box, no success message, no
// wait panel left, nothing filled.
struct CasoErroAutomatico {
    const char* caso;
    // When non-null, this text replaces the revenue code list before the click.
    const char* lista;   // the code list's new content, or null
    // When non-null, run on the current year's database before the click.
    const char* comando; // run on the current year's database, or null
    // Only the message's start is compared, with the full text printed on failure.
    const char* inicioErro;
};

class URelacionarErroAutomatico : public URelacionarAcoes,
                                  public ::testing::WithParamInterface<CasoErroAutomatico> {};

TEST_P(URelacionarErroAutomatico, reaches_the_default_error_handler_and_fills_nothing) {
    const CasoErroAutomatico& c = GetParam();
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // Each case sets exactly one of the two; the other is null and skipped.
    if (c.lista)
        escreve(tabdef + "SIOPS_RECEITA.XML", c.lista);
    if (c.comando)
        executa(baseAtual(), QString::fromUtf8(c.comando));
    ScriptedResponder respostas;
    // Answers the error box, so the click can return.
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(j, "BitRelacionar")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Error);
    EXPECT_EQ(respostas.shown()[0].caption, platform::ui::applicationTitle());
    EXPECT_TRUE(respostas.shown()[0].text.startsWith(QString::fromUtf8(c.inicioErro)))
        << respostas.shown()[0].text.toStdString();
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 0);
    // The wait panel's global must be cleared even when the error happens while the panel is
    // shown.
    EXPECT_EQ(frmAguardeVista, nullptr);
}

// In the second case the year 'abcd' ends up in the text "01.01.abcd", which the database fails to
// convert to a date.
INSTANTIATE_TEST_SUITE_P(Casos, URelacionarErroAutomatico,
                         ::testing::Values(CasoErroAutomatico{"lista_ilegivel", "not a packet",
                                                              nullptr, "Mismatch in datapacket."},
                                           CasoErroAutomatico{
                                               "ano_que_nao_e_data", nullptr,
                                               "UPDATE CADCLI SET MEXER = 'abcd'",
                                               "conversion error from string \"01.01.abcd\""}),
                         [](const auto& info) { return std::string(info.param.caso); });

TEST_F(URelacionarAcoes, automatic_relation_does_nothing_on_the_deduction_page) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Deducao);
    // Snapshot of the deduction sheet, compared after the call to show nothing moved.
    const QStringList antes = linhas(j.cdsDEDUZ, PaginaRelacionamento::Deducao);
    ScriptedResponder respostas;
    // The handler is called directly rather than through a button click.
    j.BitRelacionarClick();
    EXPECT_TRUE(respostas.shown().empty());
    EXPECT_EQ(linhas(j.cdsDEDUZ, PaginaRelacionamento::Deducao), antes);
    EXPECT_EQ(j.cdsDEDUZ.changeCount(), 0);
}

// ---- relation files

TEST_F(URelacionarAcoes, export_then_import_restores_cleared_codes_close_asks_and_save_stores) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // Kept to compare against the sheet after the import.
    const QStringList original = linhas(j.cdsRECEITA, PaginaRelacionamento::Receita);
    ScriptedResponder respostas;
    // The answer has no extension, yet the file checked below is "relacoes.xml", so the export
    // adds ".xml".
    respostas.answerFile(arquivo("relacoes"));
    campo<QPushButton>(j, "BntExportar")->click();
    ASSERT_EQ(respostas.shown().size(), 2u);
    confereArquivo(respostas.shown()[0], ShownKind::SaveFile, TituloExportarRelacionamento);
    conferePlain(respostas.shown()[1], QString::fromUtf8(MsgExportado));
    ASSERT_TRUE(QFile::exists(arquivo("relacoes.xml")));
    // Seven related accounts are in the exported set, and exporting leaves no pending change.
    EXPECT_EQ(j.cdsDADOS.recordCount(), 7); // the related accounts
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 0);

    // Clears the relation of fichas 1, 2 and 9 one at a time; the action acts on the current
    // record, so each locate comes first.
    for (int ficha : {1, 2, 9}) {
        ASSERT_TRUE(j.cdsRECEITA.locate("FICHA", ficha));
        campo<QAction>(j, "LimparaCampo1")->trigger();
    }
    // Ok answers the save message (shown[2]), which stores the cleared codes before the import.
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(j, "btnOK")->click(); // the cleared codes stored
    respostas.answerFile(arquivo("relacoes.xml"));
    campo<QPushButton>(j, "BntImportar")->click();
    // Five boxes so far: save file, exported, saved, open file, imported.
    ASSERT_EQ(respostas.shown().size(), 5u);
    confereArquivo(respostas.shown()[3], ShownKind::OpenFile, TituloImportarRelacionamento);
    conferePlain(respostas.shown()[4], QString::fromUtf8(MsgImportado));
    // The import brings back every code as it was before the clearing, and leaves the cursor on
    // the first record.
    EXPECT_EQ(linhas(j.cdsRECEITA, PaginaRelacionamento::Receita), original);
    EXPECT_EQ(j.cdsRECEITA.recNo(), 1);
    EXPECT_EQ(frmAguardeVista, nullptr);

    // The database still holds the cleared nulls, because an import alone writes nothing.
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA IN (1, 2, 9)"),
              (QStringList{"<null>", "<null>", "<null>"}));

    // The imported codes are pending: "&Fechar" asks, and Yes stores them.
    respostas.answerMessage(Button::Yes);
    campo<QPushButton>(j, "btncancelar")->click();
    // Only the unsaved-changes question is added; Yes stores the imported codes and closes the
    // window.
    ASSERT_EQ(respostas.shown().size(), 6u);
    EXPECT_EQ(respostas.shown()[5].text, QString::fromUtf8(MsgDadosSemGravar));
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA IN (1, 2, 9) "
                                    "ORDER BY FICHA"),
              (QStringList{"411125001", "411130501", "419229900"}));
}

TEST_F(URelacionarAcoes, import_of_an_unreadable_file_reaches_the_default_error_handler) {
    monta(false);
    // A single text line in place of a packet, so opening the file fails.
    escreve(arquivo("ruim.xml"), "CONTA_SIOPS;CODIGO\r\n");
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    ScriptedResponder respostas;
    respostas.answerFile(arquivo("ruim.xml"));
    // Ok dismisses the error box; shown[0] is the open-file box and shown[1] is the error.
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(j, "BntImportar")->click();
    ASSERT_EQ(respostas.shown().size(), 2u);
    confereErro(respostas.shown()[1], "Mismatch in datapacket.");
    EXPECT_EQ(j.cdsDESPESA.changeCount(), 0);
    // No pending change and no leftover wait panel after the failed import.
    EXPECT_EQ(frmAguardeVista, nullptr);
}

// ---- from the main window's menu, on the installation

class URelacionarMenuAcoes : public URelacionarAcoes {
protected:
    // Runs the revenue entry of the menu with `roteiro` acting on the open editor, then
    // "&Fechar"; returns what the responder recorded.
    void pelaEntrada(ScriptedResponder& respostas, std::function<void(TFRelacionar&)> roteiro) {
        // The main window is built for this run only. The editor it opens runs modally, so the
        // script and the closing "&Fechar" happen inside the modal answer below.
        TfrmPrincipalSIOPS2013 principal(QStringList{"xq", "ana"});
        // Registered before the menu entry is triggered, because the editor opens modally from
        // that trigger.
        respostas.answerModal([&](QDialog& d) {
            auto& j = dynamic_cast<TFRelacionar&>(d);
            roteiro(j);
            campo<QPushButton>(j, "btncancelar")->click();
            return int(d.result());
        });
        testsupport::campo<QAction>(principal, "Relacionamentoda1")->trigger();
        // After the editor closes, the global that points at it must be null.
        EXPECT_EQ(FRelacionar, nullptr);
    }
};

TEST_F(URelacionarMenuAcoes, f2_pick_fills_the_account_and_its_empty_sub_accounts_and_saves) {
    monta();
    conecta();
    ScriptedResponder respostas;
    ListaAberta aberta;
    QStringList depois;
    pelaEntrada(respostas, [&](TFRelacionar& j) {
        ASSERT_TRUE(j.cdsRECEITA.locate("FICHA", 6));
        // Queued from inside the editor's modal, because the pick list opens while the editor is
        // still open.
        escolheNaLista(respostas, "417213301", aberta);
        tecla(campo<QTableView>(j, "DBGridR_BIM"), Qt::Key_F2);
        depois = linhas(j.cdsRECEITA, PaginaRelacionamento::Receita);
        respostas.answerMessage(Button::Ok);
        campo<QPushButton>(j, "btnOK")->click();
    });
    EXPECT_EQ(aberta.prefixo, "41721");
    EXPECT_EQ(depois, receita2025Automatica); // the same three accounts as the automatic run
    // Two modals, the editor and the pick list; the one message box is the save's success, and no
    // question appears on closing because the save happened first.
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 2);
    EXPECT_EQ(respostas.count(ShownKind::MessageBox), 1); // the success text, no question
    // Fichas 6, 7 and 18 are stored with the pick, the same rows the automatic run fills.
    EXPECT_EQ(consulta(baseAtual(), "SELECT FICHA FROM RECDIS WHERE CONTA_SIOPS = '417213301' "
                                    "ORDER BY FICHA"),
              (QStringList{"6", "7", "18"}));
}

TEST_F(URelacionarMenuAcoes, automatic_relation_fills_the_revenue_sheet_and_saves) {
    monta();
    conecta();
    ScriptedResponder respostas;
    QStringList depois;
    pelaEntrada(respostas, [&](TFRelacionar& j) {
        campo<QPushButton>(j, "BitRelacionar")->click();
        depois = linhas(j.cdsRECEITA, PaginaRelacionamento::Receita);
        respostas.answerMessage(Button::Ok);
        campo<QPushButton>(j, "btnOK")->click();
    });
    EXPECT_EQ(depois, receita2025Automatica);
    // One plain message (the automatic success), one message box (the save) and one modal (the
    // editor).
    EXPECT_EQ(respostas.count(ShownKind::PlainMessage), 1);
    EXPECT_EQ(respostas.count(ShownKind::MessageBox), 1);
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 1);
    // The three rows filled in memory all reached the database.
    EXPECT_EQ(consulta(baseAtual(), "SELECT COUNT(*) FROM RECDIS WHERE CONTA_SIOPS = '417213301'"),
              QStringList{"3"});
}

TEST_F(URelacionarMenuAcoes, export_clear_import_restores_the_codes_and_save_stores_them) {
    monta();
    conecta();
    ScriptedResponder respostas;
    QStringList original, limpas, restauradas;
    pelaEntrada(respostas, [&](TFRelacionar& j) {
        original = linhas(j.cdsRECEITA, PaginaRelacionamento::Receita);
        // The same file name serves the export and the later import.
        respostas.answerFile(arquivo("receita.XML"));
        campo<QPushButton>(j, "BntExportar")->click();
        // Clears every row of the revenue sheet.
        for (j.cdsRECEITA.first(); !j.cdsRECEITA.eof(); j.cdsRECEITA.next())
            campo<QAction>(j, "LimparaCampo1")->trigger();
        respostas.answerMessage(Button::Ok);
        campo<QPushButton>(j, "btnOK")->click(); // the cleared sheet stored
        // After the save, rows with EXTRA 'N' whose CODRE does not start with 9510 must hold only
        // null.
        limpas = consulta(baseAtual(), "SELECT DISTINCT CONTA_SIOPS FROM RECDIS WHERE EXTRA = "
                                       "'N' AND CODRE NOT LIKE '9510%'");
        respostas.answerFile(arquivo("receita.XML"));
        campo<QPushButton>(j, "BntImportar")->click();
        restauradas = linhas(j.cdsRECEITA, PaginaRelacionamento::Receita);
        respostas.answerMessage(Button::Ok);
        campo<QPushButton>(j, "btnOK")->click();
    });
    EXPECT_EQ(limpas, QStringList{"<null>"});
    // Fichas 4 and 5 share a code: the file's two rows for it land on the first.
    QStringList esperado = original;
    // Row index 6 is the second 1721330000 row, ficha 5, which the import leaves null.
    esperado[6] = "1721330000=<null>";
    EXPECT_EQ(restauradas, esperado);
    EXPECT_EQ(respostas.count(ShownKind::SaveFile), 1);
    EXPECT_EQ(respostas.count(ShownKind::OpenFile), 1);
    // Two plain messages (exported, imported) and two message boxes (the two saves).
    EXPECT_EQ(respostas.count(ShownKind::PlainMessage), 2);
    EXPECT_EQ(respostas.count(ShownKind::MessageBox), 2);
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 1);
    // COALESCE turns null into "<null>" so a null row shows in the result; ficha 5 stays null and
    // the others get their exported codes back.
    EXPECT_EQ(consulta(baseAtual(), "SELECT FICHA || '=' || COALESCE(CONTA_SIOPS, '<null>') FROM "
                                    "RECDIS WHERE FICHA IN (1, 2, 3, 4, 5, 9, 10) ORDER BY FICHA"),
              (QStringList{"1=411125001", "2=411130501", "3=417210102", "4=417213300", "5=<null>",
                           "9=419229900", "10=411125301"}));
}

} // namespace
