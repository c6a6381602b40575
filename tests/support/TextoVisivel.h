#pragma once
// What a user sees of a window's layout, for window tests: whether a text shows whole in its
// widget, and where one widget lies against another on the window.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// The widget's rectangle in its window's coordinates.
inline QRect naJanela(const QWidget& w) {
    return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
}

// Whether `texto` shows whole in `w`, in w's font: within the contents rectangle (less a
// label's margin; for a line edit, where it draws its text), wrapped as a wrapping label wraps it;
// a button also has room for its picture: above the text, or beside it as the style lays them out.
inline ::testing::AssertionResult cabeNoWidget(const QWidget& w, const QString& texto) {
    QRect area = w.contentsRect();
    int opcoes = Qt::TextShowMnemonic;
    if (const auto* caixa = qobject_cast<const QLineEdit*>(&w)) {
        // Where a line edit draws its text: the style's contents rectangle, less the text
        // margins and the two pixels Qt keeps clear on either side.
        QStyleOptionFrame opcao;
        opcao.initFrom(caixa);
        opcao.lineWidth =
            caixa->hasFrame()
                ? caixa->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, caixa)
                : 0;
        area = caixa->style()
                   ->subElementRect(QStyle::SE_LineEditContents, &opcao, caixa)
                   .marginsRemoved(caixa->textMargins())
                   .adjusted(2, 0, -2, 0);
        opcoes = Qt::TextSingleLine;
    }
    if (const auto* rotulo = qobject_cast<const QLabel*>(&w)) {
        area = area.marginsRemoved(
            QMargins(rotulo->margin(), rotulo->margin(), rotulo->margin(), rotulo->margin()));
        if (rotulo->wordWrap())
            opcoes |= Qt::TextWordWrap;
    }
    const QRect ocupa = QFontMetrics(w.font()).boundingRect(area, opcoes, texto);
    if (ocupa.width() > area.width() || ocupa.height() > area.height())
        return ::testing::AssertionFailure()
               << w.objectName().toStdString() << ": \"" << texto.toStdString() << "\" needs "
               << ocupa.width() << "x" << ocupa.height() << ", has " << area.width() << "x"
               << area.height();
    if (const auto* botao = qobject_cast<const QToolButton*>(&w);
        botao && botao->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
        const QSize imagem = botao->iconSize();
        if (imagem.width() > area.width() || imagem.height() + ocupa.height() > area.height())
            return ::testing::AssertionFailure()
                   << w.objectName().toStdString() << ": picture above text needs "
                   << imagem.height() + ocupa.height() << " rows, has " << area.height();
    } else if (qobject_cast<const QAbstractButton*>(&w)) {
        const QSize pede = w.sizeHint();
        if (pede.width() > w.width() || pede.height() > w.height())
            return ::testing::AssertionFailure()
                   << w.objectName().toStdString() << ": picture and text need " << pede.width()
                   << "x" << pede.height() << ", has " << w.width() << "x" << w.height();
    }
    return ::testing::AssertionSuccess();
}

// Whether the widget's own text shows whole in it.
inline ::testing::AssertionResult textoCabe(const QWidget& w) {
    if (const auto* rotulo = qobject_cast<const QLabel*>(&w))
        return cabeNoWidget(w, rotulo->text());
    if (const auto* botao = qobject_cast<const QAbstractButton*>(&w))
        return cabeNoWidget(w, botao->text());
    return ::testing::AssertionFailure() << w.objectName().toStdString() << " has no text";
}

// Whether `texto` shows whole in a cell of column `coluna` of `grid` painted in `fonte`: the style
// elides a cell's text to the item's text rectangle less the focus frame's margin and one pixel
// on each side.
inline ::testing::AssertionResult cabeNaColuna(const QTableView& grid, int coluna,
                                               const QString& texto, const QFont& fonte) {
    QStyleOptionViewItem opcao;
    opcao.initFrom(&grid);
    opcao.widget = &grid;
    opcao.rect = QRect(0, 0, grid.columnWidth(coluna), grid.verticalHeader()->defaultSectionSize());
    opcao.font = fonte;
    opcao.fontMetrics = QFontMetrics(fonte);
    opcao.text = texto;
    opcao.features = QStyleOptionViewItem::HasDisplay;
    opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QRect area = grid.style()->subElementRect(QStyle::SE_ItemViewItemText, &opcao, &grid);
    const int margem = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QString mostrado =
        opcao.fontMetrics.elidedText(texto, Qt::ElideRight, area.width() - 2 * margem);
    if (mostrado == texto)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << grid.objectName().toStdString() << " column " << coluna << " ("
           << grid.columnWidth(coluna) << " px) shows \"" << mostrado.toStdString() << "\" of \""
           << texto.toStdString() << "\" in " << fonte.family().toStdString()
           << (fonte.bold() ? " bold" : "");
}

// Whether `a` and `b` lie apart on their window, with at least one pixel between them.
inline ::testing::AssertionResult separados(const QWidget& a, const QWidget& b) {
    if (!naJanela(a).adjusted(-1, -1, 1, 1).intersects(naJanela(b)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.objectName().toStdString() << " touches " << b.objectName().toStdString();
}

// Whether `a` lies wholly above `b` (left of `b`) on their window.
inline ::testing::AssertionResult acima(const QWidget& a, const QWidget& b) {
    if (naJanela(a).bottom() < naJanela(b).top())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.objectName().toStdString() << " is not above " << b.objectName().toStdString();
}
inline ::testing::AssertionResult aEsquerda(const QWidget& a, const QWidget& b) {
    if (naJanela(a).right() < naJanela(b).left())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.objectName().toStdString() << " is not left of " << b.objectName().toStdString();
}

// Whether `dentro` lies wholly within `fora` on their window.
inline ::testing::AssertionResult dentroDe(const QWidget& dentro, const QWidget& fora) {
    if (naJanela(fora).contains(naJanela(dentro)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dentro.objectName().toStdString() << " is not within "
                                         << fora.objectName().toStdString();
}

} // namespace testsupport
