#include "generation/AbreGerador.h"

#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

template <class Janela> Janela* abre(QMdiArea& area, QWidget& principal, Janela*& global) {
    // A child in the middle of a run closes when the run ends; a second generator meanwhile
    // could start a run of its own on the same datasets, so none opens.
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
