/*
 * Draws the status icons in code, each on a transparent 16 by 16 pixmap: a flag cloth on a pole,
 * filled with a colour or a chequer, and an eight-toothed gear. IconesStatus returns them in the
 * order that the header's positions and the EstadoStatus values index.
 */
#include "generation/IconesStatus.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

constexpr int lado = 16;

QPixmap novaFigura() {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    return p;
}

// A flag on a dark pole; `xadrez` fills it with black and white squares.
QIcon bandeira(const QColor& cor, bool xadrez = false) {
    QPixmap p = novaFigura();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 1.5));
    g.drawLine(QPointF(3.5, 1), QPointF(3.5, 15));

    QPainterPath pano;
    pano.moveTo(4, 2);
    pano.cubicTo(7, 0.5, 10, 4, 14, 2.5);
    pano.lineTo(14, 9.5);
    pano.cubicTo(10, 11, 7, 7.5, 4, 9);
    pano.closeSubpath();
    if (xadrez) {
        g.fillPath(pano, Qt::white);
        g.save();
        g.setClipPath(pano);
        // The chequer is laid in 3-pixel squares starting at x 4 and y 0, alternating by column
        // plus row. The clip keeps it inside the cloth.
        for (int y = 0; y < 12; y += 3) {
            for (int x = 4; x < 15; x += 3) {
                if (((x - 4) / 3 + y / 3) % 2 == 0)
                    g.fillRect(QRectF(x, y, 3, 3), Qt::black);
            }
        }
        g.restore();
    } else {
        g.fillPath(pano, cor);
    }
    // The outline is the fill colour darkened, so the white flags still show an edge.
    g.setPen(QPen(cor.darker(180), 1));
    g.drawPath(pano);
    return QIcon(p);
}

QIcon engrenagem() {
    QPixmap p = novaFigura();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(8, 8);
    const QColor cor(110, 110, 120);
    g.setPen(Qt::NoPen);
    g.setBrush(cor);
    // Eight teeth, one every 45 degrees about the centre, reach from radius 7.5 to 4.5. The body
    // of radius 5.2 is drawn over their inner ends.
    for (int i = 0; i < 8; ++i) {
        g.save();
        g.rotate(i * 45.0);
        g.drawRect(QRectF(-1.5, -7.5, 3, 3));
        g.restore();
    }
    g.drawEllipse(QPointF(0, 0), 5.2, 5.2);
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(0, 0), 2, 2);
    return QIcon(p);
}

} // namespace

QList<QIcon> IconesStatus() {
    return {bandeira(QColor(210, 30, 30)), bandeira(QColor(30, 160, 50)), engrenagem(),
            bandeira(Qt::white), bandeira(Qt::white, true)};
}
