// The program as bench_inicio starts it: main() as the program's, with the same libraries, and
// one byte on stdout when the main window is first exposed; the window is then closed, as a
// user would, and the program ends normally.
#include "app/Programa.h"
#include "app/UPrincipalSIOPS.h"
#include "platform/ui/ErrorHandler.h"

#include <QEvent>
#include <QWindow>

#include <unistd.h>

namespace {

class Observador : public QObject {
protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Expose && frmPrincipalSIOPS2013 &&
            objeto == frmPrincipalSIOPS2013->windowHandle() &&
            frmPrincipalSIOPS2013->windowHandle()->isExposed()) {
            qApp->removeEventFilter(this);
            const char c = '!';
            if (::write(STDOUT_FILENO, &c, 1) != 1)
                _exit(3);
            QMetaObject::invokeMethod(frmPrincipalSIOPS2013, "close", Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    platform::ui::Application app(argc, argv);
    Observador observador;
    app.installEventFilter(&observador);
    return ExecutaPrograma(app.arguments().mid(1));
}
