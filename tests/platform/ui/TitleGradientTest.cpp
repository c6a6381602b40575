// The title gradient: dark to light teal from left to right on panels, light to dark from top to
// bottom on grid titles, the same whether painted or given through a style sheet.
#include "platform/ui/TitleGradient.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using platform::ui::titleTealDark;
using platform::ui::titleTealLight;

namespace {

// Colours count as alike when red, green and blue each differ by at most 2. This absorbs rounding
// between painter and style sheet; alpha is not compared.
bool perto(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
           qAbs(a.blue() - b.blue()) <= 2;
}

// The brush spans the whole image rect, so the gradient's ends fall on the image edges.
QImage pintada(Qt::Orientation o, QSize tamanho) {
    QImage imagem(tamanho, QImage::Format_RGB32);
    QPainter p(&imagem);
    p.fillRect(imagem.rect(), platform::ui::titleGradient(QRectF(imagem.rect()), o));
    return imagem;
}

// A border would cover the edge pixels, so it is removed and the background gradient reaches the
// edges. grab renders the label without showing it.
QImage pelaFolha(Qt::Orientation o, QSize tamanho) {
    QLabel rotulo;
    rotulo.setStyleSheet(QStringLiteral("QLabel { background: %1; border: none; }")
                             .arg(platform::ui::titleGradientSheet(o)));
    rotulo.resize(tamanho);
    return rotulo.grab().toImage();
}

struct CasoGradiente {
    const char* nome;
    Qt::Orientation orientacao;
    QPoint inicio, fim; // where the dark and the light ends are
    QColor corInicio, corFim;
};

class GradienteTitulo : public ::testing::TestWithParam<CasoGradiente> {};

TEST_P(GradienteTitulo, painted_and_style_sheet_alike) {
    const CasoGradiente& c = GetParam();
    // With a 200×40 image, the end points in the cases (x 0 and 199, or y 0 and 39) are the edge
    // pixels.
    const QSize tamanho(200, 40);
    for (const QImage& imagem :
         {pintada(c.orientacao, tamanho), pelaFolha(c.orientacao, tamanho)}) {
        ASSERT_EQ(imagem.size(), tamanho);
        EXPECT_TRUE(perto(imagem.pixelColor(c.inicio), c.corInicio))
            << imagem.pixelColor(c.inicio).name().toStdString();
        EXPECT_TRUE(perto(imagem.pixelColor(c.fim), c.corFim))
            << imagem.pixelColor(c.fim).name().toStdString();
    }
    const QImage a = pintada(c.orientacao, tamanho), b = pelaFolha(c.orientacao, tamanho);
    // The centre pixel lies between the two ends. It catches an interpolation that differs between
    // the two renderings even when both ends agree.
    const QPoint meio(100, 20);
    EXPECT_TRUE(perto(a.pixelColor(meio), b.pixelColor(meio)));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GradienteTitulo,
    ::testing::Values(
        CasoGradiente{"panel", Qt::Horizontal, {0, 20}, {199, 20}, titleTealDark, titleTealLight},
        CasoGradiente{
            "grid_titles", Qt::Vertical, {100, 0}, {100, 39}, titleTealLight, titleTealDark}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
