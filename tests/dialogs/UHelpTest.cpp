/*
 * Tests the help window. It is a fixed-size "Ajuda" window with only a close button, holding the
 * version picture unscaled with a margin on every side. The picture itself is 555 by 129 pixels
 * and has a red mark on it. The window is shown through platform::ui::execModal, and a
 * ScriptedResponder records the showing and answers it with Rejected, so no real event loop runs.
 */
#include "dialogs/UHelp.h"

#include "CampoJanela.h"
#include "ScriptedResponder.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

using testsupport::campo;

namespace {

TEST(TfrmHelp, holds_the_whole_picture_in_a_fixed_window) {
    TfrmHelp ajuda;
    EXPECT_EQ(ajuda.windowTitle(), QStringLiteral("Ajuda"));
    EXPECT_EQ(ajuda.size(), QSize(570, 144));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(ajuda.minimumSize(), ajuda.maximumSize());
    // The version picture, unscaled and whole, with a margin of the window on every side.
    const QPixmap figura = campo<QLabel>(ajuda, "Image1")->pixmap();
    EXPECT_EQ(figura.toImage(), TfrmHelp::figuraVersaoColetor().toImage());
    EXPECT_FALSE(campo<QLabel>(ajuda, "Image1")->hasScaledContents());
    // The label's contents rectangle must hold the whole pixmap, so no part of the unscaled
    // picture is clipped.
    EXPECT_TRUE(campo<QLabel>(ajuda, "Image1")->contentsRect().contains(figura.rect()));
    const QRect r = campo<QLabel>(ajuda, "Image1")->geometry();
    EXPECT_GT(r.left(), 0);
    EXPECT_GT(r.top(), 0);
    // right() is width minus 1 for a rectangle that fills the window, 569 for a width of 570.
    // Requiring it to be strictly less leaves at least one pixel of window on that side.
    EXPECT_LT(r.right(), ajuda.width() - 1);
    EXPECT_LT(r.bottom(), ajuda.height() - 1);
    const Qt::WindowFlags flags = ajuda.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(TfrmHelp, picture_marks_the_version_in_red) {
    const QImage figura = TfrmHelp::figuraVersaoColetor().toImage();
    ASSERT_EQ(figura.size(), QSize(555, 129));
    int vermelhos = 0;
    for (int y = 0; y < figura.height(); ++y)
        for (int x = 0; x < figura.width(); ++x) {
            const QColor c = figura.pixelColor(x, y);
            // A pixel counts as red when red is above 180 and green and blue are both below 40.
            // The bool adds 0 or 1 to the count.
            vermelhos += c.red() > 180 && c.green() < 40 && c.blue() < 40;
        }
    EXPECT_GT(vermelhos, 200); // underline and arrow
}

TEST(TfrmHelp, is_shown_through_the_modal_call) {
    // With no modal script queued, the responder answers the showing with Rejected, as checked
    // below.
    platform::ui::ScriptedResponder respostas;
    QWidget principal;
    TfrmHelp ajuda(&principal);
    EXPECT_EQ(platform::ui::execModal(ajuda), QDialog::Rejected);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].kind, platform::ui::ShownKind::ModalWindow);
    EXPECT_EQ(respostas.shown()[0].caption, QStringLiteral("Ajuda"));
}

} // namespace
