#include "RealModal.h"

#include "platform/ui/Responder.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Ends whatever waits: the open dialog is rejected, else every running event loop ends.
void endWaiting(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else
        QCoreApplication::exit(1);
}

} // namespace

void driveRealModal(const QMetaObject& kind, const std::function<void()>& show,
                    const std::function<void(QWidget&)>& act) {
    platform::ui::ResponderGuard real(nullptr);
    bool acted = false;
    QObject context; // takes the pending action with it when `show` never turns the loop
    QTimer::singleShot(0, &context, [&] {
        acted = true;
        QPointer<QWidget> window = QApplication::activeModalWidget();
        if (!window || !kind.cast(window.data())) {
            ADD_FAILURE() << "no " << kind.className() << " open; the active modal window is "
                          << (window ? window->metaObject()->className() : "none");
            endWaiting(window);
            return;
        }
        act(*window);
        if (window && window->isVisible()) {
            ADD_FAILURE() << "the " << kind.className() << " was left open";
            endWaiting(window);
        }
    });
    show();
    EXPECT_TRUE(acted) << "no event loop turned while the " << kind.className() << " was shown";
}

} // namespace testsupport
