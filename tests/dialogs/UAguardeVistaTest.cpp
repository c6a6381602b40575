/*
 * Tests the wait panel. Creating an AguardeVista shows the global frmAguardeVista panel and sets
 * the screen cursor to the wait cursor. Leaving its scope clears that pointer and brings back the
 * arrow cursor, whether the scope ends normally, by an exception or because the owner widget is
 * deleted. The same cleanup is checked for a panel created and deleted by hand. The remaining
 * tests fix the panel's frameless size and pictures, and show that its gauge appears only when its
 * maximum is not 1.
 */
#include "dialogs/UAguardeVista.h"

#include "CampoJanela.h"
#include "platform/ui/EventLoop.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>

using testsupport::campo;

namespace {

class AguardeVistaTest : public testing::Test {
protected:
    // The cursor is process-wide, so resetting it on both sides keeps each test's cursor checks
    // independent of the order the tests run in.
    void SetUp() override { platform::ui::resetScreenCursor(); }
    void TearDown() override { platform::ui::resetScreenCursor(); }
};

TEST_F(AguardeVistaTest, shows_busy_cursor_and_text_while_shown_and_frees_to_default_cursor) {
    {
        AguardeVista aguarde;
        ASSERT_NE(frmAguardeVista, nullptr);
        EXPECT_TRUE(frmAguardeVista->isVisible());
        EXPECT_EQ(platform::ui::screenCursor(), Qt::WaitCursor);
        EXPECT_EQ(campo<QLabel>(*frmAguardeVista, "lblCaption")->text(),
                  QStringLiteral("Aguarde..."));
        EXPECT_FALSE(campo<QProgressBar>(*frmAguardeVista, "PROGRESS")->isVisible());
        EXPECT_TRUE(campo<QLabel>(*frmAguardeVista, "Lmens1")->text().isEmpty());
    }
    // The guard's destructor has run by here, so the panel is gone and the global is cleared.
    EXPECT_EQ(frmAguardeVista, nullptr);
    EXPECT_EQ(platform::ui::screenCursor(), Qt::ArrowCursor);
}

TEST_F(AguardeVistaTest, restores_default_cursor_when_the_work_fails) {
    // The throw leaves the block by unwinding the stack, so only the guard's destructor can free
    // the panel and restore the cursor here.
    EXPECT_THROW(
        {
            AguardeVista aguarde;
            throw std::runtime_error("falha no trabalho");
        },
        std::runtime_error);
    EXPECT_EQ(frmAguardeVista, nullptr);
    EXPECT_EQ(platform::ui::screenCursor(), Qt::ArrowCursor);
}

TEST_F(AguardeVistaTest, freeing_a_panel_created_by_hand_restores_default_cursor) {
    // Construction alone stores the panel in frmAguardeVista. A maximum of 1 hides the gauge as
    // callers do, and showing the panel is what sets the wait cursor.
    auto* painel = new TfrmAguardeVista;
    EXPECT_EQ(frmAguardeVista, painel);
    campo<QProgressBar>(*painel, "PROGRESS")->setMaximum(1);
    painel->show();
    EXPECT_EQ(platform::ui::screenCursor(), Qt::WaitCursor);
    // No guard is involved here, so the panel's own destruction must clear the global and restore
    // the cursor.
    delete painel;
    EXPECT_EQ(frmAguardeVista, nullptr);
    EXPECT_EQ(platform::ui::screenCursor(), Qt::ArrowCursor);
}

TEST_F(AguardeVistaTest, owner_freed_before_the_scope_ends) {
    auto dono = std::make_unique<QWidget>();
    AguardeVista aguarde(dono.get());
    EXPECT_EQ(platform::ui::screenCursor(), Qt::WaitCursor);
    // The guard is destroyed later, at the end of the test, when its panel no longer exists. The
    // test only passes if that destruction copes with the panel already being gone.
    dono.reset(); // frees the panel with it
    EXPECT_EQ(frmAguardeVista, nullptr);
    EXPECT_EQ(platform::ui::screenCursor(), Qt::ArrowCursor);
}

TEST_F(AguardeVistaTest, borderless_window_of_its_size_with_its_pictures) {
    TfrmAguardeVista painel;
    EXPECT_TRUE(painel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(painel.isWindow());
    EXPECT_EQ(painel.size(), QSize(399, 100));
    EXPECT_EQ(campo<QLabel>(painel, "Img")->pixmap().size(), QSize(400, 100));
    EXPECT_TRUE(campo<QLabel>(painel, "Img")->pixmap().hasAlphaChannel());
    EXPECT_EQ(campo<QLabel>(painel, "Image1")->pixmap().size(), QSize(96, 96));
    EXPECT_EQ(campo<QLabel>(painel, "lblCaption")->geometry(), QRect(96, 35, 283, 19));
    EXPECT_EQ(campo<QProgressBar>(painel, "PROGRESS")->geometry(), QRect(101, 77, 295, 16));
}

// The gauge shows only when its maximum is not 1; every caller sets 1.
struct GaugeCaso {
    int maximo;
    bool visivel;
};

// Names each instance by its maximum in gtest output, as maximum_1 and maximum_100.
void PrintTo(const GaugeCaso& c, std::ostream* os) {
    *os << "maximum_" << c.maximo;
}

class AguardeVistaGaugeTest : public testing::TestWithParam<GaugeCaso> {};

TEST_P(AguardeVistaGaugeTest, gauge_visible_only_when_maximum_is_not_1) {
    TfrmAguardeVista painel;
    campo<QProgressBar>(painel, "PROGRESS")->setMaximum(GetParam().maximo);
    painel.show();
    EXPECT_EQ(campo<QProgressBar>(painel, "PROGRESS")->isVisible(), GetParam().visivel);
    // Hiding the panel must also bring back the arrow cursor, so the cursor follows show and hide,
    // not only creation.
    painel.hide();
    EXPECT_EQ(platform::ui::screenCursor(), Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(Casos, AguardeVistaGaugeTest,
                         testing::Values(GaugeCaso{1, false}, GaugeCaso{100, true}));

} // namespace
