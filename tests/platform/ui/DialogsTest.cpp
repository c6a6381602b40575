/*
 * Tests the modal and file dialog helpers. While a ScriptedResponder exists, execModal and the
 * file functions do not block. Each shown window is recorded in shown() with its kind, caption,
 * object name, owner, directory, filter and whether an end was requested. The scripted answer is
 * returned, and an unscripted window is rejected or cancelled. With no responder, driveRealModal
 * runs the real dialog and acts on it while it is modal. The typed-name cases check that names
 * containing quotes pass whole through the real QFileDialog.
 */
#include "platform/ui/Dialogs.h"
#include "RealModal.h"
#include "ScriptedResponder.h"
#include "platform/ui/EventLoop.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A dialog with one field, like the program's small modal windows.
class NameDialog : public QDialog {
public:
    // The title and object name set here are what the responder records as caption and objectName.
    explicit NameDialog(QWidget* parent = nullptr) : QDialog(parent) {
        setObjectName("FrmNome");
        setWindowTitle("Nome");
        edit = new QLineEdit(this);
        edit->setObjectName("edNome");
    }
    QLineEdit* edit;
    // Counted in showEvent so a test can check the dialog was shown exactly once.
    int shows = 0;

protected:
    void showEvent(QShowEvent* e) override {
        ++shows;
        QDialog::showEvent(e);
    }
};

TEST(ModalWindows, responder_acts_on_the_shown_dialog_and_returns_its_result) {
    QWidget owner;
    NameDialog dialog(&owner);
    ScriptedResponder responder;
    // The script runs while the dialog is visible, and the value it returns is what execModal
    // returns.
    responder.answerModal([](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        d.findChild<QLineEdit*>("edNome")->setText("Prefeitura");
        d.accept();
        return d.result();
    });

    EXPECT_EQ(execModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.edit->text(), "Prefeitura");
    EXPECT_EQ(dialog.shows, 1);
    EXPECT_FALSE(dialog.isVisible());
    // One record per execModal call.
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, ShownKind::ModalWindow);
    EXPECT_EQ(shown.caption, "Nome");
    EXPECT_EQ(shown.objectName, "FrmNome");
    // The recorded owner is the dialog's parent widget.
    EXPECT_EQ(shown.owner, &owner);
}

TEST(ModalWindows, answer_without_closing_closes_the_dialog_with_it) {
    NameDialog dialog;
    ScriptedResponder responder;
    // The script returns Accepted without calling accept(); execModal still closes the dialog,
    // emits accepted and sets its result, as the checks below show.
    responder.answerModal([](QDialog&) { return int(QDialog::Accepted); });
    bool accepted = false;
    QObject::connect(&dialog, &QDialog::accepted, [&] { accepted = true; });
    EXPECT_EQ(execModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// With no modal script queued, the window is still shown and recorded, then rejected.
TEST(ModalWindows, unscripted_window_is_rejected) {
    NameDialog dialog;
    ScriptedResponder responder;
    EXPECT_EQ(execModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(responder.count(ShownKind::ModalWindow), 1);
}

// A show handler that requests the end (a failed database connection) leaves nothing to wait
// for: the script is not run and the window is rejected.
TEST(ModalWindows, end_requested_while_showing_rejects_without_the_script) {
    class EndsOnShow : public NameDialog {
        void showEvent(QShowEvent* e) override {
            NameDialog::showEvent(e);
            // Requests the end after the base handler has counted the show, so the window is
            // recorded before execModal sees the request.
            requestTerminate();
        }
    } dialog;
    ScriptedResponder responder;
    bool scriptRan = false;
    responder.answerModal([&](QDialog&) {
        scriptRan = true;
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(execModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(scriptRan);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(responder.shown().size(), 1u);
    // The record marks that the end was requested while the window was showing.
    EXPECT_TRUE(responder.shown()[0].endRequested);
    // Clears the process-wide request so later tests do not see it.
    resetTerminateRequest();
}

TEST(ModalWindows, without_a_responder_the_real_dialog_runs_modally) {
    NameDialog dialog;
    int result = -1;
    // The first function makes the blocking call; the second acts on the dialog once it is shown
    // modally.
    testsupport::driveRealModal<QDialog>([&] { result = execModal(dialog); },
                                         [&](QDialog& shown) {
                                             EXPECT_EQ(&shown, &dialog);
                                             dialog.edit->setText("typed");
                                             dialog.accept();
                                         });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.edit->text(), "typed");
}

TEST(FileDialogs, open_save_and_folder_are_recorded_and_answered) {
    QWidget owner;
    ScriptedResponder responder;
    // Answers are used in the order of the calls below: open, save, then folder.
    responder.answerFile("/tmp/rel.xml");
    responder.answerFile("/tmp/out");
    responder.answerFile("/tmp/pasta/");

    EXPECT_EQ(openFileName(&owner, "Importar Arquivos de Relacionamento", "/tmp",
                           "Arquivos de Exportação (*.xml)", false),
              "/tmp/rel.xml");
    EXPECT_EQ(saveFileName(&owner, "Exportar Arquivos de Relacionamento", {},
                           "Arquivos de Exportação (*.xml)"),
              "/tmp/out");
    // The folder comes back without a trailing separator.
    EXPECT_EQ(selectFolder(nullptr, "Selecione o Diretório", "/tmp"), "/tmp/pasta");

    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[0].kind, ShownKind::OpenFile);
    EXPECT_EQ(responder.shown()[0].caption, "Importar Arquivos de Relacionamento");
    EXPECT_EQ(responder.shown()[0].directory, "/tmp");
    EXPECT_EQ(responder.shown()[0].filter, "Arquivos de Exportação (*.xml)");
    EXPECT_EQ(responder.shown()[0].owner, &owner);
    EXPECT_EQ(responder.shown()[1].kind, ShownKind::SaveFile);
    EXPECT_EQ(responder.shown()[1].caption, "Exportar Arquivos de Relacionamento");
    EXPECT_EQ(responder.shown()[2].kind, ShownKind::SelectFolder);
    // A null owner is recorded as given.
    EXPECT_EQ(responder.shown()[2].owner, nullptr);
}

TEST(FileDialogs, unscripted_dialog_is_cancelled) {
    ScriptedResponder responder;
    // An unscripted file or folder dialog returns an empty string, as a cancelled one does.
    EXPECT_EQ(openFileName(nullptr, "t"), QString());
    EXPECT_EQ(selectFolder(nullptr, "t"), QString());
    EXPECT_EQ(responder.shown().size(), 2u);
}

TEST(FileDialogs, without_a_responder_the_real_save_dialog_runs) {
    QString chosen = "not run";
    testsupport::driveRealModal<QFileDialog>(
        [&] { chosen = saveFileName(nullptr, "Exportar", "/tmp"); },
        [](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Exportar");
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            // The save dialog is opened without its own overwrite prompt.
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
            dialog.reject();
        });
    EXPECT_EQ(chosen, QString());
}

// What the user types into the real dialog's name box and presses Enter on is the name handed
// over, whole: Qt's dialog reads double quotes as a list of quoted names.
struct TypedName {
    const char* name;
    const char* typed;    // into the name box, seen from the dialog's folder
    const char* returned; // relative to that folder
};

class TypedNames : public ::testing::TestWithParam<TypedName> {};

TEST_P(TypedNames, the_real_dialog_hands_over_the_typed_name_whole) {
    const TypedName& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    // A file of the name Qt would read out of the quotes, so that its reading would be accepted.
    QFile y(folder.filePath("y"));
    ASSERT_TRUE(y.open(QIODevice::WriteOnly));
    y.close();
    // Each typed name goes through both the save and the open dialog.
    for (const bool save : {true, false}) {
        QString chosen = "not run";
        testsupport::driveRealModal<QFileDialog>(
            [&] {
                chosen = save ? saveFileName(nullptr, "Exportar", folder.path())
                              : openFileName(nullptr, "Importar", folder.path(), {}, false);
            },
            [&](QFileDialog& dialog) {
                // The name box is found by object name; the assert stops the case if the dialog
                // has no such box.
                auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(edit, nullptr);
                // Typed as a user types: into the focused box, which the list's selection of
                // the names it reads then leaves alone.
                dialog.activateWindow();
                edit->setFocus();
                // Lets activation and focus take effect before the focus check.
                QCoreApplication::processEvents();
                ASSERT_TRUE(edit->hasFocus());
                edit->setText(QString::fromUtf8(c.typed));
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // Return is sent straight to the name box, as the user's Enter would arrive.
                QApplication::sendEvent(edit, &enter);
            });
        // Compared as std::string so a failure prints both paths readably.
        EXPECT_EQ(chosen.toStdString(),
                  folder.filePath(QString::fromUtf8(c.returned)).toStdString())
            << (save ? "save" : "open");
    }
}

// "only_a_quoted_name" must come back with its quotes. Because the file "y" exists, a dialog that
// read "y" out of the quotes would accept it, and the test would see the difference.
INSTANTIATE_TEST_SUITE_P(Names, TypedNames,
                         ::testing::Values(TypedName{"plain", "rel.xml", "rel.xml"},
                                           TypedName{"quotes_and_signs", "rel 'x' \"y\" ; %_.xml",
                                                     "rel 'x' \"y\" ; %_.xml"},
                                           TypedName{"one_quote", "a\"y", "a\"y"},
                                           TypedName{"only_a_quoted_name", "\"y\"", "\"y\""},
                                           TypedName{"in_a_sub_folder", "sub/\"y\".xml",
                                                     "sub/\"y\".xml"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
