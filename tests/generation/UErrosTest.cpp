// The generator windows' error memo and "Visualizar Erros", the report window and its print
// preview, on real fixture databases and real windows offscreen; every box and window answered
// through the message responder.
#include "generation/UErros.h"
#include "ApoioPdf.h"
#include "CampoJanela.h"
#include "InstalacaoAnual.h"
#include "InstalacaoBimestral.h"

#include "ScriptedResponder.h"

#include <QAction>
#include <QGraphicsView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::campo;

namespace {

using platform::ui::Button;
using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

// The same 67-character rulers that LinhasErro puts at the top of the problem and solution blocks.
const QString reguaProblema =
    QStringLiteral("====================== PROBLEMA ===================================");
const QString reguaSolucao =
    QStringLiteral("SOLUCAO: ----------------------------------------------------------");

// Splits the memo on '\n', so a trailing newline shows up as a final empty element.
QStringList linhasMemo(const TfrmGerador& janela) {
    return campo<QPlainTextEdit>(janela, "Memo1")->toPlainText().split('\n');
}

// ---------------------------------------------------------------- the error memo

TEST(MemoErros, escreve_erro_appends_problem_and_solution_blocks_only) {
    InstalacaoBimestral inst;
    TfrmGerador& janela = inst.abre();
    // Right after the window opens, the memo is hidden, uses the memo font family and holds no
    // text.
    EXPECT_FALSE(campo<QPlainTextEdit>(janela, "Memo1")->isVisible());
    EXPECT_EQ(campo<QPlainTextEdit>(janela, "Memo1")->font().family(), "Courier New");
    EXPECT_EQ(campo<QPlainTextEdit>(janela, "Memo1")->toPlainText(), "");

    janela.ESCREVE_ERRO("Conta 4111 sem código", "P");
    EXPECT_EQ(linhasMemo(janela), (QStringList{reguaProblema, "Conta 4111 sem código"}));
    janela.ESCREVE_ERRO("Relacione a conta", "S");
    // A solution block ends with 67 dashes followed by an empty element, because its last line
    // ends in a newline.
    const QStringList depois{reguaProblema,       "Conta 4111 sem código", reguaSolucao,
                             "Relacione a conta", QString(67, u'-'),       ""};
    EXPECT_EQ(linhasMemo(janela), depois);
    // Lower-case types add nothing to the memo, as LinhasErro returns no lines for them.
    janela.ESCREVE_ERRO("minúsculo", "p");
    janela.ESCREVE_ERRO("minúsculo", "s");
    EXPECT_EQ(linhasMemo(janela), depois);
    // A block after the solution's empty line starts on its own line.
    janela.ESCREVE_ERRO("Outra", "P");
    EXPECT_EQ(linhasMemo(janela), depois + QStringList({reguaProblema, "Outra"}));
}

// ---------------------------------------------------------------- the report window

TEST(JanelaErros, window_as_the_users_know_it) {
    // CustomizeWindowHint is set with the close, system-menu and min/max hints all cleared, so the
    // title bar has no buttons and the window is left through "Sair".
    TFrmErros tela;
    EXPECT_EQ(tela.objectName(), "FrmErros");
    EXPECT_EQ(tela.windowTitle(), "Relatório de Inconsistência");
    EXPECT_TRUE(tela.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(tela.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(tela.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(tela.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(campo<QLabel>(tela, "lblTitulo")->text(), "Relação de Erros da Exportação");
    EXPECT_TRUE(campo<QLabel>(tela, "lblTitulo")->styleSheet().contains("rgb(0,128,128)"));
    EXPECT_TRUE(campo<QLabel>(tela, "lblTitulo")->styleSheet().contains("rgb(100,179,179)"));
    // The memo can be edited; text typed into it is what gets printed, as the next fixture's test
    // shows.
    EXPECT_FALSE(campo<QPlainTextEdit>(tela, "Memo1")->isReadOnly());
    EXPECT_EQ(campo<QPlainTextEdit>(tela, "Memo1")->font().family(), "Courier New");
    EXPECT_EQ(campo<QPlainTextEdit>(tela, "Memo1")->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(campo<QPushButton>(tela, "BitBtn1")->text(), "Imprimir");
    EXPECT_EQ(campo<QPushButton>(tela, "BitBtn2")->text(), "Sair");
}

class RelatorioInstalado : public ::testing::Test {
protected:
    InstalacaoBimestral inst;
    QTemporaryDir saida;
    QString pdf;
    // Each test prints to erros.pdf inside its own temporary folder.
    void SetUp() override {
        ASSERT_TRUE(saida.isValid());
        pdf = saida.filePath("erros.pdf");
    }

    // Answers the print preview: checks how it opened, then prints to a PDF file through the
    // preview's own printer, as the user's "print to file" does, and closes it. With a range,
    // the pages "de" to "ate" are chosen first, as the print dialog does.
    ScriptedResponder::ModalScript imprimePdf(int paginas = 1, int de = 0, int ate = 0) {
        // Returns a script for the print preview dialog. It checks that the preview opened
        // maximized, fitted to width, with the given page count and scrolled to the top, then
        // points the preview's printer at pdf and prints. It returns Rejected as if the preview
        // had been closed, after the printing is already done.
        return [this, paginas, de, ate](QDialog& d) {
            auto* previa = qobject_cast<QPrintPreviewDialog*>(&d);
            EXPECT_NE(previa, nullptr);
            if (!previa)
                return int(QDialog::Rejected);
            EXPECT_TRUE(previa->windowState().testFlag(Qt::WindowMaximized));
            auto* pagina = previa->findChild<QPrintPreviewWidget*>();
            EXPECT_NE(pagina, nullptr);
            if (!pagina)
                return int(QDialog::Rejected);
            EXPECT_EQ(pagina->zoomMode(), QPrintPreviewWidget::FitToWidth);
            EXPECT_EQ(pagina->pageCount(), paginas); // drawn when it opened
            // The toolbar shows the zoom in force, and page 1 shows from its top (the header).
            QCoreApplication::processEvents();
            auto* largura = previa->findChild<QAction*>("fitWidthAction");
            auto* inteira = previa->findChild<QAction*>("fitPageAction");
            EXPECT_TRUE(largura && largura->isChecked());
            EXPECT_TRUE(inteira && !inteira->isChecked());
            EXPECT_EQ(pagina->currentPage(), 1);
            auto* vista = pagina->findChild<QGraphicsView*>();
            EXPECT_NE(vista, nullptr);
            if (vista) {
                const QScrollBar* rolagem = vista->verticalScrollBar();
                EXPECT_GT(rolagem->maximum(), rolagem->minimum()); // the page is taller
                EXPECT_EQ(rolagem->value(), rolagem->minimum());
            }
            QPrinter* impressora = previa->printer();
            EXPECT_EQ(impressora->pageLayout().pageSize().id(), QPageSize::A4);
            EXPECT_EQ(impressora->pageLayout().orientation(), QPageLayout::Portrait);
            impressora->setOutputFormat(QPrinter::PdfFormat);
            impressora->setOutputFileName(pdf);
            // de = 0 (the default) leaves the printer's range untouched, so every page is printed.
            if (de > 0)
                impressora->setFromTo(de, ate);
            pagina->print();
            return int(QDialog::Rejected);
        };
    }
};

TEST_F(RelatorioInstalado, visualizar_erros_shows_the_memo_and_prints_what_was_typed) {
    TfrmGerador& janela = inst.abre();
    janela.ESCREVE_ERRO("Conta 4111 sem código", "P");
    janela.ESCREVE_ERRO("Relacione a conta", "S");
    const QString memo = campo<QPlainTextEdit>(janela, "Memo1")->toPlainText();

    ScriptedResponder respostas;
    QPointer<QDialog> aberta;
    // The first script answers the report window; the preview that "Imprimir" opens is answered by
    // the next script, queued below, while this one is still running.
    respostas.answerModal([&](QDialog& d) {
        // The dialog is kept in a QPointer so that, after the click returns, it can be checked
        // that it was freed.
        aberta = &d;
        EXPECT_EQ(FrmErros, &d);
        EXPECT_EQ(d.parentWidget(), &janela);
        QPlainTextEdit* texto = campo<QPlainTextEdit>(d, "Memo1");
        EXPECT_EQ(texto->toPlainText(), memo);
        texto->moveCursor(QTextCursor::End);
        // Text typed at the end of the report's memo must reach the printed page, so the print
        // uses the memo's current text and not the generator's.
        QTest::keyClicks(texto, "Digitado antes de imprimir");
        dm->qrCliente.open(); // closed again by "Imprimir", also when it was open
        campo<QPushButton>(d, "BitBtn1")->click();
        EXPECT_FALSE(dm->qrCliente.active());
        // After "Imprimir" the preview has been answered and the report window is still open; only
        // "Sair" hides it.
        EXPECT_TRUE(d.isVisible());
        campo<QPushButton>(d, "BitBtn2")->click(); // "Sair"
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    respostas.answerModal(imprimePdf());
    campo<QPushButton>(janela, "btnVisualizar")->click();

    EXPECT_TRUE(aberta.isNull()); // freed when it closed
    EXPECT_EQ(FrmErros, nullptr);
    // Two modal windows are shown, the report window first and then the preview, and no other box
    // appears.
    ASSERT_EQ(respostas.count(ShownKind::ModalWindow), 2);
    EXPECT_EQ(respostas.shown()[0].caption, "Relatório de Inconsistência");
    EXPECT_EQ(respostas.shown().size(), 2u);

    const QString texto = apoiopdf::pagina(pdf, 1);
    for (const QString& esperado :
         {QString("Prefeitura Municipal de São João da Várzea"),
          QString("Praça da Matriz, 100 - Centro"), QString("12.345.678/0001-90"),
          QString("Exercício: 2025"), QString("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"),
          QString("Página 1"), reguaProblema, QString("Conta 4111 sem código"), reguaSolucao,
          QString("Relacione a conta"), QString("Digitado antes de imprimir")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n"
                                              << texto.toStdString();
}

TEST_F(RelatorioInstalado, only_the_pages_chosen_in_the_print_dialog_are_printed) {
    TfrmGerador& janela = inst.abre();
    // Each "P" block is two lines, so 40 blocks make 80 lines, which take two pages.
    for (int i = 1; i <= 40; ++i) // 80 lines: two pages
        janela.ESCREVE_ERRO(QStringLiteral("Conta %1 sem código").arg(i), "P");
    ScriptedResponder respostas;
    respostas.answerModal([](QDialog& d) {
        campo<QPushButton>(d, "BitBtn1")->click();
        campo<QPushButton>(d, "BitBtn2")->click();
        return d.result();
    });
    // The preview must have drawn 2 pages; only page 2 is chosen for printing.
    respostas.answerModal(imprimePdf(2, 2, 2));
    campo<QPushButton>(janela, "btnVisualizar")->click();

    const QString texto = apoiopdf::pdftotext(pdf, {"-layout"});
    // A single form feed means one page went to the file, and it is page 2, with its own header
    // and the last block.
    EXPECT_EQ(texto.count('\f'), 1); // one page
    EXPECT_TRUE(texto.contains("Página 2"));
    EXPECT_TRUE(texto.contains("Prefeitura Municipal de São João da Várzea"));
    EXPECT_TRUE(texto.contains("Conta 40 sem código"));
    EXPECT_FALSE(texto.contains("Página 1"));
    EXPECT_FALSE(texto.contains("Conta 1 sem código"));
}

TEST_F(RelatorioInstalado, header_comes_from_the_client_record_and_leaves_it_closed) {
    inst.conecta();
    RelatorioErros relatorio;
    // The labels are filled from the client query, and the query is left closed afterwards.
    CabecalhoRelatorio(dm->qrCliente, relatorio);
    EXPECT_EQ(relatorio.lblNome, "Prefeitura Municipal de São João da Várzea");
    EXPECT_EQ(relatorio.lblEndereco, "Praça da Matriz, 100 - Centro");
    EXPECT_EQ(relatorio.lblCGC, "12.345.678/0001-90");
    EXPECT_EQ(relatorio.lblExercicio, "Exercício: 2025");
    EXPECT_FALSE(dm->qrCliente.active());
}

// "Sair" alone shows one window, clears the global and writes no PDF.
TEST_F(RelatorioInstalado, sair_closes_without_printing) {
    TfrmGerador& janela = inst.abre();
    ScriptedResponder respostas;
    respostas.answerModal([](QDialog& d) {
        campo<QPushButton>(d, "BitBtn2")->click();
        return d.result();
    });
    campo<QPushButton>(janela, "btnVisualizar")->click();
    EXPECT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(FrmErros, nullptr);
    EXPECT_FALSE(QFile::exists(pdf));
}

// ---------------------------------------------------------------- what the runs do with them

// A window that an earlier run left with errors: the memo filled and the button shown.
void comErros(TfrmGerador& janela) {
    // Sets up the state an earlier run would leave: a filled memo and a button that is visible but
    // disabled; esperaSemErros checks all three are reversed.
    janela.ESCREVE_ERRO("erro anterior", "P");
    campo<QPushButton>(janela, "btnVisualizar")->setVisible(true);
    campo<QPushButton>(janela, "btnVisualizar")->setEnabled(false);
}

void esperaSemErros(const TfrmGerador& janela) {
    EXPECT_FALSE(campo<QPushButton>(janela, "btnVisualizar")->isVisible());
    EXPECT_TRUE(campo<QPushButton>(janela, "btnVisualizar")->isEnabled());
    EXPECT_EQ(campo<QPlainTextEdit>(janela, "Memo1")->toPlainText(), "");
    // Rows whose second column has text must show "0" in the fourth column; rows with an empty
    // second column are not checked.
    for (int i = 0; i < campo<QTreeWidget>(janela, "lstStatus")->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* linha = campo<QTreeWidget>(janela, "lstStatus")->topLevelItem(i);
        if (!linha->text(1).isEmpty()) { // finished with rows
            EXPECT_EQ(linha->text(3), "0") << linha->text(0).toStdString();
        }
    }
}

TEST(ExecucaoBimestralErros,
     every_run_that_resets_the_window_hides_the_button_and_empties_the_memo) {
    // A complete run, then one that stops at the municipality code after the reset.
    InstalacaoBimestral inst;
    TfrmGerarBimestral& janela = inst.abre();
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Ok);
    comErros(janela);
    inst.gera();
    // The only box shown is the success message, and the bimonthly run leaves three status rows.
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(campo<QTreeWidget>(janela, "lstStatus")->topLevelItemCount(), 3);
    esperaSemErros(janela);

    respostas.answerMessage(Button::Ok);
    comErros(janela);
    // A code made only of spaces stops the second run at the municipality check, and the window is
    // reset before that message, so the leftover errors are still gone.
    campo<QLineEdit>(janela, "edIBGE")->setText("  ");
    inst.gera();
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[1].text, "Informe o Código do Municípo, Antes de Gerar o Arquivo!");
    esperaSemErros(janela);
}

class ExecucaoAnualErros : public InstalacaoAnual {};

TEST_F(ExecucaoAnualErros, every_run_hides_the_button_and_empties_the_memo) {
    // monta prepares the installation before abre opens the annual window.
    monta();
    abre();
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Ok);
    comErros(*janela);
    campo<QPushButton>(*janela, "btnGeraArq")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    // The annual run leaves six status rows, against three for the bimonthly run.
    EXPECT_EQ(campo<QTreeWidget>(*janela, "lstStatus")->topLevelItemCount(), 6);
    esperaSemErros(*janela);

    respostas.answerMessage(Button::Ok);
    comErros(*janela);
    // An empty code stops this run as well, after the reset that clears the memo and hides the
    // button.
    campo<QLineEdit>(*janela, "edIBGE")->setText("");
    campo<QPushButton>(*janela, "btnGeraArq")->click();
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[1].text, "Informe o Código do Municípo, Antes de Gerar o Arquivo!");
    esperaSemErros(*janela);
}

} // namespace
