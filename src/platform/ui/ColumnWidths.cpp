/*
 * Fits a view's column widths to the font it is shown in: each drawn width, less the drawn-for
 * inset, is scaled by the ratio of the two fonts' digit advances, and the style's cell margins are
 * added. fitColumnWidths takes the widest result over the regular and, if asked, bold cell fonts.
 * It then hangs a named child object on the view that applies the widths at once and again on each
 * model reset. Finding and deleting that child by name is how a second call replaces the first.
 */
#include "platform/ui/ColumnWidths.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace platform::ui {

DrawnFont verdana(double pixels) {
    // Verdana at 11 px gives 11 × 1302 / 2048 ≈ 6.99 px per digit.
    return {pixels * 1302.0 / 2048.0};
}

int cellTextMargins(const QWidget& view) {
    // A view item's text rectangle is the cell less the focus frame's margin and one pixel on
    // each side.
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
}

int fittedColumnWidth(int drawn, DrawnFont drawnFor, const QFont& font, int margins) {
    // The average over ten digits gives one digit's advance, since digits share one width in a
    // font.
    const double digito = QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789")) / 10;
    // Held at 1 or more so that a narrower font never shrinks a column below its drawn room.
    const double razao = std::max(1.0, digito / drawnFor.digitAdvance);
    // A drawn width under the inset leaves no text room, so the column gets only the margins.
    const int espaco = std::max(0, drawn - drawnTextInset);
    // A hair under the whole pixel is rounding noise, not a pixel more.
    return int(std::ceil(espaco * razao - 1e-6)) + margins;
}

namespace {

QHeaderView* titulos(QAbstractItemView& view) {
    if (auto* tabela = qobject_cast<QTableView*>(&view))
        return tabela->horizontalHeader();
    if (auto* arvore = qobject_cast<QTreeView*>(&view))
        return arvore->header();
    return nullptr;
}

// Holds a view's fitted widths and gives them again when the model resets.
class Larguras : public QObject {
public:
    Larguras(QAbstractItemView& view, QList<int> larguras)
        : QObject(&view), view_(view), larguras_(std::move(larguras)) {
        // fitColumnWidths finds the previous instance by this name and deletes it.
        setObjectName(QStringLiteral("fitColumnWidths"));
        // Only the model present now is connected; with none, the widths are applied just once,
        // below.
        if (view.model())
            connect(view.model(), &QAbstractItemModel::modelReset, this, &Larguras::aplica);
        aplica();
    }

    void aplica() {
        QHeaderView* cabecalho = titulos(view_);
        if (!cabecalho)
            return;
        // A negative entry leaves that section at its current size.
        for (int i = 0; i < larguras_.size(); ++i)
            if (larguras_[i] >= 0)
                cabecalho->resizeSection(i, larguras_[i]);
    }

private:
    QAbstractItemView& view_;
    QList<int> larguras_;
};

} // namespace

void fitColumnWidths(QAbstractItemView& view, const QList<int>& drawn, DrawnFont drawnFor,
                     CellFonts cells) {
    // Deleting the old holder also drops its modelReset connection, so the old widths are not
    // reapplied.
    delete view.findChild<QObject*>(QStringLiteral("fitColumnWidths"), Qt::FindDirectChildrenOnly);
    const int margens = cellTextMargins(view);
    QList<QFont> fontes{view.font()};
    if (cells == CellFonts::SomeRowsBold) {
        fontes << view.font();
        fontes.last().setBold(true);
    }
    QList<int> larguras;
    for (int largura : drawn) {
        // -1 stands through the loop for a negative drawn width and marks that column to be left
        // alone.
        int maior = -1;
        if (largura >= 0)
            for (const QFont& fonte : fontes)
                maior = std::max(maior, fittedColumnWidth(largura, drawnFor, fonte, margens));
        larguras << maior;
    }
    // Parented to the view, so the holder is deleted with it.
    new Larguras(view, larguras);
}

} // namespace platform::ui
