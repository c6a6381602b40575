#pragma once
// The state of a data grid's cell as its painting sees it, and the colours it is painted with:
// shared by the company search, the relationship editor's grids and the SIOPS code pick list.
#include <QColor>
#include <QFlags>

class QStyleOptionViewItem;

// Draw state of a grid cell.
enum class EstadoCelula { Selecionada = 0x1, Focada = 0x2, Fixa = 0x4 };
Q_DECLARE_FLAGS(EstadosCelula, EstadoCelula)
Q_DECLARE_OPERATORS_FOR_FLAGS(EstadosCelula)

// The colours of a cell; bold or not.
struct CoresCelula {
    QColor fundo;
    QColor fonte;
    bool negrito = false;
};

// The state of a cell as the view is about to paint it.
EstadosCelula EstadoCelulaGrid(const QStyleOptionViewItem& option);

// A cell of the current row: its state is exactly selected, focused, or both.
bool CelulaDaLinhaAtual(EstadosCelula estado);
