#include "app/Pintores.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

bool TemTag99(const QWidget* w) {
    bool ok = false;
    return w && w->property("tag").toInt(&ok) == 99 && ok;
}

// ---- focus colour

PintorFoco::PintorFoco(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, &PintorFoco::FocoMudou);
}

PintorFoco::~PintorFoco() {
    restaura();
}

bool PintorFoco::Colore(const QWidget* w) {
    if (!w || TemTag99(w))
        return false;
    // A combo box's own editor belongs to the combo box, which is the control coloured.
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget());
    if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QComboBox*>(w))
        return true;
    // List boxes, not the tree, table and list views of reports.
    const auto* lista = qobject_cast<const QListView*>(w);
    return lista && lista->viewMode() == QListView::ListMode &&
           !qobject_cast<const QTreeView*>(w) && !qobject_cast<const QTableView*>(w);
}

void PintorFoco::restaura() {
    if (colorido_) {
        if (tinhaPaleta_)
            colorido_->setPalette(paletaOriginal_);
        else
            colorido_->setPalette(QPalette());
    }
    colorido_.clear();
}

void PintorFoco::FocoMudou(QWidget* /*anterior*/, QWidget* atual) {
    // A combo box's editor takes the focus for the combo box.
    QWidget* alvo = atual;
    if (alvo && qobject_cast<QComboBox*>(alvo->parentWidget()) && qobject_cast<QLineEdit*>(alvo))
        alvo = alvo->parentWidget();
    if (alvo == colorido_)
        return;
    restaura();
    if (!Colore(alvo))
        return;
    colorido_ = alvo;
    tinhaPaleta_ = alvo->testAttribute(Qt::WA_SetPalette);
    paletaOriginal_ = alvo->palette();
    QPalette p = alvo->palette();
    p.setColor(QPalette::Base, CorFoco);
    p.setColor(QPalette::Window, CorFoco);
    alvo->setPalette(p);
}

// ---- flat window style

namespace {
// The check boxes of the restyled lists keep a frame and a white box whatever colour the list
// takes (the focus painter's money green); styled by the sheet, they would lose both.
const char* const folhaEstilo = R"(
QLineEdit[estiloPlano="true"], QTextEdit[estiloPlano="true"],
QPlainTextEdit[estiloPlano="true"], QAbstractItemView[estiloPlano="true"] {
    border: 1px solid rgb(127, 157, 185);
}
QAbstractItemView[estiloPlano="true"]::indicator {
    width: 11px;
    height: 11px;
    border: 1px solid rgb(28, 81, 128);
    background: white;
}
QAbstractItemView[estiloPlano="true"]::indicator:checked {
    image: url(:/imagens/marcado.svg);
}
QMenu[estiloPlano="true"] {
    border: 1px solid rgb(0, 128, 128);
}
)";

bool estilizavel(const QWidget* w) {
    // A combo box's own editor is part of the combo box, which draws the frame: restyling it
    // would also give it the style sheet's font instead of the combo box's.
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget());
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QMenu*>(w);
}
} // namespace

PintorEstilo::PintorEstilo(QObject* parent) : QObject(parent) {
    const QString folha = QString::fromLatin1(folhaEstilo);
    if (!qApp->styleSheet().contains(folha))
        qApp->setStyleSheet(qApp->styleSheet() + folha);
    qApp->installEventFilter(this);
    for (QWidget* w : QApplication::allWidgets())
        Aplica(w);
}

PintorEstilo::~PintorEstilo() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void PintorEstilo::Aplica(QWidget* w) {
    if (!w || TemTag99(w) || !estilizavel(w) || w->property(Propriedade).toBool())
        return;
    w->setProperty(Propriedade, true);
    // A widget not polished yet matches the style sheet's selectors when it is (the polish
    // event reaches this filter before the widget polishes itself); one polished already
    // matched them without the mark: match them again.
    if (!w->testAttribute(Qt::WA_WState_Polished))
        return;
    w->style()->unpolish(w);
    w->style()->polish(w);
}

bool PintorEstilo::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Polish && objeto->isWidgetType())
        Aplica(static_cast<QWidget*>(objeto));
    return QObject::eventFilter(objeto, evento);
}
