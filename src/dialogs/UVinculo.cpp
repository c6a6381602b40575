/*
 * Builds and runs the link-group dialog. montaTela creates the widgets, sizes the window to its
 * content and wires the buttons. The first non-spontaneous show runs FormShow, which lists the
 * groups read through vinculos and ticks those found in the stored choice. Saving turns the ticked
 * item texts into the stored text and writes it; clearing writes NULL and unticks the list without
 * closing the dialog. Every read and write goes through the VinculosCliente member built over the
 * constructor's connection.
 */
#include "dialogs/UVinculo.h"

#include "data/Udm.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

TFrmVinculo* FrmVinculo = nullptr;

// Dereferences dm, so the data module must exist before this constructor runs.
TFrmVinculo::TFrmVinculo(QWidget* owner) : TFrmVinculo(dm->Conexao, owner) {}

TFrmVinculo::TFrmVinculo(platform::Connection& conexao, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      vinculos(conexao) {
    montaTela();
}

TFrmVinculo::~TFrmVinculo() = default;

void TFrmVinculo::montaTela() {
    setObjectName(QStringLiteral("FrmVinculo"));
    setWindowTitle(QStringLiteral("DESPESAS CUSTEADAS C/ RECURSO VINCULADO/"));
    Panel2 = new QLabel(QStringLiteral("GRUPO DE VINCULOS"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setMinimumHeight(32);
    Panel2->setStyleSheet(QStringLiteral(
        "QLabel#Panel2 { background: rgb(0, 128, 128); color: white; font-weight: bold; }"));

    Label4 = new QLabel(QStringLiteral("Selecione os Grupos de Vinculos que deseja Utilizar para "
                                       "a geração do Arquivo:"),
                        this);
    Label4->setObjectName(QStringLiteral("Label4"));

    Label2 = new QLabel(QStringLiteral("DESPESAS CUSTEADAS C/ RECURSO VINCULADO."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("font-weight: bold;"));

    CheckVINCULO = new QListWidget(this);
    CheckVINCULO->setObjectName(QStringLiteral("CheckVINCULO"));
    // Its drawn height at most: in a font taller than the drawn one the list gives up height
    // (and scrolls) rather than reach into the note below it.
    CheckVINCULO->setFixedWidth(458);
    // The fixed width of 458 fits the design width of 487 minus the 14 px side margins of corpo
    // (487 - 28 = 459).
    CheckVINCULO->setMaximumHeight(209);
    // A gap between rows, so that the check boxes of adjacent rows never touch.
    CheckVINCULO->setSpacing(2);

    Label3 = new QLabel(QStringLiteral("Por padrão o sistema vai usar todos os VINCULOS que "
                                       "começarem  com 2 (dois)\n"
                                       "mesmo se não escolher nenhum vinculo acima.\n\n"
                                       "Se escolher algum o sistema ignora o critério citado "
                                       "acima e adota os vinculos selecionados."),
                        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: blue;"));

    Button1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton),
                              QStringLiteral("Apagar Itens Selecionados"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);

    btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                            QStringLiteral("&Salvar"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("&Cancela"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(14, 6, 14, 0);
    corpo->addWidget(Label4);
    corpo->addWidget(Label2);
    corpo->addWidget(CheckVINCULO, 1, Qt::AlignHCenter);
    corpo->addWidget(Label3);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(14, 0, 14, 0);
    botoes->addWidget(Button1);
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(BitBtn1);

    // The outer layout has no side margins, so the Panel2 banner spans the full width; the inner
    // layouts carry the 14 px margins.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Panel2);
    layout->addLayout(corpo, 1);
    layout->addLayout(botoes);

    // The texts break only where their lines end: in a font wider than the drawn one the window
    // widens to hold their longest line (and grows taller if it must) rather than wrap them.
    ensurePolished();
    // The layout is measured after ensurePolished so that the style sheets and fonts count. For
    // example, if the layout needs a width of 520, the window becomes 520 x 425.
    const QSize precisa = layout->totalMinimumSize();
    setFixedSize(qMax(487, precisa.width()), qMax(425, precisa.height()));
    // With no primary screen the dialog keeps its default position. rect() already has the final
    // fixed size here, so the centring is exact.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    using platform::ui::guarded;
    // The two buttons that write go through guarded; Cancela does no database work and rejects
    // directly.
    connect(btnOk, &QPushButton::clicked, this, guarded([this] { btnOkClick(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmVinculo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // mostrada_ is set before FormShow runs, so a failure while loading is not retried on a later
    // show. Spontaneous shows, such as a restore by the window system, never reload the list.
    if (mostrada_ || event->spontaneous())
        return;
    mostrada_ = true;
    platform::ui::guarded([this] { FormShow(); })();
}

void TFrmVinculo::FormShow() {
    // Clearing first keeps the list to exactly the rows of the current query.
    CheckVINCULO->clear();
    for (const QString& texto : vinculos.grupos()) {
        auto* item = new QListWidgetItem(texto, CheckVINCULO);
        // Setting an explicit check state is what makes the item show a check box at all.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    // For example, a stored "1017 -" gives the groups "101" and "7 -", which tick the items "101 -
    // …" and "7 - …". An empty stored text returns here and leaves every item unticked.
    const QStringList grupos = GruposVinculo(vinculos.escolha());
    if (grupos.isEmpty())
        return;
    for (int i = 0; i < CheckVINCULO->count(); ++i) {
        QListWidgetItem* item = CheckVINCULO->item(i);
        if (ItemVinculoEscolhido(item->text(), grupos))
            item->setCheckState(Qt::Checked);
    }
}

QStringList TFrmVinculo::itensMarcados() const {
    QStringList itens;
    for (int i = 0; i < CheckVINCULO->count(); ++i) {
        const QListWidgetItem* item = CheckVINCULO->item(i);
        if (item->checkState() == Qt::Checked)
            itens.append(item->text());
    }
    return itens;
}

void TFrmVinculo::btnOkClick() {
    // Nothing ticked stores NULL, as clearing does: the message must not report an old choice
    // as saved.
    vinculos.grava(TextoVinculosEscolhidos(itensMarcados()));
    platform::ui::showMessage(QString::fromUtf8(MsgParametrosSalvos), this);
    accept();
}

void TFrmVinculo::Button1Click() {
    // The write comes before the unticking: if apaga throws, the ticks stay as they were and still
    // match the stored choice.
    vinculos.apaga();
    for (int i = 0; i < CheckVINCULO->count(); ++i)
        CheckVINCULO->item(i)->setCheckState(Qt::Unchecked);
}
