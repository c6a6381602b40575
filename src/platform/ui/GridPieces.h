#pragma once
// Small pieces shared by the data grids: the row indicator down the left side and the cell
// painting over a background of the grid's own.
#include <QColor>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <optional>

class QModelIndex;
class QPainter;
class QStyledItemDelegate;
class QTableView;

namespace platform::ui {

// The vertical header of a grid as a row indicator: an arrow at the current row, no numbers.
// The grid repaints the header when its current row changes.
class RowIndicator : public QHeaderView {
public:
    // How each section is drawn under the arrow: as the style draws a header section, or flat
    // (the button colour in a mid-tone frame).
    enum class Look { Styled, Flat };

    explicit RowIndicator(QTableView* grid, Look look = Look::Styled);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QTableView* grid_;
    Look look_;
};

// Paints a cell the delegate's default way over the given background, without the style's own
// selection or focus marks; with bold given, the text is bold or not as it says.
void paintCellOver(const QStyledItemDelegate& delegate, QPainter* painter,
                   const QStyleOptionViewItem& option, const QModelIndex& index,
                   const QColor& background, const QColor& text,
                   std::optional<bool> bold = std::nullopt);

} // namespace platform::ui
