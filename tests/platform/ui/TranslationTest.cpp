// Qt's own texts in Portuguese: the standard dialogs' buttons and labels.
#include "platform/ui/Translation.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Builds a fresh box on each call, so the texts reflect whichever translator is installed at that
// moment.
QStringList buttonTexts() {
    const QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Open |
                               QDialogButtonBox::Cancel);
    return {box.button(QDialogButtonBox::Save)->text(), box.button(QDialogButtonBox::Open)->text(),
            box.button(QDialogButtonBox::Cancel)->text()};
}

QStringList fileDialogLabels() {
    QFileDialog dialog;
    // Forces Qt's own widget dialog, whose labels can be found by object name. A missing label
    // yields "(missing)", so the list comparison fails visibly.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
        texts << (label ? label->text() : QStringLiteral("(missing)"));
    }
    return texts;
}

TEST(QtTranslation, portuguese_buttons_and_file_dialog_then_english_again) {
    // Stops the test when the translation files cannot be loaded.
    ASSERT_TRUE(loadQtTranslation("pt_BR")) << "Qt's translations not installed";
    EXPECT_EQ(qtTranslation(), "pt_BR");
    EXPECT_EQ(buttonTexts(), (QStringList{"Salvar", "Abrir", "Cancelar"}));
    EXPECT_EQ(fileDialogLabels(),
              (QStringList{"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:"}));

    // Loaded again: one translation still, and unloaded, Qt's own texts.
    ASSERT_TRUE(loadQtTranslation("pt_BR"));
    // One unload after two loads brings back the English texts, so the second load replaced the
    // first instead of stacking on it.
    unloadQtTranslation();
    EXPECT_EQ(qtTranslation(), "");
    EXPECT_EQ(buttonTexts(), (QStringList{"Save", "Open", "Cancel"}));
}

TEST(QtTranslation, a_missing_translation_leaves_qt_in_english) {
    ASSERT_TRUE(loadQtTranslation("pt_BR"));
    // A failed load also removes the translation loaded before it: the name is empty and the
    // buttons are in English.
    EXPECT_FALSE(loadQtTranslation("xx_YY"));
    EXPECT_EQ(qtTranslation(), "");
    EXPECT_EQ(buttonTexts(), (QStringList{"Save", "Open", "Cancel"}));
}

} // namespace
