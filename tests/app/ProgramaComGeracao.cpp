// The program as installed, with one scripted action for the tests that signal it during a run:
// once the main window is up it opens the annual generator and presses "Gerar Arquivos".
// It writes "GERANDO" to standard output when the run adds its first status row, then holds
// the run there for a second (a signal sent meanwhile is handled in the middle of the run), and
// "GERADO" once the button's handler has returned. Boxes are answered at once with their default
// button and written to standard output as "CAIXA " and their text.
#include "app/Programa.h"
#include "app/UPrincipalSIOPS.h"
#include "generation/UGeraAnual.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Responder.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

namespace {
void escreve(const char* linha) {
    std::fputs(linha, stdout);
    std::fflush(stdout);
}
class RespostaImediata : public platform::ui::Responder {
public:
    platform::ui::Button answerMessage(const platform::ui::Shown& shown) override {
        escreve(("CAIXA " + shown.text.simplified() + "\n").toUtf8().constData());
        return platform::ui::defaultButton(shown.buttons);
    }
    int answerModal(QDialog&, const platform::ui::Shown&) override { return 0; }
    QString answerFile(const platform::ui::Shown&) override { return {}; }
};

} // namespace

int main(int argc, char* argv[]) {
    platform::ui::Application app(argc, argv);
    RespostaImediata resposta;
    platform::ui::ResponderGuard guarda(&resposta);
    QTimer::singleShot(0, [] {
        if (!frmPrincipalSIOPS2013)
            return;
        frmPrincipalSIOPS2013->findChild<QToolButton*>("spGeraAnual")->click();
        if (!frmGerarAnual)
            return;
        auto* lista = frmGerarAnual->findChild<QTreeWidget*>(QStringLiteral("lstStatus"));
        auto* gerar = frmGerarAnual->findChild<QPushButton*>(QStringLiteral("btnGeraArq"));
        if (!lista || !gerar)
            return;
        auto* modelo = lista->model();
        auto primeira = std::make_shared<QMetaObject::Connection>();
        *primeira = QObject::connect(modelo, &QAbstractItemModel::rowsInserted, [primeira] {
            QObject::disconnect(*primeira);
            escreve("GERANDO\n");
            QThread::sleep(1);
        });
        gerar->click();
        escreve("GERADO\n");
    });
    return ExecutaPrograma(app.arguments().mid(1));
}
