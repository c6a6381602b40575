/*
 * Draws the grid's row indicator and cells over a chosen background. RowIndicator draws each
 * vertical-header section as a styled header or a flat frame. It then adds a right-pointing arrow
 * at the grid's current row. paintCellOver fills the background and hands an adjusted copy of the
 * option to the delegate's base painting.
 */
#include "platform/ui/GridPieces.h"

#include <QPainter>
#include <QPolygonF>
#include <QStyledItemDelegate>
#include <QTableView>

namespace platform::ui {

RowIndicator::RowIndicator(QTableView* grid, Look look)
    : QHeaderView(Qt::Vertical, grid), grid_(grid), look_(look) {
    setSectionResizeMode(QHeaderView::Fixed);
    // Each row gets 12 fixed pixels, room for the 4-pixel-wide arrow.
    setFixedWidth(12);
}

void RowIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Restored at the end so that the clip, pen, brush and antialiasing do not carry into the next
    // section.
    painter->save();
    if (look_ == Look::Styled) {
        QStyleOptionHeader opcao;
        initStyleOption(&opcao);
        opcao.rect = rect;
        opcao.section = logicalIndex;
        style()->drawControl(QStyle::CE_Header, &opcao, painter, this);
        painter->setClipRect(rect); // the style may leave an empty clip behind
    } else {
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().mid().color());
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // With no current index the row is -1, so no section gets the arrow.
    if (grid_->currentIndex().row() == logicalIndex) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        const QPointF c = QRectF(rect).center();
        // The triangle is 4 px wide and 8 px tall, centred in the section.
        painter->drawPolygon(QPolygonF({QPointF(c.x() - 2, c.y() - 4), QPointF(c.x() + 2, c.y()),
                                        QPointF(c.x() - 2, c.y() + 4)}));
    }
    painter->restore();
}

void paintCellOver(const QStyledItemDelegate& delegate, QPainter* painter,
                   const QStyleOptionViewItem& option, const QModelIndex& index,
                   const QColor& background, const QColor& text, std::optional<bool> bold) {
    painter->fillRect(option.rect, background);
    QStyleOptionViewItem opcao(option);
    // Without these states the style would paint its own highlight and focus frame over the
    // background.
    opcao.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opcao.backgroundBrush = background;
    opcao.palette.setColor(QPalette::Text, text);
    // Both text roles take the colour, so the text looks the same whichever role the style draws
    // with.
    opcao.palette.setColor(QPalette::HighlightedText, text);
    if (bold)
        opcao.font.setBold(*bold);
    // The base class's drawing, not the delegate's own override that calls us.
    delegate.QStyledItemDelegate::paint(painter, opcao, index);
}

} // namespace platform::ui
