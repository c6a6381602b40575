// Column widths drawn for one font, shown in another: the room for text scales with the digit
// width, the style's margins are added, and the widths outlive a reset of the view's model.
#include "platform/ui/ColumnWidths.h"

#include <QAbstractTableModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using platform::ui::DrawnFont;
using platform::ui::fitColumnWidths;
using platform::ui::fittedColumnWidth;

namespace {

// Three columns, none while closed, reloaded as a dataset's model is.
class Modelo : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return 2; }
    int columnCount(const QModelIndex& = {}) const override { return colunas_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void recarrega() {
        for (int colunas : {0, 3}) {
            beginResetModel();
            colunas_ = colunas;
            endResetModel();
        }
    }

private:
    int colunas_ = 3;
};

double digito(const QFont& f) {
    return QFontMetricsF(f).horizontalAdvance(QStringLiteral("0123456789")) / 10;
}

struct CasoLargura {
    const char* nome;
    double razao; // of this font's digit to the drawn-for font's
    int desenhada;
    int margens;
    int esperada;
};

class LarguraAjustada : public ::testing::TestWithParam<CasoLargura> {};

TEST_P(LarguraAjustada, text_room_scales_by_the_digit_ratio_plus_the_margins) {
    const CasoLargura& c = GetParam();
    const QFont fonte;
    const DrawnFont desenho{digito(fonte) / c.razao};
    EXPECT_EQ(fittedColumnWidth(c.desenhada, desenho, fonte, c.margens), c.esperada);
}

INSTANTIATE_TEST_SUITE_P(Casos, LarguraAjustada,
                         ::testing::Values(
                             // the same digits: the 2-pixel inset becomes the margins
                             CasoLargura{"same_font", 1.0, 88, 6, 92},
                             // digits a quarter wider: 86 pixels of text become 107.5, rounded up
                             CasoLargura{"wider_font", 1.25, 88, 6, 114},
                             CasoLargura{"twice_as_wide", 2.0, 41, 4, 82},
                             // a narrower font keeps the drawn room
                             CasoLargura{"narrower_font_never_shrinks", 0.5, 88, 6, 92},
                             CasoLargura{"no_room_left", 1.5, 1, 6, 6}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(LarguraAjustada, a_code_that_fit_where_it_was_drawn_fits_in_any_wider_font) {
    for (const double pontos : {8.0, 9.0, 11.0, 14.0}) {
        QFont fonte;
        fonte.setPointSizeF(pontos);
        const DrawnFont desenho = platform::ui::dialogFont8pt;
        for (const int desenhada : {41, 88, 110, 114}) {
            // The longest code of digits the drawn width held after its inset.
            const int digitos =
                int((desenhada - platform::ui::drawnTextInset) / desenho.digitAdvance);
            const QString codigo(digitos, u'9');
            const int largura = fittedColumnWidth(desenhada, desenho, fonte, 6);
            EXPECT_LE(QFontMetricsF(fonte).horizontalAdvance(codigo) + 6, largura)
                << pontos << " pt, " << desenhada << " px";
        }
    }
}

TEST(LarguraColunas, fits_a_tables_columns_in_its_font_and_keeps_them_over_a_reset) {
    Modelo modelo;
    QTableView grid;
    grid.setModel(&modelo);
    const int padrao = grid.columnWidth(0);
    const int margens = platform::ui::cellTextMargins(grid);
    const DrawnFont desenho{digito(grid.font()) / 2};
    fitColumnWidths(grid, {-1, 50, 20}, desenho);
    const QList<int> esperadas{padrao, 2 * 48 + margens, 2 * 18 + margens};
    auto larguras = [&] {
        return QList<int>{grid.columnWidth(0), grid.columnWidth(1), grid.columnWidth(2)};
    };
    EXPECT_EQ(larguras(), esperadas);

    // A reload that drops the columns forgets their sizes; the widths come back.
    modelo.recarrega();
    EXPECT_EQ(larguras(), esperadas);

    // A second call replaces the first, also over the next reset.
    fitColumnWidths(grid, {30}, desenho);
    modelo.recarrega();
    EXPECT_EQ(grid.columnWidth(0), 2 * 28 + margens);
    EXPECT_EQ(grid.columnWidth(1), padrao);
}

// A view that paints some rows bold: a code that fit where it was drawn fits in the bold font
// too, and in the regular one.
TEST(LarguraColunas, a_view_with_bold_rows_fits_its_codes_in_bold) {
    Modelo modelo;
    QTableView grid;
    grid.setModel(&modelo);
    const int margens = platform::ui::cellTextMargins(grid);
    const DrawnFont desenho = platform::ui::dialogFont8pt;
    const QList<int> desenhadas{41, 88, 114};
    fitColumnWidths(grid, desenhadas, desenho, platform::ui::CellFonts::SomeRowsBold);
    QFont negrito = grid.font();
    negrito.setBold(true);
    for (int i = 0; i < desenhadas.size(); ++i) {
        const QString codigo(
            int((desenhadas[i] - platform::ui::drawnTextInset) / desenho.digitAdvance), u'9');
        for (const QFont& fonte : {grid.font(), negrito})
            EXPECT_LE(QFontMetricsF(fonte).horizontalAdvance(codigo) + margens, grid.columnWidth(i))
                << desenhadas[i] << " px" << (fonte.bold() ? ", bold" : "");
    }
}

TEST(LarguraColunas, fits_a_tree_views_columns) {
    QTreeWidget lista;
    lista.setColumnCount(2);
    const DrawnFont desenho{digito(lista.font())};
    fitColumnWidths(lista, {80, 45}, desenho);
    const int margens = platform::ui::cellTextMargins(lista);
    EXPECT_EQ(lista.columnWidth(0), 78 + margens);
    EXPECT_EQ(lista.columnWidth(1), 43 + margens);
}

} // namespace
