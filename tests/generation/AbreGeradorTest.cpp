// The main window's hosting of the generators: one maximized child at a time, "Sair" closing
// the child first, Esc in a child's control, and a child in a run deferring its close.
#include "generation/AbreGerador.h"
#include "CampoJanela.h"

#include "ProcessState.h"
#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"

#include "settings/Configuracao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::campo;

namespace {

// Runs the deleteLater requests before ordinary events. A closed child and its frame are only
// freed by deferred deletion, so the QPointer checks turn null only after this call.
void processaExclusoes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Stands in for the main window: Esc typed while it has the focus closes it.
class Principal : public QMainWindow {
public:
    // The MDI area is the central widget, so every generator under test is framed by it. The
    // resize gives a maximized child a real area to fill.
    Principal() {
        area = new QMdiArea(this);
        setCentralWidget(area);
        resize(1000, 700);
    }
    QMdiArea* area;

protected:
    // Only Esc closes the main window. An Esc that a generator's control leaves unhandled passes
    // up through the frame and the area to this window, and the main window would then close.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape)
            close();
    }
};

// Each test gets a fresh shown main window and a temporary program folder. Members are destroyed
// in reverse order, so estado restores the process state last, after principal and dir are gone.
class AbreGerador : public ::testing::Test {
protected:
    testsupport::ProcessStateGuard estado; // the generators set the short date format for good
    QTemporaryDir dir;
    Principal principal;

    // The folder is set with its trailing separator before anything opens, so whatever the
    // generators look up under the program folder resolves inside the temporary one.
    void SetUp() override {
        DefinePastaPrograma(dir.path() + "/");
        principal.show();
    }
    // Children are closed and their deletions flushed while the main window still exists. The
    // program folder is then cleared so the next test does not inherit this one's.
    void TearDown() override {
        FechaTodosFilhos(*principal.area);
        processaExclusoes();
        DefinePastaPrograma(QString());
    }
};

// AbreGeradorAnual returns the window it also stores in the global frmGerarAnual. The test checks
// both, plus the frameless maximized frame, and that updates on the main window are left enabled.
TEST_F(AbreGerador, opens_the_generator_as_a_maximized_child_without_caption_buttons) {
    TfrmGerarAnual* anual = AbreGeradorAnual(*principal.area, principal);
    ASSERT_NE(anual, nullptr);
    EXPECT_EQ(frmGerarAnual, anual);
    ASSERT_EQ(principal.area->subWindowList().size(), 1);
    QMdiSubWindow* moldura = principal.area->subWindowList().first();
    EXPECT_EQ(moldura->widget(), anual);
    EXPECT_TRUE(moldura->isMaximized());
    EXPECT_TRUE(moldura->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(anual->isVisible());
    EXPECT_EQ(campo<QLineEdit>(*anual, "edVersao")->text(), "1.3.0"); // its show handler ran
    EXPECT_TRUE(principal.updatesEnabled());
}

// The first window is freed only once its deferred deletion runs, so anual is checked after
// processaExclusoes. Its global must be cleared as well.
TEST_F(AbreGerador, opening_the_other_generator_closes_and_frees_the_open_one) {
    QPointer<TfrmGerarAnual> anual = AbreGeradorAnual(*principal.area, principal);
    TfrmGerarBimestral* bim = AbreGeradorBimestral(*principal.area, principal);
    processaExclusoes();
    EXPECT_TRUE(anual.isNull());
    EXPECT_EQ(frmGerarAnual, nullptr);
    EXPECT_EQ(frmGerarBimestral, bim);
    ASSERT_EQ(principal.area->subWindowList().size(), 1);
    EXPECT_EQ(principal.area->subWindowList().first()->widget(), bim);
    EXPECT_TRUE(principal.area->subWindowList().first()->isMaximized());
}

// The text typed into edCaminho must be gone in the second window. This shows it is a new instance
// rather than the first one shown again.
TEST_F(AbreGerador, opening_the_same_generator_again_gives_a_fresh_window) {
    QPointer<TfrmGerarBimestral> primeira = AbreGeradorBimestral(*principal.area, principal);
    campo<QLineEdit>(*primeira, "edCaminho")->setText("digitado");
    TfrmGerarBimestral* segunda = AbreGeradorBimestral(*principal.area, principal);
    processaExclusoes();
    EXPECT_TRUE(primeira.isNull());
    EXPECT_EQ(frmGerarBimestral, segunda);
    EXPECT_EQ(campo<QLineEdit>(*segunda, "edCaminho")->text(), "");
    EXPECT_EQ(principal.area->subWindowList().size(), 1);
}

// "Sair" closes the child; pressed again, with no child, it is the main window's turn.
TEST_F(AbreGerador, sair_closes_the_child_first) {
    // The second call runs after the deletions are flushed, so the area really is empty when
    // SemFilho is expected.
    QPointer<TfrmGerarAnual> anual = AbreGeradorAnual(*principal.area, principal);
    EXPECT_EQ(FechaFilhoAtivo(*principal.area), FechamentoFilho::Fechado);
    processaExclusoes();
    EXPECT_TRUE(anual.isNull());
    EXPECT_EQ(frmGerarAnual, nullptr);
    EXPECT_EQ(FechaFilhoAtivo(*principal.area), FechamentoFilho::SemFilho);
}

// The event goes to a line edit, a tree and the form itself. Any of them ignoring Esc would let it
// reach Principal and hide it.
TEST_F(AbreGerador, escape_in_a_generator_control_leaves_the_main_window_open) {
    TfrmGerarAnual* anual = AbreGeradorAnual(*principal.area, principal);
    for (QWidget* alvo : {static_cast<QWidget*>(campo<QLineEdit>(*anual, "edIBGE")),
                          static_cast<QWidget*>(campo<QTreeWidget>(*anual, "lstStatus")),
                          static_cast<QWidget*>(anual)}) {
        // A fresh event is built for each target, since a sent event keeps its accepted state
        // after delivery.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(alvo, &esc);
    }
    EXPECT_TRUE(principal.isVisible());
    EXPECT_TRUE(anual->isVisible());
}

// While ExecucaoGerador lives, each close request answers Adiado, opening the other generator
// returns nullptr, and FechaTodosFilhos returns false. Leaving the block ends the run, and the
// deferred close then frees the child without another call.
TEST_F(AbreGerador, child_in_a_run_closes_when_the_run_ends) {
    QPointer<TfrmGerarAnual> anual = AbreGeradorAnual(*principal.area, principal);
    {
        ExecucaoGerador execucao(*anual);
        // "Sair", twice, and a generator button while the run lets messages through
        EXPECT_EQ(FechaFilhoAtivo(*principal.area), FechamentoFilho::Adiado);
        EXPECT_EQ(FechaFilhoAtivo(*principal.area), FechamentoFilho::Adiado);
        EXPECT_TRUE(GeradorEmExecucao(*principal.area));
        EXPECT_EQ(AbreGeradorBimestral(*principal.area, principal), nullptr);
        // The result is false because the running child cannot close now; TearDown ignores this
        // result.
        EXPECT_FALSE(FechaTodosFilhos(*principal.area));
        processaExclusoes();
        ASSERT_FALSE(anual.isNull());
        EXPECT_EQ(frmGerarBimestral, nullptr);
        EXPECT_EQ(principal.area->subWindowList().size(), 1);
    }
    processaExclusoes();
    EXPECT_TRUE(anual.isNull());
    EXPECT_EQ(frmGerarAnual, nullptr);
    EXPECT_TRUE(principal.area->subWindowList().isEmpty());
}

// A generator button pressed during a run is ignored whole: the running window neither closes
// now nor when its run ends, and no other window opens.
struct CasoBotao {
    // nome names each instance in the test output, through PrintTo and the name generator of the
    // instantiation.
    const char* nome;
    bool anualAberta; // the running window; the other generator's button otherwise
    bool botaoAnual;
};

void PrintTo(const CasoBotao& c, std::ostream* os) {
    *os << c.nome;
}

// Reuses the AbreGerador fixture, so every case starts from the same main window and temporary
// folder.
class BotaoDuranteExecucao : public AbreGerador, public ::testing::WithParamInterface<CasoBotao> {};

TEST_P(BotaoDuranteExecucao, is_ignored_completely) {
    const CasoBotao& caso = GetParam();
    // A QPointer to the common base covers either generator and turns null when the window is
    // freed.
    QPointer<TfrmGerador> aberta;
    if (caso.anualAberta)
        aberta = AbreGeradorAnual(*principal.area, principal);
    else
        aberta = AbreGeradorBimestral(*principal.area, principal);
    ASSERT_FALSE(aberta.isNull());
    {
        ExecucaoGerador execucao(*aberta);
        // The button is pressed twice, so a second press in the same run must be ignored too, not
        // remembered as a pending close.
        for (int vez = 0; vez < 2; ++vez) {
            TfrmGerador* nova =
                caso.botaoAnual
                    ? static_cast<TfrmGerador*>(AbreGeradorAnual(*principal.area, principal))
                    : AbreGeradorBimestral(*principal.area, principal);
            EXPECT_EQ(nova, nullptr);
        }
        EXPECT_TRUE(aberta->isVisible());
    }
    processaExclusoes();
    ASSERT_FALSE(aberta.isNull()); // still open after the run
    EXPECT_TRUE(aberta->isVisible());
    ASSERT_EQ(principal.area->subWindowList().size(), 1);
    EXPECT_EQ(principal.area->subWindowList().first()->widget(), aberta.data());
    // The open generator's global still points to it, and the other generator's global stays null.
    EXPECT_EQ(caso.anualAberta ? static_cast<TfrmGerador*>(frmGerarAnual)
                               : static_cast<TfrmGerador*>(frmGerarBimestral),
              aberta.data());
    EXPECT_EQ(caso.anualAberta ? static_cast<TfrmGerador*>(frmGerarBimestral)
                               : static_cast<TfrmGerador*>(frmGerarAnual),
              nullptr);

    // After the run the button works again.
    QPointer<TfrmGerador> depois =
        caso.botaoAnual ? static_cast<TfrmGerador*>(AbreGeradorAnual(*principal.area, principal))
                        : AbreGeradorBimestral(*principal.area, principal);
    processaExclusoes();
    EXPECT_FALSE(depois.isNull());
    EXPECT_TRUE(aberta.isNull());
}

// The three cases are: the running annual window with its own button, the running annual window
// with the bimonthly button, and the running bimonthly window with the annual button.
INSTANTIATE_TEST_SUITE_P(Casos, BotaoDuranteExecucao,
                         ::testing::Values(CasoBotao{"mesmo_gerador", true, true},
                                           CasoBotao{"outro_gerador", true, false},
                                           CasoBotao{"bimestral_aberta", false, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A form that closes on its own must take its QMdiSubWindow along, or an empty frame would remain
// in subWindowList.
TEST_F(AbreGerador, generator_closed_by_itself_takes_its_frame_along) {
    QPointer<TfrmGerarAnual> anual = AbreGeradorAnual(*principal.area, principal);
    EXPECT_TRUE(anual->close());
    processaExclusoes();
    EXPECT_TRUE(anual.isNull());
    EXPECT_TRUE(principal.area->subWindowList().isEmpty());
}

// With no run in progress, FechaTodosFilhos returns true. The form and its global are released
// once the deletions are flushed.
TEST_F(AbreGerador, closing_every_child_frees_them) {
    QPointer<TfrmGerarBimestral> bim = AbreGeradorBimestral(*principal.area, principal);
    EXPECT_TRUE(FechaTodosFilhos(*principal.area));
    processaExclusoes();
    EXPECT_TRUE(bim.isNull());
    EXPECT_EQ(frmGerarBimestral, nullptr);
}

} // namespace
