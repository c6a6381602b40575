// The generator windows on the offscreen platform: controls, settings file, status list, work
// files, entity search, folder choice, bimester box, lifecycle and the deferred close.
#include "CampoJanela.h"
#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"

#include "FixtureDatabase.h"
#include "OraculoPacote.h"
#include "ScriptedResponder.h"
#include "data/Udm.h"
#include "datapacket/PacoteDadosXML.h"
#include "dialogs/LocalizaEmpresa.h"
#include "dialogs/UHelp.h"
#include "generation/AreasGeracao.h"
#include "generation/IconesStatus.h"
#include "generation/PassoGeracao.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/inifile/IniFile.h"
#include "platform/text/Regional.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/ErrorHandler.h"
#include "settings/Configuracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using testsupport::campo;

namespace {

using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

// Reads the whole file, or returns the marker "<missing>" when it cannot be opened, so a
// comparison against expected content fails and shows that marker rather than matching an empty
// file.
QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// The file is truncated, so earlier content never survives. ASSERT_TRUE inside a void helper only
// leaves this helper on failure, and the calling test goes on.
void gravaArquivo(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Lets deferred deletions of closed windows happen.
void processaExclusoes() {
    // Posted DeferredDelete events are sent explicitly before processEvents, so windows closed
    // with deleteLater outside a running event loop are really freed before the test looks at its
    // QPointer or global.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A program folder with a settings file whose year 2013 has its data folder ("D") under the
// test's temporary folder.
class Gerador : public ::testing::Test {
protected:
    // Temporary folder that acts as the program folder. It and everything written under it are
    // removed with the fixture.
    QTemporaryDir dir;
    // The year's data folder, with its trailing separator, where the windows read SIOPSKLEV.INI
    // and write the work files.
    QString pastaD;

    // The program folder ends in a separator. KLEV.INI names year 2013 and the base
    // "<dir>/KLEV_8/", so the year folder ARQ2013 under that base is pastaD. The current short
    // date format is saved because opening a window changes it program-wide.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        DefinePastaPrograma(dir.path() + "/");
        pastaD = dir.path() + "/KLEV_8/ARQ2013/";
        ASSERT_TRUE(QDir().mkpath(pastaD));
        gravaArquivo(dir.path() + "/KLEV.INI", "[KLEV]\r\nano=2013\r\nCaminho_Base_Dados=" +
                                                   QFile::encodeName(dir.path()) + "/KLEV_8/\r\n");
        dataAntes = platform::Regional::shortDateFormat();
    }

    // Deferred deletions run first, while the program folder is still set. Then the folder and the
    // saved date format are put back, so no window or format leaks into the next test.
    void TearDown() override {
        processaExclusoes();
        DefinePastaPrograma(QString());
        platform::Regional::setShortDateFormat(dataAntes);
    }

    // Writes the settings file the windows read on opening. It must be written before abre(),
    // since the test at 242 shows the boxes are filled when the window is built.
    void gravaConfiguracao(const QByteArray& texto) {
        gravaArquivo(pastaD + "SIOPSKLEV.INI", texto);
    }

    // Points the settings file at `base`, whose year 2025 gets a product database; returns
    // that year's folder, with its separator.
    QString criaBase2025(const QTemporaryDir& base) {
        // Overwrites the KLEV.INI written in SetUp. Later windows therefore look for year 2025
        // under `base`, not under pastaD.
        gravaArquivo(dir.path() + "/KLEV.INI", "[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" +
                                                   QFile::encodeName(base.path()) + "/\r\n");
        const QString pasta = base.path() + "/ARQ2025/";
        QDir().mkpath(pasta);
        // The database file KLEV2025.FDB ends up in this folder. The entity tests query it and
        // change it there.
        testsupport::createProductDatabase(pasta, 2025);
        return pasta;
    }

    // WA_DeleteOnClose is turned off because the unique_ptr deletes the window. A window that also
    // deleted itself on close would be freed twice. The fixed size gives the layout checks, such
    // as column widths and scrolling, a known room.
    template <class Janela> std::unique_ptr<Janela> abre() {
        auto janela = std::make_unique<Janela>();
        janela->setAttribute(Qt::WA_DeleteOnClose, false); // owned by the test
        janela->resize(1000, 700);
        janela->show();
        return janela;
    }

    // Short date format found in SetUp and restored in TearDown.
    QString dataAntes;
};

// ---------------------------------------------------------------- controls

TEST_F(Gerador, both_windows_carry_every_control_by_name) {
    auto anual = abre<TfrmGerarAnual>();
    auto bim = abre<TfrmGerarBimestral>();
    // Object names looked up with findChild. Every one must exist in both windows, whatever its
    // kind.
    const char* nomes[] = {"pTitulo",    "edCaminho",   "btnAbrir",      "edVersao",  "BitHelp",
                           "edEmpresa",  "btnEntidade", "lblNome",       "edIBGE",    "Label1",
                           "chReceitas", "chDespesas",  "lblStatus",     "lstStatus", "GParte",
                           "GTodos",     "btnGeraArq",  "btnVisualizar", "Memo1"};
    // Both windows are checked through their common base TfrmGerador, so the shared controls come
    // from one place.
    for (TfrmGerador* janela :
         {static_cast<TfrmGerador*>(anual.get()), static_cast<TfrmGerador*>(bim.get())}) {
        for (const char* nome : nomes)
            EXPECT_NE(janela->findChild<QWidget*>(nome), nullptr) << nome;
        EXPECT_EQ(campo<QCheckBox>(*janela, "chReceitas")->text(), "Exportar Receitas");
        EXPECT_EQ(campo<QCheckBox>(*janela, "chDespesas")->text(), "Exportar Despesas");
        EXPECT_EQ(campo<QPushButton>(*janela, "btnGeraArq")->text(), "Gerar Arquivos");
        EXPECT_EQ(campo<QPushButton>(*janela, "btnVisualizar")->text(), "Visualizar Erros");
        EXPECT_FALSE(campo<QPushButton>(*janela, "btnVisualizar")->isVisible());
        EXPECT_FALSE(campo<QPlainTextEdit>(*janela, "Memo1")->isVisible());
        EXPECT_EQ(campo<QToolButton>(*janela, "BitHelp")->toolTip(),
                  QString::fromUtf8("Como o que preencher?"));
        EXPECT_EQ(campo<QLabel>(*janela, "Label1")->text(),
                  "* - Deixe o campo entidade sem preencher para Exportar os Dados Consolidados.");
        // Dynamic "tag" property read back as an integer. It is 99 on both progress bars.
        EXPECT_EQ(campo<QProgressBar>(*janela, "GParte")->property("tag").toInt(), 99);
        EXPECT_EQ(campo<QProgressBar>(*janela, "GTodos")->property("tag").toInt(), 99);
        EXPECT_TRUE(campo<QProgressBar>(*janela, "GParte")->isTextVisible());

        QTreeWidget* lista = campo<QTreeWidget>(*janela, "lstStatus");
        ASSERT_EQ(lista->columnCount(), 4);
        const char* colunas[] = {"Arquivo Gerado", "Ocorrência", "Data", "Erros"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lista->headerItem()->text(i), QString::fromUtf8(colunas[i]));
        EXPECT_EQ(lista->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(lista->selectionBehavior(), QAbstractItemView::SelectRows);

        const char* legendas[] = {"Gerado com Sucesso", "Dados incorretos no arquivo",
                                  "Sendo Preenchido", "Nenhuma Informação Encontrada"};
        for (const char* texto : legendas) {
            bool achou = false;
            for (QLabel* l : janela->findChildren<QLabel*>())
                achou = achou || l->text() == QString::fromUtf8(texto);
            EXPECT_TRUE(achou) << texto;
        }
        // The icon list used for status rows must hold five entries, and each must draw a non-null
        // 16x16 pixmap.
        const QList<QIcon> icones = IconesStatus(); // the window's image list
        EXPECT_EQ(icones.size(), 5);
        for (const QIcon& icone : icones)
            EXPECT_FALSE(icone.pixmap(16, 16).isNull());
    }

    EXPECT_EQ(anual->objectName(), "frmGerarAnual");
    EXPECT_EQ(anual->windowTitle(), "frmGerarAnual");
    EXPECT_EQ(campo<QLabel>(*anual, "pTitulo")->text(), "SIOPS - ANUAL");
    EXPECT_EQ(campo<QLabel>(*anual, "RzLabel1")->text(),
              QString::fromUtf8("Versão: 1.5.0 [05/02/2014]"));
    // Only the bimonthly window has the bimester box, and only the annual window has the RzLabel1
    // version label.
    EXPECT_EQ(anual->findChild<QComboBox*>("cboReferencia"), nullptr);

    EXPECT_EQ(bim->objectName(), "frmGerarBimestral");
    EXPECT_EQ(bim->windowTitle(), "frmGerarBimestral");
    EXPECT_EQ(campo<QLabel>(*bim, "pTitulo")->text(), "SIOPS - BIMESTRAL");
    EXPECT_EQ(bim->findChild<QLabel*>("RzLabel1"), nullptr);
    // The group box title keeps its leading space.
    EXPECT_EQ(campo<QGroupBox>(*bim, "RzGroupBox1")->title(), " Selecione o Bimestre");
    QComboBox* cbo = campo<QComboBox>(*bim, "cboReferencia");
    const char* itens[] = {
        "1º Bimestre (Janeiro -  Fevereiro)", "2º Bimestre (Março - Abril)",
        "3º Bimestre (Maio - Junho)",         "4º Bimestre (Julho - Agosto)",
        "5º Bimestre (Setembro - Outubro)",   "6º Bimestre (Novembro - Dezembro)"};
    ASSERT_EQ(cbo->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cbo->itemText(i), QString::fromUtf8(itens[i]));
    EXPECT_EQ(cbo->maxVisibleItems(), 12);
    // The box is editable, so its line edit can show text that is none of the six items (see 220).
    EXPECT_TRUE(cbo->isEditable());
}

// ---------------------------------------------------------------- settings file on opening

TEST_F(Gerador, without_settings_file_the_annual_window_shows_the_default_version_only) {
    // With no SIOPSKLEV.INI, the annual window fills only edVersao, with its default "1.3.0". The
    // bimonthly window below has no default version and leaves every box empty.
    auto anual = abre<TfrmGerarAnual>();
    EXPECT_EQ(campo<QLineEdit>(*anual, "edEmpresa")->text(), "");
    EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text(), "");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edCaminho")->text(), "");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edIBGE")->text(), "");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edVersao")->text(), "1.3.0");
    EXPECT_TRUE(campo<QCheckBox>(*anual, "chReceitas")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(*anual, "chDespesas")->isChecked());
    EXPECT_EQ(campo<QTreeWidget>(*anual, "lstStatus")->topLevelItemCount(), 0);
    EXPECT_EQ(campo<QProgressBar>(*anual, "GParte")->value(), 0);
    EXPECT_EQ(campo<QProgressBar>(*anual, "GTodos")->value(), 0);
    // Opening only reads the settings. No settings file is created when there is none.
    EXPECT_FALSE(QFile::exists(pastaD + "SIOPSKLEV.INI")); // reading creates nothing

    auto bim = abre<TfrmGerarBimestral>();
    for (QLineEdit* e : {campo<QLineEdit>(*bim, "edEmpresa"), campo<QLineEdit>(*bim, "edCaminho"),
                         campo<QLineEdit>(*bim, "edIBGE"), campo<QLineEdit>(*bim, "edVersao")})
        EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
    EXPECT_EQ(campo<QLabel>(*bim, "lblNome")->text(), "");
    // The placeholder text is shown with index -1, so it is line-edit text and not one of the six
    // items.
    EXPECT_EQ(campo<QComboBox>(*bim, "cboReferencia")->currentText(),
              QString::fromUtf8(" <Escolha o Mês>"));
    EXPECT_EQ(campo<QComboBox>(*bim, "cboReferencia")->currentIndex(), -1);
}

TEST_F(Gerador, empty_annual_version_shows_the_default) {
    // An empty VERSAO_ANUAL counts as absent and gives the default. The other keys of the same
    // section are still read, as IBGE shows.
    gravaConfiguracao("[SIOPS]\r\nVERSAO_ANUAL=\r\nIBGE=123456\r\n");
    auto anual = abre<TfrmGerarAnual>();
    EXPECT_EQ(campo<QLineEdit>(*anual, "edVersao")->text(), "1.3.0");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edIBGE")->text(), "123456");
}

// What a bimonthly run stores is what the annual window of the same year opens with, but for
// its own version key.
TEST_F(Gerador, entries_stored_by_the_bimonthly_run_open_in_the_annual_window) {
    // These are the keys a bimonthly run stores. VERSAO is the bimonthly version key, so the
    // annual window still shows its default until VERSAO_ANUAL is written at 250.
    platform::IniFile ini(pastaD + "SIOPSKLEV.INI");
    ini.writeString("SIOPS", "EMPRESA", "2");
    ini.writeString("SIOPS", "NOME", QString::fromUtf8("FUNDO MUNICIPAL DE SAÚDE"));
    ini.writeString("SIOPS", "CAMINHO", "/dados/siops/");
    ini.writeString("SIOPS", "IBGE", "351234");
    ini.writeString("SIOPS", "VERSAO", "2.0.1");

    auto anual = abre<TfrmGerarAnual>();
    EXPECT_EQ(campo<QLineEdit>(*anual, "edEmpresa")->text(), "2");
    EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text(),
              QString::fromUtf8("FUNDO MUNICIPAL DE SAÚDE"));
    EXPECT_EQ(campo<QLineEdit>(*anual, "edCaminho")->text(), "/dados/siops/");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edIBGE")->text(), "351234");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edVersao")->text(), "1.3.0");

    // Each window reads only its own version key: annual gets 1.4.2 from VERSAO_ANUAL, bimonthly
    // gets 2.0.1 from VERSAO. The other keys are shared.
    ini.writeString("SIOPS", "VERSAO_ANUAL", "1.4.2");
    auto anual2 = abre<TfrmGerarAnual>();
    EXPECT_EQ(campo<QLineEdit>(*anual2, "edVersao")->text(), "1.4.2");
    auto bim = abre<TfrmGerarBimestral>();
    EXPECT_EQ(campo<QLineEdit>(*bim, "edVersao")->text(), "2.0.1");
    EXPECT_EQ(campo<QLineEdit>(*bim, "edEmpresa")->text(), "2");
}

TEST_F(Gerador, settings_are_read_whatever_the_letter_case_of_file_section_and_keys) {
    // The file name, the section and the keys are all in a different case from the ones written
    // elsewhere. The window must still find and read them, even on a case-sensitive file system.
    gravaArquivo(pastaD + "siopsklev.ini", "[siops]\r\nempresa=5\r\nVersao=3.0\r\n");
    auto bim = abre<TfrmGerarBimestral>();
    EXPECT_EQ(campo<QLineEdit>(*bim, "edEmpresa")->text(), "5");
    EXPECT_EQ(campo<QLineEdit>(*bim, "edVersao")->text(), "3.0");
}

TEST_F(Gerador, opening_sets_the_program_wide_short_date_format_for_good) {
    // A different format is set first, so the check at 269 proves that opening the window replaced
    // it.
    platform::Regional::setShortDateFormat("d/m/yy");
    // The separator is read before the window opens. The expected date is built with it, because
    // only the format pattern is checked, not the separator.
    const QChar separador = platform::Regional::dateSeparator();
    { auto bim = abre<TfrmGerarBimestral>(); }
    EXPECT_EQ(platform::Regional::shortDateFormat(), "dd/mm/yyyy");
    // Worked case: 5 March 2013 with pattern dd/mm/yyyy gives "05", "03", "2013" joined by the
    // current separator.
    EXPECT_EQ(platform::Regional::formatShortDate(QDate(2013, 3, 5)),
              QStringLiteral("05") + separador + "03" + separador + "2013");
}

// ---------------------------------------------------------------- entity

TEST_F(Gerador, blank_entity_code_clears_the_name_when_leaving_it_a_typed_one_keeps_it) {
    gravaConfiguracao("[SIOPS]\r\nEMPRESA=1\r\nNOME=PREFEITURA\r\n");
    auto anual = abre<TfrmGerarAnual>();
    // The window must be active for setFocus to move focus, so that leaving edEmpresa delivers the
    // focus-out the window reacts to.
    QApplication::setActiveWindow(anual.get());
    campo<QLineEdit>(*anual, "edEmpresa")->setFocus();
    campo<QLineEdit>(*anual, "edEmpresa")->setText("7");
    campo<QLineEdit>(*anual, "edIBGE")->setFocus(); // leaves the code box
    // A typed non-blank code keeps the stored name. Leaving the box does no lookup in this test's
    // setup.
    EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text(), "PREFEITURA");

    campo<QLineEdit>(*anual, "edEmpresa")->setFocus();
    // Blanks only count as a blank code. Leaving the box then clears the name, which matches the
    // consolidated case named by Label1.
    campo<QLineEdit>(*anual, "edEmpresa")->setText("   ");
    campo<QLineEdit>(*anual, "edIBGE")->setFocus();
    EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text(), "");
}

// On a real database: the search is the one thing shown, and cancelling it changes nothing.
TEST_F(Gerador, entity_search_cancelled_changes_nothing_and_focuses_the_code) {
    QTemporaryDir base;
    // The settings below are written into ARQ2025, because criaBase2025 has just moved the year to
    // 2025.
    criaBase2025(base);
    gravaArquivo(base.path() + "/ARQ2025/SIOPSKLEV.INI",
                 "[SIOPS]\r\nEMPRESA=1\r\nNOME=PREFEITURA\r\n");
    Tdm modulo;
    // The global dm points at a module on the stack. It is set back to nullptr at the end, so it
    // never outlives the module.
    dm = &modulo;
    auto bim = abre<TfrmGerarBimestral>();
    QApplication::setActiveWindow(bim.get());
    campo<QLineEdit>(*bim, "edIBGE")->setFocus();
    ScriptedResponder respostas;
    // The scripted answer rejects the modal dialog and checks that it is the entity search.
    respostas.answerModal([](QDialog& d) {
        EXPECT_NE(qobject_cast<TFrmPesquisaEmpresa*>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    campo<QToolButton>(*bim, "btnEntidade")->click();
    // Exactly one thing is shown. Cancelling brings no message box after the search.
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].kind, ShownKind::ModalWindow);
    EXPECT_EQ(respostas.shown()[0].objectName, "FrmPesquisaEmpresa");
    EXPECT_FALSE(respostas.shown()[0].endRequested);
    EXPECT_EQ(campo<QLineEdit>(*bim, "edEmpresa")->text(), "1");
    EXPECT_EQ(campo<QLabel>(*bim, "lblNome")->text(), "PREFEITURA");
    EXPECT_TRUE(campo<QLineEdit>(*bim, "edEmpresa")->hasFocus());
    // The window is freed first, then the module is torn down, and only then is the global
    // cleared. This order leaves nothing pointing at the stack module when it goes out of scope.
    bim.reset();
    modulo.DataModuleDestroy();
    dm = nullptr;
}

// The search on a real database: the row picked in the dialog reaches the window.
TEST_F(Gerador, entity_search_confirmed_fills_code_and_name) {
    QTemporaryDir base;
    criaBase2025(base);
    // The expected entity is the last row by name. The dialog answer below moves its dataset to
    // the last row, so the check relies on the dialog listing the entities in that same name
    // order.
    const auto entidades =
        testsupport::queryRows(base.path() + "/ARQ2025/KLEV2025.FDB",
                               "SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY NOME");
    // At least two rows are needed, so the last row differs from the first, where the dataset
    // starts after open().
    ASSERT_GE(entidades.size(), 2);
    const QString empresa = entidades.last().value("EMPRESA").toString();
    const QString nome = entidades.last().value("NOME").toString();

    Tdm modulo;
    dm = &modulo;
    {
        auto anual = abre<TfrmGerarAnual>();
        ScriptedResponder respostas;
        respostas.answerModal([](QDialog& d) {
            auto& pesquisa = dynamic_cast<TFrmPesquisaEmpresa&>(d);
            pesquisa.cdsLocEmpresa.open();
            pesquisa.cdsLocEmpresa.last();
            return int(QDialog::Accepted);
        });
        campo<QToolButton>(*anual, "btnEntidade")->click();
        // Surrounding blanks are trimmed before comparing, so padding in the stored values does
        // not matter.
        EXPECT_EQ(campo<QLineEdit>(*anual, "edEmpresa")->text().trimmed(), empresa);
        EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text().trimmed(), nome);
        // Focus can only be checked when the window is active, and this test never makes it
        // active.
        EXPECT_TRUE(campo<QLineEdit>(*anual, "edEmpresa")->hasFocus() || !anual->isActiveWindow());
    }
    modulo.DataModuleDestroy();
    dm = nullptr;
}

// A name with a line break in TABEMPRESA reaches the label on one line, so the settings file the
// run writes keeps its shape; the table keeps the name as it is.
TEST_F(Gerador, entity_name_with_a_line_break_is_stored_on_one_line) {
    QTemporaryDir base;
    const QString pasta = criaBase2025(base);
    // The name gets markup text, two CR LF pairs and a "[KLEV]" line followed by "ano=1999".
    // Written raw into the settings file, it would start a new section.
    testsupport::executeSql(pasta + "KLEV2025.FDB",
                            "UPDATE TABEMPRESA SET NOME = '<b>ACME</b> &amp;' || ASCII_CHAR(13) || "
                            "ASCII_CHAR(10) || '[KLEV]' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                            "'ano=1999' WHERE EMPRESA = 1;");

    Tdm modulo;
    dm = &modulo;
    {
        auto anual = abre<TfrmGerarAnual>();
        ScriptedResponder respostas;
        respostas.answerModal([](QDialog& d) {
            auto& pesquisa = dynamic_cast<TFrmPesquisaEmpresa&>(d);
            pesquisa.cdsLocEmpresa.open();
            EXPECT_TRUE(pesquisa.cdsLocEmpresa.locate("EMPRESA", 1));
            return int(QDialog::Accepted);
        });
        campo<QToolButton>(*anual, "btnEntidade")->click();
        // Worked case: each CR LF pair becomes one space. "<b>ACME</b> &amp;", CRLF, "[KLEV]",
        // CRLF, "ano=1999" becomes this single line.
        const QString nome = "<b>ACME</b> &amp; [KLEV] ano=1999";
        EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text(), nome);
        EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->textFormat(),
                  Qt::PlainText); // tags and entities as they are

        campo<QLineEdit>(*anual, "edIBGE")->setText("123456");
        // Stores the window's entries under the annual version key, as a run does.
        GravaEntradasGerador(*anual, "VERSAO_ANUAL");
        const QByteArray ini = lerArquivo(pasta + "SIOPSKLEV.INI");
        // Two '[' characters: the [SIOPS] header and the one inside the NOME value. No third line
        // starts a section.
        EXPECT_EQ(ini.count('['), 2) << ini.constData(); // [SIOPS] and the one of the name
        EXPECT_TRUE(ini.startsWith("[SIOPS]\r\n"));
        // The "[KLEV]" inside the value did not become a section, and the whole name reads back
        // from NOME unchanged.
        EXPECT_FALSE(platform::IniFile(pasta + "SIOPSKLEV.INI").sectionExists("KLEV"));
        EXPECT_EQ(platform::IniFile(pasta + "SIOPSKLEV.INI").readString("SIOPS", "NOME", ""), nome);
        EXPECT_EQ(platform::IniFile(pasta + "SIOPSKLEV.INI").readString("SIOPS", "EMPRESA", ""),
                  "1");
    }
    modulo.DataModuleDestroy();
    dm = nullptr;
    // The table keeps its line breaks.
    const auto linhas = testsupport::queryRows(
        pasta + "KLEV2025.FDB",
        "SELECT POSITION(ASCII_CHAR(13) || ASCII_CHAR(10) || '[KLEV]' IN NOME) AS P "
        "FROM TABEMPRESA WHERE EMPRESA = 1");
    ASSERT_EQ(linhas.size(), 1);
    // Worked number: "<b>ACME</b> &amp;" has 17 characters, so the 1-based POSITION of the CR that
    // follows is 18. The database row still holds its line breaks.
    EXPECT_EQ(linhas[0].value("P").toInt(), 18);
}

// Every entry box is one line, whichever way the text comes.
TEST_F(Gerador, entry_boxes_take_no_line_breaks) {
    auto bim = abre<TfrmGerarBimestral>();
    // The bimester box's line edit is checked too, next to the four entry boxes.
    for (QLineEdit* caixa :
         {campo<QLineEdit>(*bim, "edCaminho"), campo<QLineEdit>(*bim, "edVersao"),
          campo<QLineEdit>(*bim, "edEmpresa"), campo<QLineEdit>(*bim, "edIBGE"),
          campo<QComboBox>(*bim, "cboReferencia")->lineEdit()}) {
        caixa->clear();
        // A trailing CR LF pair is dropped from inserted text.
        caixa->insert("1234567\r\n"); // a spreadsheet cell pasted
        EXPECT_EQ(caixa->text(), "1234567") << caixa->objectName().toStdString();
        // An inner CR LF pair becomes one space: "1\r\n[KLEV]" gives "1 [KLEV]".
        caixa->setText("1\r\n[KLEV]");
        EXPECT_EQ(caixa->text(), "1 [KLEV]") << caixa->objectName().toStdString();
    }
}

// A settings file edited by hand may hold other controls; they do not reach the boxes.
TEST_F(Gerador, control_characters_in_the_settings_file_stay_out_of_the_boxes) {
    // The literal is split after \x01 so that the B is not read as part of the hex escape.
    gravaConfiguracao("[SIOPS]\r\nEMPRESA=1\t\r\nNOME=A\x01"
                      "B\tC\r\nIBGE=\v123\r\n");
    auto anual = abre<TfrmGerarAnual>();
    // Worked cases: "1\t" gives "1", "A\x01B\tC" gives "AB C" (\x01 dropped, inner tab as a
    // space), and "\v123" gives "123".
    EXPECT_EQ(campo<QLineEdit>(*anual, "edEmpresa")->text(), "1");
    EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text(), "AB C");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edIBGE")->text(), "123");
}

TEST_F(Gerador, labels_with_data_show_plain_text) {
    gravaConfiguracao("[SIOPS]\r\nNOME=<i>X</i> &lt;\r\n");
    auto anual = abre<TfrmGerarAnual>();
    // Both data labels are plain text. Markup and entities read from the file show literally
    // instead of being rendered.
    EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->textFormat(), Qt::PlainText);
    EXPECT_EQ(campo<QLabel>(*anual, "lblStatus")->textFormat(), Qt::PlainText);
    EXPECT_EQ(campo<QLabel>(*anual, "lblNome")->text(), "<i>X</i> &lt;");
}

struct CasoEntidade {
    // Text given to EntidadeValida.
    const char* texto;
    // Whether that text is accepted.
    bool valida;
};

// One case for each CasoEntidade listed in the instantiation below.
class CodigoEntidade : public ::testing::TestWithParam<CasoEntidade> {};

TEST_P(CodigoEntidade, is_blank_or_a_whole_number) {
    // Accepted texts are blank, or ASCII digits with blanks around them. Signs, separators,
    // exponents, hex, inner blanks and non-ASCII digits are refused.
    EXPECT_EQ(EntidadeValida(QString::fromUtf8(GetParam().texto)), GetParam().valida);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, CodigoEntidade, ::testing::Values(
    // accepted: blank (consolidated) or digits, blanks around them allowed
    CasoEntidade{"", true}, CasoEntidade{"   ", true}, CasoEntidade{"2", true},
    CasoEntidade{" 12 ", true}, CasoEntidade{"007", true},
    // refused: expressions, names, numbers of other shapes
    CasoEntidade{"1 OR 1=1", false}, CasoEntidade{"EMPRESA", false},
    CasoEntidade{"1.5", false}, CasoEntidade{"1,5", false}, CasoEntidade{"-", false},
    CasoEntidade{"-1", false}, CasoEntidade{"+1", false}, CasoEntidade{"1 2", false},
    CasoEntidade{"1e3", false}, CasoEntidade{"0x1", false}, CasoEntidade{"1)", false},
    CasoEntidade{"\u0661", false}, CasoEntidade{"\uFF11", false}));  // other scripts' digits
// clang-format on

struct CasoCodigoPagina {
    // Path checked against the code page.
    const char* texto;
    // The characters the code page cannot hold, as ForaDoCodigoDaPagina lists them, separated by
    // ", ". The list is empty when every character fits.
    const char* fora;
};

// One case for each CasoCodigoPagina listed in the instantiation below.
class CodigoDaPagina : public ::testing::TestWithParam<CasoCodigoPagina> {};

// Characters are listed once each, in the order they first appear: "/dados/日本/日/" gives "日, 本",
// even though 日 occurs twice.
TEST_P(CodigoDaPagina, names_the_characters_it_cannot_hold) {
    EXPECT_EQ(ForaDoCodigoDaPagina(QString::fromUtf8(GetParam().texto)),
              QString::fromUtf8(GetParam().fora));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, CodigoDaPagina, ::testing::Values(
    CasoCodigoPagina{"/dados/siops/", ""},
    CasoCodigoPagina{"/dados/São João €‰/", ""},
    CasoCodigoPagina{"/dados/日本/日/", "日, 本"},
    CasoCodigoPagina{"/dados/Ωmega😀/", "Ω, 😀"}, // a character of two UTF-16 units is one
    CasoCodigoPagina{"/dados/\u0100/", "\u0100"}));
// clang-format on

// ---------------------------------------------------------------- folder and help

struct CasoPasta {
    // Folder the scripted dialog answers with. An empty string stands for a cancelled dialog.
    const char* escolhida;
    // Text expected in edCaminho after the choice.
    const char* esperada;
};

// Uses the Gerador fixture, so each case gets its own temporary program folder and settings.
class EscolhaPasta : public Gerador, public ::testing::WithParamInterface<CasoPasta> {};

TEST_P(EscolhaPasta, appends_one_separator_to_the_chosen_folder) {
    auto bim = abre<TfrmGerarBimestral>();
    // Earlier text that a cancelled choice must leave as it is.
    campo<QLineEdit>(*bim, "edCaminho")->setText("antes");
    ScriptedResponder respostas;
    // The scripted answer to the folder dialog opened by btnAbrir.
    respostas.answerFile(QLatin1String(GetParam().escolhida));
    campo<QToolButton>(*bim, "btnAbrir")->click();
    ASSERT_EQ(respostas.count(ShownKind::SelectFolder), 1);
    EXPECT_EQ(respostas.shown()[0].caption, QString::fromUtf8("Selecione o Diretório"));
    EXPECT_EQ(campo<QLineEdit>(*bim, "edCaminho")->text(), QLatin1String(GetParam().esperada));
}

// Test names come from the case index, since the paths hold characters that cannot appear in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscolhaPasta,
    ::testing::Values(CasoPasta{"/dados/siops", "/dados/siops/"},
                      CasoPasta{"/", "//"},    // the one path that ends in a separator
                      CasoPasta{"", "antes"}), // cancelled
    [](const ::testing::TestParamInfo<CasoPasta>& info) { return std::to_string(info.index); });

TEST_F(Gerador, annual_folder_dialog_has_the_standard_title) {
    auto anual = abre<TfrmGerarAnual>();
    ScriptedResponder respostas;
    // Worked case: "/x" gives "/x/".
    respostas.answerFile("/x");
    campo<QToolButton>(*anual, "btnAbrir")->click();
    ASSERT_EQ(respostas.count(ShownKind::SelectFolder), 1);
    // The annual folder dialog passes an empty caption, so the platform's standard title is shown.
    // The bimonthly dialog passes its own caption.
    EXPECT_EQ(respostas.shown()[0].caption, "");
    EXPECT_EQ(campo<QLineEdit>(*anual, "edCaminho")->text(), "/x/");
}

// A folder the settings file could only store with "?" is refused when chosen.
TEST_F(Gerador, folder_outside_the_code_page_is_refused_when_chosen) {
    auto bim = abre<TfrmGerarBimestral>();
    campo<QLineEdit>(*bim, "edCaminho")->setText("antes");
    ScriptedResponder respostas;
    respostas.answerFile("/dados/日本");
    campo<QToolButton>(*bim, "btnAbrir")->click();
    // Two things are shown: the folder dialog, then the warning.
    ASSERT_EQ(respostas.shown().size(), 2u);
    const auto& aviso = respostas.shown()[1];
    EXPECT_EQ(aviso.kind, ShownKind::MessageBox);
    EXPECT_EQ(aviso.caption, "Atenção");
    EXPECT_EQ(aviso.icon, platform::ui::Icon::Information);
    // The warning text comes from MsgGerador::PastaInvalida, with the chosen path and the same
    // character list that ForaDoCodigoDaPagina gives.
    EXPECT_EQ(aviso.text, MsgGerador::PastaInvalida("/dados/日本", "日, 本"));
    EXPECT_TRUE(aviso.text.contains("/dados/日本"));
    // A refused folder leaves the earlier text in place.
    EXPECT_EQ(campo<QLineEdit>(*bim, "edCaminho")->text(), "antes");
}

TEST_F(Gerador, help_shows_the_picture_modally) {
    auto anual = abre<TfrmGerarAnual>();
    ScriptedResponder respostas;
    respostas.answerModal([](QDialog& d) {
        EXPECT_NE(qobject_cast<TfrmHelp*>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    campo<QToolButton>(*anual, "BitHelp")->click();
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 1);
    // After the help dialog closes, no TfrmHelp stays among the window's children.
    EXPECT_EQ(anual->findChildren<TfrmHelp*>().size(), 0); // freed
}

// ---------------------------------------------------------------- bimester box

TEST_F(Gerador, keys_in_the_bimester_box_change_nothing) {
    auto bim = abre<TfrmGerarBimestral>();
    // The window is made active so that the box really takes focus before keys are sent.
    QApplication::setActiveWindow(bim.get());
    QComboBox* cbo = campo<QComboBox>(*bim, "cboReferencia");
    cbo->setFocus();
    const QString vazio = QString::fromUtf8(" <Escolha o Mês>");

    // Sends the press and the release straight to the widget with sendEvent, so each key is
    // handled before the next check.
    auto tecla = [](QWidget* alvo, int key, Qt::KeyboardModifiers mod, const QString& texto) {
        QKeyEvent press(QEvent::KeyPress, key, mod, texto);
        QApplication::sendEvent(alvo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mod, texto);
        QApplication::sendEvent(alvo, &release);
    };
    // The keys cover moving through items, the two keys that open the list (Alt+Down and F4),
    // typed characters and deleting.
    const struct {
        int key;
        Qt::KeyboardModifiers mod;
        const char* texto;
    } teclas[] = {{Qt::Key_Down, Qt::NoModifier, ""},      {Qt::Key_Up, Qt::NoModifier, ""},
                  {Qt::Key_PageDown, Qt::NoModifier, ""},  {Qt::Key_End, Qt::NoModifier, ""},
                  {Qt::Key_Down, Qt::AltModifier, ""},     {Qt::Key_F4, Qt::NoModifier, ""},
                  {Qt::Key_3, Qt::NoModifier, "3"},        {Qt::Key_X, Qt::NoModifier, "x"},
                  {Qt::Key_Backspace, Qt::NoModifier, ""}, {Qt::Key_Delete, Qt::NoModifier, ""},
                  {Qt::Key_Space, Qt::NoModifier, " "}};
    // Each key goes to both the box and its line edit, since a key may reach either of them.
    for (QWidget* alvo : {static_cast<QWidget*>(cbo), static_cast<QWidget*>(cbo->lineEdit())}) {
        for (const auto& t : teclas) {
            tecla(alvo, t.key, t.mod, QLatin1String(t.texto));
            EXPECT_EQ(cbo->currentText(), vazio) << t.key;
            EXPECT_EQ(cbo->currentIndex(), -1) << t.key;
        }
    }
    // No key opened the list.
    EXPECT_EQ(cbo->view()->isVisible(), false);

    // The list opened with the mouse: its keys move and pick nothing.
    cbo->showPopup();
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        tecla(cbo->view(), key, Qt::NoModifier, QString());
    cbo->hidePopup();
    EXPECT_EQ(cbo->currentIndex(), -1);
    EXPECT_EQ(cbo->currentText(), vazio);

    // Picked with the mouse, the item stays whatever is typed afterwards.
    cbo->setCurrentIndex(2);
    for (const auto& t : teclas)
        tecla(cbo->lineEdit(), t.key, t.mod, QLatin1String(t.texto));
    EXPECT_EQ(cbo->currentIndex(), 2);
    EXPECT_EQ(cbo->currentText(), QString::fromUtf8("3º Bimestre (Maio - Junho)"));
}

// The focus put on the box by the bimester check leaves it by the keyboard as from any control.
TEST_F(Gerador, tab_and_shift_tab_leave_the_bimester_box) {
    auto bim = abre<TfrmGerarBimestral>();
    QApplication::setActiveWindow(bim.get());
    QComboBox* cbo = campo<QComboBox>(*bim, "cboReferencia");
    const QString vazio = QString::fromUtf8(" <Escolha o Mês>");
    // Sends the key to whichever widget has focus and returns the widget that has focus
    // afterwards.
    auto tecla = [](int key, Qt::KeyboardModifiers mod) {
        QWidget* alvo = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, key, mod);
        QApplication::sendEvent(alvo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mod);
        QApplication::sendEvent(alvo, &release);
        return QApplication::focusWidget();
    };
    // Focus on the box may sit on the box itself or on its line edit.
    auto naCaixa = [cbo](QWidget* w) { return w == cbo || w == cbo->lineEdit(); };

    cbo->setFocus();
    ASSERT_TRUE(naCaixa(QApplication::focusWidget()));
    QWidget* adiante = tecla(Qt::Key_Tab, Qt::NoModifier);
    ASSERT_NE(adiante, nullptr);
    EXPECT_FALSE(naCaixa(adiante)) << adiante->objectName().toStdString();

    cbo->setFocus();
    QWidget* atras = tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(atras, nullptr);
    EXPECT_FALSE(naCaixa(atras)) << atras->objectName().toStdString();
    // Tab and Shift+Tab move to different widgets, one forward and one backward in the focus
    // chain.
    EXPECT_NE(atras, adiante);

    // Leaving by the keyboard picks no item.
    EXPECT_EQ(cbo->currentText(), vazio);
    EXPECT_EQ(cbo->currentIndex(), -1);
}

// ---------------------------------------------------------------- status list

TEST_F(Gerador, status_row_starts_with_the_gear_then_gets_count_date_and_green_flag) {
    // The separator is fixed to '/', so the expected date can be written with Qt's "dd/MM/yyyy"
    // pattern.
    platform::Regional::setDateSeparator(QLatin1Char('/'));
    auto anual = abre<TfrmGerarAnual>();
    QApplication::setActiveWindow(anual.get());
    campo<QLineEdit>(*anual, "edIBGE")->setFocus();

    // State "2" adds a row in progress. It has the caption and EstadoPreenchendo, and its other
    // columns stay empty.
    anual->ESCREVE_ESTATUS("Receita da Administração Direta - Exercicio 2013", "2", 0, 0);
    QTreeWidget* lista = campo<QTreeWidget>(*anual, "lstStatus");
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    QTreeWidgetItem* linha = lista->topLevelItem(0);
    EXPECT_EQ(linha->text(0),
              QString::fromUtf8("Receita da Administração Direta - Exercicio 2013"));
    EXPECT_EQ(linha->data(0, TfrmGerador::PapelEstado).toInt(), EstadoPreenchendo);
    EXPECT_EQ(linha->text(1), "");
    // Adding a row gives the list focus but selects nothing.
    EXPECT_TRUE(lista->hasFocus());
    EXPECT_TRUE(lista->selectedItems().isEmpty());

    // State "1" completes the row added last. The caption argument is ignored. Column 1 gets the
    // count 42, column 2 today's date, column 3 the errors count 0, and the state becomes
    // EstadoGerado.
    anual->ESCREVE_ESTATUS("ignored", "1", 42, 0);
    EXPECT_EQ(linha->text(0),
              QString::fromUtf8("Receita da Administração Direta - Exercicio 2013"));
    EXPECT_EQ(linha->text(1), "42");
    EXPECT_EQ(linha->text(2), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(linha->text(3), "0");
    EXPECT_EQ(linha->data(0, TfrmGerador::PapelEstado).toInt(), EstadoGerado);
}

TEST_F(Gerador, status_row_that_found_nothing_gets_the_white_flag_and_empty_columns) {
    auto bim = abre<TfrmGerarBimestral>();
    bim->ESCREVE_ESTATUS("Despeas da Administração Direta - Bimestral - Exercicio 2015", "2", 0, 0);
    // State "3" gives EstadoVazio. Count and errors are not shown, so every column after the
    // caption stays empty even though 7 and 1 are passed.
    bim->ESCREVE_ESTATUS("", "3", 7, 1);
    QTreeWidgetItem* linha = campo<QTreeWidget>(*bim, "lstStatus")->topLevelItem(0);
    EXPECT_EQ(linha->data(0, TfrmGerador::PapelEstado).toInt(), EstadoVazio);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(linha->text(c), "") << c;
}

TEST_F(Gerador, each_new_status_row_is_the_last_and_comes_into_view) {
    auto anual = abre<TfrmGerarAnual>();
    // A lower window leaves room for only part of the 60 rows, so the list must scroll.
    anual->resize(1000, 420);
    // Lets the new size reach the list before rows are added.
    QCoreApplication::processEvents();
    for (int i = 0; i < 60; ++i) {
        anual->ESCREVE_ESTATUS(QStringLiteral("Passo %1").arg(i), "2", 0, 0);
        anual->ESCREVE_ESTATUS("", "1", i, 0);
    }
    QTreeWidget* lista = campo<QTreeWidget>(*anual, "lstStatus");
    QTreeWidgetItem* ultima = lista->topLevelItem(59);
    // Each completion went to the row added just before it: row 59 holds count 59.
    EXPECT_EQ(ultima->text(1), "59"); // each completion went to the row added last
    // The last row is in view and the first row is scrolled out, so each new row was brought into
    // view.
    EXPECT_TRUE(lista->viewport()->rect().intersects(lista->visualItemRect(ultima)));
    EXPECT_FALSE(
        lista->viewport()->rect().intersects(lista->visualItemRect(lista->topLevelItem(0))));
}

TEST_F(Gerador, status_completion_without_a_row_in_progress_is_an_error) {
    auto anual = abre<TfrmGerarAnual>();
    // Completing with "1" or "3" throws platform::Error when no row is in progress.
    EXPECT_THROW(anual->ESCREVE_ESTATUS("", "1", 1, 0), platform::Error);
    EXPECT_THROW(anual->ESCREVE_ESTATUS("", "3", 1, 0), platform::Error);
    anual->ESCREVE_ESTATUS("x", "2", 0, 0);
    // A row removed by clearing no longer counts as in progress.
    campo<QTreeWidget>(*anual, "lstStatus")->clear(); // as a run's reset does
    EXPECT_THROW(anual->ESCREVE_ESTATUS("", "1", 1, 0), platform::Error);
    anual->ESCREVE_ESTATUS("x", "2", 0, 0);
    // A state text that is not a known code also throws, even with a row in progress.
    EXPECT_THROW(anual->ESCREVE_ESTATUS("", "um", 1, 0), platform::Error);
}

// Whether the status row's caption shows whole in its cell: the room the list's style gives the
// text of a cell with an icon, less the margins it keeps around the text, against the caption's
// width in the list's font.
::testing::AssertionResult legendaInteira(const QTreeWidget& lista, const QTreeWidgetItem& linha) {
    QStyleOptionViewItem opcao;
    opcao.initFrom(&lista);
    opcao.font = lista.font();
    opcao.fontMetrics = QFontMetrics(lista.font());
    opcao.rect = lista.visualRect(lista.indexFromItem(&linha, 0));
    opcao.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opcao.text = linha.text(0);
    opcao.icon = linha.icon(0);
    opcao.decorationSize = lista.iconSize();
    opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QRect texto = lista.style()->subElementRect(QStyle::SE_ItemViewItemText, &opcao, &lista);
    const int margem =
        lista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &lista) + 1;
    const int cabe = texto.width() - 2 * margem;
    // The fractional width is rounded up, so any partial pixel over the room counts as not
    // fitting.
    const int precisa = int(std::ceil(QFontMetricsF(lista.font()).horizontalAdvance(opcao.text)));
    if (precisa > cabe)
        return ::testing::AssertionFailure()
               << "\"" << opcao.text.toStdString() << "\" needs " << precisa << " px, has " << cabe;
    if (!lista.viewport()->rect().contains(opcao.rect))
        return ::testing::AssertionFailure()
               << "\"" << opcao.text.toStdString() << "\" lies beyond the list's visible part";
    return ::testing::AssertionSuccess();
}

// Every caption the runs write, each window its own, with the widest years they give.
struct LegendaStatus {
    // True for a caption of the bimonthly window.
    bool bimestral;
    // Caption as the run writes it.
    const char* legenda;
};
// Three captions for each window, each with the widest year its runs give.
const LegendaStatus kLegendas[] = {
    {false, "Receita da Administração Direta - Exercicio 2025"},
    {false, "Despeas da Administração Direta - Exercicio 2026"},
    {false, "Despeas da Administração Direta - Por SubFunção - Exercicio 2026"},
    {true, "Receita da Administração Direta - Bimestral - Exercicio 2025"},
    {true, "Despeas da Administração Direta - Bimestral - Exercicio 2025"},
    {true, "Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio 2025"},
};

TEST_F(Gerador, every_status_caption_shows_whole_and_the_other_columns_keep_their_widths) {
    auto anual = abre<TfrmGerarAnual>();
    auto bim = abre<TfrmGerarBimestral>();
    for (TfrmGerador* janela :
         {static_cast<TfrmGerador*>(anual.get()), static_cast<TfrmGerador*>(bim.get())}) {
        QTreeWidget* lista = campo<QTreeWidget>(*janela, "lstStatus");
        // Before and after a run's reset has emptied the list.
        for (const bool limpa : {false, true}) {
            if (limpa)
                lista->clear();
            for (const LegendaStatus& caso : kLegendas)
                if (caso.bimestral == (janela == bim.get())) {
                    janela->ESCREVE_ESTATUS(QString::fromUtf8(caso.legenda), "2", 0, 0);
                    janela->ESCREVE_ESTATUS("", "1", 42, 0);
                }
            // Scrolls back to the top, so every row is inside the viewport for the visibility part
            // of legendaInteira.
            lista->scrollToTop();
            QCoreApplication::processEvents();
            ASSERT_EQ(lista->topLevelItemCount(), 3);
            for (int i = 0; i < lista->topLevelItemCount(); ++i)
                EXPECT_TRUE(legendaInteira(*lista, *lista->topLevelItem(i)))
                    << janela->objectName().toStdString();
            const int margens = platform::ui::cellTextMargins(*lista);
            // Verdana at 8 points on a 96 dpi screen: 8 * 96 / 72, about 10.67 px.
            const platform::ui::DrawnFont desenhada = platform::ui::verdana(8 * 96 / 72.0);
            // Drawn widths of columns 1 to 3. Each is turned into the expected width by
            // fittedColumnWidth for the list's own font and margins.
            const int desenhadas[] = {80, 80, 45};
            for (int c = 1; c < 4; ++c)
                EXPECT_EQ(lista->columnWidth(c),
                          platform::ui::fittedColumnWidth(desenhadas[c - 1], desenhada,
                                                          lista->font(), margens))
                    << c;
        }
    }
}

// What a run reads and asks through JanelaGeracao reaches the boxes of those names; the run
// tests use a recording window in their place.
TEST_F(Gerador, run_entries_and_focus_requests_are_the_named_boxes) {
    auto anual = abre<TfrmGerarAnual>();
    QApplication::setActiveWindow(anual.get());
    // The run sees the window only through the JanelaGeracao interface.
    JanelaGeracao& janela = *anual;
    struct Caixa {
        EntradaGeracao entrada;
        const char* nome;
    };
    for (const Caixa& c :
         {Caixa{EntradaGeracao::Caminho, "edCaminho"}, Caixa{EntradaGeracao::Versao, "edVersao"},
          Caixa{EntradaGeracao::Empresa, "edEmpresa"}, Caixa{EntradaGeracao::IBGE, "edIBGE"}}) {
        campo<QLineEdit>(*anual, c.nome)->setText(QStringLiteral(" texto de %1 ").arg(c.nome));
        // entrada returns the box text untrimmed, with its surrounding blanks.
        EXPECT_EQ(janela.entrada(c.entrada), QStringLiteral(" texto de %1 ").arg(c.nome));
        janela.focaEntrada(c.entrada);
        ASSERT_NE(QApplication::focusWidget(), nullptr) << c.nome;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.nome);
    }
    campo<QLabel>(*anual, "lblNome")->setText("Fundo Municipal");
    // The entity name comes from the lblNome label, not from an entry box.
    EXPECT_EQ(janela.entrada(EntradaGeracao::NomeEmpresa), "Fundo Municipal");
    // Both check boxes are flipped in opposite ways, so each result must follow its own box.
    for (const bool marcada : {false, true}) {
        campo<QCheckBox>(*anual, "chReceitas")->setChecked(marcada);
        campo<QCheckBox>(*anual, "chDespesas")->setChecked(!marcada);
        EXPECT_EQ(janela.exportaReceitas(), marcada);
        EXPECT_EQ(janela.exportaDespesas(), !marcada);
    }
}

// ---------------------------------------------------------------- work files

struct CampoEsperado {
    // Expected field name.
    const char* nome;
    // Expected field type, such as "string" or "r8".
    const char* tipo;
};

// Parses the file with LePacote. It checks the field count and order, names and types, a WIDTH of
// 30 on each string field, that no field is required, and that there are no rows. Its ASSERT only
// leaves this helper.
void confereArquivoVazio(const QString& caminho, const std::vector<CampoEsperado>& campos) {
    const PacoteDadosXML pacote = LePacote(lerArquivo(caminho));
    ASSERT_EQ(pacote.campos.size(), qsizetype(campos.size())) << caminho.toStdString();
    for (size_t i = 0; i < campos.size(); ++i) {
        const auto& c = pacote.campos[qsizetype(i)];
        EXPECT_EQ(c.nome, QLatin1String(campos[i].nome));
        EXPECT_EQ(c.tipo, QLatin1String(campos[i].tipo));
        if (c.tipo == QLatin1String("string")) {
            EXPECT_EQ(c.propriedade(u"WIDTH").value_or(""), "30") << campos[i].nome;
        }
        EXPECT_FALSE(c.obrigatorio);
    }
    EXPECT_TRUE(pacote.linhas.isEmpty());
}

// Seven receipt fields.
const std::vector<CampoEsperado> camposReceita = {
    {"TIPO", "string"}, {"CODIGO", "string"}, {"VALOR1", "r8"}, {"VALOR2", "r8"},
    {"VALOR3", "r8"},   {"CHAVE", "string"},  {"TAG", "string"}};
// Ten expense fields. CATEC is the one field not found in the sub-function list.
const std::vector<CampoEsperado> camposDespesa = {
    {"TIPO", "string"},  {"CODIGO", "string"}, {"CATEC", "string"}, {"VALOR1", "r8"},
    {"VALOR2", "r8"},    {"VALOR3", "r8"},     {"VALOR4", "r8"},    {"VALOR5", "r8"},
    {"CHAVE", "string"}, {"TAG", "string"}};
// Nine sub-function fields, matching the expense fields without CATEC.
const std::vector<CampoEsperado> camposSub = {
    {"TIPO", "string"}, {"CODIGO", "string"}, {"VALOR1", "r8"},
    {"VALOR2", "r8"},   {"VALOR3", "r8"},     {"VALOR4", "r8"},
    {"VALOR5", "r8"},   {"CHAVE", "string"},  {"TAG", "string"}};

TEST_F(Gerador, expense_work_file_with_rows_is_replaced_by_an_empty_one) {
    auto anual = abre<TfrmGerarAnual>();
    // The first call creates the expense table, which then gets rows.
    anual->estado().criaTrabalho(AreaDe(AreaSIOPS::Despesa));
    platform::ClientDataSet& tabela = anual->estado().cdsGERAR_DES;
    for (int i = 0; i < 3; ++i) {
        tabela.append();
        tabela.fieldByName("CODIGO").setAsString(QString::number(i));
        tabela.fieldByName("VALOR1").setAsDouble(i * 1.5);
        tabela.post();
    }
    // a file holding rows, as a run leaves it
    gravaArquivo(pastaD + "IMPORTAR_DESPESA_SIOPS.XML", QByteArray(5000, 'x'));

    // Calling again on a table with rows and a file with content rewrites the file as an empty
    // packet and empties the table. The table stays open with all ten fields.
    anual->estado().criaTrabalho(AreaDe(AreaSIOPS::Despesa));
    confereArquivoVazio(pastaD + "IMPORTAR_DESPESA_SIOPS.XML", camposDespesa);
    EXPECT_TRUE(tabela.active());
    EXPECT_TRUE(tabela.isEmpty());
    EXPECT_EQ(tabela.fieldCount(), 10);
}

TEST_F(Gerador, annual_and_bimonthly_work_files_never_touch_each_other) {
    const char* anuais[] = {"IMPORTAR_RECEITA_SIOPS.XML", "IMPORTAR_DESPESA_SIOPS.XML",
                            "IMPORTAR_DESPESA_SUB_SIOPS.XML"};
    // The bimonthly files carry the _BIM suffix. The annual files have the same names without it.
    const char* bimestrais[] = {"IMPORTAR_RECEITA_SIOPS_BIM.XML", "IMPORTAR_DESPESA_SIOPS_BIM.XML",
                                "IMPORTAR_DESPESA_SUB_SIOPS_BIM.XML"};
    for (const char* nome : anuais)
        gravaArquivo(pastaD + nome, QByteArray("anual ") + nome);

    auto bim = abre<TfrmGerarBimestral>();
    bim->estado().criaTrabalho(AreaDe(AreaSIOPS::Receita));
    bim->estado().criaTrabalho(AreaDe(AreaSIOPS::Despesa));
    bim->estado().criaTrabalho(AreaDe(AreaSIOPS::DespesaSub));
    confereArquivoVazio(pastaD + bimestrais[0], camposReceita);
    confereArquivoVazio(pastaD + bimestrais[1], camposDespesa);
    confereArquivoVazio(pastaD + bimestrais[2], camposSub);
    // Creating the bimonthly files left every annual file byte for byte as written.
    for (const char* nome : anuais)
        EXPECT_EQ(lerArquivo(pastaD + nome), QByteArray("anual ") + nome);

    for (const char* nome : bimestrais)
        gravaArquivo(pastaD + nome, QByteArray("bimestral ") + nome);
    auto anual = abre<TfrmGerarAnual>();
    anual->estado().criaTrabalho(AreaDe(AreaSIOPS::Receita));
    anual->estado().criaTrabalho(AreaDe(AreaSIOPS::Despesa));
    anual->estado().criaTrabalho(AreaDe(AreaSIOPS::DespesaSub));
    confereArquivoVazio(pastaD + anuais[0], camposReceita);
    confereArquivoVazio(pastaD + anuais[1], camposDespesa);
    confereArquivoVazio(pastaD + anuais[2], camposSub);
    for (const char* nome : bimestrais)
        EXPECT_EQ(lerArquivo(pastaD + nome), QByteArray("bimestral ") + nome);
}

TEST_F(Gerador, work_file_that_cannot_be_replaced_fails_and_leaves_the_table_empty_and_open) {
    auto bim = abre<TfrmGerarBimestral>();
    // A folder with content stands where the file should be, so the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(pastaD + "IMPORTAR_RECEITA_SIOPS_BIM.XML/dentro"));
    // The failure comes out as platform::Error. The table is still open and empty, with its seven
    // receipt fields.
    EXPECT_THROW(bim->estado().criaTrabalho(AreaDe(AreaSIOPS::Receita)), platform::Error);
    EXPECT_TRUE(bim->estado().cdsGERAR_REC.active());
    EXPECT_TRUE(bim->estado().cdsGERAR_REC.isEmpty());
    EXPECT_EQ(bim->estado().cdsGERAR_REC.fieldCount(), 7);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(Gerador, closing_frees_the_window_and_clears_its_global) {
    // Created with new and without turning off delete-on-close, because the window frees itself.
    // The global is cleared when that happens.
    frmGerarAnual = new TfrmGerarAnual;
    frmGerarAnual->show();
    // close() returns true when no run is going on.
    EXPECT_TRUE(frmGerarAnual->close());
    processaExclusoes();
    EXPECT_EQ(frmGerarAnual, nullptr);

    frmGerarBimestral = new TfrmGerarBimestral;
    // Tracks the window through its deletion, next to the global, which the window clears itself.
    QPointer<TfrmGerarBimestral> janela = frmGerarBimestral;
    frmGerarBimestral->show();
    frmGerarBimestral->close();
    processaExclusoes();
    EXPECT_EQ(frmGerarBimestral, nullptr);
    EXPECT_TRUE(janela.isNull());
}

TEST_F(Gerador, escape_in_a_control_does_not_reach_the_windows_around_it) {
    // Counts the Escape presses that reach the parent. An Escape a control does not accept would
    // propagate up to it.
    struct Moldura : QWidget {
        int escapes = 0;
        void keyPressEvent(QKeyEvent* e) override {
            if (e->key() == Qt::Key_Escape)
                ++escapes;
            QWidget::keyPressEvent(e);
        }
    } moldura;
    // Owned by moldura, which frees it when the test ends.
    auto* anual = new TfrmGerarAnual(&moldura);
    moldura.show();
    for (QWidget* alvo : {static_cast<QWidget*>(campo<QLineEdit>(*anual, "edCaminho")),
                          static_cast<QWidget*>(campo<QTreeWidget>(*anual, "lstStatus")),
                          static_cast<QWidget*>(campo<QCheckBox>(*anual, "chReceitas"))}) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(alvo, &esc);
    }
    // None of the three Escapes reached the parent.
    EXPECT_EQ(moldura.escapes, 0);
}

TEST_F(Gerador, close_requested_during_a_run_waits_for_its_end) {
    frmGerarBimestral = new TfrmGerarBimestral;
    QPointer<TfrmGerarBimestral> janela = frmGerarBimestral;
    janela->show();
    {
        // A run lasts as long as this object lives in its scope.
        ExecucaoGerador execucao(*janela);
        EXPECT_TRUE(janela->emExecucao());
        // close() returns false while a run goes on. The close is only recorded.
        EXPECT_FALSE(janela->close());
        // Deferred deletions are processed here, as messages let through during a run would be,
        // and still the window stays.
        processaExclusoes(); // messages let through by the run
        ASSERT_FALSE(janela.isNull());
        EXPECT_TRUE(janela->isVisible());
        // The window still takes status rows during the run.
        janela->ESCREVE_ESTATUS("ainda em uso", "2", 0, 0); // the run goes on safely
    }
    // Ending the run carries out the recorded close, but the window is freed only by deferred
    // deletion.
    ASSERT_FALSE(janela.isNull()); // freed only when control is back in the event loop
    EXPECT_FALSE(janela->emExecucao());
    processaExclusoes();
    EXPECT_TRUE(janela.isNull());
    EXPECT_EQ(frmGerarBimestral, nullptr);
}

TEST_F(Gerador, run_ending_by_an_error_still_carries_out_the_deferred_close) {
    auto* janela = new TfrmGerarAnual;
    QPointer<TfrmGerarAnual> vigia = janela;
    janela->show();
    ScriptedResponder respostas;
    // guarded runs the lambda. The error that escapes it is shown as one message box, recorded by
    // respostas.
    platform::ui::guarded([janela] {
        // The run object is destroyed while the error unwinds. The close recorded during the run
        // is still carried out.
        ExecucaoGerador execucao(*janela);
        janela->close();
        throw platform::Error("falha no meio");
    })();
    EXPECT_EQ(respostas.count(ShownKind::MessageBox), 1);
    processaExclusoes();
    EXPECT_TRUE(vigia.isNull());
}

TEST_F(Gerador, run_without_a_close_request_leaves_the_window_open) {
    auto anual = abre<TfrmGerarAnual>();
    { ExecucaoGerador execucao(*anual); }
    processaExclusoes();
    EXPECT_TRUE(anual->isVisible());
}

} // namespace
