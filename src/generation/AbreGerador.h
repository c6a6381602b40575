#pragma once
// How the main window hosts the generator windows in its MDI area: at most one child, opened
// maximized without caption buttons, freed when closed. A generator in the middle of a run
// defers its close (see UGerador.h), so every close here goes through close() and reports
// whether it happened.
#include <QWidget>

class QMdiArea;
class TfrmGerarAnual;
class TfrmGerarBimestral;

enum class FechamentoFilho {
    SemFilho, // no visible active child
    Fechado,  // closed; freed once control returns to the event loop
    Adiado,   // a run is under way: the child closes when the run ends
};

// Whether a generator window of the area is in the middle of a run.
bool GeradorEmExecucao(const QMdiArea& area);

// Closes the visible active child window of the area.
FechamentoFilho FechaFilhoAtivo(QMdiArea& area);

// Closes every child window; false when one of them deferred its close.
bool FechaTodosFilhos(QMdiArea& area);

// Closes the visible active child, then creates the generator into its global (frmGerarAnual,
// frmGerarBimestral), makes it a maximized child of the area and shows it, with the redrawing
// of `principal` (the main window) suspended meanwhile. The window's show handler runs here.
// While a generator of the area is in a run the press is ignored: nothing is closed, nothing
// opens, no close is left pending, and the result is null.
TfrmGerarAnual* AbreGeradorAnual(QMdiArea& area, QWidget& principal);
TfrmGerarBimestral* AbreGeradorBimestral(QMdiArea& area, QWidget& principal);
