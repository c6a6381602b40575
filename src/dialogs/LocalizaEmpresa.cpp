/*
 * Builds the company search dialog. A query over TABEMPRESA feeds a provider and a client dataset,
 * which a DataSetModel shows in a table view painted by PintaGridPesquisa. The dataset opens on
 * the first show that is not spontaneous. The grid's current row and the dataset's current record
 * are kept in step in both directions, so on acceptance the caller reads the choice from
 * cdsLocEmpresa. The destructor detaches the model from the grid before it closes the dataset.
 */
#include "dialogs/LocalizaEmpresa.h"

#include "data/Udm.h"
#include "platform/ui/GridPieces.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Cells of odd record numbers; the grid's own background uses the same colour.
const QColor corLinhaImpar(239, 239, 230);
const QColor corLinhaPar(247, 247, 239);
const QColor corSelecionada(247, 222, 156);
} // namespace

const QString TFrmPesquisaEmpresa::SqlLocEmpresa =
    QStringLiteral("select EMPRESA, NOME, CODAUDESP \r\nfrom TABEMPRESA \r\norder by NOME ");

// For record 3, not current, the result is (239, 239, 230); for record 4 it is (247, 247, 239). A
// current cell always gets corSelecionada, and the text is black in every case.
CoresCelula CoresGridPesquisa(int recNo, EstadosCelula estado) {
    if (CelulaDaLinhaAtual(estado))
        return {corSelecionada, Qt::black};
    return {recNo % 2 != 0 ? corLinhaImpar : corLinhaPar, Qt::black};
}

CoresCelula PintaGridPesquisa::cores(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // The model's record number is preferred; without one, row + 1 keeps the parity counted from
    // 1.
    const QVariant recNo = index.data(platform::DataSetModel::RecNoRole);
    return CoresGridPesquisa(recNo.isValid() ? recNo.toInt() : index.row() + 1,
                             EstadoCelulaGrid(option));
}

void PintaGridPesquisa::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const CoresCelula c = cores(option, index);
    platform::ui::paintCellOver(*this, painter, option, index, c.fundo, c.fonte);
}

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget* owner)
    : TFrmPesquisaEmpresa(dm->Conexao, owner) {}

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(platform::Connection& conexao, QWidget* owner)
    : QDialog(owner), sqlLocEmpresa(conexao), dspLocEmpresa(sqlLocEmpresa) {
    sqlLocEmpresa.setSql(SqlLocEmpresa);
    cdsLocEmpresa.setProvider(&dspLocEmpresa);
    montaTela();
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa() {
    // The grid lets go of the dataset before it closes.
    gridpesquisa->setModel(nullptr);
    cdsLocEmpresa.close();
}

void TFrmPesquisaEmpresa::montaTela() {
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(512, 297);
    // Centring uses the size set by resize just above, so the two calls must stay in this order.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    dsLocEmpresa = new platform::DataSetModel(&cdsLocEmpresa, this);
    dsLocEmpresa->setObjectName(QStringLiteral("dsLocEmpresa"));
    // Only EMPRESA and NOME become columns; CODAUDESP is fetched but not shown.
    dsLocEmpresa->setColumns({{QStringLiteral("EMPRESA"), {}}, {QStringLiteral("NOME"), {}}});

    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setProperty("tag", 99);
    gridpesquisa->setModel(dsLocEmpresa);
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->setTabKeyNavigation(true);
    gridpesquisa->setShowGrid(true);
    gridpesquisa->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    gridpesquisa->horizontalHeader()->setHighlightSections(false);
    gridpesquisa->setVerticalHeader(new platform::ui::RowIndicator(gridpesquisa));
    gridpesquisa->verticalHeader()->setDefaultSectionSize(gridpesquisa->fontMetrics().height() + 4);
    gridpesquisa->setStyleSheet(
        QStringLiteral("QTableView { background-color: rgb(239, 239, 230); }"
                       "QHeaderView::section:horizontal { color: white; font-weight: bold;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 rgb(96, 128, 176), stop:1 rgb(32, 56, 104));"
                       " border: 1px solid rgb(24, 40, 80); padding: 2px; }"));
    // The name, last, takes the width the code leaves, so the grid never scrolls sideways.
    gridpesquisa->horizontalHeader()->setStretchLastSection(true);
    // Parented to the grid, so the delegate is freed with it.
    pintaGrid = new PintaGridPesquisa(gridpesquisa);
    gridpesquisa->setItemDelegate(pintaGrid);
    connect(gridpesquisa, &QAbstractItemView::doubleClicked, this,
            [this] { gridpesquisaDblClick(); });

    // The grid's current row is the dataset's current record, both ways.
    connect(gridpesquisa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                gridpesquisa->verticalHeader()->viewport()->update(); // the row indicator
                // The recNo test breaks the loop: setRecNo raises currentChanged,
                // mostraRegistroAtual then sets the same row, and no new currentRowChanged
                // follows.
                if (atual.isValid() && cdsLocEmpresa.active() &&
                    cdsLocEmpresa.recNo() != atual.row() + 1)
                    cdsLocEmpresa.setRecNo(atual.row() + 1);
            });
    connect(&cdsLocEmpresa, &platform::ClientDataSet::currentChanged, this,
            [this](int linha) { mostraRegistroAtual(linha); });
    connect(&cdsLocEmpresa, &platform::ClientDataSet::viewReset, this,
            [this] { mostraRegistroAtual(cdsLocEmpresa.recNo() - 1); });

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    BitBtn1 = new QPushButton(QStringLiteral("&Cancela"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(0, 0, 6, 0);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(gridpesquisa, 1);
    layout->addLayout(botoes);
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dataset opens once: a spontaneous show from the window system, or a dataset already
    // open, leaves it as it is.
    if (event->spontaneous() || cdsLocEmpresa.active())
        return;
    cdsLocEmpresa.open();
}

void TFrmPesquisaEmpresa::mostraRegistroAtual(int linha) {
    // An out-of-range row, such as -1 from recNo 0 on an empty dataset, clears the current index.
    if (linha < 0 || linha >= dsLocEmpresa->rowCount()) {
        gridpesquisa->selectionModel()->clearCurrentIndex();
        return;
    }
    // The user's column is kept; with no current index, the -1 becomes column 0.
    const int coluna = qMax(gridpesquisa->currentIndex().column(), 0);
    gridpesquisa->selectionModel()->setCurrentIndex(dsLocEmpresa->index(linha, coluna),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
}

void TFrmPesquisaEmpresa::gridpesquisaDblClick() {
    // Going through btnOk gives the double-click and the button one path to accept.
    btnOk->click();
}
