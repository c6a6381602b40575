/*
 * A modal window in which each revenue, expense or deduction row gets its SIOPS code, shown in
 * grids over the editor's data sets. TFRelacionar builds a hidden outer tab control with one page
 * per mode, and each page holds a PaginaFolhas with a current-year and a next-year sheet, each
 * sheet holding one grid. The work is done by editor_: cria when the window is built, abre on the
 * first show, trocaFolha before a sheet changes, and then grava, fecha, limpaCampo,
 * relacionaAutomatico and the export and import. Key presses on a grid pass through the dialog's
 * event filter to TeclaConsultaCodigo. AbreRelacionamento must call DefineModo before the window
 * is shown, because FormShow reads the page the editor was given.
 */
#include "relationship/URelacionar.h"

#include "data/Udm.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/GridPieces.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TitleGradient.h"
#include "relationship/ArquivoRelacionamento.h"
#include "relationship/ConsultaCodigo.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

// Set by AbreRelacionamento for as long as its window exists, and null otherwise.
TFRelacionar* FRelacionar = nullptr;

namespace {

// The tabs of a sheet control: a click on another tab asks the control first; keys and the
// wheel do not change the sheet.
class BarraFolhas : public QTabBar {
public:
    // The bar is a child of the control it reports to, so controle_ lives at least as long as the
    // bar does.
    explicit BarraFolhas(PaginaFolhas* controle) : QTabBar(controle), controle_(controle) {}

protected:
    // A left click on another tab goes through mudaPara, which may refuse it, and the base handler
    // is skipped so the bar never switches on its own. A click on the current tab, a click outside
    // the tabs or any other button still reaches the base.
    void mousePressEvent(QMouseEvent* evento) override {
        if (evento->button() == Qt::LeftButton) {
            const int indice = tabAt(evento->position().toPoint());
            if (indice >= 0 && indice != currentIndex()) {
                controle_->mudaPara(indice);
                return;
            }
        }
        QTabBar::mousePressEvent(evento);
    }
    // An ignored key travels up to the parent PaginaFolhas, whose keyPressEvent handles the Ctrl
    // shortcuts.
    void keyPressEvent(QKeyEvent* evento) override { evento->ignore(); }
    void wheelEvent(QWheelEvent* evento) override { evento->ignore(); }

    // The active tab in bold with the highlight colour.
    QSize tabSizeHint(int indice) const override {
        // Each tab is widened by the gap between its bold and its regular text width, since any
        // tab can become the bold current one. Example: regular "Anual" at 30 px and bold at 34 px
        // makes the hint 4 px wider.
        QSize t = QTabBar::tabSizeHint(indice);
        QFont negrito = font();
        negrito.setBold(true);
        return t + QSize(QFontMetrics(negrito).horizontalAdvance(tabText(indice)) -
                             fontMetrics().horizontalAdvance(tabText(indice)),
                         0);
    }
    // Draws each tab itself instead of calling the base paint, so that the current tab gets a bold
    // font and the orange text colour.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        for (int i = 0; i < count(); ++i) {
            // A hidden tab is skipped, such as the next-year sheet when mostraAnos hides it.
            if (!isTabVisible(i))
                continue;
            QStyleOptionTab opcao;
            initStyleOption(&opcao, i);
            if (i == currentIndex()) {
                QFont negrito = font();
                negrito.setBold(true);
                p.setFont(negrito);
                // Both palette roles are set so the orange holds whichever role the style reads
                // for tab text.
                opcao.palette.setColor(QPalette::WindowText, QColor(255, 128, 0));
                opcao.palette.setColor(QPalette::ButtonText, QColor(255, 128, 0));
            } else {
                p.setFont(font());
            }
            p.drawControl(QStyle::CE_TabBarTab, opcao);
        }
    }

private:
    PaginaFolhas* controle_;
};

// A title panel: the title gradient from left to right.
class PainelGradiente : public QWidget {
public:
    explicit PainelGradiente(QWidget* pai) : QWidget(pai) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient runs across the whole width of the panel, behind the title label and the
        // button.
        p.fillRect(rect(), platform::ui::titleGradient(QRectF(rect()), Qt::Horizontal));
    }
};

// Column titles of the account grids: white and bold on a teal gradient.
class TitulosGrid : public QHeaderView {
public:
    explicit TitulosGrid(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {
        QFont f = font();
        f.setBold(true);
        setFont(f);
        // The titles cannot be clicked, so a click neither sorts nor selects a column, but the
        // columns can still be resized by hand.
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Interactive);
    }

protected:
    // Draws the gradient, a dark teal frame one pixel inside the section and the model's title in
    // white, inset 4 px. Without a model the section shows no text.
    void paintSection(QPainter* p, const QRect& r, int secao) const override {
        p->save();
        p->fillRect(r, platform::ui::titleGradient(QRectF(r), Qt::Vertical));
        p->setPen(QColor(48, 96, 96));
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->setPen(Qt::white);
        p->drawText(r.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    model() ? model()->headerData(secao, Qt::Horizontal).toString() : QString());
        p->restore();
    }
};

// One grid column: the data set field, its title and its starting width in pixels for
// fitColumnWidths.
struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
};

// Field names are converted as Latin-1 and titles as UTF-8, because the titles hold accented
// letters.
QList<platform::DataSetModel::Column> colunasModelo(const std::vector<Coluna>& colunas) {
    QList<platform::DataSetModel::Column> r;
    for (const Coluna& c : colunas)
        r.push_back({QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo)});
    return r;
}

// Revenue and deduction share one layout and differ only in the code field (CODRE against
// CODRE_REF). Expense has no FICHA column. The return after the switch serves Deducao and any
// other value.
std::vector<Coluna> colunasGrid(PaginaRelacionamento pagina) {
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        return {{"CONTA_SIOPS", "Código SIOPS [F2]", 114},
                {"FICHA", "FICHA", 41},
                {"CODRE", "CÓDIGO", 88},
                {"NOMRE", "DESCRIÇÃO", 544}};
    case PaginaRelacionamento::Despesa:
        return {{"CONTA_SIOPS", "Código SIOPS [F2]", 114},
                {"CATEC", "CÓDIGO", 110},
                {"NOME", "DESCRIÇÃO", 563}};
    case PaginaRelacionamento::Deducao:
        break;
    }
    return {{"CONTA_SIOPS", "Código SIOPS [F2]", 114},
            {"FICHA", "FICHA", 41},
            {"CODRE_REF", "CÓDIGO", 88},
            {"NOMRE", "DESCRIÇÃO", 544}};
}

// The return after the switch gives the expense title to Despesa and to any value not listed.
QString titulo(PaginaRelacionamento modo) {
    switch (modo) {
    case PaginaRelacionamento::Receita:
        return QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA]");
    case PaginaRelacionamento::Deducao:
        return QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]");
    case PaginaRelacionamento::Despesa:
        break;
    }
    return QStringLiteral("Relacionamento dos Códigos SIOPS [DESPESA]");
}

// autoDefault is off so that Enter in the dialog presses no button. With a null imagem the button
// has no icon; otherwise the icon is loaded from :/imagens/ at 24x24.
QPushButton* botao(const QString& texto, const char* nome, const char* imagem, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    if (imagem) {
        b->setIcon(QIcon(QStringLiteral(":/imagens/") + QLatin1String(imagem)));
        b->setIconSize(QSize(24, 24));
    }
    return b;
}

} // namespace

// ---- sheet control

PaginaFolhas::PaginaFolhas(QWidget* parent) : QTabWidget(parent) {
    // The custom bar sends tab clicks through mudaPara, so aoMudar can veto them.
    setTabBar(new BarraFolhas(this));
}

// Returns false, with nothing changed, for the current index, for an index outside 0..count()-1 or
// when aoMudar refuses. Example: with two sheets, 2 and -1 are rejected at once. An empty aoMudar
// allows every change.
bool PaginaFolhas::mudaPara(int indice) {
    if (indice == currentIndex() || indice < 0 || indice >= count())
        return false;
    if (aoMudar && !aoMudar(indice))
        return false;
    setCurrentIndex(indice);
    return true;
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp all toggle between the two sheets: 1 - 0
// gives 1 and 1 - 1 gives 0. The key is consumed even when nothing switches, so QTabWidget's own
// handling never runs for it.
void PaginaFolhas::keyPressEvent(QKeyEvent* evento) {
    if (evento->modifiers() & Qt::ControlModifier &&
        (evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab ||
         evento->key() == Qt::Key_PageDown || evento->key() == Qt::Key_PageUp)) {
        // Two sheets: the other one, when its tab is shown.
        const int outra = 1 - currentIndex();
        if (count() == 2 && isTabVisible(outra))
            mudaPara(outra);
        return;
    }
    QTabWidget::keyPressEvent(evento);
}

// ---- cell painting

PintaGridRelacionamento::PintaGridRelacionamento(const EditorRelacionamento& editor,
                                                 QObject* parent)
    : QStyledItemDelegate(parent), editor_(editor) {}

CoresCelula PintaGridRelacionamento::cores(const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // Only column 0 reads its value, taken from the data set at the model row and the field behind
    // that column. Other columns and a foreign model pass an empty value.
    const auto* modelo = qobject_cast<const platform::DataSetModel*>(index.model());
    const bool colunaCodigo = index.column() == 0;
    platform::Value codigo;
    if (colunaCodigo && modelo && modelo->dataSet() && modelo->fieldOfColumn(0) >= 0)
        codigo = modelo->dataSet()->valueAt(index.row(), modelo->fieldOfColumn(0));
    // The 1-based record position from the model, or row + 1 when the model gives none: row 0
    // becomes position 1.
    const QVariant recNo = index.data(platform::DataSetModel::RecNoRole);
    return editor_.cores(recNo.isValid() ? recNo.toInt() : index.row() + 1, colunaCodigo, codigo,
                         EstadoCelulaGrid(option));
}

void PintaGridRelacionamento::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // The editor decides the colours and weight, and paintCellOver draws the cell with them.
    const CoresCelula c = cores(option, index);
    platform::ui::paintCellOver(*this, painter, option, index, c.fundo, c.fonte, c.negrito);
}

void PintaGridRelacionamento::initStyleOption(QStyleOptionViewItem* option,
                                              const QModelIndex& index) const {
    // The base call would replace the font with the model's, so the incoming font is kept across
    // it.
    const QFont fonte = option->font;
    QStyledItemDelegate::initStyleOption(option, index);
    option->font = fonte; // bold or not, as paint() decided
    // Every column left-aligned, the number FICHA included.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

// ---- the window

TFRelacionar::TFRelacionar(QWidget* owner)
    : QDialog(owner), InteracaoPadrao(this),
      editor_(PaginaRelacionamento::Receita, dm->Conexao, dm->ConexaoNext, dm->qrCliente, *this),
      cdsRECEITA(editor_.RECEITA.cds), cdsRECEITA_A(editor_.RECEITA_A.cds),
      cdsDESPESA(editor_.DESPESA.cds), cdsDESPESA_A(editor_.DESPESA_A.cds),
      cdsDEDUZ(editor_.DEDUZ.cds), cdsDEDUZ_A(editor_.DEDUZ_A.cds), cdsXML(editor_.cdsXML) {
    setObjectName(QStringLiteral("FRelacionar"));
    cdsDADOS.setObjectName(QStringLiteral("cdsDADOS"));
    setWindowTitle(QStringLiteral("(KLEV - SIOPS)"));
    // Only a title bar and a close button, with no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    resize(831, 643);
    // The window is centred on the primary screen's free area. Without a screen it keeps its
    // default position.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    auto* principal = new QVBoxLayout(this);
    // No margins or spacing, so the title panel and the status bar run from edge to edge.
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    PnTitulo = new PainelGradiente(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setFixedHeight(45);
    lblTitulo = new QLabel(PnTitulo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    {
        QFont f = lblTitulo->font();
        f.setBold(true);
        f.setPixelSize(15);
        lblTitulo->setFont(f);
        QPalette cores = lblTitulo->palette();
        cores.setColor(QPalette::WindowText, Qt::white);
        lblTitulo->setPalette(cores);
    }
    BitRelacionar = botao(QStringLiteral("Executar o Relacionamento Automático"), "BitRelacionar",
                          "relacionar.svg", PnTitulo);
    auto* titulo = new QHBoxLayout(PnTitulo);
    titulo->setContentsMargins(10, 4, 8, 4);
    titulo->addWidget(lblTitulo, 1);
    titulo->addWidget(BitRelacionar);
    principal->addWidget(PnTitulo);

    // The pages are added in the order Receita, Despesa, Deduções. DefineModo picks one by
    // int(modo) and hides this tab bar, so only one mode can be seen at a time.
    RzPageControlTipo = new QTabWidget(this);
    RzPageControlTipo->setObjectName(QStringLiteral("RzPageControlTipo"));
    RzPageControlTipo->setTabPosition(QTabWidget::South);
    TabSheetReceita = new QWidget;
    TabSheetReceita->setObjectName(QStringLiteral("TabSheetReceita"));
    TabSheetDespesa = new QWidget;
    TabSheetDespesa->setObjectName(QStringLiteral("TabSheetDespesa"));
    TabSheetDeduz = new QWidget;
    TabSheetDeduz->setObjectName(QStringLiteral("TabSheetDeduz"));
    RzPageControlTipo->addTab(TabSheetReceita, QStringLiteral("Receita"));
    RzPageControlTipo->addTab(TabSheetDespesa, QStringLiteral("Despesa"));
    RzPageControlTipo->addTab(TabSheetDeduz, QStringLiteral("Deduções"));
    principal->addWidget(RzPageControlTipo, 1);

    // One context menu serves all six grids. Its single action clears a field through
    // editor_.limpaCampo.
    PopLimpar = new QMenu(this);
    PopLimpar->setObjectName(QStringLiteral("PopLimpar"));
    LimparaCampo1 = PopLimpar->addAction(QStringLiteral("Limpar Campo [SIOPS]"));
    LimparaCampo1->setObjectName(QStringLiteral("LimparaCampo1"));
    connect(LimparaCampo1, &QAction::triggered, this,
            platform::ui::guarded([this] { LimparaCampo1Click(); }));

    // Each control holds the current-year sheet at index 0 and the next-year sheet at index 1. The
    // pointers below are read back by those indexes, and grid() finds each table as the only one
    // on its sheet.
    RzPageControlR = criaPagina("RzPageControlR", PaginaRelacionamento::Receita, TabSheetReceita,
                                "TabSheetR_BIM", "TabSheetR_ANU", "DBGridR_BIM", "DBGridR_ANU");
    RzPageControlD = criaPagina("RzPageControlD", PaginaRelacionamento::Despesa, TabSheetDespesa,
                                "TabSheetD_BIM", "TabSheetD_ANU", "DBGridD_BIM", "DBGridD_ANU");
    RzPageControlA = criaPagina("RzPageControlA", PaginaRelacionamento::Deducao, TabSheetDeduz,
                                "TabSheetA_BIM", "TabSheetA_ANU", "DBGridDEDUZ", "DBGridDEDUZ_ANU");
    TabSheetR_BIM = RzPageControlR->widget(0);
    TabSheetR_ANU = RzPageControlR->widget(1);
    TabSheetD_BIM = RzPageControlD->widget(0);
    TabSheetD_ANU = RzPageControlD->widget(1);
    TabSheetA_BIM = RzPageControlA->widget(0);
    TabSheetA_ANU = RzPageControlA->widget(1);
    DBGridR_BIM = grid(PaginaRelacionamento::Receita, FolhaRelacionamento::Atual);
    DBGridR_ANU = grid(PaginaRelacionamento::Receita, FolhaRelacionamento::Seguinte);
    DBGridD_BIM = grid(PaginaRelacionamento::Despesa, FolhaRelacionamento::Atual);
    DBGridD_ANU = grid(PaginaRelacionamento::Despesa, FolhaRelacionamento::Seguinte);
    DBGridDEDUZ = grid(PaginaRelacionamento::Deducao, FolhaRelacionamento::Atual);
    DBGridDEDUZ_ANU = grid(PaginaRelacionamento::Deducao, FolhaRelacionamento::Seguinte);

    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(6, 4, 6, 4);
    // The line break in the text puts the label of these buttons on two lines.
    BntExportar =
        botao(QStringLiteral("Exportar\nRelacionamento"), "BntExportar", "exportar.svg", this);
    BntImportar =
        botao(QStringLiteral("Importar\nRelacionamento"), "BntImportar", "importar.svg", this);
    lblF2 = new QLabel(QStringLiteral("F2 - Localizar a Conta do SIOPS"), this);
    lblF2->setObjectName(QStringLiteral("lblF2"));
    {
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        lblF2->setFont(f);
    }
    // The ampersands give the shortcuts Alt+S and Alt+F.
    btnOK = botao(QStringLiteral("&Salvar"), "btnOK", "ok.svg", this);
    btncancelar = botao(QStringLiteral("&Fechar"), "btncancelar", "fechar.svg", this);
    barra->addWidget(BntExportar);
    barra->addWidget(BntImportar);
    barra->addSpacing(12);
    barra->addWidget(lblF2);
    barra->addStretch(1);
    barra->addWidget(btnOK);
    barra->addWidget(btncancelar);
    principal->addLayout(barra);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The status bar has a single stretched label, whose text is set by mostraContagem.
    painelStatus_ = new QLabel(StatusBar1);
    painelStatus_->setObjectName(QStringLiteral("StatusBar1Painel0"));
    StatusBar1->addWidget(painelStatus_, 1);
    principal->addWidget(StatusBar1);

    using platform::ui::guarded;
    connect(BitRelacionar, &QPushButton::clicked, this, guarded([this] { BitRelacionarClick(); }));
    connect(BntExportar, &QPushButton::clicked, this, guarded([this] { BntExportarClick(); }));
    connect(BntImportar, &QPushButton::clicked, this, guarded([this] { BntImportarClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guarded([this] { btnOKClick(); }));
    // Fechar calls reject() and not close, so the editor is asked first. Esc and the window's
    // close button also arrive at reject().
    connect(btncancelar, &QPushButton::clicked, this, [this] { reject(); });
    // Each handler writes its answer into permite, which starts as true. A handler that returns
    // early, because its page is not the active one, therefore allows the change.
    RzPageControlR->aoMudar = [this](int i) {
        bool permite = true;
        RzPageControlRChanging(i, permite);
        return permite;
    };
    RzPageControlD->aoMudar = [this](int i) {
        bool permite = true;
        RzPageControlDChanging(i, permite);
        return permite;
    };
    RzPageControlA->aoMudar = [this](int i) {
        bool permite = true;
        RzPageControlAChanging(i, permite);
        return permite;
    };

    // FormCreate.
    editor_.cria();
}

TFRelacionar::~TFRelacionar() {
    // The grids let go of the sets before the editor closes them.
    for (QTableView* g : findChildren<QTableView*>())
        g->setModel(nullptr);
}

// Builds a sheet control inside dono with the current-year sheet (light blue) and the next-year
// sheet (light green). Each sheet has one grid over the editor's data set for this page and that
// sheet. The captions lack the year until mostraAnos adds it.
PaginaFolhas* TFRelacionar::criaPagina(const char* nome, PaginaRelacionamento pagina, QWidget* dono,
                                       const char* folhaAtual, const char* folhaSeguinte,
                                       const char* gridAtual, const char* gridSeguinte) {
    auto* controle = new PaginaFolhas(dono);
    controle->setObjectName(QLatin1String(nome));
    controle->setTabPosition(QTabWidget::North);
    const struct {
        const char* nome;
        const char* grid;
        FolhaRelacionamento folha;
        const char* caption;
        QColor fundo;
    } folhas[] = {
        {folhaAtual, gridAtual, FolhaRelacionamento::Atual, "Bimestral/Anual - Exercicio Atual - ",
         QColor(179, 231, 255)},
        {folhaSeguinte, gridSeguinte, FolhaRelacionamento::Seguinte,
         "Anual - Exercicio Seguinte - ", QColor(193, 255, 193)},
    };
    for (const auto& f : folhas) {
        auto* folha = new QWidget;
        folha->setObjectName(QLatin1String(f.nome));
        folha->setAutoFillBackground(true);
        QPalette cores = folha->palette();
        cores.setColor(QPalette::Window, f.fundo);
        folha->setPalette(cores);
        auto* layout = new QVBoxLayout(folha);
        layout->setContentsMargins(2, 2, 2, 2);
        // The grid is a child of the sheet, which lets grid() find it with findChild.
        layout->addWidget(criaGrid(f.grid, editor_.conjunto(pagina, f.folha).cds, pagina, folha));
        controle->addTab(folha, QLatin1String(f.caption));
    }
    auto* layout = new QVBoxLayout(dono);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controle);
    return controle;
}

// Builds a read-only grid with single-row selection, the column layout of its page, the
// relationship cell painting, the shared context menu and the dialog's key filter.
QTableView* TFRelacionar::criaGrid(const char* nome, platform::ClientDataSet& cds,
                                   PaginaRelacionamento pagina, QWidget* folha) {
    const std::vector<Coluna> colunas = colunasGrid(pagina);
    auto* modelo = new platform::DataSetModel(&cds, folha);
    // The model is named after the data set with its first three letters replaced by "ds":
    // "cdsRECEITA" becomes "dsRECEITA".
    modelo->setObjectName(QStringLiteral("ds") + cds.objectName().mid(3));
    modelo->setColumns(colunasModelo(colunas));

    auto* g = new QTableView(folha);
    g->setObjectName(QLatin1String(nome));
    modelo->attachView(g);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setShowGrid(true);
    g->setHorizontalHeader(new TitulosGrid(g));
    g->setVerticalHeader(new platform::ui::RowIndicator(g, platform::ui::RowIndicator::Look::Flat));
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    // The row indicator is repainted when the current row moves, so its marker follows the row.
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g,
            [g] { g->verticalHeader()->viewport()->update(); });
    QList<int> larguras;
    for (const Coluna& c : colunas)
        larguras << c.largura;
    // The current row is painted bold.
    platform::ui::fitColumnWidths(*g, larguras, platform::ui::dialogFont8pt,
                                  platform::ui::CellFonts::SomeRowsBold);
    // The description, last, takes the width the others leave.
    g->horizontalHeader()->setSectionResizeMode(larguras.size() - 1, QHeaderView::Stretch);
    // The grid's last column gets the stretch: index 3 of four columns for revenue and deduction,
    // and index 2 of three for expense.
    g->setItemDelegate(new PintaGridRelacionamento(editor_, g));
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint& p) { PopLimpar->popup(g->viewport()->mapToGlobal(p)); });
    // Key presses on the grid reach eventFilter before the grid handles them.
    g->installEventFilter(this);
    return g;
}

// The return after the switch serves Deducao and any value not listed.
PaginaFolhas* TFRelacionar::controleFolhas(PaginaRelacionamento pagina) const {
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        return RzPageControlR;
    case PaginaRelacionamento::Despesa:
        return RzPageControlD;
    case PaginaRelacionamento::Deducao:
        break;
    }
    return RzPageControlA;
}

// Gives null when the control or the sheet does not exist. The int value of folha is used as the
// sheet index, so Atual must be 0 and Seguinte 1.
QTableView* TFRelacionar::grid(PaginaRelacionamento pagina, FolhaRelacionamento folha) const {
    PaginaFolhas* controle = controleFolhas(pagina);
    QWidget* sheet = controle ? controle->widget(int(folha)) : nullptr;
    return sheet ? sheet->findChild<QTableView*>() : nullptr;
}

// Shows the page of modo, tells the editor to use it and sets the title. AbreRelacionamento calls
// this before showing the window.
void TFRelacionar::DefineModo(PaginaRelacionamento modo) {
    lblTitulo->setText(titulo(modo));
    RzPageControlTipo->tabBar()->hide();
    QWidget* paginas[] = {TabSheetReceita, TabSheetDespesa, TabSheetDeduz};
    // The array is indexed by int(modo), so the enum's values must follow its order: Receita 0,
    // Despesa 1, Deducao 2.
    RzPageControlTipo->setCurrentWidget(paginas[int(modo)]);
    editor_.definePagina(modo);
    // The deduction page has no automatic relation, export or import buttons.
    const bool botoes = modo != PaginaRelacionamento::Deducao;
    BitRelacionar->setVisible(botoes);
    BntExportar->setVisible(botoes);
    BntImportar->setVisible(botoes);
}

void TFRelacionar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // FormShow runs once, on the first show the program makes. Shows the system makes, and later
    // shows, are skipped.
    if (evento->spontaneous() || mostrada_)
        return;
    mostrada_ = true;
    platform::ui::guarded([this] { FormShow(); })();
}

void TFRelacionar::FormShow() {
    PaginaFolhas* controle = controleFolhas(editor_.pagina());
    // setCurrentIndex bypasses mudaPara, so the editor is not asked before the first sheet is
    // chosen. Only then does abre load the data.
    controle->setCurrentIndex(int(FolhaRelacionamento::Atual));
    editor_.abre();
}

// Before the current-year sheet loads, so that a failure there leaves the sheets captioned.
void TFRelacionar::mostraAnos(const QString& ano, const QString& anoSeguinte, bool existeSeguinte) {
    // All three controls get their captions, not only the one shown. When there is no next year
    // its sheet is hidden, which also keeps Ctrl+Tab from reaching it.
    for (PaginaFolhas* c : {RzPageControlR, RzPageControlD, RzPageControlA}) {
        c->setTabText(0, QStringLiteral("Bimestral/Anual - Exercicio Atual - ") + ano);
        c->setTabText(1, QStringLiteral("Anual - Exercicio Seguinte - ") + anoSeguinte);
        c->setTabVisible(1, existeSeguinte);
    }
}

void TFRelacionar::mostraContagem(int registros) {
    // Example: 42 records show as "42" followed by MsgRegistrosEncontrados.
    painelStatus_->setText(QString::number(registros) + QString::fromUtf8(MsgRegistrosEncontrados));
}

void TFRelacionar::LimparaCampo1Click() {
    editor_.limpaCampo();
}

void TFRelacionar::btnOKClick() {
    // Saves and leaves the window open.
    editor_.grava();
}

void TFRelacionar::btncancelarClick() {
    // Closes only when editor_.fecha() agrees. QDialog::reject is called by name because reject()
    // is overridden here and leads back to this method.
    if (editor_.fecha())
        QDialog::reject();
}

// Fechar, Esc and the window's close button all come here. An exception is reported and the window
// stays open.
void TFRelacionar::reject() {
    try {
        btncancelarClick();
    } catch (...) {
        platform::ui::handleException(std::current_exception());
    }
}

// A control that does not belong to the editor's current page leaves permite untouched. When
// trocaFolha throws, the change is refused and the error reported. novaFolha 0 is Atual and 1 is
// Seguinte.
void TFRelacionar::mudaFolha(PaginaRelacionamento pagina, int novaFolha, bool& permite) {
    if (pagina != editor_.pagina())
        return;
    try {
        permite = editor_.trocaFolha(FolhaRelacionamento(novaFolha));
    } catch (...) {
        permite = false;
        platform::ui::handleException(std::current_exception());
    }
}

void TFRelacionar::RzPageControlRChanging(int novaFolha, bool& permite) {
    mudaFolha(PaginaRelacionamento::Receita, novaFolha, permite);
}

void TFRelacionar::RzPageControlDChanging(int novaFolha, bool& permite) {
    mudaFolha(PaginaRelacionamento::Despesa, novaFolha, permite);
}

void TFRelacionar::RzPageControlAChanging(int novaFolha, bool& permite) {
    mudaFolha(PaginaRelacionamento::Deducao, novaFolha, permite);
}

void TFRelacionar::BitRelacionarClick() {
    editor_.relacionaAutomatico();
}

void TFRelacionar::BntExportarClick() {
    const FolhaContas f = editor_.folhaAtual();
    // Export and import act on the sheet the editor reports as current, with cdsDADOS as their
    // working set.
    BotaoExportarRelacionamento(f.contas.cds, f.pagina, cdsDADOS, *this, this);
}

void TFRelacionar::BntImportarClick() {
    const FolhaContas f = editor_.folhaAtual();
    BotaoImportarRelacionamento(f.contas.cds, f.pagina, cdsDADOS, *this, this);
}

void TFRelacionar::teclaGrid(QKeyEvent* evento, PaginaRelacionamento pagina,
                             FolhaRelacionamento folha) {
    // A key on a grid of another page is ignored. Otherwise the key, the sheet's data set, its
    // page and its list file go to TeclaConsultaCodigo.
    if (pagina != editor_.pagina())
        return;
    const FolhaContas f = editor_.folha(folha);
    TeclaConsultaCodigo(evento->key(), f.contas.cds, f.pagina, f.arquivoLista, *this);
}

void TFRelacionar::DBGridR_BIMKeyDown(QKeyEvent* evento) {
    teclaGrid(evento, PaginaRelacionamento::Receita, FolhaRelacionamento::Atual);
}
void TFRelacionar::DBGridR_ANUKeyDown(QKeyEvent* evento) {
    teclaGrid(evento, PaginaRelacionamento::Receita, FolhaRelacionamento::Seguinte);
}
void TFRelacionar::DBGridD_BIMKeyDown(QKeyEvent* evento) {
    teclaGrid(evento, PaginaRelacionamento::Despesa, FolhaRelacionamento::Atual);
}
void TFRelacionar::DBGridD_ANUKeyDown(QKeyEvent* evento) {
    teclaGrid(evento, PaginaRelacionamento::Despesa, FolhaRelacionamento::Seguinte);
}
void TFRelacionar::DBGridDEDUZKeyDown(QKeyEvent* evento) {
    teclaGrid(evento, PaginaRelacionamento::Deducao, FolhaRelacionamento::Atual);
}
void TFRelacionar::DBGridDEDUZ_ANUKeyDown(QKeyEvent* evento) {
    teclaGrid(evento, PaginaRelacionamento::Deducao, FolhaRelacionamento::Seguinte);
}

// Only key presses are handled here. The watched grid is matched against the six grids and its
// handler runs, with any exception reported. The result is always the base filter's, so the key is
// not consumed here.
bool TFRelacionar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // The table is built on each key press from the current member pointers.
    const std::pair<QTableView*, void (TFRelacionar::*)(QKeyEvent*)> handlers[] = {
        {DBGridR_BIM, &TFRelacionar::DBGridR_BIMKeyDown},
        {DBGridR_ANU, &TFRelacionar::DBGridR_ANUKeyDown},
        {DBGridD_BIM, &TFRelacionar::DBGridD_BIMKeyDown},
        {DBGridD_ANU, &TFRelacionar::DBGridD_ANUKeyDown},
        {DBGridDEDUZ, &TFRelacionar::DBGridDEDUZKeyDown},
        {DBGridDEDUZ_ANU, &TFRelacionar::DBGridDEDUZ_ANUKeyDown},
    };
    for (const auto& [g, handler] : handlers) {
        if (g != objeto)
            continue;
        try {
            (this->*handler)(tecla);
        } catch (...) {
            platform::ui::handleException(std::current_exception());
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void AbreRelacionamento(PaginaRelacionamento modo) {
    // The window belongs to the unique_ptr. libera is declared later, so it is destroyed first:
    // FRelacionar is cleared before the window is deleted, also when an exception leaves this
    // function.
    std::unique_ptr<TFRelacionar> janela(new TFRelacionar(platform::ui::applicationWindow()));
    FRelacionar = janela.get();
    struct Libera {
        ~Libera() { FRelacionar = nullptr; }
    } libera;
    // The mode is set before execModal, so FormShow opens the editor on the right page.
    janela->DefineModo(modo);
    platform::ui::execModal(*janela);
}
