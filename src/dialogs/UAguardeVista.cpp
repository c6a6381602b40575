/*
 * Draws and shows a frameless "please wait" panel. A green rounded bar and a clock with a circular
 * arrow are painted into pixmaps, with a caption, a message line and a progress bar over them.
 * Showing the panel sets the wait cursor, and hiding it resets the cursor. The global
 * frmAguardeVista names the panel built most recently and is cleared when that panel is destroyed.
 * AguardeVista is a scoped holder that builds, shows and repaints the panel at once and deletes it
 * when it goes out of scope.
 */
#include "dialogs/UAguardeVista.h"

#include "platform/ui/EventLoop.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRadialGradient>
#include <QScreen>

// Each constructor sets it, so with two panels it names the newer one; a destructor clears it only
// if it still names that panel.
TfrmAguardeVista* frmAguardeVista = nullptr;

namespace {
const QColor verdeDinheiro(192, 220, 192); // the window system's "money green"
} // namespace

QPixmap TfrmAguardeVista::figuraBarra() {
    QPixmap figura(400, 100);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);

    // Inset from the 400×100 pixmap so the 1.5-pixel outline is not clipped.
    const QRectF barra(2, 6, 396, 88);
    QLinearGradient corpo(barra.topLeft(), barra.bottomLeft());
    corpo.setColorAt(0.0, QColor(150, 215, 120));
    corpo.setColorAt(0.48, QColor(70, 165, 60));
    corpo.setColorAt(0.52, QColor(40, 135, 40));
    corpo.setColorAt(1.0, QColor(90, 180, 80));
    p.setPen(QPen(QColor(30, 100, 30), 1.5));
    p.setBrush(corpo);
    p.drawRoundedRect(barra, 16, 16);

    // The gloss: a pale band over the upper half.
    const QRectF brilho(8, 10, 384, 38);
    QLinearGradient luz(brilho.topLeft(), brilho.bottomLeft());
    luz.setColorAt(0.0, QColor(255, 255, 255, 170));
    luz.setColorAt(1.0, QColor(255, 255, 255, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(luz);
    p.drawRoundedRect(brilho, 12, 12);
    return figura;
}

QPixmap TfrmAguardeVista::figuraRelogio() {
    QPixmap figura(96, 96);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centro(48, 48);

    // The blue circular arrow around the clock, open at the top right, head pointing clockwise.
    const QRectF arco(6, 6, 84, 84);
    p.setPen(QPen(QColor(30, 90, 200), 7, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at 60°
    // and sweeping 300° leaves the gap between 0° and 60°, at the top right, where the head is
    // drawn.
    p.drawArc(arco, 60 * 16, 300 * 16);
    const QPolygonF ponta({QPointF(60, 2), QPointF(76, 14), QPointF(58, 22)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 200));
    p.drawPolygon(ponta);

    // The clock face.
    QRadialGradient face(centro, 32, QPointF(40, 40));
    // The gradient's focal point, up and to the left of the centre, puts the face's highlight
    // there.
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(215, 225, 240));
    p.setPen(QPen(QColor(60, 60, 80), 2.5));
    p.setBrush(face);
    p.drawEllipse(centro, 30, 30);
    p.setPen(QPen(QColor(60, 60, 80), 2));
    for (int h = 0; h < 12; ++h) {
        p.save();
        p.translate(centro);
        // 30° per hour. The marks at 12, 3, 6 and 9 run from radius 26 in to 21; the rest stop at
        // 24.
        p.rotate(h * 30.0);
        p.drawLine(QPointF(0, -26), QPointF(0, h % 3 == 0 ? -21 : -24));
        p.restore();
    }
    // Hands at ten past ten.
    p.setPen(QPen(QColor(20, 20, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centro, QPointF(48 - 12, 48 - 8));
    p.setPen(QPen(QColor(20, 20, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centro, QPointF(48 + 14, 48 - 17));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(centro, 3, 3);
    return figura;
}

TfrmAguardeVista::TfrmAguardeVista(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    frmAguardeVista = this;
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(399, 100);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, verdeDinheiro);
    setPalette(fundo);

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setPixmap(figuraBarra());
    // The bar label is created first, so the labels made after it are stacked above it.
    Img->setGeometry(0, 0, 400, 100);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(figuraRelogio());
    Image1->setGeometry(0, 2, 96, 96);

    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setGeometry(96, 35, 283, 19);
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(16);
    tahoma.setBold(true);
    lblCaption->setFont(tahoma);
    lblCaption->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    Lmens1 = new QLabel(this);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setGeometry(101, 57, 295, 16);
    Lmens1->setStyleSheet(QStringLiteral("background: transparent;"));

    PROGRESS = new QProgressBar(this);
    PROGRESS->setObjectName(QStringLiteral("PROGRESS"));
    PROGRESS->setGeometry(101, 77, 295, 16);
    PROGRESS->setTextVisible(true);
    // Hidden until shown; showEvent then decides from the maximum.
    PROGRESS->setVisible(false);

    // Centred on the screen.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TfrmAguardeVista::~TfrmAguardeVista() {
    // Hiding here, while the panel is still whole, puts the cursor back.
    hide();
    if (frmAguardeVista == this)
        frmAguardeVista = nullptr;
}

void TfrmAguardeVista::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    platform::ui::setScreenCursor(Qt::WaitCursor);
    // A maximum of 1, as AguardeVista sets it, keeps the bar hidden; any other maximum shows it on
    // the next show.
    PROGRESS->setVisible(PROGRESS->maximum() != 1);
    lblCaption->setText(QStringLiteral("Aguarde..."));
}

void TfrmAguardeVista::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Pairs with the setScreenCursor in showEvent.
    platform::ui::resetScreenCursor();
}

AguardeVista::AguardeVista(QWidget* owner) : painel_(new TfrmAguardeVista(owner)) {
    // Set before show, so showEvent hides the progress bar.
    painel_->PROGRESS->setMaximum(1);
    painel_->show();
    // The work that follows lets no messages through: paint the panel now.
    painel_->repaint();
}

AguardeVista::~AguardeVista() {
    // Deleting runs the panel's destructor, which hides it and so resets the cursor.
    delete painel_;
}
