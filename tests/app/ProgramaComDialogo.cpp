// The program as installed, with one scripted walk to an open modal window, for the tests that
// signal the program while that window waits for the user. The first argument names the window;
// the rest is the program's command line. Once the main window is up it presses the buttons a
// user would, each in the window the previous press opened, and writes "ABERTO " and the class
// of the last window to standard output once that window is shown; the window then waits.
//   empresa      "SIOPS Bimestral", the search beside "Entidade Contábil:"
//   ajuda        "SIOPS Bimestral", the help button
//   pasta        "SIOPS Bimestral", the folder chooser
//   caixa        "SIOPS Bimestral", "Gerar Arquivos" with no bimester: the box that asks for one
//   relatorio    "SIOPS Bimestral", "Visualizar Erros"
//   previa       ... then "Imprimir" in the report window: the print preview
//   impressao    ... then the preview's print button: the print dialog
//   relacao      the revenue relationship editor from the menu
#include "app/Programa.h"
#include "app/UPrincipalSIOPS.h"
#include "generation/UGeraBimestral.h"
#include "platform/ui/ErrorHandler.h"

#include <QAction>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void escreve(const QByteArray& linha) {
    std::fputs(linha.constData(), stdout);
    std::fflush(stdout);
}

// One press, then the window class it opens.
struct Passo {
    std::function<void()> aciona;
    const char* janela;
};

QWidget* filhoDoGerador(const char* nome) {
    return frmGerarBimestral ? frmGerarBimestral->findChild<QWidget*>(QLatin1String(nome))
                             : nullptr;
}

void clica(QWidget* botao) {
    if (auto* b = qobject_cast<QAbstractButton*>(botao))
        b->click();
    else
        escreve("SEM BOTAO\n");
}

std::function<void()> noGerador(const char* nome) {
    return [nome] {
        if (!frmGerarBimestral)
            frmPrincipalSIOPS2013->findChild<QToolButton*>("spGeraBim")->click();
        clica(filhoDoGerador(nome));
    };
}

std::function<void()> naJanela(const char* nome) {
    return [nome] {
        auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        clica(janela ? janela->findChild<QPushButton*>(QLatin1String(nome)) : nullptr);
    };
}

void imprimeDaPrevia() {
    auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    for (QAction* acao : previa ? previa->findChildren<QAction*>() : QList<QAction*>()) {
        // Named in English, or in Portuguese once Qt's translation is loaded.
        if (acao->text() == QLatin1String("Print") || acao->text() == QLatin1String("Imprimir")) {
            acao->trigger();
            return;
        }
    }
    escreve("SEM BOTAO\n");
}

std::vector<Passo> passos(const QByteArray& caso) {
    const Passo relatorio{noGerador("btnVisualizar"), "TFrmErros"};
    const Passo previa{naJanela("BitBtn1"), "QPrintPreviewDialog"};
    if (caso == "empresa")
        return {{noGerador("btnEntidade"), "TFrmPesquisaEmpresa"}};
    if (caso == "ajuda")
        return {{noGerador("BitHelp"), "TfrmHelp"}};
    if (caso == "pasta")
        return {{noGerador("btnAbrir"), "QFileDialog"}};
    if (caso == "caixa")
        return {{noGerador("btnGeraArq"), "QMessageBox"}};
    if (caso == "relatorio")
        return {relatorio};
    if (caso == "previa")
        return {relatorio, previa};
    if (caso == "impressao")
        return {relatorio, previa, {imprimeDaPrevia, "QPrintDialog"}};
    if (caso == "relacao")
        return {{[] { frmPrincipalSIOPS2013->findChild<QAction*>("Relacionamentoda1")->trigger(); },
                 "TFRelacionar"}};
    return {};
}

// Presses each step's button once the window the previous step opened is shown; the press
// runs from the event loop, inside that window's modal loop.
class Roteiro : public QObject {
public:
    explicit Roteiro(std::vector<Passo> passos) : passos_(std::move(passos)) {}

    void inicia() {
        QTimer::singleShot(0, this, [this] { proximo(); });
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show && atual_ > 0 && atual_ <= passos_.size()) {
            auto* janela = qobject_cast<QWidget*>(objeto);
            if (janela && janela->isWindow() && janela->inherits(passos_[atual_ - 1].janela)) {
                if (atual_ == passos_.size())
                    escreve(QByteArray("ABERTO ") + janela->metaObject()->className() + "\n");
                QTimer::singleShot(0, this, [this] { proximo(); });
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    void proximo() {
        if (atual_ >= passos_.size() || !frmPrincipalSIOPS2013)
            return;
        const Passo& passo = passos_[atual_++];
        passo.aciona();
    }

    std::vector<Passo> passos_;
    size_t atual_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    platform::ui::Application app(argc, argv);
    QStringList argumentos = app.arguments().mid(1);
    const QByteArray caso = argumentos.isEmpty() ? QByteArray() : argumentos.takeFirst().toUtf8();
    Roteiro roteiro(passos(caso));
    app.installEventFilter(&roteiro);
    roteiro.inicia();
    return ExecutaPrograma(argumentos);
}
