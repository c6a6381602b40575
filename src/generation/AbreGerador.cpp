#include "generation/AbreGerador.h"

#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

template <class Janela> Janela* abre(QMdiArea& area, QWidget& principal, Janela*& global) {
    // A press while a run lets messages through is ignored: closing the running child would
    // only be deferred to the run's end, and a second generator could start a run of its own
    // on the same datasets.
    if (GeradorEmExecucao(area))
        return nullptr;
    if (FechaFilhoAtivo(area) == FechamentoFilho::Adiado)
        return nullptr;
    auto* janela = new Janela;
    global = janela;

    // Redrawing suspended while the child is placed and shown.
    const bool atualizava = principal.updatesEnabled();
    principal.setUpdatesEnabled(false);
    QMdiSubWindow* moldura = area.addSubWindow(janela, Qt::FramelessWindowHint);
    moldura->setAttribute(Qt::WA_DeleteOnClose);
    moldura->setObjectName(janela->objectName() + QStringLiteral("_moldura"));
    moldura->showMaximized();
    principal.setUpdatesEnabled(atualizava);
    return janela;
}

} // namespace

bool GeradorEmExecucao(const QMdiArea& area) {
    for (QMdiSubWindow* filho : area.subWindowList()) {
        const auto* gerador = qobject_cast<const TfrmGerador*>(filho->widget());
        if (gerador && gerador->emExecucao())
            return true;
    }
    return false;
}

FechamentoFilho FechaFilhoAtivo(QMdiArea& area) {
    // The current child also while the program is not the active application.
    QMdiSubWindow* filho = area.currentSubWindow();
    if (!filho || !filho->isVisible())
        return FechamentoFilho::SemFilho;
    return filho->close() ? FechamentoFilho::Fechado : FechamentoFilho::Adiado;
}

bool FechaTodosFilhos(QMdiArea& area) {
    bool todos = true;
    for (QMdiSubWindow* filho : area.subWindowList()) {
        if (!filho->close())
            todos = false;
    }
    return todos;
}

TfrmGerarAnual* AbreGeradorAnual(QMdiArea& area, QWidget& principal) {
    return abre(area, principal, frmGerarAnual);
}

TfrmGerarBimestral* AbreGeradorBimestral(QMdiArea& area, QWidget& principal) {
    return abre(area, principal, frmGerarBimestral);
}
