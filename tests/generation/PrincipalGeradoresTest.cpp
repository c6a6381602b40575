// The generators opened from the main window: one maximized child at a time, "Sair", Esc, and
// closing requests that arrive while a run lets messages through.
#include "CampoJanela.h"
#include "app/UPrincipalSIOPS.h"
#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"

#include "ProcessState.h"
#include "ScriptedResponder.h"
#include "platform/ui/EventLoop.h"
#include "settings/Configuracao.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::campo;

namespace {

// Sends the pending DeferredDelete events explicitly, then runs the rest of the queue, so that a
// window freed with deleteLater is really gone here and a QPointer to it reads null before the
// next check.
void processaExclusoes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class PrincipalGeradores : public ::testing::Test {
protected:
    testsupport::ProcessStateGuard estado; // the generators set the short date format for good
    // Temporary folder used as the program folder for the whole test; it outlives TearDown, which
    // points the program folder away from it before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<TfrmPrincipalSIOPS2013> principal;

    // The terminate request is cleared before the main window is built, so a request left by an
    // earlier test cannot make terminateRequested() true here; the window is shown so that its MDI
    // children can be maximized and visible.
    void SetUp() override {
        DefinePastaPrograma(dir.path() + "/");
        platform::ui::resetTerminateRequest();
        principal = std::make_unique<TfrmPrincipalSIOPS2013>(QStringList{"xq", "ana"});
        principal->show();
    }
    // The order matters: the main window goes first and its deferred deletions are flushed while
    // the program folder still points at dir, and only then are the terminate flag and the folder
    // reset.
    void TearDown() override {
        principal.reset();
        processaExclusoes();
        platform::ui::resetTerminateRequest();
        DefinePastaPrograma(QString());
    }

    // The MDI area is found by object name, and its list of subwindows is read again on each call,
    // so a count taken after processaExclusoes sees the children as they are at that moment.
    QList<QMdiSubWindow*> filhas() const {
        return campo<QMdiArea>(*principal, "mdiArea")->subWindowList();
    }
};

TEST_F(PrincipalGeradores, bimonthly_button_replaces_the_annual_window) {
    campo<QToolButton>(*principal, "spGeraAnual")->click();
    // frmGerarAnual is a global that the window code clears itself; the QPointer follows the
    // object on its own, so both "object freed" and "global cleared" can be checked separately.
    QPointer<TfrmGerarAnual> anual = frmGerarAnual;
    ASSERT_FALSE(anual.isNull());
    ASSERT_EQ(filhas().size(), 1);
    EXPECT_TRUE(filhas().first()->isMaximized());
    EXPECT_EQ(campo<QLineEdit>(*anual, "edVersao")->text(), "1.3.0");

    campo<QToolButton>(*principal, "spGeraBim")->click();
    // The annual window is removed through a deferred delete, so the deletions are flushed before
    // its pointer is checked.
    processaExclusoes();
    EXPECT_TRUE(anual.isNull());
    EXPECT_EQ(frmGerarAnual, nullptr);
    ASSERT_NE(frmGerarBimestral, nullptr);
    ASSERT_EQ(filhas().size(), 1);
    EXPECT_EQ(filhas().first()->widget(), frmGerarBimestral);
    EXPECT_TRUE(filhas().first()->isMaximized());
}

TEST_F(PrincipalGeradores, sair_closes_the_generator_then_ends_the_program) {
    campo<QToolButton>(*principal, "spGeraBim")->click();
    QPointer<TfrmGerarBimestral> bim = frmGerarBimestral;
    // "SpeedButton1" is "Sair": with a generator open, the first click frees only that generator,
    // at once and with no flush needed, and leaves the program running.
    campo<QToolButton>(*principal, "SpeedButton1")->click();
    EXPECT_TRUE(bim.isNull()); // freed at once
    EXPECT_EQ(frmGerarBimestral, nullptr);
    EXPECT_FALSE(platform::ui::terminateRequested());

    // With no generator left, the same button now asks the program to end.
    campo<QToolButton>(*principal, "SpeedButton1")->click();
    EXPECT_TRUE(platform::ui::terminateRequested());
}

TEST_F(PrincipalGeradores, escape_in_a_generator_control_keeps_the_program_running) {
    campo<QToolButton>(*principal, "spGeraAnual")->click();
    QApplication::setActiveWindow(principal.get());
    campo<QLineEdit>(*frmGerarAnual, "edIBGE")->setFocus();
    // The key event carries ASCII 27 as its text as well as Key_Escape, and it is sent straight to
    // the focused field of the generator inside the active main window.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QApplication::sendEvent(campo<QLineEdit>(*frmGerarAnual, "edIBGE"), &esc);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_NE(frmGerarAnual, nullptr);
    EXPECT_FALSE(platform::ui::terminateRequested());
}

TEST_F(PrincipalGeradores, closing_requests_during_a_run_wait_for_its_end) {
    campo<QToolButton>(*principal, "spGeraAnual")->click();
    QPointer<TfrmGerarAnual> anual = frmGerarAnual;
    {
        // While this object lives, the three closing requests below are held: close() returns
        // false, no deletion is pending, and the annual window stays the only child.
        ExecucaoGerador execucao(*anual);
        campo<QToolButton>(*principal, "SpeedButton1")->click(); // "Sair"
        campo<QToolButton>(*principal, "spGeraBim")->click();    // another generator
        EXPECT_FALSE(principal->close());                        // the main window's close box
        processaExclusoes();
        ASSERT_FALSE(anual.isNull());
        EXPECT_EQ(frmGerarBimestral, nullptr);
        EXPECT_EQ(filhas().size(), 1);
        EXPECT_TRUE(principal->isVisible());
        EXPECT_FALSE(platform::ui::terminateRequested());
    }
    // Once the run object is gone, the held request is carried out: the annual window is freed and
    // the area is left empty, while the main window is still visible.
    processaExclusoes();
    EXPECT_TRUE(anual.isNull());
    EXPECT_EQ(frmGerarAnual, nullptr);
    EXPECT_TRUE(filhas().isEmpty());
    EXPECT_TRUE(principal->isVisible());
}

// The generator buttons alone, during a run: nothing happens, then or after the run.
TEST_F(PrincipalGeradores, generator_buttons_during_a_run_are_ignored) {
    campo<QToolButton>(*principal, "spGeraBim")->click();
    QPointer<TfrmGerarBimestral> bim = frmGerarBimestral;
    ASSERT_FALSE(bim.isNull());
    {
        // The generator buttons pressed during the run leave nothing queued, so after the run the
        // same bimonthly window is still the only child.
        ExecucaoGerador execucao(*bim);
        campo<QToolButton>(*principal, "spGeraAnual")->click();
        campo<QToolButton>(*principal, "spGeraBim")->click();
    }
    processaExclusoes();
    ASSERT_FALSE(bim.isNull());
    EXPECT_EQ(frmGerarBimestral, bim.data());
    EXPECT_EQ(frmGerarAnual, nullptr);
    ASSERT_EQ(filhas().size(), 1);
    EXPECT_EQ(filhas().first()->widget(), bim.data());
    EXPECT_TRUE(bim->isVisible());
}

// The relationship editor and the link-group dialog would work on the databases under the run:
// their entries open nothing while it goes on (a window shown here would be an unscripted one).
TEST_F(PrincipalGeradores, relationship_and_link_group_entries_during_a_run_open_nothing) {
    campo<QToolButton>(*principal, "spGeraBim")->click();
    QPointer<TfrmGerarBimestral> bim = frmGerarBimestral;
    ASSERT_FALSE(bim.isNull());
    // The responder records every box or window that is shown; an empty record means none of the
    // four menu entries opened anything.
    platform::ui::ScriptedResponder respostas;
    {
        ExecucaoGerador execucao(*bim);
        for (QAction* entrada :
             {campo<QAction>(*principal, "Relacionamentoda1"),
              campo<QAction>(*principal, "RelacionamentodaReceitadeDeduoAdmDireta1"),
              campo<QAction>(*principal, "RelacionamentodaDespesaAdmDireta1"),
              campo<QAction>(*principal, "SelecioneosVinculosqueDesejaUtilizar1")})
            entrada->trigger();
    }
    // The record is checked after the run's scope has ended, so a window that was held back until
    // the end of the run would be caught as well.
    EXPECT_TRUE(respostas.shown().empty());
    processaExclusoes();
    ASSERT_FALSE(bim.isNull()); // and no close was left for the run's end
    EXPECT_TRUE(bim->isVisible());
}

TEST_F(PrincipalGeradores, closing_the_main_window_closes_the_generator) {
    campo<QToolButton>(*principal, "spGeraBim")->click();
    QPointer<TfrmGerarBimestral> bim = frmGerarBimestral;
    // With no run in progress the close is accepted; the generator is freed along with the main
    // window, and the program is asked to end.
    EXPECT_TRUE(principal->close());
    processaExclusoes();
    EXPECT_TRUE(bim.isNull());
    EXPECT_TRUE(platform::ui::terminateRequested());
}

} // namespace
