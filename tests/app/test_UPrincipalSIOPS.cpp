// The main window on the offscreen platform: caption, launch check, status bar, menu, Esc,
// "Sair", the painters and the image module.
#include "CampoJanela.h"
#include "FixtureDatabase.h"
#include "ProcessState.h"
#include "ScriptedResponder.h"
#include "TextoVisivel.h"
#include "app/Pintores.h"
#include "app/UImg.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "data/VersaoExe.h"
#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"
#include "platform/text/Regional.h"
#include "platform/ui/EventLoop.h"
#include "settings/Configuracao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Declared inside the Qt namespace so that gtest finds this printer next to QString, and a failed
// EXPECT_EQ on two QStrings shows both sides as readable text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;
using testsupport::campo;

// The bare caption the window shows when no program file is found; the caption tests append the "
// - Atualizado dia …" suffix to it.
const QString captionPrincipal =
    "Gerador de Arquivos - SIOPS - Sistema de Informações sobre Orçamentos Públicos e Saúde";

// Brazilian date and time formats while it lives; the ones before after.
class FormatosBrasileiros : public testsupport::ProcessStateGuard {
public:
    // The expected texts below, such as "10/03/2025 14:05:06", depend on these four settings; the
    // ProcessStateGuard base puts the previous ones back when the object goes out of scope.
    FormatosBrasileiros() {
        platform::Regional::setDateSeparator('/');
        platform::Regional::setShortDateFormat("dd/mm/yyyy");
        platform::Regional::setTimeSeparator(':');
        platform::Regional::setLongTimeFormat("hh:nn:ss");
    }
};

// Writes a two-byte file and then stamps it with the given modification time, so that the caption
// code finds a program file with a known date.
void criaArquivo(const QString& caminho, const QDateTime& modificado) {
    QFile f(caminho);
    // An ASSERT inside a void helper only returns from the helper; the calling test then goes on
    // and fails at its own comparison.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ");
    f.close();
    // The time is set after the writing is over, which would change it again.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.setFileTime(modificado, QFileDevice::FileModificationTime));
}

// ---- caption

struct CasoHora {
    // Also becomes the gtest case name through the naming lambda of the instantiation, so it must
    // stay a valid identifier.
    const char* nome;
    QTime hora;
    // The whole text DataHoraArquivo must return, with the date and time separators set by
    // FormatosBrasileiros.
    const char* esperado;
};

// Prints only the case name, so a failure message names the case instead of dumping the struct's
// bytes.
void PrintTo(const CasoHora& c, std::ostream* os) {
    *os << c.nome;
}

class DataHora : public ::testing::TestWithParam<CasoHora> {};

// The cases show that seconds are first brought down to an even count and the midnight check is
// made after that: 14:05:07 shows as 14:05:06, 00:00:01 becomes 00:00:00 and so shows the date
// alone, while 00:00:02 keeps its time.
TEST_P(DataHora, regional_date_then_time_unless_midnight) {
    FormatosBrasileiros formatos;
    const CasoHora& c = GetParam();
    EXPECT_EQ(DataHoraArquivo(QDateTime(QDate(2025, 3, 10), c.hora)), QString(c.esperado));
}

// Each case is named after its nome field, so the test list reads DataHora/Casos.afternoon and so
// on.
INSTANTIATE_TEST_SUITE_P(
    Casos, DataHora,
    ::testing::Values(CasoHora{"afternoon", QTime(14, 5, 6), "10/03/2025 14:05:06"},
                      CasoHora{"odd_second_rounds_down", QTime(14, 5, 7), "10/03/2025 14:05:06"},
                      CasoHora{"midnight", QTime(0, 0, 0), "10/03/2025"},
                      CasoHora{"one_second_after_midnight", QTime(0, 0, 1), "10/03/2025"},
                      CasoHora{"two_seconds_after_midnight", QTime(0, 0, 2),
                               "10/03/2025 00:00:02"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The temporary folder is empty, so no program file exists and the caption has no date or version
// suffix.
TEST(Caption, design_caption_without_the_program_file) {
    QTemporaryDir tmp;
    EXPECT_EQ(CaptionComArquivo(tmp.path() + "/"), captionPrincipal);
}

// The file is stamped 09:30:15, but the caption shows 09:30:14, because the odd second is rounded
// down as in the DataHora cases.
TEST(Caption, program_file_date_and_version) {
    FormatosBrasileiros formatos;
    QTemporaryDir tmp;
    criaArquivo(tmp.path() + "/SIOPS_KLEV8_2013.EXE",
                QDateTime(QDate(2013, 11, 4), QTime(9, 30, 15)));
    EXPECT_EQ(CaptionComArquivo(tmp.path() + "/"),
              captionPrincipal + " - Atualizado dia 04/11/2013 09:30:14   Versão : " + VersaoExe());
}

// The file name is in lower case here, so the lookup has to ignore case on a case-sensitive file
// system; a midnight time drops the time part.
TEST(Caption, program_file_written_at_midnight_shows_the_date_only) {
    FormatosBrasileiros formatos;
    QTemporaryDir tmp;
    criaArquivo(tmp.path() + "/siops_klev8_2013.exe", QDateTime(QDate(2013, 11, 4), QTime(0, 0)));
    EXPECT_EQ(CaptionComArquivo(tmp.path() + "/"),
              captionPrincipal + " - Atualizado dia 04/11/2013   Versão : " + VersaoExe());
}

// ---- the window with a data module on a fixture database

class JanelaPrincipal : public ::testing::Test {
protected:
    // Also the short date format the generators set, and the application title.
    FormatosBrasileiros formatos;
    // Owns both folders for the life of the fixture; they are deleted when the fixture is
    // destroyed.
    QTemporaryDir tmp;
    QString programa, dados;
    // Owns the data module; the global dm only borrows this pointer, so TearDown must clear dm
    // before it destroys the module.
    std::unique_ptr<Tdm> modulo;

    // Builds the program folder and the data folder with its ARQ2025 subfolder, points the code at
    // the program folder, and writes KLEV.INI with CRLF lines naming year 2025 and the data
    // folder, which is where the data module looks for ARQ2025/KLEV2025.FDB.
    void SetUp() override {
        programa = tmp.path() + "/prog/";
        dados = tmp.path() + "/dados/";
        QDir().mkpath(programa);
        QDir().mkpath(dados + "ARQ2025");
        DefinePastaPrograma(programa);
        QFile ini(programa + "KLEV.INI");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + dados.toUtf8() + "\r\n");
    }
    // The order matters: dm is cleared first so nothing reaches a freed module, and the terminate
    // request is reset so a test that ended the program does not leave terminateRequested() true
    // for the next test.
    void TearDown() override {
        dm = nullptr;
        modulo.reset();
        DefinePastaPrograma(QString());
        platform::ui::resetTerminateRequest();
    }
    // With vazio set, the database has the tables but no rows, under the same file name the INI
    // leads to. Otherwise it is the 2025 product fixture. DataModuleCreate runs only after dm is
    // set, so code it calls that reads dm sees the new module.
    void criaModulo(bool vazio = false) {
        if (vazio)
            testsupport::createEmptyProductDatabase(dados + "ARQ2025", "KLEV2025.FDB");
        else
            testsupport::createProductDatabase(dados + "ARQ2025", 2025);
        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        dm->DataModuleCreate();
    }
};

// The first argument is the launch token ("xq", which the refused-launch cases show must match
// exactly) and the second is the user shown in Panel3. The year and municipality come from the
// fixture's client record, and the client query is closed again once they are read.
TEST_F(JanelaPrincipal, status_bar_from_the_client_record_version_and_user) {
    criaModulo();
    ScriptedResponder respostas;
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    EXPECT_EQ(janela.windowTitle(), captionPrincipal);
    // The 2025 and the municipality name are the MEXER and CLNT1 values of the fixture's CADCLI
    // row.
    EXPECT_EQ(campo<QLabel>(janela, "Panel0")->text(), "2025");
    EXPECT_EQ(campo<QLabel>(janela, "Panel1")->text(),
              "Prefeitura Municipal de São João da Várzea");
    EXPECT_EQ(campo<QLabel>(janela, "Panel2")->text(), "Versão : " + VersaoExe());
    EXPECT_EQ(campo<QLabel>(janela, "Panel3")->text(), "Usuário: ana");
    EXPECT_EQ(campo<QToolButton>(janela, "spGeraAnual")->text(), "SIOPS 6º Bimestre");
    EXPECT_EQ(campo<QToolButton>(janela, "spGeraBim")->text(), "SIOPS Bimestral");
    EXPECT_FALSE(dm->qrCliente.active());
    EXPECT_TRUE(respostas.shown().empty());
    EXPECT_FALSE(platform::ui::terminateRequested());

    // Filled once: showing the window again changes nothing.
    janela.hide();
    janela.show();
    EXPECT_FALSE(dm->qrCliente.active());
}

// The program file is looked up in the folder given to DefinePastaPrograma in SetUp. A midnight
// stamp gives the date alone.
TEST_F(JanelaPrincipal, caption_shows_the_program_file_in_the_program_folder) {
    criaModulo();
    criaArquivo(programa + "SIOPS_KLEV8_2013.EXE", QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    EXPECT_EQ(janela.windowTitle(),
              captionPrincipal + " - Atualizado dia 29/02/2024   Versão : " + VersaoExe());
}

// The empty database has no client row, so Panel0 and Panel1 stay blank. Only the token is passed,
// so the user part of Panel3 is empty.
TEST_F(JanelaPrincipal, empty_client_table_leaves_year_and_municipality_empty) {
    criaModulo(true);
    TfrmPrincipalSIOPS2013 janela({"xq"});
    janela.show();
    EXPECT_EQ(campo<QLabel>(janela, "Panel0")->text(), "");
    EXPECT_EQ(campo<QLabel>(janela, "Panel1")->text(), "");
    EXPECT_EQ(campo<QLabel>(janela, "Panel3")->text(), "Usuário: ");
}

// One refused launch: the arguments given to the window, and the Panel3 text expected from them.
struct CasoToken {
    const char* nome;
    QStringList argumentos;
    const char* painelUsuario;
};

// Prints only the name, as for CasoHora.
void PrintTo(const CasoToken& c, std::ostream* os) {
    *os << c.nome;
}

class LancamentoRecusado : public JanelaPrincipal,
                           public ::testing::WithParamInterface<CasoToken> {};

// A wrong token shows one error box but does not stop the show handler, which still fills every
// panel. The end is only requested. The local loop proves that the request quits a running loop.
// If it does not, the 20-second timer clears terminou and quits the loop, so the test fails
// instead of hanging.
TEST_P(LancamentoRecusado, shows_the_box_fills_the_bar_and_ends_when_the_loop_turns) {
    criaModulo();
    ScriptedResponder respostas;
    TfrmPrincipalSIOPS2013 janela(GetParam().argumentos);
    janela.show();

    ASSERT_EQ(respostas.shown().size(), 1u);
    const auto& box = respostas.shown()[0];
    EXPECT_EQ(box.kind, ShownKind::MessageBox);
    EXPECT_EQ(box.text, "Este programa só pode ser executado pelo Módulo Principal !");
    EXPECT_EQ(box.caption, "Atenção");
    EXPECT_EQ(box.icon, platform::ui::Icon::Error);
    EXPECT_EQ(box.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    // The handler ran on to its end.
    EXPECT_EQ(campo<QLabel>(janela, "Panel2")->text(), "Versão : " + VersaoExe());
    EXPECT_EQ(campo<QLabel>(janela, "Panel3")->text(), QString(GetParam().painelUsuario));
    EXPECT_EQ(campo<QLabel>(janela, "Panel0")->text(), "2025");
    EXPECT_TRUE(janela.isVisible());

    // The end takes effect when the event loop turns.
    ASSERT_TRUE(platform::ui::terminateRequested());
    QEventLoop laco;
    bool terminou = true;
    QTimer::singleShot(20000, &laco, [&] {
        terminou = false;
        laco.quit();
    });
    laco.exec();
    EXPECT_TRUE(terminou);
}

// These cases show that the token is compared case-sensitively and without trimming: "XQ", " xq"
// and "xq " are all refused. With no arguments at all, the user part is empty too.
INSTANTIATE_TEST_SUITE_P(Tokens, LancamentoRecusado,
                         ::testing::Values(CasoToken{"no_arguments", {}, "Usuário: "},
                                           CasoToken{"capitals", {"XQ", "ana"}, "Usuário: ana"},
                                           CasoToken{
                                               "blank_before", {" xq", "ana"}, "Usuário: ana"},
                                           CasoToken{"blank_after", {"xq ", "ana"}, "Usuário: ana"},
                                           CasoToken{"other_word", {"abc", "ana"}, "Usuário: ana"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The module's query and connection are closed, and the database file is renamed so that the
// window's attempt to reconnect cannot find it. The expected result is two boxes, the window's own
// box and the driver's, with only the second asking to end. The window stays up, and the user
// still comes from the arguments.
TEST_F(JanelaPrincipal, failed_reconnection_leaves_year_and_municipality_empty) {
    criaModulo();
    dm->qrCliente.close();
    dm->Conexao.disconnect();
    QFile::rename(dados + "ARQ2025/KLEV2025.FDB", dados + "ARQ2025/outro.fdb");
    ScriptedResponder respostas;
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    EXPECT_EQ(campo<QLabel>(janela, "Panel0")->text(), "");
    EXPECT_EQ(campo<QLabel>(janela, "Panel1")->text(), "");
    EXPECT_EQ(campo<QLabel>(janela, "Panel3")->text(), "Usuário: ana");
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[0].caption, "Erro na Base de Dados");
    EXPECT_FALSE(respostas.shown()[0].endRequested);
    // The driver's error, through the default error handler, waits for no one.
    EXPECT_EQ(respostas.shown()[1].icon, platform::ui::Icon::Error);
    EXPECT_TRUE(respostas.shown()[1].endRequested);
    EXPECT_TRUE(janela.isVisible());
}

// Only the relationship menu is visible on the menu bar. The parameters menu still exists with its
// item, but it is hidden.
TEST_F(JanelaPrincipal, menu_holds_the_relationship_entries_and_hides_parameters) {
    criaModulo();
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    QStringList visiveis;
    for (QAction* a : campo<QMenuBar>(janela, "MainMenu1")->actions())
        if (a->isVisible())
            visiveis << a->text();
    EXPECT_EQ(visiveis, QStringList{"Relacionamento das Tabelas"});
    EXPECT_FALSE(campo<QMenu>(janela, "Parmetros1")->menuAction()->isVisible());
    EXPECT_EQ(campo<QMenu>(janela, "Parmetros1")->title(), "Parâmetros");
    EXPECT_EQ(campo<QAction>(janela, "SelecioneosVinculosqueDesejaUtilizar1")->text(),
              "Selecione os Vinculos que Deseja Utilizar");

    // Separators are recorded as "-" so that the expected list also pins where the separator sits
    // between the entries.
    QStringList itens;
    for (QAction* a : campo<QMenu>(janela, "RelacionamentodasTabelas1")->actions())
        itens << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(itens, (QStringList{"Relacionamento da Receita Adm Direta",
                                  "Relacionamento da Receita de Dedução Adm Direta", "-",
                                  "Relacionamento da Despesa Adm Direta"}));
}

// Checks object names, the tag 99 mark and the geometry. The painter tests below show that tag 99
// keeps a widget out of focus colouring and restyling.
TEST_F(JanelaPrincipal, layout_names_and_tags) {
    criaModulo();
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    EXPECT_EQ(campo<QToolButton>(janela, "SpeedButton1")->text(), "Sair");
    for (QWidget* w : {static_cast<QWidget*>(campo<QToolButton>(janela, "SpeedButton1")),
                       static_cast<QWidget*>(campo<QToolButton>(janela, "spGeraBim")),
                       static_cast<QWidget*>(campo<QToolButton>(janela, "spGeraAnual")),
                       static_cast<QWidget*>(campo<QMenuBar>(janela, "MainMenu1"))})
        EXPECT_TRUE(TemTag99(w)) << w->objectName().toStdString();
    EXPECT_EQ(campo<QToolButton>(janela, "spGeraBim")->toolTip(), "Impressão dos Anexos");
    EXPECT_EQ(campo<QToolButton>(janela, "spGeraAnual")->toolTip(), "Impressão dos Anexos");
    auto* barra = janela.findChild<QWidget*>("RzGroupBar1");
    auto* topo = janela.findChild<QWidget*>("pnlTopo");
    auto* area = janela.findChild<QWidget*>("mdiArea");
    auto* tituloBim = janela.findChild<QLabel*>("grpBimestralTitulo");
    auto* tituloAnual = janela.findChild<QLabel*>("grpAnualTitulo");
    for (QWidget* w :
         {barra, topo, area, static_cast<QWidget*>(tituloBim), static_cast<QWidget*>(tituloAnual)})
        ASSERT_NE(w, nullptr);
    EXPECT_EQ(tituloBim->text(), "BIMESTRAL");
    EXPECT_EQ(tituloAnual->text(), "ANUAL");

    // The black band across the top, the bar on the left below it, the work area at its right,
    // the status bar across the bottom.
    using testsupport::acima;
    using testsupport::naJanela;
    EXPECT_EQ(naJanela(*topo).width(), janela.width());
    EXPECT_TRUE(acima(*topo, *barra));
    EXPECT_TRUE(acima(*topo, *area));
    EXPECT_TRUE(testsupport::aEsquerda(*barra, *area));
    EXPECT_TRUE(acima(*barra, *campo<QStatusBar>(janela, "StatusBar1")));
    EXPECT_TRUE(acima(*area, *campo<QStatusBar>(janela, "StatusBar1")));
    EXPECT_EQ(naJanela(*campo<QStatusBar>(janela, "StatusBar1")).bottom(), janela.height() - 1);
    EXPECT_EQ(naJanela(*campo<QStatusBar>(janela, "StatusBar1")).width(), janela.width());
    // "Sair" at the band's right end.
    EXPECT_TRUE(testsupport::dentroDe(*campo<QToolButton>(janela, "SpeedButton1"), *topo));
    // The right edge of the button's parent is compared, not the button's own edge, so the
    // container holding "Sair" is what must reach the end of the band.
    EXPECT_EQ(naJanela(*campo<QToolButton>(janela, "SpeedButton1")->parentWidget()).right(),
              naJanela(*topo).right());
    // In the bar: the bimonthly group, then the annual one, each button under its caption and
    // showing its picture above its whole caption.
    EXPECT_TRUE(acima(*tituloBim, *campo<QToolButton>(janela, "spGeraBim")));
    EXPECT_TRUE(acima(*campo<QToolButton>(janela, "spGeraBim"), *tituloAnual));
    EXPECT_TRUE(acima(*tituloAnual, *campo<QToolButton>(janela, "spGeraAnual")));
    for (QToolButton* b :
         {campo<QToolButton>(janela, "SpeedButton1"), campo<QToolButton>(janela, "spGeraBim"),
          campo<QToolButton>(janela, "spGeraAnual")}) {
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_TRUE(testsupport::textoCabe(*b));
    }
    for (QWidget* w : {static_cast<QWidget*>(tituloBim),
                       static_cast<QWidget*>(campo<QToolButton>(janela, "spGeraBim")),
                       static_cast<QWidget*>(tituloAnual),
                       static_cast<QWidget*>(campo<QToolButton>(janela, "spGeraAnual"))})
        EXPECT_TRUE(testsupport::dentroDe(*w, *barra));
    EXPECT_TRUE(testsupport::textoCabe(*tituloBim));
    EXPECT_TRUE(testsupport::textoCabe(*tituloAnual));
}

// ---- Esc, "Sair" and the child window

void tecla(QWidget* alvo, int codigo) {
    QKeyEvent press(QEvent::KeyPress, codigo, Qt::NoModifier,
                    codigo == Qt::Key_Escape ? QString(QChar(27)) : QString());
    QApplication::sendEvent(alvo, &press);
}

// Esc goes first to the line edit of the annual generator while it has focus, and must not close
// the main window. Only an Esc received with the main window focused hides it and requests the
// end.
TEST_F(JanelaPrincipal, esc_closes_only_when_the_main_window_has_the_focus) {
    criaModulo();
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    campo<QToolButton>(janela, "spGeraAnual")->click();
    ASSERT_NE(frmGerarAnual, nullptr);
    auto* edicao = frmGerarAnual->findChild<QLineEdit*>("edEmpresa");
    ASSERT_NE(edicao, nullptr);
    edicao->setFocus();
    ASSERT_EQ(janela.focusWidget(), edicao);
    tecla(edicao, Qt::Key_Escape);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(platform::ui::terminateRequested());

    // Other characters typed in the main window do nothing.
    edicao->clearFocus();
    janela.setFocus();
    tecla(&janela, Qt::Key_A);
    EXPECT_TRUE(janela.isVisible());

    tecla(&janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(platform::ui::terminateRequested());
}

// Only one generator lives in the MDI area at a time, maximized. Switching generators frees the
// old one through deleteLater, so posted deferred deletes must be run before its QPointer reads
// null. The first "Sair" closes the open generator at once. Only a second "Sair", with nothing
// open, requests the end.
TEST_F(JanelaPrincipal, one_generator_at_a_time_and_sair_closes_it_before_ending) {
    criaModulo();
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    campo<QToolButton>(janela, "spGeraAnual")->click();
    QPointer<QWidget> anual = frmGerarAnual;
    ASSERT_FALSE(anual.isNull());
    EXPECT_TRUE(campo<QMdiArea>(janela, "mdiArea")->currentSubWindow()->isMaximized());

    // The other generator's button closes and frees the open one.
    campo<QToolButton>(janela, "spGeraBim")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(anual.isNull());
    QPointer<QWidget> bimestral = frmGerarBimestral;
    ASSERT_FALSE(bimestral.isNull());
    EXPECT_EQ(campo<QMdiArea>(janela, "mdiArea")->subWindowList().size(), 1);
    EXPECT_TRUE(campo<QMdiArea>(janela, "mdiArea")->currentSubWindow()->isMaximized());

    campo<QToolButton>(janela, "SpeedButton1")->click();
    EXPECT_TRUE(bimestral.isNull()); // freed at once
    EXPECT_TRUE(campo<QMdiArea>(janela, "mdiArea")->subWindowList().isEmpty());
    EXPECT_FALSE(platform::ui::terminateRequested());
    EXPECT_TRUE(janela.isVisible());

    campo<QToolButton>(janela, "SpeedButton1")->click();
    EXPECT_TRUE(platform::ui::terminateRequested());
}

// While a generator runs, the relationship entries show greyed (the editor would disconnect the
// database under the run); they are enabled again at the run's end, also when it closes the
// window it deferred.
TEST_F(JanelaPrincipal, relationship_entries_are_disabled_for_the_length_of_a_run) {
    // The three entries are the relationship editor's, and they are looked up by object name.
    criaModulo();
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    const QList<QAction*> entradas{
        campo<QAction>(janela, "Relacionamentoda1"),
        campo<QAction>(janela, "RelacionamentodaReceitadeDeduoAdmDireta1"),
        campo<QAction>(janela, "RelacionamentodaDespesaAdmDireta1")};
    // Returns the enabled state of the three entries in order, so a single comparison with todas
    // or nenhuma checks them all.
    auto habilitadas = [&] {
        QList<bool> estados;
        for (QAction* entrada : entradas)
            estados << entrada->isEnabled();
        return estados;
    };
    const QList<bool> todas(3, true), nenhuma(3, false);
    for (QToolButton* botao :
         {campo<QToolButton>(janela, "spGeraAnual"), campo<QToolButton>(janela, "spGeraBim")}) {
        SCOPED_TRACE(botao->objectName().toStdString());
        botao->click();
        // The generator is chosen from the button just clicked. The cast gives both branches of
        // the conditional the common base type TfrmGerador.
        TfrmGerador* gerador = botao == campo<QToolButton>(janela, "spGeraAnual")
                                   ? static_cast<TfrmGerador*>(frmGerarAnual)
                                   : frmGerarBimestral;
        ASSERT_NE(gerador, nullptr);
        EXPECT_EQ(habilitadas(), todas);
        {
            // ExecucaoGerador disables the entries for its lifetime. The inner guard shows that
            // runs nest: ending the inner one leaves the entries disabled until the outer one
            // ends.
            ExecucaoGerador execucao(*gerador);
            EXPECT_EQ(habilitadas(), nenhuma);
            { ExecucaoGerador interna(*gerador); }
            EXPECT_EQ(habilitadas(), nenhuma);
        }
        EXPECT_EQ(habilitadas(), todas);
    }
    // "Sair" during a run: the window closes at the run's end, and the entries come back.
    {
        // "Sair" clicked inside the run cannot free the window while the run is still using it.
        // The close happens when the guard is destroyed, and the deferred delete then clears the
        // global frmGerarBimestral.
        ExecucaoGerador execucao(*frmGerarBimestral);
        campo<QToolButton>(janela, "SpeedButton1")->click();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmGerarBimestral, nullptr);
    EXPECT_EQ(habilitadas(), todas);
}

// The darkest pixel of an entry's text, as the open menu draws it: right of the icon band, where
// the background is white.
int tomMaisEscuro(QMenu& menu, QAction* entrada) {
    menu.adjustSize();
    const QImage imagem = menu.grab().toImage();
    const QRect texto = menu.actionGeometry(entrada).adjusted(28, 1, -1, -1);
    int tom = 255;
    for (int y = texto.top(); y <= texto.bottom(); ++y)
        for (int x = texto.left(); x <= texto.right(); ++x)
            tom = std::min(tom, qGray(imagem.pixel(x, y)));
    return tom;
}

// The thresholds are bands, not exact colours: below 64 counts as black text, and between 96 and
// 192 as a grey that is still readable. The entry is enabled again afterwards so the fixture's
// window is left as it was.
TEST_F(JanelaPrincipal, a_disabled_relationship_entry_is_drawn_grey) {
    criaModulo();
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    auto* menu = campo<QMenu>(janela, "RelacionamentodasTabelas1");
    auto* entrada = campo<QAction>(janela, "Relacionamentoda1");
    const int habilitada = tomMaisEscuro(*menu, entrada);
    entrada->setEnabled(false);
    const int desabilitada = tomMaisEscuro(*menu, entrada);
    entrada->setEnabled(true);
    EXPECT_LT(habilitada, 64);    // black text
    EXPECT_GT(desabilitada, 96);  // grey text,
    EXPECT_LT(desabilitada, 192); // still readable
}

// ---- painters

TEST(PintorFoco, colours_edit_boxes_but_not_tag_99_or_trees) {
    // FocoMudou(previous, next) gives the previous widget back its own base colour and paints the
    // next one with CorFoco, unless that widget has tag 99 or is a tree.
    PintorFoco pintor;
    QWidget janela;
    auto* edicao = new QLineEdit(&janela);
    auto* outra = new QLineEdit(&janela);
    auto* marcada = new QLineEdit(&janela);
    marcada->setProperty("tag", 99);
    auto* arvore = new QTreeWidget(&janela);
    const QColor original = edicao->palette().color(QPalette::Base);

    const QColor foco = PintorFoco::CorFoco;
    ASSERT_NE(foco, original); // the focused box stands out
    // Its text stays readable on the focus colour.
    EXPECT_GT(qAbs(qGray(foco.rgb()) - qGray(edicao->palette().color(QPalette::Text).rgb())), 100);

    // Focus arrives from nowhere: a null previous widget is accepted, and only the new box
    // changes.
    pintor.FocoMudou(nullptr, edicao);
    EXPECT_EQ(edicao->palette().color(QPalette::Base), foco);
    pintor.FocoMudou(edicao, outra);
    EXPECT_EQ(edicao->palette().color(QPalette::Base), original);
    EXPECT_EQ(outra->palette().color(QPalette::Base), foco);
    // Moving to a tag 99 box still restores the one that is left, but the new box keeps its
    // original colour.
    pintor.FocoMudou(outra, marcada);
    EXPECT_EQ(outra->palette().color(QPalette::Base), original);
    EXPECT_EQ(marcada->palette().color(QPalette::Base), original);
    pintor.FocoMudou(marcada, arvore);
    EXPECT_NE(arvore->palette().color(QPalette::Base), foco);
}

TEST(PintorEstilo, restyles_later_windows_but_not_tag_99) {
    // While the painter exists, widgets in windows shown afterwards get the
    // PintorEstilo::Propriedade property, except those with tag 99.
    PintorEstilo pintor;
    QWidget janela;
    auto* edicao = new QLineEdit(&janela);
    auto* marcada = new QLineEdit(&janela);
    marcada->setProperty("tag", 99);
    janela.show();
    EXPECT_TRUE(edicao->property(PintorEstilo::Propriedade).toBool());
    EXPECT_FALSE(marcada->property(PintorEstilo::Propriedade).toBool());
}

// The flat frame's rule reaches widgets polished before the painter came and widgets polished
// after it alike.
TEST(PintorEstilo, flat_frame_on_widgets_polished_before_and_after) {
    // The frame's colour at the middle of the left edge.
    auto moldura = [](QWidget* w) {
        // Reads the pixel in the middle of the widget's left edge, which lies on the frame.
        const QImage imagem = w->grab().toImage();
        return imagem.pixelColor(0, imagem.height() / 2);
    };
    // The frame colour the painter's rule draws, as an RGB triple.
    const QColor plana(127, 157, 185);
    QWidget antes;
    auto* polida = new QLineEdit(&antes);
    antes.show();
    // Confirms that the default frame differs from the flat colour, so the later equal comparison
    // really shows the rule reached this widget.
    ASSERT_NE(moldura(polida), plana);
    PintorEstilo pintor;
    QWidget depois;
    auto* nova = new QLineEdit(&depois);
    auto* marcada = new QLineEdit(&depois);
    marcada->setProperty("tag", 99);
    depois.show();
    // polida was polished before the painter existed and is grabbed again here, so the rule has to
    // reach widgets that were already polished.
    EXPECT_EQ(moldura(polida), plana);
    EXPECT_EQ(moldura(nova), plana);
    EXPECT_NE(moldura(marcada), plana);
}

// ---- image module

TEST(TDMImg, ten_lists_of_the_sizes_and_counts_windows_rely_on) {
    // Each row gives a list, the width and height of its pictures, and how many it holds.
    // ImgCadastro26x26 and ImgGeral26x26 hold 24-pixel pictures despite their names.
    TDMImg imagens;
    struct {
        const char* nome;
        const ListaImagens& lista;
        int lado;
        int quantidade;
    } const esperado[] = {
        {"Img16x16", imagens.Img16x16, 16, 54},
        {"ImgImpressao", imagens.ImgImpressao, 24, 6},
        {"ImgCadastro32x32", imagens.ImgCadastro32x32, 32, 39},
        {"Img24x24", imagens.Img24x24, 24, 17},
        {"ImgCadastro26x26", imagens.ImgCadastro26x26, 24, 19},
        {"ImgGeral32x32", imagens.ImgGeral32x32, 32, 99},
        {"ImgGeral26x26", imagens.ImgGeral26x26, 24, 136},
        {"ImgGeral48x48", imagens.ImgGeral48x48, 48, 2},
        {"imgTCE", imagens.imgTCE, 32, 3},
        {"ImgPopMenu", imagens.ImgPopMenu, 16, 2},
    };
    // Checks the first and last pictures of each list, and that one past the end and -1 give null
    // pictures and icons instead of failing.
    for (const auto& e : esperado) {
        EXPECT_EQ(e.lista.imagem(0).size(), QSize(e.lado, e.lado)) << e.nome;
        EXPECT_EQ(e.lista.imagem(e.quantidade - 1).size(), QSize(e.lado, e.lado)) << e.nome;
        EXPECT_FALSE(e.lista.icone(e.quantidade - 1).isNull()) << e.nome;
        EXPECT_TRUE(e.lista.imagem(e.quantidade).isNull()) << e.nome;
        EXPECT_TRUE(e.lista.imagem(-1).isNull()) << e.nome;
        EXPECT_TRUE(e.lista.icone(e.quantidade).isNull()) << e.nome;
    }
    // The positions other windows name carry pictures of their own, not the neutral one that
    // a position without a picture shows.
    const QImage neutra = imagens.ImgGeral26x26.imagem(1).toImage();
    for (const QPixmap& propria : {imagens.ImgCadastro26x26.imagem(Imagem::Confirmar),
                                   imagens.ImgCadastro26x26.imagem(Imagem::Cancelar),
                                   imagens.ImgGeral26x26.imagem(Imagem::Voltar),
                                   imagens.ImgGeral26x26.imagem(Imagem::Pesquisa)})
        EXPECT_NE(propria.toImage(), neutra);
    EXPECT_NE(imagens.ImgCadastro26x26.imagem(Imagem::Confirmar).toImage(),
              imagens.ImgCadastro26x26.imagem(Imagem::Cancelar).toImage());
    const QImage ok = imagens.ImgCadastro26x26.imagem(Imagem::Confirmar).toImage();
    // The corner is transparent and the middle of the 24-pixel picture is drawn, so the picture is
    // not a filled square.
    EXPECT_EQ(ok.pixelColor(0, 0).alpha(), 0);   // transparent corner
    EXPECT_GT(ok.pixelColor(12, 12).alpha(), 0); // drawn centre
}

} // namespace

namespace {
// ---- status bar text

// Where the ink of a text lies, in rows of a panel, when the panel centres it.
struct Tinta {
    // Rows are counted in the panel's own coordinates, topo being the highest row with ink and
    // fundo the lowest.
    int topo, fundo;
};
// Works out the baseline the way a vertically centred label places it, then moves by the tight
// bounding box, whose top is negative above the baseline. Example: contents top 2, height 18, font
// height 14, ascent 11 give a baseline of 2 + 2 + 11 = 15, and a box top of -13 puts topo at row
// 2.
Tinta tinta(const QLabel& painel, const QString& texto) {
    const QFontMetrics medidas(painel.font());
    const QRect area = painel.contentsRect();
    const QRect t = medidas.tightBoundingRect(texto);
    const int base = area.top() + (area.height() - medidas.height()) / 2 + medidas.ascent();
    return {base + t.top(), base + t.bottom()};
}

// Accented capitals reach above the capitals' height; the bar keeps its height and each
// panel's font fits what the panel leaves for text, so "Í", "Ã" and "É" show whole.
TEST(BarraStatus, accented_capitals_fit_the_panels) {
    // Accented capitals reach above and gjpqy reach below, so one text tests both edges.
    const QString texto = "MUNICÍPIO DE SÃO TOMÉ ÂÊÔ Çgjpqy";
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    const int altura = campo<QStatusBar>(janela, "StatusBar1")->height();
    // The panels are Panel0 to Panel3, found inside the status bar.
    for (int i = 0; i < 4; ++i) {
        auto* painel =
            campo<QStatusBar>(janela, "StatusBar1")->findChild<QLabel*>(QString("Panel%1").arg(i));
        ASSERT_NE(painel, nullptr);
        painel->setText(texto);
        const QRect area = painel->contentsRect();
        const Tinta t = tinta(*painel, texto);
        EXPECT_GE(t.topo, area.top()) << i;
        EXPECT_LE(t.fundo, area.bottom()) << i;
        EXPECT_GE(QFontInfo(painel->font()).pixelSize(), 8) << i; // still readable
        // Plain text keeps a label from reading the municipality name as rich text.
        EXPECT_EQ(painel->textFormat(), Qt::PlainText);
    }
    // The bar's height is read before the texts are set and compared after the layout has taken
    // them in, so fitting the text must not grow the bar.
    QApplication::processEvents(); // the layout takes in the texts
    EXPECT_EQ(campo<QStatusBar>(janela, "StatusBar1")->height(), altura);
}

// Rendered: the panel shows as much ink of "ÍÃÉ" as the same text drawn with room to spare,
// so no accent is cut off.
int tintaDesenhada(const std::function<void(QPainter&)>& desenha, QSize tamanho) {
    QImage vazia(tamanho, QImage::Format_ARGB32), cheia(tamanho, QImage::Format_ARGB32);
    vazia.fill(Qt::white);
    cheia.fill(Qt::white);
    {
        QPainter p(&cheia);
        desenha(p);
    }
    int n = 0;
    for (int y = 0; y < tamanho.height(); ++y)
        for (int x = 0; x < tamanho.width(); ++x)
            n += vazia.pixel(x, y) != cheia.pixel(x, y);
    return n;
}

// The panel-sized image clips the drawing as the panel would. The 60-pixel-tall image of the same
// width leaves room for the whole text, so equal counts mean no accent or descender lost pixels.
TEST(BarraStatus, rendered_accents_are_whole) {
    const QString texto = "ÍÃÉ";
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    janela.show();
    auto* painel = campo<QStatusBar>(janela, "StatusBar1")->findChild<QLabel*>("Panel1");
    ASSERT_NE(painel, nullptr);
    painel->setText(texto);
    const QRect area = painel->contentsRect();
    const int noPainel = tintaDesenhada(
        [&](QPainter& p) {
            p.setFont(painel->font());
            p.setPen(Qt::black);
            p.drawText(area, Qt::AlignCenter, texto);
        },
        painel->size());
    const int livre = tintaDesenhada(
        [&](QPainter& p) {
            p.setFont(painel->font());
            p.setPen(Qt::black);
            p.drawText(QRect(0, 0, area.width(), 60), Qt::AlignCenter, texto);
        },
        QSize(area.width(), 60));
    EXPECT_GT(livre, 0);
    EXPECT_EQ(noPainel, livre);
}

// The fit itself, on a font larger than any panel.
TEST(BarraStatus, font_shrinks_only_as_far_as_needed) {
    // For each panel height, FontePainel must return a smaller font than 40 pixels, and one pixel
    // more must already overflow the top or bottom, so the fit is the largest that fits. The test
    // string holds accents, descenders and "|". A 9-pixel font for a 40-pixel panel is left at 9,
    // not enlarged.
    QFont grande;
    grande.setPixelSize(40);
    for (int altura : {12, 15, 20}) {
        const QFont f = FontePainel(grande, altura);
        EXPECT_LT(f.pixelSize(), 40);
        QFont maior = f;
        maior.setPixelSize(f.pixelSize() + 1);
        const QFontMetrics m(maior);
        const QRect t = m.tightBoundingRect("ÍÃÉÂÊÔÇÚÀÕÁgjpqy|");
        const int base = (altura - m.height()) / 2 + m.ascent();
        EXPECT_TRUE(base + t.top() < 0 || base + t.bottom() > altura - 1) << altura;
    }
    QFont pequena;
    pequena.setPixelSize(9);
    EXPECT_EQ(FontePainel(pequena, 40).pixelSize(), 9); // never larger than its own
}

// ---- the bimester box under the painters

// Both faces of the box, the closed one (its editor) and the open list, are Courier New bold,
// also under the window-style painter, which leaves the box's editor to the box.
TEST(CaixaBimestre, closed_and_open_faces_are_courier_new_bold) {
    // The box is checked both as the closed face (its line edit) and as the open list.
    testsupport::ProcessStateGuard estado; // the generator sets the short date format for good
    PintorEstilo pintor;
    // Shown while the painter exists, so the painter has had the chance to restyle the window.
    TfrmGerarBimestral janela;
    janela.show();
    auto* caixa = janela.findChild<QComboBox*>(QStringLiteral("cboReferencia"));
    ASSERT_NE(caixa, nullptr);
    for (QWidget* face :
         {static_cast<QWidget*>(caixa->lineEdit()), static_cast<QWidget*>(caixa->view())}) {
        EXPECT_EQ(face->font().family(), "Courier New") << face->metaObject()->className();
        EXPECT_TRUE(face->font().bold()) << face->metaObject()->className();
        // QFontInfo reports the font actually resolved, so this fails if no bold face is available
        // even though the requested font says bold.
        EXPECT_TRUE(QFontInfo(face->font()).bold());
    }
    // The painter skips the box's editor but still marks an ordinary edit box of the same window.
    EXPECT_FALSE(caixa->lineEdit()->property(PintorEstilo::Propriedade).toBool());
    EXPECT_TRUE(
        janela.findChild<QLineEdit*>("edIBGE")->property(PintorEstilo::Propriedade).toBool());
}
} // namespace
