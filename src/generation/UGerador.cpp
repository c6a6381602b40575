/*
 * Builds the window the generator screens share, together with the calls a generation run uses to
 * drive it. The constructor takes names, captions and the settings key from a PerfilGerador. It
 * lays out a title strip that derived windows extend at its ends, four entry groups, the export
 * check boxes, a status list with one row per pass, an icon legend, two progress gauges and a
 * hidden error memo. The first show loads the entries from the settings file. During a run,
 * ESCREVE_ESTATUS begins and completes rows through linhaAtual_, ESCREVE_ERRO fills the memo that
 * "Visualizar Erros" prints, and entraExecucao and saiExecucao count nested runs, so a close asked
 * for meanwhile waits for the last run to end.
 */
#include "generation/UGerador.h"

#include "dialogs/LocalizaEmpresa.h"
#include "dialogs/UHelp.h"
#include "generation/AreasGeracao.h"
#include "generation/ConfiguracaoGerador.h"
#include "generation/IconesStatus.h"
#include "generation/RelatorioErros.h"
#include "generation/UErros.h"
#include "platform/Errors.h"
#include "platform/text/Regional.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SingleLine.h"
#include "platform/ui/TitleGradient.h"
#include "settings/Configuracao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// An entry box: one line, so no line break or control character gets into it.
QLineEdit* novaCaixa(const char* nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    platform::ui::makeSingleLine(*e);
    return e;
}

QToolButton* novoBotaoImagem(const char* nome, QStyle::StandardPixmap figura, QWidget* pai) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setIcon(pai->style()->standardIcon(figura));
    b->setAutoRaise(false);
    return b;
}

QGroupBox* novoGrupo(const QString& titulo, const char* nome, QWidget* pai) {
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QLatin1String(nome));
    return g;
}

QLabel* rotuloCor(const QString& texto, const char* nome, const char* cor, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(cor)));
    return l;
}

// The width a status row takes to show `legenda` whole beside its state icon, as the list's style
// lays out a cell.
int larguraLinhaStatus(const QTreeWidget& lista, const QString& legenda) {
    // The option is set up as the list lays out a row with text and a left icon of its icon size.
    // The width therefore includes the icon, its spacing and the style's cell margins as well as
    // the text.
    QStyleOptionViewItem opcao;
    opcao.initFrom(&lista);
    opcao.font = lista.font();
    opcao.fontMetrics = QFontMetrics(lista.font());
    opcao.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opcao.text = legenda;
    opcao.decorationSize = lista.iconSize();
    opcao.decorationPosition = QStyleOptionViewItem::Left;
    opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return lista.style()
        ->sizeFromContents(QStyle::CT_ItemViewItem, &opcao, QSize(), &lista)
        .width();
}

// The first column: its drawn width, widened to the longest caption the window's run writes in
// the list's font, followed by a year in the widest digits.
int larguraLegendas(const QTreeWidget& lista, const char* AreaGeracao::*legenda,
                    platform::ui::DrawnFont desenhada) {
    // The widest digit decides how wide a year can be. On a tie the earlier digit stays, so with
    // digits of equal width the year is measured as "0000".
    const QFontMetrics medida(lista.font());
    QChar digito = u'0';
    for (char16_t c = u'1'; c <= u'9'; ++c)
        if (medida.horizontalAdvance(QChar(c)) > medida.horizontalAdvance(digito))
            digito = QChar(c);
    // fittedColumnWidth turns the column's drawn width of 440 into one for the list's font and
    // cell margins. The captions below can only widen it.
    int largura = platform::ui::fittedColumnWidth(440, desenhada, lista.font(),
                                                  platform::ui::cellTextMargins(lista));
    for (const AreaGeracao& area : AreasGeracao)
        if (legenda)
            largura = std::max(largura, larguraLinhaStatus(lista, QString::fromUtf8(area.*legenda) +
                                                                      QString(4, digito)));
    return largura;
}

} // namespace

TfrmGerador::TfrmGerador(const PerfilGerador& perfil, QWidget* parent)
    : QWidget(parent), perfil_(perfil), estado_(perfil.sufixoTrabalho) {
    setObjectName(perfil.nomeJanela);
    setWindowTitle(perfil.nomeJanela);
    // The window frees itself when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // The icon list is indexed by state number. The legend, the rows and the range check in
    // ESCREVE_ESTATUS all use it.
    imgStatus = IconesStatus();

    auto* principal = new QVBoxLayout(this);
    // There is no side or top margin, so the title strip runs to the window's edges.
    principal->setContentsMargins(0, 0, 0, 6);

    // Title panel: the caption centred, each window's own controls at its ends.
    pTitulo = new QLabel(perfil.titulo, this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    pTitulo->setAlignment(Qt::AlignCenter);
    pTitulo->setMinimumHeight(48);
    pTitulo->setStyleSheet(
        QStringLiteral("QLabel#pTitulo { background: %1; color: rgb(192,220,192); "
                       "font-weight: bold; font-size: 20px; }")
            .arg(platform::ui::titleGradientSheet(Qt::Horizontal)));
    // The layout sits on the caption label itself, and its stretch is its only item. A widget
    // added afterwards lands at the right end, and one inserted at index 0 lands at the left.
    layoutTitulo_ = new QHBoxLayout(pTitulo);
    layoutTitulo_->setContentsMargins(8, 4, 8, 4);
    layoutTitulo_->addStretch(1);
    principal->addWidget(pTitulo);

    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 0);
    principal->addLayout(corpo, 1);

    // Entry fields, in four groups.
    auto* grade = new QGridLayout;
    // The grid is two by two: path and version on the first row, entity and IBGE code on the
    // second.
    corpo->addLayout(grade);

    auto* grupoCaminho = novoGrupo(QStringLiteral(" Salvo Arquivos em: "), "grpCaminho", this);
    auto* lc = new QHBoxLayout(grupoCaminho);
    edCaminho = novaCaixa("edCaminho", grupoCaminho);
    btnAbrir = novoBotaoImagem("btnAbrir", QStyle::SP_DirOpenIcon, grupoCaminho);
    lc->addWidget(edCaminho, 1);
    lc->addWidget(btnAbrir);
    grade->addWidget(grupoCaminho, 0, 0);

    auto* grupoVersao = novoGrupo(QStringLiteral(" Versão do SIOPS:"), "grpVersao", this);
    auto* lv = new QHBoxLayout(grupoVersao);
    edVersao = novaCaixa("edVersao", grupoVersao);
    BitHelp = novoBotaoImagem("BitHelp", QStyle::SP_MessageBoxQuestion, grupoVersao);
    BitHelp->setToolTip(QStringLiteral("Como o que preencher?"));
    lv->addWidget(edVersao, 1);
    lv->addWidget(BitHelp);
    grade->addWidget(grupoVersao, 0, 1);

    auto* grupoEmpresa = novoGrupo(QStringLiteral(" Entidade Contábil: "), "grpEmpresa", this);
    auto* le = new QHBoxLayout(grupoEmpresa);
    edEmpresa = novaCaixa("edEmpresa", grupoEmpresa);
    edEmpresa->setMaximumWidth(90);
    btnEntidade = novoBotaoImagem("btnEntidade", QStyle::SP_FileDialogContentsView, grupoEmpresa);
    lblNome = rotuloCor(QString(), "lblNome", "navy", grupoEmpresa);
    lblNome->setTextFormat(Qt::PlainText); // a name from the database, shown as it is
    le->addWidget(edEmpresa);
    le->addWidget(btnEntidade);
    le->addWidget(lblNome, 1);
    grade->addWidget(grupoEmpresa, 1, 0);

    auto* grupoIbge = novoGrupo(QStringLiteral(" Código Município SIOPS:"), "grpIBGE", this);
    auto* li = new QHBoxLayout(grupoIbge);
    edIBGE = novaCaixa("edIBGE", grupoIbge);
    li->addWidget(edIBGE, 1);
    grade->addWidget(grupoIbge, 1, 1);

    Label1 = rotuloCor(
        QStringLiteral(
            "* - Deixe o campo entidade sem preencher para Exportar os Dados Consolidados."),
        "Label1", "blue", this);
    corpo->addWidget(Label1);

    auto* marcas = new QHBoxLayout;
    chReceitas = new QCheckBox(QStringLiteral("Exportar Receitas"), this);
    chReceitas->setObjectName(QStringLiteral("chReceitas"));
    // Both exports start checked; the run reads them through exportaReceitas and exportaDespesas.
    chReceitas->setChecked(true);
    chDespesas = new QCheckBox(QStringLiteral("Exportar Despesas"), this);
    chDespesas->setObjectName(QStringLiteral("chDespesas"));
    chDespesas->setChecked(true);
    marcas->addWidget(chReceitas);
    marcas->addWidget(chDespesas);
    marcas->addStretch(1);
    corpo->addLayout(marcas);

    lblStatus = new QLabel(QStringLiteral("..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText); // holds the year read from the settings file
    lblStatus->setStyleSheet(QStringLiteral("font-family: Verdana; font-weight: bold;"));
    corpo->addWidget(lblStatus);

    // Status list: one row per pass, state icon in the first column.
    lstStatus = new QTreeWidget(this);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setColumnCount(4);
    lstStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Ocorrência"),
                                QStringLiteral("Data"), QStringLiteral("Erros")});
    // The last column keeps the width set below instead of taking the spare room.
    lstStatus->header()->setStretchLastSection(false);
    lstStatus->setRootIsDecorated(false);
    lstStatus->setItemsExpandable(false);
    lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStatus->setIconSize(QSize(16, 16));
    lstStatus->setFont(QFont(QStringLiteral("Verdana"), 8));
    // Verdana at 8 points and 96 dots per inch is 8 × 96 / 72 ≈ 10.67 pixels, the font the column
    // widths are measured against.
    const platform::ui::DrawnFont desenhada = platform::ui::verdana(8 * 96 / 72.0);
    platform::ui::fitColumnWidths(*lstStatus, {-1, 80, 80, 45}, desenhada);
    // The first column's width comes from the captions of this window's run, after the other three
    // columns are fitted.
    lstStatus->header()->resizeSection(0, larguraLegendas(*lstStatus, perfil.legenda, desenhada));
    corpo->addWidget(lstStatus, 1);

    // Legend of the state icons.
    auto* legenda = new QHBoxLayout;
    struct ItemLegenda {
        int estado;
        const char* nome;
        const char* texto;
    };
    // There is one entry per state, each drawn with the same icon the status rows use for it.
    static const ItemLegenda itens[] = {
        {EstadoGerado, "lblLegendaGerado", "Gerado com Sucesso"},
        {EstadoErro, "lblLegendaErro", "Dados incorretos no arquivo"},
        {EstadoPreenchendo, "lblLegendaPreenchendo", "Sendo Preenchido"},
        {EstadoVazio, "lblLegendaVazio", "Nenhuma Informação Encontrada"},
    };
    for (const ItemLegenda& item : itens) {
        auto* icone = new QLabel(this);
        icone->setPixmap(imgStatus.at(item.estado).pixmap(16, 16));
        auto* texto = new QLabel(QString::fromUtf8(item.texto), this);
        texto->setObjectName(QLatin1String(item.nome));
        legenda->addWidget(icone);
        legenda->addWidget(texto);
        legenda->addSpacing(16);
    }
    legenda->addStretch(1);
    corpo->addLayout(legenda);

    // Progress strip with the buttons at its right.
    auto* faixa = new QHBoxLayout;
    auto* medidores = new QVBoxLayout;
    GParte = new QProgressBar(this);
    GParte->setObjectName(QStringLiteral("GParte"));
    GTodos = new QProgressBar(this);
    GTodos->setObjectName(QStringLiteral("GTodos"));
    // Both gauges start at 0 of 100; the run can change the maximum through maximoMedidor.
    for (QProgressBar* g : {GParte, GTodos}) {
        g->setRange(0, 100);
        g->setValue(0);
        g->setTextVisible(true);
        g->setProperty("tag", 99);
        medidores->addWidget(g);
    }
    faixa->addLayout(medidores, 1);
    btnGeraArq = new QPushButton(QStringLiteral("Gerar Arquivos"), this);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar Erros"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setVisible(false);
    faixa->addWidget(btnGeraArq);
    faixa->addWidget(btnVisualizar);
    corpo->addLayout(faixa);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The memo is kept out of sight; it gathers the error text that btnVisualizarClick hands to
    // the report window.
    Memo1->setVisible(false);
    Memo1->setFont(FontesRelatorio::memo(10));
    corpo->addWidget(Memo1);

    using platform::ui::guarded;
    connect(btnAbrir, &QToolButton::clicked, this, guarded([this] { btnAbrirClick(); }));
    connect(BitHelp, &QToolButton::clicked, this, guarded([this] { BitHelpClick(); }));
    connect(btnEntidade, &QToolButton::clicked, this, guarded([this] { btnEntidadeClick(); }));
    // btnGeraArqClick is virtual and looked up at click time. The derived window's run therefore
    // starts from here, even though this connect runs in the base constructor.
    connect(btnGeraArq, &QPushButton::clicked, this, guarded([this] { btnGeraArqClick(); }));
    connect(btnVisualizar, &QPushButton::clicked, this, guarded([this] { btnVisualizarClick(); }));
    // Its focus-out goes through eventFilter to edEmpresaExit.
    edEmpresa->installEventFilter(this);
}

TfrmGerador::~TfrmGerador() = default;

// ---------------------------------------------------------------- status list

void TfrmGerador::iniciaLinhaStatus(const QString& legenda) {
    // Adds a row captioned legenda with the in-progress icon, and makes it the current row for the
    // calls that follow.
    auto* item = new QTreeWidgetItem(lstStatus);
    item->setText(0, legenda);
    item->setIcon(0, imgStatus.at(EstadoPreenchendo));
    // The state number is also stored under PapelEstado, because the icon alone cannot be read
    // back as a state.
    item->setData(0, PapelEstado, int(EstadoPreenchendo));
    linhaAtual_ = item;
    lstStatus->scrollToItem(item);
    // Lets the new row paint, and lets pending events run, before the pass goes on.
    platform::ui::processMessages();
    lstStatus->setFocus();
}

QTreeWidgetItem& TfrmGerador::linhaAtual() const {
    // The list may have been cleared since the row was added.
    if (!linhaAtual_ || lstStatus->indexOfTopLevelItem(linhaAtual_) < 0)
        throw platform::Error(QStringLiteral("No status row in progress"));
    return *linhaAtual_;
}

void TfrmGerador::estadoLinhaAtual(EstadoStatus estado) {
    // Throws through linhaAtual when no row is in progress.
    QTreeWidgetItem& linha = linhaAtual();
    linha.setIcon(0, imgStatus.at(estado));
    linha.setData(0, PapelEstado, int(estado));
}

// Fills the count, today's date in the short format and the error count, then the icon and the
// stored state. estado must be a valid index into imgStatus.
void TfrmGerador::completaLinha(int estado, int quantas, int erros) {
    QTreeWidgetItem& linha = linhaAtual();
    linha.setText(1, QString::number(quantas));
    linha.setText(2, platform::Regional::formatShortDate(QDate::currentDate()));
    linha.setText(3, QString::number(erros));
    linha.setIcon(0, imgStatus.at(estado));
    linha.setData(0, PapelEstado, estado);
}

void TfrmGerador::terminaLinhaStatus(EstadoStatus estado, int quantas) {
    // Used for a pass with no error count, so the errors column reads 0.
    completaLinha(estado, quantas, 0);
}

void TfrmGerador::ESCREVE_ESTATUS(const QString& ARQ, const QString& CONDICAO, int QuantasLin,
                                  int Erros) {
    // "2" starts a new row captioned ARQ, whatever the counts, and needs no row in progress.
    if (CONDICAO == QLatin1String("2")) {
        iniciaLinhaStatus(ARQ);
        return;
    }
    linhaAtual(); // a row in progress comes first, before the state is read
    // "3" changes only the icon and state of the current row, leaving its count, date and errors
    // columns empty.
    if (CONDICAO == QLatin1String("3")) {
        estadoLinhaAtual(EstadoVazio);
        return;
    }
    bool ok = false;
    // Any other numeric text completes the row with that state. For example, "1" with 120 lines
    // and 4 errors gives "120", today's date, "4" and the icon at index 1. Only the exact text "3"
    // takes the branch above, so "03" parses as 3 and completes the row instead.
    const int estado = CONDICAO.toInt(&ok);
    // The range check keeps imgStatus.at in completaLinha inside the icon list. Text that fails to
    // parse raises the same error.
    if (!ok || estado < 0 || estado >= imgStatus.size())
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(CONDICAO));
    completaLinha(estado, QuantasLin, Erros);
}

void TfrmGerador::limpaStatus() {
    // clear() deletes the rows, so the current row pointer is dropped as well. linhaAtual then
    // throws instead of reaching a deleted item.
    lstStatus->clear();
    linhaAtual_ = nullptr;
}

void TfrmGerador::mostraProgresso(const QString& texto) {
    if (texto.isEmpty())
        lblStatus->clear();
    else
        lblStatus->setText(texto);
}

void TfrmGerador::repintaProgresso() {
    // repaint paints at once, unlike update, so the text shows while the run keeps the event loop
    // busy.
    lblStatus->repaint();
}

// ---------------------------------------------------------------- entries and gauges

QLineEdit* TfrmGerador::caixa(EntradaGeracao campo) const {
    // NomeEmpresa has no box. entrada reads it from lblNome instead, and focaEntrada does nothing
    // for it.
    switch (campo) {
    case EntradaGeracao::Caminho:
        return edCaminho;
    case EntradaGeracao::Versao:
        return edVersao;
    case EntradaGeracao::Empresa:
        return edEmpresa;
    case EntradaGeracao::IBGE:
        return edIBGE;
    case EntradaGeracao::NomeEmpresa:
        break;
    }
    return nullptr;
}

QString TfrmGerador::entrada(EntradaGeracao campo) const {
    if (campo == EntradaGeracao::NomeEmpresa)
        return lblNome->text();
    return caixa(campo)->text();
}

void TfrmGerador::focaEntrada(EntradaGeracao campo) {
    if (QLineEdit* e = caixa(campo))
        e->setFocus();
}

bool TfrmGerador::exportaReceitas() const {
    return chReceitas->isChecked();
}

bool TfrmGerador::exportaDespesas() const {
    return chDespesas->isChecked();
}

QProgressBar* TfrmGerador::medidor(MedidorGeracao m) const {
    return m == MedidorGeracao::Parte ? GParte : GTodos;
}

int TfrmGerador::valorMedidor(MedidorGeracao m) const {
    return medidor(m)->value();
}

void TfrmGerador::mudaMedidor(MedidorGeracao m, int valor) {
    medidor(m)->setValue(valor);
}

void TfrmGerador::maximoMedidor(MedidorGeracao m, int maximo) {
    medidor(m)->setMaximum(maximo);
}

QString TfrmGerador::textoMedidor(MedidorGeracao m) const {
    return medidor(m)->text();
}

void TfrmGerador::seguraPinturaMedidor(MedidorGeracao m, bool segura) {
    // Passing true holds painting while values change. Passing false turns painting back on, and
    // Qt then schedules a repaint.
    medidor(m)->setUpdatesEnabled(!segura);
}

void TfrmGerador::repintaMedidor(MedidorGeracao m) {
    medidor(m)->repaint();
}

// ---------------------------------------------------------------- error memo and buttons

void TfrmGerador::limpaErros() {
    Memo1->clear();
}

void TfrmGerador::habilitaGerar(bool habilitado) {
    btnGeraArq->setEnabled(habilitado);
}

void TfrmGerador::mostraVisualizar(bool visivel) {
    btnVisualizar->setVisible(visivel);
}

void TfrmGerador::habilitaVisualizar(bool habilitado) {
    btnVisualizar->setEnabled(habilitado);
}

void TfrmGerador::ESCREVE_ERRO(const QString& MSG, const QString& TIPO) {
    // Each line that LinhasErro makes from the message and its type becomes its own paragraph at
    // the end of the memo.
    for (const QString& linha : LinhasErro(MSG, TIPO))
        Memo1->appendPlainText(linha);
}

void TfrmGerador::btnVisualizarClick() {
    // Libera's destructor deletes the report window and clears the global on every way out,
    // including a throw from mostraTexto or execModal. FrmErros is therefore non-null only while
    // the window is shown.
    struct Libera {
        ~Libera() {
            delete FrmErros;
            FrmErros = nullptr;
        }
    } libera;
    FrmErros = new TFrmErros(this);
    // The report gets the memo's text as it is now; errors added later do not reach it.
    FrmErros->mostraTexto(Memo1->toPlainText());
    platform::ui::execModal(*FrmErros);
}

// ---------------------------------------------------------------- handlers

void TfrmGerador::FormShow() {
    // Program-wide, and it stays so after the window closes.
    platform::Regional::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));

    // The settings key comes from the profile, so the annual and bimonthly windows keep their
    // versions apart.
    const EntradasGerador e = LeConfiguracaoGerador(perfil_.chaveVersao);
    edEmpresa->setText(e.empresa);
    lblNome->setText(platform::ui::singleLineText(e.nome));
    edCaminho->setText(e.caminho);
    edIBGE->setText(e.ibge);
    // An empty stored version falls back to the profile's default.
    edVersao->setText(e.versao.isEmpty() ? perfil_.versaoPadrao : e.versao);
}

void TfrmGerador::edEmpresaExit() {
    // A blank or whitespace-only code clears the shown name; this is the consolidated case Label1
    // describes.
    if (edEmpresa->text().trimmed().isEmpty())
        lblNome->setText(QString());
}

void TfrmGerador::btnEntidadeClick() {
    // Puts the focus back on the code box on any way out: accepted, cancelled or thrown.
    struct FocoNoCodigo {
        QLineEdit* caixa;
        ~FocoNoCodigo() { caixa->setFocus(); }
    } foco{edEmpresa};

    // The search dialog is freed when the handler returns.
    auto pesquisa = std::make_unique<TFrmPesquisaEmpresa>(this);
    if (platform::ui::execModal(*pesquisa) == QDialog::Accepted) {
        // On acceptance, both values come from the search dataset's current record.
        edEmpresa->setText(
            pesquisa->cdsLocEmpresa.fieldByName(QStringLiteral("EMPRESA")).asString());
        // Stored in the settings file, so on one line; the table keeps the name as it is.
        lblNome->setText(platform::ui::singleLineText(
            pesquisa->cdsLocEmpresa.fieldByName(QStringLiteral("NOME")).asString()));
    }
}

void TfrmGerador::btnAbrirClick() {
    const QString pasta = platform::ui::selectFolder(this, perfil_.tituloPasta);
    // An empty result means no folder was chosen, and the box keeps its text.
    if (pasta.isEmpty())
        return;
    // A non-empty result from ForaDoCodigoDaPagina rejects the folder, and that result is shown in
    // the message beside the path.
    const QString fora = ForaDoCodigoDaPagina(pasta);
    if (!fora.isEmpty()) {
        platform::ui::messageBox(MsgGerador::PastaInvalida(pasta, fora), QStringLiteral("Atenção"),
                                 platform::ui::Icon::Information, platform::ui::Button::Ok, this);
        return;
    }
    // The box keeps the folder with a trailing native separator.
    edCaminho->setText(pasta + QDir::separator());
}

void TfrmGerador::BitHelpClick() {
    TfrmHelp ajuda(this);
    platform::ui::execModal(ajuda);
}

// The base window generates nothing; the annual and bimonthly windows override this.
void TfrmGerador::btnGeraArqClick() {}

// ---------------------------------------------------------------- lifecycle

void TfrmGerador::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent arrives on every show, including a restore. Only the first show loads the
    // settings, so later shows do not overwrite what the user typed.
    if (mostrada_)
        return;
    mostrada_ = true;
    platform::ui::guarded([this] { FormShow(); })();
}

void TfrmGerador::closeEvent(QCloseEvent* event) {
    // A close during a run is refused for now and flagged; saiExecucao closes the window once the
    // run count falls to zero.
    if (emExecucao()) {
        // Carried out by the run's end (ExecucaoGerador).
        fechamentoPendente_ = true;
        event->ignore();
        return;
    }
    event->accept();
    // Closed by itself, the window takes its MDI frame along (the frame closing this window
    // is already closing, so this does nothing then).
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
        moldura->close();
}

void TfrmGerador::keyPressEvent(QKeyEvent* event) {
    // Esc typed in a control must not reach the main window, which closes on it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmGerador::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edEmpresa && event->type() == QEvent::FocusOut) {
        // Only a move of the focus to another control, not the window losing the activation.
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            try {
                edEmpresaExit();
            } catch (...) {
                platform::ui::handleException(std::current_exception());
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmGerador::fechaJanela() {
    // In the main window the MDI frame closes, which closes this window with it.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
        moldura->close();
    else
        close();
}

void TfrmGerador::entraExecucao() {
    // execucoes_ counts nested runs, and the signal fires only on the step from 0 to 1 here and
    // from 1 to 0 in saiExecucao. For example, two entries then two exits give true once, then
    // false once after the second exit.
    if (++execucoes_ == 1)
        emit execucaoMudou(true);
}

void TfrmGerador::saiExecucao() {
    if (--execucoes_ != 0)
        return;
    // The end of the run is signalled first, and only then is a close refused during the run
    // carried out. The flag is cleared before fechaJanela, which brings closeEvent round again.
    emit execucaoMudou(false);
    if (fechamentoPendente_) {
        fechamentoPendente_ = false;
        fechaJanela();
    }
}
