/*
 * Builds the bimonthly generator window on the shared generator base, and lets the user pick the
 * bimester the run covers. Its profile adds a folder dialog title and a work suffix to the name,
 * caption, settings key and bimonthly captions. A group box at the left of the title strip holds a
 * combo with the six bimesters. An event filter keeps keyboard input out of it. The window also
 * answers the run's EscolhaBimestre calls, so GeraArquivosBimestral receives it both as generator
 * and as bimester source.
 */
#include "generation/UGeraBimestral.h"

#include "generation/AreasGeracao.h"
#include "generation/ExecucaoBimestral.h"
#include "platform/ui/SingleLine.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TfrmGerarBimestral* frmGerarBimestral = nullptr;

namespace {
PerfilGerador perfilBimestral() {
    PerfilGerador p;
    p.nomeJanela = QStringLiteral("frmGerarBimestral");
    p.titulo = QStringLiteral("SIOPS - BIMESTRAL");
    p.chaveVersao = QStringLiteral("VERSAO");
    p.tituloPasta = QStringLiteral("Selecione o Diretório");
    p.sufixoTrabalho = QStringLiteral("_BIM");
    p.legenda = &AreaGeracao::legendaBimestral;
    return p;
}

// Covers every event that can carry a key or typed text into a widget. That includes
// ShortcutOverride, which Qt sends ahead of a key press to ask whether the widget takes the key.
bool eventoDeTecla(QEvent::Type tipo) {
    return tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease ||
           tipo == QEvent::ShortcutOverride || tipo == QEvent::InputMethod;
}

// Tab and Shift+Tab move the focus on, out of the box.
bool teclaDeFoco(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* tecla = static_cast<const QKeyEvent*>(event);
    // The keypad flag is dropped, so the same keys count when it is set.
    const auto modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
    // Shift+Tab usually arrives as Backtab with Shift held, so Backtab passes with or without
    // Shift. Tab with any modifier is swallowed.
    return (tecla->key() == Qt::Key_Tab && modificadores == Qt::NoModifier) ||
           (tecla->key() == Qt::Key_Backtab &&
            (modificadores == Qt::NoModifier || modificadores == Qt::ShiftModifier));
}
} // namespace

TfrmGerarBimestral::TfrmGerarBimestral(QWidget* parent) : TfrmGerador(perfilBimestral(), parent) {
    painelTitulo()->setMinimumHeight(72);

    RzGroupBox1 = new QGroupBox(QStringLiteral(" Selecione o Bimestre"), painelTitulo());
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    RzGroupBox1->setStyleSheet(QStringLiteral("QGroupBox { color: white; font-size: 11px; }"));
    auto* lg = new QHBoxLayout(RzGroupBox1);
    cboReferencia = new QComboBox(RzGroupBox1);
    cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
    cboReferencia->setEditable(true);
    cboReferencia->setInsertPolicy(QComboBox::NoInsert);
    cboReferencia->setMaxVisibleItems(12);
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setBold(true);
    cboReferencia->setFont(fonte);
    cboReferencia->addItems({
        QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
        QStringLiteral("2º Bimestre (Março - Abril)"),
        QStringLiteral("3º Bimestre (Maio - Junho)"),
        QStringLiteral("4º Bimestre (Julho - Agosto)"),
        QStringLiteral("5º Bimestre (Setembro - Outubro)"),
        QStringLiteral("6º Bimestre (Novembro - Dezembro)"),
    });
    // Both faces in Courier New bold: the closed face is the editor, which the style sheets
    // of the panels around it would otherwise give their own font.
    cboReferencia->lineEdit()->setFont(fonte);
    platform::ui::makeSingleLine(*cboReferencia->lineEdit());
    cboReferencia->view()->setFont(fonte);
    // The index goes to -1 first, because changing the index rewrites the edit text. The prompt
    // set after it then stays while currentIndex, and so indiceBimestre, is -1.
    cboReferencia->setCurrentIndex(-1);
    cboReferencia->setEditText(QStringLiteral(" <Escolha o Mês>"));
    // 34 characters fit the longest item, "1º Bimestre (Janeiro -  Fevereiro)", with its double
    // space.
    cboReferencia->setMinimumContentsLength(34);
    // The text changes only by picking an item: no typing, pasting or dropping into it.
    cboReferencia->installEventFilter(this);
    // Keys go to the focused line edit rather than to the combo, so both are filtered.
    cboReferencia->lineEdit()->installEventFilter(this);
    cboReferencia->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    cboReferencia->lineEdit()->setAcceptDrops(false);
    // In the open list too, except Esc, which only closes it.
    cboReferencia->view()->installEventFilter(this);
    lg->addWidget(cboReferencia);
    layoutTitulo()->insertWidget(0, RzGroupBox1, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

TfrmGerarBimestral::~TfrmGerarBimestral() {
    if (frmGerarBimestral == this)
        frmGerarBimestral = nullptr;
}

bool TfrmGerarBimestral::eventFilter(QObject* watched, QEvent* event) {
    // The key is swallowed by accepting it and returning true. Otherwise arrow keys would step
    // through the items and typing would edit the text.
    if ((watched == cboReferencia || watched == cboReferencia->lineEdit()) &&
        eventoDeTecla(event->type()) && !teclaDeFoco(event)) {
        event->accept();
        return true;
    }
    // Enter and Return in the open list are swallowed too, so only a click picks an item.
    if (watched == cboReferencia->view() && eventoDeTecla(event->type())) {
        const bool esc =
            (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (!esc) {
            event->accept();
            return true;
        }
    }
    return TfrmGerador::eventFilter(watched, event);
}

int TfrmGerarBimestral::indiceBimestre() const {
    // This is -1 while the prompt shows, and 0 to 5 for the first to the sixth bimester.
    return cboReferencia->currentIndex();
}

QString TfrmGerarBimestral::textoBimestre() const {
    return cboReferencia->currentText();
}

void TfrmGerarBimestral::focaBimestre() {
    cboReferencia->setFocus();
}

void TfrmGerarBimestral::btnGeraArqClick() {
    GeraArquivosBimestral(*this, *this);
}
