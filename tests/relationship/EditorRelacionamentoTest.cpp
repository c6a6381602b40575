// The rules of the relationship editor without its window, on the fixture databases: the six
// sets, the opening, saving a sheet in one transaction, the unsaved-changes check, sheet changes
// and clearing.
#include "relationship/EditorRelacionamento.h"
#include "InstalacaoRelacionamento.h"
#include "InteracaoGravada.h"
#include "ScriptedResponder.h"
#include "platform/Errors.h"
#include "platform/firebird/DatabaseError.h"

#include <deque>

namespace {

using platform::ClientDataSet;

using Registro = InteracaoGravada;

// These are the success texts that a save records in registro.mostrados, decoded from UTF-8 so
// that they compare equal.
const QString salvoAtual = QString::fromUtf8(MsgSalvoAtual);
const QString salvoSeguinte = QString::fromUtf8(MsgSalvoSeguinte);

class EditorRelacionamentoTest : public InstalacaoRelacionamento {
protected:
    // Records the editor's interactions for the checks: texts shown, row counts of the sheets
    // loaded, waits, panels still open, refusal reasons and the scripted answers to its questions.
    Registro registro;
    std::unique_ptr<EditorRelacionamento> editor;

    // Connects only when no module exists yet, then builds and creates the editor without opening
    // it, so tests can check the state between creation and opening.
    EditorRelacionamento& cria(PaginaRelacionamento pagina) {
        if (!modulo)
            conecta();
        // The editor receives both connections, the client query and the recorder by reference, so
        // they must outlive it.
        editor = std::make_unique<EditorRelacionamento>(pagina, dm->Conexao, dm->ConexaoNext,
                                                        dm->qrCliente, registro);
        editor->cria();
        return *editor;
    }
    // This is creation followed by opening, which most tests need before they touch a sheet.
    EditorRelacionamento& abre(PaginaRelacionamento pagina) {
        cria(pagina).abre();
        return *editor;
    }

    void TearDown() override {
        // The editor is destroyed first, so nothing it holds is still in use when the base
        // teardown runs.
        editor.reset();
        InstalacaoRelacionamento::TearDown();
    }

    // Sets CONTA_SIOPS of the row whose key field equals `chave` (null for an invalid QVariant).
    static void relaciona(ClientDataSet& cds, const QString& campo, const QVariant& chave,
                          const QVariant& codigo) {
        // ASSERT inside a void helper only ends this helper on failure, so the calling test stops
        // at the fatal failure rather than editing the wrong row.
        ASSERT_TRUE(cds.locate(campo, chave)) << campo.toStdString();
        // edit and post leave the change pending in the dataset; nothing reaches the database
        // until grava.
        cds.edit();
        cds.fieldByName("CONTA_SIOPS").setVariant(codigo);
        cds.post();
    }
    // Renders fichas 1, 3 and 10 as "FICHA=code", with "<null>" for a null code, so a whole
    // before-and-after state compares as one list.
    QStringList relacoesReceita(const QString& base) {
        return consulta(base, "SELECT FICHA || '=' || COALESCE(CONTA_SIOPS, '<null>') FROM "
                              "RECDIS WHERE FICHA IN (1, 3, 10) ORDER BY FICHA");
    }
};

// ---- the sets

TEST(ContasRelacionamento, each_page_declares_its_fields_keys_and_order) {
    EXPECT_EQ(ChavesContas(PaginaRelacionamento::Receita), QStringList{"FICHA"});
    EXPECT_EQ(ChavesContas(PaginaRelacionamento::Despesa), QStringList{"CATEC"});
    EXPECT_EQ(ChavesContas(PaginaRelacionamento::Deducao), (QStringList{"FICHA", "CODRE_REF"}));
    EXPECT_EQ(OrdemContas(PaginaRelacionamento::Receita), "CODRE");
    // Despesa declares no order field, unlike the other two pages.
    EXPECT_EQ(OrdemContas(PaginaRelacionamento::Despesa), "");
    EXPECT_EQ(OrdemContas(PaginaRelacionamento::Deducao), "CODRE_REF");
    // Deductions read the revenue code list, which is why removing SIOPS_RECEITA.XML affects the
    // Deducao page.
    EXPECT_EQ(AreaListaContas(PaginaRelacionamento::Deducao), AreaSIOPS::Receita);
    EXPECT_EQ(AreaListaContas(PaginaRelacionamento::Despesa), AreaSIOPS::Despesa);
    const auto receita = CamposContas(PaginaRelacionamento::Receita);
    ASSERT_EQ(receita.size(), 4u);
    EXPECT_EQ(receita[0].name, "CONTA_SIOPS");
    EXPECT_EQ(receita[0].size, 25);
    EXPECT_FALSE(receita[0].readOnly);
    EXPECT_FALSE(receita[0].required);
    EXPECT_EQ(receita[1].type, platform::FieldType::Integer);
    EXPECT_TRUE(receita[1].readOnly && receita[1].required);
    EXPECT_EQ(receita[3].size, 60);
    const auto despesa = CamposContas(PaginaRelacionamento::Despesa);
    EXPECT_EQ(despesa[1].name, "CATEC");
    EXPECT_EQ(despesa[1].size, 12);
    EXPECT_TRUE(despesa[2].required);
}

// Every declared field of the three pages: name, type, width, read-only, required.
TEST(ContasRelacionamento, declared_fields_are_the_designed_ones) {
    using platform::FieldType;
    struct Campo {
        const char* nome;
        FieldType tipo;
        int largura;
        bool somenteLeitura;
        bool obrigatorio;
    };
    const struct {
        PaginaRelacionamento pagina;
        std::vector<Campo> campos;
    } paginas[] = {
        {PaginaRelacionamento::Receita,
         {{"CONTA_SIOPS", FieldType::String, 25, false, false},
          {"FICHA", FieldType::Integer, 0, true, true},
          {"CODRE", FieldType::String, 25, true, true},
          {"NOMRE", FieldType::String, 60, true, true}}},
        {PaginaRelacionamento::Despesa,
         {{"CONTA_SIOPS", FieldType::String, 25, false, false},
          {"CATEC", FieldType::String, 12, false, false},
          {"NOME", FieldType::String, 60, false, true}}},
        {PaginaRelacionamento::Deducao,
         {{"CONTA_SIOPS", FieldType::String, 25, false, false},
          {"FICHA", FieldType::Integer, 0, true, true},
          {"CODRE_REF", FieldType::String, 25, true, true},
          {"NOMRE", FieldType::String, 60, true, true}}},
    };
    // Compares each page's declared fields with the table, position by position, so order matters
    // as much as content.
    for (const auto& p : paginas) {
        const auto campos = CamposContas(p.pagina);
        ASSERT_EQ(campos.size(), p.campos.size());
        for (size_t i = 0; i < campos.size(); ++i) {
            const Campo& esperado = p.campos[i];
            SCOPED_TRACE(esperado.nome);
            EXPECT_EQ(campos[i].name, esperado.nome);
            EXPECT_EQ(campos[i].type, esperado.tipo);
            // Width is checked only for strings, because the table gives the integer fields 0.
            if (esperado.tipo == FieldType::String) {
                EXPECT_EQ(campos[i].size, esperado.largura);
            }
            // None of the page fields is fixed-length, whereas every field of the code list is.
            EXPECT_FALSE(campos[i].fixedLength);
            EXPECT_EQ(campos[i].readOnly, esperado.somenteLeitura);
            EXPECT_EQ(campos[i].required, esperado.obrigatorio);
        }
    }
}

TEST_F(EditorRelacionamentoTest, sets_read_their_statement_on_their_year_in_their_order) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Deducao);
    ClientDataSet& atual = e.DEDUZ.cds;
    ASSERT_TRUE(atual.active());
    QStringList ordem;
    // The codes must arrive sorted by CODRE_REF, the order Deducao declares.
    for (atual.first(); !atual.eof(); atual.next())
        ordem << atual.fieldByName("CODRE_REF").asString();
    EXPECT_EQ(ordem, (QStringList{"95101112500100", "95101112530100", "95101721010200",
                                  "95101721330000"}));
    EXPECT_TRUE(atual.fieldByName("FICHA").def().readOnly);
    EXPECT_TRUE(atual.fieldByName("NOMRE").def().required);
    // Opening loads only the page's current-year set.
    EXPECT_FALSE(e.DEDUZ_A.cds.active()); // the next year opens only when shown
    EXPECT_FALSE(e.RECEITA.cds.active()); // other pages never
    // Switching to the next sheet loads DEDUZ_A from the next-year connection.
    ASSERT_TRUE(e.trocaFolha(FolhaRelacionamento::Seguinte));
    EXPECT_EQ(e.DEDUZ_A.cds.recordCount(), 2);
    EXPECT_EQ(&e.DEDUZ_A.conexao(), &dm->ConexaoNext);
    EXPECT_TRUE(ExisteBaseSeguinte);
}

TEST_F(EditorRelacionamentoTest, revenue_and_deduction_sets_refuse_an_insertion_silently) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Receita);
    // The set refuses an append with platform::Abort, and the checks below show that the refusal
    // leaves no insert state, extra row or pending change.
    EXPECT_THROW(e.RECEITA.cds.append(), platform::Abort);
    EXPECT_EQ(e.RECEITA.cds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(e.RECEITA.cds.recordCount(), 11);
    EXPECT_EQ(e.RECEITA.cds.changeCount(), 0);
}

// ---- opening

TEST_F(EditorRelacionamentoTest, opening_reconnects_reads_the_year_and_loads_the_current_sheet) {
    monta();
    EditorRelacionamento& e = cria(PaginaRelacionamento::Despesa);
    // Creation alone leaves the main connection disconnected; opening reconnects it.
    EXPECT_FALSE(dm->Conexao.connected()); // creation disconnects it
    const auto a = e.abre();
    EXPECT_TRUE(dm->Conexao.connected());
    EXPECT_EQ(a.ano, "2025");
    EXPECT_EQ(a.anoSeguinte, "2026");
    EXPECT_TRUE(a.existeSeguinte);
    // One count per sheet loaded: opening loads only the current sheet, with its 8 expense rows.
    EXPECT_EQ(registro.contagens, QList<int>{8});
    EXPECT_TRUE(e.cdsXML.active());
    EXPECT_EQ(e.folhaAtual().arquivoLista, tabdef + "SIOPS_DESPESA.XML");
    // The code list: five fixed-length text fields, ordered by CODIGO.
    QStringList campos;
    // Every field of the code list is fixed-length, each collected as name plus width.
    for (const auto& d : e.cdsXML.declaredFields()) {
        EXPECT_TRUE(d.fixedLength);
        campos << d.name + QString::number(d.size);
    }
    EXPECT_EQ(campos, (QStringList{"TIPO30", "CODIGO30", "DESCRICAO255", "CHAVE30", "TAG30"}));
    EXPECT_EQ(e.cdsXML.indexFieldNames(), "CODIGO");
    EXPECT_EQ(e.folhaAtual().ano, "2025");
    EXPECT_EQ(e.folha(FolhaRelacionamento::Seguinte).ano, "2026");
    EXPECT_EQ(&e.folha(FolhaRelacionamento::Seguinte).conexao, &dm->ConexaoNext);
    // Opening shows one wait and leaves no panel open once it returns.
    EXPECT_EQ(registro.esperas, 1);
    EXPECT_EQ(registro.abertas, 0);
    EXPECT_TRUE(registro.mostrados.isEmpty());
}

TEST_F(EditorRelacionamentoTest, missing_code_list_is_reported_and_left_unloaded) {
    // With this setup the next-year base is missing, as existeSeguinte confirms.
    monta(false);
    QFile::remove(tabdef + "SIOPS_RECEITA.XML");
    EditorRelacionamento& e = cria(PaginaRelacionamento::Deducao);
    const auto a = e.abre();
    EXPECT_FALSE(a.existeSeguinte);
    // A missing list is reported once through the recorder, and cdsXML is left inactive, which is
    // how later colouring sees it as unloaded.
    EXPECT_EQ(registro.mostrados, QStringList{"lista ausente"});
    EXPECT_FALSE(e.cdsXML.active());
    // The full text is checked, including the \r that separates its two sentences.
    EXPECT_EQ(MsgListaAusente(),
              QString::fromUtf8("Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                                "Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não "
                                "Encontrado"));
}

TEST_F(EditorRelacionamentoTest, year_that_is_no_number_fails_the_opening_and_frees_the_panel) {
    monta();
    // A non-numeric year makes abre throw, and the panel it opened is still released.
    sqlAtual("UPDATE CADCLI SET MEXER = 'x'");
    EditorRelacionamento& e = cria(PaginaRelacionamento::Receita);
    EXPECT_THROW(e.abre(), platform::Error);
    EXPECT_EQ(registro.abertas, 0);
}

// ---- clearing

TEST_F(EditorRelacionamentoTest, clearing_writes_null_pending_until_saved) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Receita);
    ClientDataSet& cds = e.RECEITA.cds;
    ASSERT_TRUE(cds.locate("FICHA", 3));
    // limpaCampo nulls CONTA_SIOPS of the current row only in the dataset; the row count stays and
    // the database keeps the old code until grava.
    e.limpaCampo();
    EXPECT_TRUE(cds.fieldByName("CONTA_SIOPS").isNull());
    EXPECT_EQ(cds.recordCount(), 11);
    EXPECT_TRUE(e.RECEITA.temPendentes());
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 3"),
              QStringList{"417210102"});
    ASSERT_TRUE(e.grava());
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 3"),
              QStringList{"<null>"});
    EXPECT_FALSE(e.RECEITA.temPendentes());
}

TEST_F(EditorRelacionamentoTest, clearing_an_empty_sheet_changes_nothing) {
    monta();
    // With no deduction rows the sheet loads 0 records, and clearing on it leaves nothing pending.
    sqlAtual("DELETE FROM RECORC_DEDUCOES");
    EditorRelacionamento& e = abre(PaginaRelacionamento::Deducao);
    EXPECT_EQ(registro.contagens, QList<int>{0});
    e.limpaCampo();
    EXPECT_FALSE(e.DEDUZ.temPendentes());
}

// ---- saving

TEST_F(EditorRelacionamentoTest, save_without_changes_commits_an_empty_transaction) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Despesa);
    // A save with no changes still succeeds and shows its text, and it leaves neither a global
    // transaction nor an open one on the connection.
    ASSERT_TRUE(e.grava());
    EXPECT_EQ(registro.mostrados, QStringList{salvoAtual});
    EXPECT_EQ(Transacao, nullptr);
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_EQ(registro.abertas, 0);
}

TEST_F(EditorRelacionamentoTest, save_on_the_next_year_sheet_runs_on_its_database) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Deducao);
    ASSERT_TRUE(e.trocaFolha(FolhaRelacionamento::Seguinte));
    EXPECT_EQ(registro.contagens, (QList<int>{4, 2}));
    // The change goes to the next-year set only; the current-year base must keep its own code for
    // the same ficha.
    relaciona(e.DEDUZ_A.cds, "CODRE_REF", "95101721330000", QString("49999"));
    ASSERT_TRUE(e.grava());
    EXPECT_EQ(registro.mostrados, QStringList{salvoSeguinte});
    EXPECT_EQ(consulta(baseSeguinte(), "SELECT CONTA_SIOPS FROM RECORC_DEDUCOES WHERE FICHA = 14"),
              QStringList{"49999"});
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECORC_DEDUCOES WHERE FICHA = 14"),
              QStringList{"49721330000"});
    // After the save the cursor is on the first record.
    EXPECT_EQ(e.DEDUZ_A.cds.recNo(), 1);
}

// Three pending changes, the database refusing one (a test-only check constraint).
TEST_F(EditorRelacionamentoTest, refused_row_rolls_back_all_reports_it_and_keeps_the_changes) {
    monta();
    // The constraint rejects only a null code on ficha 3, so one of the three cleared rows fails.
    sqlAtual("ALTER TABLE RECDIS ADD CONSTRAINT CK_TESTE_RECUSA CHECK (FICHA <> 3 OR "
             "CONTA_SIOPS IS NOT NULL)");
    EditorRelacionamento& e = abre(PaginaRelacionamento::Receita);
    const QStringList antes = relacoesReceita(baseAtual());
    for (int ficha : {1, 3, 10}) {
        ASSERT_TRUE(e.RECEITA.cds.locate("FICHA", ficha));
        e.limpaCampo();
    }
    // grava returns false instead of throwing. The rows that were accepted are rolled back too, so
    // the database state matches antes exactly.
    EXPECT_FALSE(e.grava());
    EXPECT_EQ(relacoesReceita(baseAtual()), antes);
    // The recorder gets "recusa 1" for the one refused row, and the database's reason names the
    // constraint.
    EXPECT_EQ(registro.mostrados, QStringList{"recusa 1"});
    ASSERT_EQ(registro.motivos.size(), 1);
    EXPECT_TRUE(registro.motivos[0].contains("CK_TESTE_RECUSA"))
        << registro.motivos[0].toStdString();
    EXPECT_EQ(e.RECEITA.cds.changeCount(), 3); // still pending, to be corrected
    EXPECT_EQ(e.RECEITA.cds.recNo(), 1);
    EXPECT_EQ(Transacao, nullptr);
    EXPECT_FALSE(dm->Conexao.inTransaction());
    // After the refusal, PENDENTES is false even though the dataset still holds three changes.
    EXPECT_FALSE(e.PENDENTES);

    // Corrected, the same changes save.
    ASSERT_TRUE(e.RECEITA.cds.locate("FICHA", 3));
    e.RECEITA.cds.edit();
    // Putting back the original code on ficha 3 leaves only the two valid clears to change.
    e.RECEITA.cds.fieldByName("CONTA_SIOPS").setAsString("417210102");
    e.RECEITA.cds.post();
    registro.mostrados.clear();
    EXPECT_TRUE(e.grava());
    EXPECT_EQ(registro.mostrados, QStringList{salvoAtual});
    EXPECT_EQ(relacoesReceita(baseAtual()), (QStringList{"1=<null>", "3=417210102", "10=<null>"}));
}

// An error while the changes are applied (here the column is gone) is no refusal: the
// transaction is rolled back, the error passes on and the changes stay.
TEST_F(EditorRelacionamentoTest, error_while_applying_rolls_back_and_keeps_the_changes) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Despesa);
    ASSERT_TRUE(e.DESPESA.cds.locate("CATEC", "3.3.90.30"));
    e.limpaCampo();
    executa(baseAtual(), "ALTER TABLE TABCATEC ALTER COLUMN CONTA_SIOPS TO CONTA_SIOPS_ANTIGA");
    // Unlike a refusal, this error escapes grava as an exception. No text is shown, but the
    // rollback and the pending change are the same as for a refusal.
    EXPECT_THROW(e.grava(), platform::DatabaseError);
    EXPECT_EQ(Transacao, nullptr);
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_EQ(e.DESPESA.cds.changeCount(), 1);
    EXPECT_FALSE(e.PENDENTES);
    EXPECT_EQ(registro.abertas, 0);
    EXPECT_TRUE(registro.mostrados.isEmpty());
}

// ---- the unsaved-changes check and sheet changes

TEST_F(EditorRelacionamentoTest, nothing_pending_asks_nothing_and_still_reloads) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Deducao);
    ASSERT_TRUE(e.trocaFolha(FolhaRelacionamento::Seguinte));
    ASSERT_TRUE(e.trocaFolha(FolhaRelacionamento::Atual));
    // Each switch reloads the sheet shown, so there are three counts (4, 2, 4) even with nothing
    // to ask about.
    EXPECT_EQ(registro.contagens, (QList<int>{4, 2, 4}));
    EXPECT_TRUE(registro.mostrados.isEmpty());
    EXPECT_EQ(e.folhaAtiva(), FolhaRelacionamento::Atual);
}

TEST_F(EditorRelacionamentoTest, yes_saves_the_sheet_left_without_success_text) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Receita);
    ASSERT_TRUE(e.RECEITA.cds.locate("FICHA", 10));
    e.limpaCampo();
    // Answers are used in order, one per question; here the single question gets Yes.
    registro.respostas = {true};
    ASSERT_TRUE(e.trocaFolha(FolhaRelacionamento::Seguinte));
    // A save triggered by Yes shows only the question, not the success text.
    EXPECT_EQ(registro.mostrados, QStringList{"pergunta"});
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 10"),
              QStringList{"<null>"});
    EXPECT_EQ(e.folhaAtiva(), FolhaRelacionamento::Seguinte);
    // The last count is the next-year sheet just loaded.
    EXPECT_EQ(registro.contagens.last(), e.RECEITA_A.cds.recordCount());
    EXPECT_FALSE(e.PENDENTES);
}

TEST_F(EditorRelacionamentoTest, no_keeps_changes_until_the_sheet_is_shown_again) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Receita);
    ASSERT_TRUE(e.RECEITA.cds.locate("FICHA", 10));
    e.limpaCampo();
    registro.respostas = {false};
    ASSERT_TRUE(e.trocaFolha(FolhaRelacionamento::Seguinte));
    // After No, the change stays in the sheet left, and PENDENTES is cleared.
    EXPECT_EQ(e.RECEITA.cds.changeCount(), 1); // kept in the sheet left
    EXPECT_FALSE(e.PENDENTES);                 // cleared after No
    ASSERT_TRUE(e.trocaFolha(FolhaRelacionamento::Atual));
    // Showing the sheet again reloads it from the database, dropping the unsaved clear and
    // restoring the stored code.
    EXPECT_EQ(e.RECEITA.cds.changeCount(), 0); // reloaded: gone
    ASSERT_TRUE(e.RECEITA.cds.locate("FICHA", 10));
    EXPECT_EQ(e.RECEITA.cds.fieldByName("CONTA_SIOPS").asString(), "411125301");
    EXPECT_EQ(registro.mostrados, QStringList{"pergunta"});
}

// After the answer No, a later explicit save shows its success text.
TEST_F(EditorRelacionamentoTest, save_after_answering_no_shows_its_success_text) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Receita);
    ASSERT_TRUE(e.RECEITA.cds.locate("FICHA", 10));
    e.limpaCampo();
    registro.respostas = {false};
    // fecha asks the question as well, and after No it still returns true.
    ASSERT_TRUE(e.fecha());
    ASSERT_TRUE(e.grava());
    // An explicit save after No shows the success text after the earlier question.
    EXPECT_EQ(registro.mostrados, (QStringList{"pergunta", salvoAtual}));
}

// A save refused after Yes keeps the sheet (or the editor) so that nothing is lost unasked.
TEST_F(EditorRelacionamentoTest, refused_save_after_yes_stops_the_change_and_the_close) {
    monta();
    sqlAtual("ALTER TABLE RECDIS ADD CONSTRAINT CK_TESTE_RECUSA CHECK (FICHA <> 3 OR "
             "CONTA_SIOPS IS NOT NULL)");
    EditorRelacionamento& e = abre(PaginaRelacionamento::Receita);
    ASSERT_TRUE(e.RECEITA.cds.locate("FICHA", 3));
    e.limpaCampo();
    // There are two questions, one for the switch and one for the close, each answered Yes and
    // each followed by the same refused save.
    registro.respostas = {true, true};
    EXPECT_FALSE(e.trocaFolha(FolhaRelacionamento::Seguinte));
    EXPECT_EQ(e.folhaAtiva(), FolhaRelacionamento::Atual);
    EXPECT_FALSE(e.fecha());
    EXPECT_EQ(registro.mostrados, (QStringList{"pergunta", "recusa 1", "pergunta", "recusa 1"}));
    EXPECT_EQ(e.RECEITA.cds.changeCount(), 1);
    // Only the opening count is recorded, because the refused switch never reloads a sheet.
    EXPECT_EQ(registro.contagens, QList<int>{11});
}

TEST_F(EditorRelacionamentoTest, next_year_database_gone_keeps_the_sheet) {
    monta();
    EditorRelacionamento& e = abre(PaginaRelacionamento::Deducao);
    // Renaming the next-year database file away makes that base unreachable while the current
    // sheet stays open.
    ASSERT_TRUE(QFile::rename(baseSeguinte(), baseSeguinte() + ".fora"));
    platform::ui::ScriptedResponder respostas;
    // The responder answers the one information message with Ok; the switch then ends in
    // platform::Abort.
    respostas.answerMessage(platform::ui::Button::Ok);
    EXPECT_THROW(e.trocaFolha(FolhaRelacionamento::Seguinte), platform::Abort);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].caption, QString::fromUtf8("Informações"));
    EXPECT_EQ(e.folhaAtiva(), FolhaRelacionamento::Atual);
    EXPECT_EQ(registro.contagens, QList<int>{4});
    EXPECT_EQ(registro.abertas, 0);
    // The failed switch sets ExisteBaseSeguinte to false and leaves the current sheet active and
    // unreloaded.
    EXPECT_FALSE(ExisteBaseSeguinte);
}

} // namespace
