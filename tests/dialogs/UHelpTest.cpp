#include "dialogs/UHelp.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Responder.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(TfrmHelp, holds_the_picture_at_8_8_in_a_fixed_window) {
    TfrmHelp ajuda;
    EXPECT_EQ(ajuda.windowTitle(), QStringLiteral("Ajuda"));
    EXPECT_EQ(ajuda.size(), QSize(570, 144));
    EXPECT_EQ(ajuda.minimumSize(), ajuda.maximumSize());
    EXPECT_EQ(ajuda.Image1->geometry(), QRect(8, 8, 555, 129));
    EXPECT_EQ(ajuda.Image1->pixmap().size(), QSize(555, 129));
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
            vermelhos += c.red() > 180 && c.green() < 40 && c.blue() < 40;
        }
    EXPECT_GT(vermelhos, 200); // underline and arrow
}

TEST(TfrmHelp, is_shown_through_the_modal_call) {
    platform::ui::ScriptedResponder respostas;
    QWidget principal;
    TfrmHelp ajuda(&principal);
    EXPECT_EQ(platform::ui::execModal(ajuda), QDialog::Rejected);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].kind, platform::ui::ShownKind::ModalWindow);
    EXPECT_EQ(respostas.shown()[0].caption, QStringLiteral("Ajuda"));
}

} // namespace
