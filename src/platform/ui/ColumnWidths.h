#pragma once
// Column widths drawn for one font, shown in another.
//
// A window's column widths were chosen so that its titles and codes fit in the font the window
// was drawn with. Shown in a wider font the same pixels cut them ("CÓDIGO" shows a 14-digit code
// as "951011120…"), so every grid takes its widths through this one rule: the room for text
// grows in the ratio of the two fonts' digit widths, and the margins the style keeps around a
// cell's text are added. Codes are digits, and digits have one width in a font, so the ratio of
// digit widths is exact for them; titles keep the room they had.
#include <QFont>
#include <QList>

class QAbstractItemView;
class QWidget;

namespace platform::ui {

// A font that widths were drawn for, known by the advance of one digit in pixels.
struct DrawnFont {
    double digitAdvance;
};

// 8 pt MS Sans Serif on a 96 dpi screen, the dialog font of the platform the windows were first
// drawn on: digits 6 pixels wide.
inline constexpr DrawnFont dialogFont8pt{6.0};

// Verdana at a size in pixels: a digit is 1302/2048 of the size.
DrawnFont verdana(double pixels);

// What the drawn-for font left around a cell's text: a 2-pixel inset at its left.
inline constexpr int drawnTextInset = 2;

// The margins the widget's style keeps around a cell's text, both sides together.
int cellTextMargins(const QWidget& view);

// The width for a column drawn `drawn` pixels wide for `drawnFor`, shown in `font` with `margins`
// pixels around its text: (drawn - drawnTextInset) scaled by the ratio of the digit widths (never
// below 1), rounded up, plus the margins.
int fittedColumnWidth(int drawn, DrawnFont drawnFor, const QFont& font, int margins);

// The fonts a view paints its cells' text in: the view's font alone, or also its bold variant
// for some rows (a delegate that paints the current row bold). Bold digits are often wider.
enum class CellFonts { Regular, SomeRowsBold };

// Sizes a table or tree view's columns from their drawn widths, in the widest font its cells are
// painted with and with its style's margins; a negative width leaves that column as it is. The
// widths are given again after every reset of the view's model (a reset that drops the columns
// forgets them). A second call replaces the first.
void fitColumnWidths(QAbstractItemView& view, const QList<int>& drawn, DrawnFont drawnFor,
                     CellFonts cells = CellFonts::Regular);

} // namespace platform::ui
