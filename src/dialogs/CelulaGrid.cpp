/*
 * Maps a view item's style state to cell flags and decides whether a cell belongs to the current
 * row.
 */
#include "dialogs/CelulaGrid.h"

#include <QStyle>
#include <QStyleOptionViewItem>

EstadosCelula EstadoCelulaGrid(const QStyleOptionViewItem& option) {
    EstadosCelula estado;
    if (option.state.testFlag(QStyle::State_Selected))
        estado |= EstadoCelula::Selecionada;
    if (option.state.testFlag(QStyle::State_HasFocus))
        estado |= EstadoCelula::Focada;
    return estado;
}

// Any Fixa bit makes every comparison fail, so a fixed cell never counts as current, even when
// selected.
bool CelulaDaLinhaAtual(EstadosCelula estado) {
    return estado == EstadoCelula::Selecionada || estado == EstadoCelula::Focada ||
           estado == (EstadoCelula::Selecionada | EstadoCelula::Focada);
}
