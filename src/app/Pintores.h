#pragma once
// Look-and-feel helpers that the main window carries for every window of the program.
// Widgets whose dynamic property "tag" is 99 are left alone by both.
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>

// True when the widget carries tag 99.
bool TemTag99(const QWidget* w);

// Colours the focused edit box, memo, combo box or list box money green and gives the control
// that had the focus its own colours back. Other controls (trees, tables, buttons) keep theirs.
class PintorFoco : public QObject {
    Q_OBJECT
public:
    static inline const QColor CorFoco = QColor(192, 220, 192);

    // Follows the application's focus changes while it lives.
    explicit PintorFoco(QObject* parent = nullptr);
    ~PintorFoco() override;

    // Whether a control of this kind is coloured when it takes the focus.
    static bool Colore(const QWidget* w);

public slots:
    void FocoMudou(QWidget* anterior, QWidget* atual);

private:
    void restaura();
    QPointer<QWidget> colorido_;
    QPalette paletaOriginal_;
    bool tinhaPaleta_ = false;
};

// Gives the controls and menus of every window, present and later created, a flat look: plain
// one-pixel frames instead of sunken ones, and the check boxes of lists as framed white boxes.
class PintorEstilo : public QObject {
    Q_OBJECT
public:
    explicit PintorEstilo(QObject* parent = nullptr);
    ~PintorEstilo() override;

    // The property that marks a restyled widget.
    static constexpr const char* Propriedade = "estiloPlano";
    // Restyles one widget (and nothing when it carries tag 99 or is of no styled kind).
    static void Aplica(QWidget* w);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
