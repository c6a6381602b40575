// Grid pieces: the row indicator marks the current row only; a cell painted over a background
// shows that background even when selected.
#include "platform/ui/GridPieces.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

using platform::ui::RowIndicator;

namespace {

class IndicadorLinhas : public ::testing::TestWithParam<RowIndicator::Look> {};

// Whether the arrow's middle (left of the section's centre) is black in the header's picture.
bool setaNaLinha(QTableView& grid, const QImage& imagem, int linha) {
    QHeaderView* h = grid.verticalHeader();
    const QPoint c(h->width() / 2, h->sectionViewportPosition(linha) + h->sectionSize(linha) / 2);
    return imagem.pixelColor(c - QPoint(1, 0)) == QColor(Qt::black);
}

TEST_P(IndicadorLinhas, has_a_fixed_narrow_width_and_an_arrow_at_the_current_row_only) {
    QStandardItemModel modelo(3, 2);
    QTableView grid;
    grid.setModel(&modelo);
    auto* indicador = new RowIndicator(&grid, GetParam());
    grid.setVerticalHeader(indicador);
    grid.resize(200, 150);
    grid.show();
    EXPECT_EQ(indicador->sectionResizeMode(0), QHeaderView::Fixed);

    const QImage semAtual = indicador->viewport()->grab().toImage();
    for (int linha = 0; linha < 3; ++linha)
        EXPECT_FALSE(setaNaLinha(grid, semAtual, linha)) << linha;

    grid.setCurrentIndex(modelo.index(1, 0));
    const QImage comAtual = indicador->viewport()->grab().toImage();
    EXPECT_FALSE(setaNaLinha(grid, comAtual, 0));
    EXPECT_TRUE(setaNaLinha(grid, comAtual, 1));
    EXPECT_FALSE(setaNaLinha(grid, comAtual, 2));

    // It keeps its width whatever the number of rows and the grid's size.
    const int largura = indicador->width();
    modelo.setRowCount(10000);
    grid.resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(indicador->width(), largura);

    // A column for the arrow only: narrower than the row numbers, in the font in use, that a grid
    // shows by default.
    EXPECT_LT(largura, indicador->fontMetrics().horizontalAdvance(QStringLiteral("10000")));
    QTableView numerada;
    numerada.setModel(&modelo);
    numerada.resize(300, 400);
    numerada.show();
    EXPECT_LT(largura, numerada.verticalHeader()->width());
}

INSTANTIATE_TEST_SUITE_P(Looks, IndicadorLinhas,
                         ::testing::Values(RowIndicator::Look::Styled, RowIndicator::Look::Flat));

class PintaSobreFundo : public QStyledItemDelegate {
public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        platform::ui::paintCellOver(*this, painter, option, index, QColor(247, 222, 156), Qt::black,
                                    true);
    }
};

TEST(PintaCelula, fills_the_given_background_even_on_a_selected_focused_cell) {
    QStandardItemModel modelo(1, 1);
    QStyleOptionViewItem opcao;
    opcao.rect = QRect(0, 0, 60, 20);
    opcao.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus;
    QImage imagem(60, 20, QImage::Format_ARGB32);
    imagem.fill(Qt::white);
    {
        QPainter p(&imagem);
        PintaSobreFundo().paint(&p, opcao, modelo.index(0, 0));
    }
    EXPECT_EQ(imagem.pixelColor(1, 1), QColor(247, 222, 156));
    EXPECT_EQ(imagem.pixelColor(58, 18), QColor(247, 222, 156));
}

} // namespace
