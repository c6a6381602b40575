/*
 * Paints a picture of the top of the data collector's main window, with its version number
 * underlined and pointed at by a red arrow, and shows it in a fixed-size help dialog.
 * figuraVersaoColetor draws everything onto one pixmap of tamanhoFigura with a single QPainter and
 * calls desenhaBotaoTitulo for the three caption buttons. The constructor only places that pixmap
 * in a label. The underline and the arrow use the position and width measured while the title text
 * is drawn, so they follow the number in whatever font the system substitutes.
 */
#include "dialogs/UHelp.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {
const QSize tamanhoFigura(555, 129);
const QColor vermelho(220, 0, 0);

// A title-bar system button (minimize, maximize, close) of the collector's window.
void desenhaBotaoTitulo(QPainter& p, const QRect& r, int tipo) {
    // tipo picks the look: 0 and 1 get the blue gradient, with a bottom line or an outlined
    // square, and 2 gets the red gradient with an X.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, tipo == 2 ? QColor(232, 120, 100) : QColor(120, 160, 230));
    g.setColorAt(1, tipo == 2 ? QColor(196, 60, 40) : QColor(60, 100, 190));
    p.setPen(QColor(255, 255, 255, 180));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QPen(Qt::white, 2));
    // The glyph sits inside the button, 6 px in from the sides and 5 px from the top and bottom; a
    // 21 x 21 button leaves a 9 x 11 area.
    const QRect in = r.adjusted(6, 5, -6, -5);
    if (tipo == 0)
        p.drawLine(in.left(), in.bottom(), in.right(), in.bottom());
    else if (tipo == 1)
        p.drawRect(in);
    else {
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.bottomLeft(), in.topRight());
    }
}
} // namespace

QPixmap TfrmHelp::figuraVersaoColetor() {
    QPixmap figura(tamanhoFigura);
    figura.fill(QColor(236, 233, 216));
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Title bar.
    const QRect barra(0, 0, tamanhoFigura.width(), 30);
    QLinearGradient azul(barra.topLeft(), barra.bottomLeft());
    azul.setColorAt(0, QColor(0, 88, 238));
    azul.setColorAt(0.5, QColor(0, 66, 206));
    azul.setColorAt(1, QColor(0, 50, 170));
    p.fillRect(barra, azul);

    // Window icon: a small green cross on white.
    const QRect icone(6, 7, 16, 16);
    p.fillRect(icone, Qt::white);
    p.fillRect(icone.adjusted(6, 2, -6, -2), QColor(0, 150, 60));
    p.fillRect(icone.adjusted(2, 6, -2, -6), QColor(0, 150, 60));

    QFont fonteTitulo(QStringLiteral("DejaVu Sans"));
    fonteTitulo.setPixelSize(12);
    fonteTitulo.setBold(true);
    p.setFont(fonteTitulo);
    const QFontMetrics fm(fonteTitulo);
    const QString inicio = QStringLiteral("SIOPS - Municípios - 6º Bimestre de 2013 - ");
    const QString rotulo = QStringLiteral("Versão ");
    const QString numero = QStringLiteral("3.0.0.1");
    const int baseTitulo = 20;
    int x = 28;
    p.setPen(Qt::white);
    p.drawText(x, baseTitulo, inicio + rotulo);
    // The number is drawn separately so that its start (xNumero) and width (larguraNumero) are
    // known; the underline and the arrow below are placed from these two values.
    x += fm.horizontalAdvance(inicio + rotulo);
    const int xNumero = x;
    p.drawText(x, baseTitulo, numero);
    const int larguraNumero = fm.horizontalAdvance(numero);

    // The buttons go right to left from the edge: x = 555 - 72 = 483, then 506 and 529. Each is 21
    // wide, so the last ends at 550, 5 px from the right edge.
    for (int i = 0; i < 3; ++i)
        desenhaBotaoTitulo(p, QRect(tamanhoFigura.width() - 72 + i * 23, 5, 21, 21), i);

    // Menu bar and the beginning of the collector's window below it.
    QFont fonteMenu(QStringLiteral("DejaVu Sans"));
    fonteMenu.setPixelSize(11);
    p.setFont(fonteMenu);
    p.setPen(Qt::black);
    int xm = 8;
    for (const QString& item :
         {QStringLiteral("Arquivo"), QStringLiteral("Cadastro"), QStringLiteral("Formulários"),
          QStringLiteral("Importar"), QStringLiteral("Relatórios"), QStringLiteral("Ajuda")}) {
        p.drawText(xm, 46, item);
        // Each menu item starts 16 px after the measured end of the previous one.
        xm += QFontMetrics(fonteMenu).horizontalAdvance(item) + 16;
    }
    p.setPen(QColor(172, 168, 153));
    // The separator at y = 53 closes the menu bar; the white client area fills the remaining 129 -
    // 54 = 75 px.
    p.drawLine(0, 53, tamanhoFigura.width(), 53);
    p.fillRect(QRect(0, 54, tamanhoFigura.width(), tamanhoFigura.height() - 54), Qt::white);
    p.fillRect(QRect(10, 64, 210, 54), QColor(226, 236, 250));
    p.setPen(QColor(120, 140, 180));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(10, 64, 210, 54));
    p.setPen(QColor(40, 60, 110));
    p.drawText(QRect(18, 70, 196, 44), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Sistema de Informações sobre Orçamentos Públicos em Saúde"));

    // The red underline below the version number and the red arrow pointing up at it.
    const int yLinha = 26;
    // The underline runs at y = 26, below the title baseline of 20, and overhangs the number by 2
    // px on each side.
    p.setPen(QPen(vermelho, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(xNumero - 2, yLinha, xNumero + larguraNumero + 2, yLinha);

    // The tip points at the middle of the number, 4 px under the underline. The tail starts 90 px
    // to the left, near the bottom of the picture.
    const QPointF ponta(xNumero + larguraNumero / 2.0, yLinha + 4);
    const QPointF cauda(ponta.x() - 90, 110);
    p.setPen(QPen(vermelho, 4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath haste(cauda);
    // The shaft ends 16 px below the tip, inside the head, whose base lies 20 px below the tip.
    // The head is filled afterwards, so it covers the shaft's round end.
    haste.quadTo(QPointF(ponta.x() - 10, 100), QPointF(ponta.x(), ponta.y() + 16));
    // With no brush the open curve is only stroked; a brush would also fill the area between the
    // curve and its chord.
    p.setBrush(Qt::NoBrush);
    p.drawPath(haste);
    // The head is filled without a pen, so the 4 px round-cap pen does not blunt its point.
    p.setPen(Qt::NoPen);
    p.setBrush(vermelho);
    p.drawPolygon(QPolygonF(
        {ponta, QPointF(ponta.x() - 9, ponta.y() + 20), QPointF(ponta.x() + 9, ponta.y() + 20)}));

    return figura;
}

TfrmHelp::TfrmHelp(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setFixedSize(570, 144);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap figura = figuraVersaoColetor();
    Image1->setPixmap(figura);
    // The 555 x 129 picture at (8, 8) leaves 7 px free on the right and at the bottom of the 570 x
    // 144 dialog.
    Image1->setGeometry(QRect(QPoint(8, 8), figura.size()));
}
