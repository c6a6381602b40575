// Test programs run with the program's application object (offscreen platform) so that widget
// tests work and exceptions escaping event handlers reach the default error handler. Every test
// must leave the process as it found it and answer every box it causes (see ProcessState.h).
#include "ProcessState.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Responder.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {
// Answers any box or dialog that no test expected, so that a test fails instead of blocking.
class UnexpectedDialogs : public platform::ui::Responder {
public:
    platform::ui::Button answerMessage(const platform::ui::Shown& shown) override {
        ADD_FAILURE() << "unexpected message box \"" << shown.caption.toStdString()
                      << "\": " << shown.text.toStdString();
        return platform::ui::escapeButton(shown.buttons);
    }
    int answerModal(QDialog& dialog, const platform::ui::Shown&) override {
        ADD_FAILURE() << "unexpected modal window " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    QString answerFile(const platform::ui::Shown& shown) override {
        ADD_FAILURE() << "unexpected file dialog " << shown.caption.toStdString();
        return {};
    }
};
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    platform::ui::Application app(argc, argv);
    UnexpectedDialogs unexpected;
    platform::ui::ResponderGuard guard(&unexpected);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::installProcessStateChecks();
    return RUN_ALL_TESTS();
}
