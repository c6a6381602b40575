/*
 * Provides the modal pick list over a code-list packet. Search helpers turn the code and
 * description boxes into a dataset filter, a delegate colours rows by CHAVE and by the current
 * row, and TFLista is the dialog itself. EscolheNaLista loads a file into a TFLista and returns
 * the row current at OK. Typing in the code box, Enter in either search box and the search button
 * all call PesquisaLista with both boxes' text. Enter in the grid presses OK; a left double click
 * does too, unless the current row is a title row.
 */
#include "relationship/ULista.h"

#include "datapacket/ArquivoPacote.h"
#include "datapacket/TabelaParametroSIOPS.h"
#include "platform/Errors.h"
#include "platform/text/Padding.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridPieces.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SingleLine.h"
#include "platform/ui/TitleGradient.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Points at EscolheNaLista's dialog only while that function runs; null otherwise.
TFLista* FLista = nullptr;

namespace {

// Background colours for CoresGridLista: odd and even positions, tinted rows and the current row.
const QColor corImpar(218, 218, 197);
const QColor corPar(249, 249, 247);
const QColor corTingida(106, 181, 181);
const QColor corAtual(255, 182, 108);

QString semPreenchimento(const QString& s) {
    return platform::withoutPadding(s).toString();
}

// Both the main Return key and the keypad Enter count.
bool ehEnter(const QKeyEvent* tecla) {
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

// The code box as drawn, or wider when its font needs more room for an 11-digit deduction code.
// A line edit's hint is 17 "x" plus its frame and margins.
int larguraCaixaCodigo(const QLineEdit& caixa) {
    // Margins are the hint minus 17 "x" advances. Example: a 150 px hint with a 7 px "x" gives 150
    // − 119 = 31; an 80 px code then gives max(94, 80 + 31) = 111.
    const QFontMetrics metricas = caixa.fontMetrics();
    const int margens =
        caixa.sizeHint().width() - 17 * metricas.horizontalAdvance(QLatin1Char('x'));
    const QString codigo = QStringLiteral("00000000000");
    // The larger of advance and ink width, so the last digit is not clipped.
    const int texto =
        std::max(metricas.horizontalAdvance(codigo), metricas.boundingRect(codigo).width());
    // 94 px is the floor when the font is small.
    return std::max(94, texto + margens);
}

QFont fonte(const QString& familia, int pixels, bool negrito) {
    QFont f(familia);
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

QPushButton* botao(const QString& texto, const char* nome, const char* imagem, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(QIcon(QStringLiteral(":/imagens/") + QLatin1String(imagem)));
    b->setIconSize(QSize(24, 24));
    b->setAutoDefault(false); // Enter belongs to the search boxes and the grid
    return b;
}

} // namespace

QString MsgAjudaLista() {
    return QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\rArquivos "
                          "Auxiliares (Tabdef)\r\rInstale o Aplicativo ");
}

// ---------------------------------------------------------------- search

QString MaiusculasPesquisa(const QString& texto) {
    QString s = texto;
    // ASCII letters shift a–z to A–Z by subtracting 32 ('b' 98 becomes 'B' 66). Other characters
    // use QChar::toUpper, one QChar for one, so the length never changes.
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u < 128)
            c = QChar(u >= 'a' && u <= 'z' ? char16_t(u - 32) : u);
        else
            c = c.toUpper();
    }
    return s;
}

FiltroLista FiltroPesquisaLista(const QString& codigo, const QString& descricao) {
    // The code box wins: when it has text, the description is ignored. Example: code "12" gives a
    // prefix match on the quoted literal of "12%".
    if (!codigo.isEmpty())
        return {QStringLiteral(" CODIGO like ") + platform::filterLiteral(codigo + u'%'), true};
    // The description matches anywhere in the text; both sides are upper-cased, the field by
    // Upper() in the filter and the text by MaiusculasPesquisa.
    if (!descricao.isEmpty())
        return {QStringLiteral(" Upper(Descricao) like ") +
                    platform::filterLiteral(u'%' + MaiusculasPesquisa(descricao) + u'%'),
                true};
    // With both boxes empty there is no expression and the filter is off, so every row shows.
    return {QString(), false};
}

void PesquisaLista(platform::ClientDataSet& lista, const QString& codigo,
                   const QString& descricao) {
    // An open list moves to its first row before the filter changes. A closed list is opened only
    // after the filter is set, so it opens already filtered.
    if (lista.active())
        lista.first();
    const FiltroLista filtro = FiltroPesquisaLista(codigo, descricao);
    lista.setFilter(filtro.expressao);
    lista.setFiltered(filtro.ligado);
    if (!lista.active())
        lista.open();
}

// ---------------------------------------------------------------- painting

bool LinhaTingidaLista(const QString& chave) {
    // Padding is stripped first, so a CHAVE of blanks counts as empty and is tinted.
    const QString c = semPreenchimento(chave);
    return c.isEmpty() || c == QStringLiteral("N");
}

CoresCelula CoresGridLista(int posicao, const QString& chave, EstadosCelula estado) {
    // posicao is 1-based, so record 1 is odd and gets corImpar.
    CoresCelula c{posicao % 2 != 0 ? corImpar : corPar, Qt::black, false};
    const bool tingida = LinhaTingidaLista(chave);
    if (tingida)
        c.fundo = corTingida;
    // The current row overrides the tint: orange background and black text, bold only when the row
    // is also tinted.
    if (CelulaDaLinhaAtual(estado)) {
        c.fundo = corAtual;
        c.fonte = Qt::black;
        c.negrito = tingida;
    }
    return c;
}

PintaGridLista::PintaGridLista(const platform::ClientDataSet& lista, QObject* parent)
    : QStyledItemDelegate(parent), lista_(lista) {}

CoresCelula PintaGridLista::cores(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QString chave;
    // Looked up on every paint. A list without CHAVE leaves the key empty, which LinhaTingidaLista
    // counts as tinted.
    const int campo = lista_.fieldIndex(QStringLiteral("CHAVE"));
    // The row is checked against recordCount, so a row past the list's end reads nothing.
    if (campo >= 0 && index.row() < lista_.recordCount())
        chave = platform::valueText(lista_.valueAt(index.row(), campo));
    // Uses the model's record number when it offers one, otherwise row + 1, so the alternation
    // follows record numbers.
    const QVariant posicao = index.data(platform::DataSetModel::RecNoRole);
    return CoresGridLista(posicao.isValid() ? posicao.toInt() : index.row() + 1, chave,
                          EstadoCelulaGrid(option));
}

void PintaGridLista::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const CoresCelula c = cores(option, index);
    platform::ui::paintCellOver(*this, painter, option, index, c.fundo, c.fonte, c.negrito);
}

// ---------------------------------------------------------------- the dialog

TFLista::TFLista(QWidget* owner) : QDialog(owner) {
    cdsDados.setObjectName(QStringLiteral("cdsDados"));
    PreparaListaCodigos(cdsDados);
    // cdsDadosAfterInsert and cdsDadosBeforeDelete: the list never gains or loses a row.
    cdsDados.setAfterInsert([](platform::ClientDataSet& lista) { lista.cancel(); });
    // The Abort thrown here is caught by the grid's Ctrl+Delete handler in eventFilter.
    cdsDados.setBeforeDelete([](platform::ClientDataSet&) { throw platform::Abort(); });
    montaTela();
}

TFLista::~TFLista() {
    // The grid lets go of the list before it goes.
    DBGrid1->setModel(nullptr);
}

void TFLista::montaTela() {
    setObjectName(QStringLiteral("FLista"));
    setWindowTitle(QStringLiteral("LISTA"));
    // No system menu and no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(743, 457);
    // Centred on the primary screen's available area; with no screen, the dialog stays where it
    // was placed.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    pNome = new QLabel(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setAlignment(Qt::AlignCenter);
    // Plain text, since the title comes from the request.
    pNome->setTextFormat(Qt::PlainText);
    pNome->setMinimumHeight(34);
    pNome->setFont(fonte(QStringLiteral("Tahoma"), 15, true));
    pNome->setStyleSheet(QStringLiteral("QLabel#pNome { background: %1; color: rgb(192,220,192); }")
                             .arg(platform::ui::titleGradientSheet(Qt::Horizontal)));

    auto* rotuloCodigo = new QLabel(QStringLiteral("Código:"), this);
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    platform::ui::makeSingleLine(*edCodigo);
    edCodigo->setFont(fonte(QStringLiteral("Tahoma"), 13, true));
    // Fixed width from larguraCaixaCodigo, which must run after the font is set because it
    // measures with that font.
    edCodigo->setFixedWidth(larguraCaixaCodigo(*edCodigo));
    rotuloCodigo->setBuddy(edCodigo);

    auto* rotuloPesquisa = new QLabel(QStringLiteral("Descrição:"), this);
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setFixedWidth(478);
    platform::ui::makeSingleLine(*edPesquisa);
    edPesquisa->setFont(fonte(QStringLiteral("Tahoma"), 13, true));
    rotuloPesquisa->setBuddy(edPesquisa);

    BitPesquisar = botao(QStringLiteral("Pesquisa"), "BitPesquisar", "pesquisa.svg", this);

    dsDados = new platform::DataSetModel(&cdsDados, this);
    dsDados->setObjectName(QStringLiteral("dsDados"));
    dsDados->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    dsDados->attachView(DBGrid1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setFont(fonte(QStringLiteral("Verdana"), 11, false));
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->setVerticalHeader(new platform::ui::RowIndicator(DBGrid1));
    // Row height follows the grid's font plus 4 px.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    // A tinted row is painted bold while current.
    platform::ui::fitColumnWidths(*DBGrid1, {96, 615}, platform::ui::verdana(11),
                                  platform::ui::CellFonts::SomeRowsBold);
    DBGrid1->setStyleSheet(
        QStringLiteral("QHeaderView::section:horizontal { color: white; font-weight: bold;"
                       " background: %1; border: 1px solid rgb(48,96,96); padding: 2px; }")
            .arg(platform::ui::titleGradientSheet(Qt::Vertical)));
    // The delegate reads CHAVE straight from cdsDados by row index, not through the model.
    pintaGrid = new PintaGridLista(cdsDados, DBGrid1);
    pintaGrid->setObjectName(QStringLiteral("pintaGrid"));
    DBGrid1->setItemDelegate(pintaGrid);
    // Repaints the row indicator when the current row changes, so its mark follows.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DBGrid1->verticalHeader()->viewport()->update(); });

    auto* faixa = new QWidget(this);
    faixa->setObjectName(QStringLiteral("faixaStatus"));
    faixa->setAutoFillBackground(true);
    faixa->setStyleSheet(QStringLiteral("QWidget#faixaStatus { background: rgb(64,128,128); }"));
    lblStatus = new QLabel(faixa);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText); // an account's name from the database
    lblStatus->setFont(fonte(QStringLiteral("Tahoma"), 13, true));
    lblStatus->setStyleSheet(QStringLiteral("color: yellow;"));
    auto* layoutFaixa = new QHBoxLayout(faixa);
    layoutFaixa->setContentsMargins(6, 3, 6, 3);
    layoutFaixa->addWidget(lblStatus, 1);

    spHelp = new QToolButton(this);
    spHelp->setObjectName(QStringLiteral("spHelp"));
    spHelp->setAutoRaise(true);
    spHelp->setIcon(QIcon(QStringLiteral(":/imagens/ajuda.svg")));
    spHelp->setToolTip(QStringLiteral("Ajuda"));

    btnOK = botao(QStringLiteral("&OK"), "btnOK", "ok.svg", this);
    btncancelar = botao(QStringLiteral("&Voltar"), "btncancelar", "voltar.svg", this);

    // Wiring.
    connect(BitPesquisar, &QPushButton::clicked, this, [this] { BitPesquisarClick(); });
    // Every keystroke in the code box refilters, while the description box refilters only on Enter
    // or the button.
    connect(edCodigo, &QLineEdit::textChanged, this, [this] { edCodigoChange(); });
    connect(spHelp, &QToolButton::clicked, this, [this] { spHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes and the grid go through eventFilter; the grid's viewport is filtered too, because
    // mouse double clicks arrive there.
    edCodigo->installEventFilter(this);
    edPesquisa->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);

    // Layout: title, search boxes, grid, status strip, buttons.
    auto* busca = new QGridLayout;
    busca->setContentsMargins(8, 4, 8, 4);
    // The outer layout keeps no spacing; the boxes and the button keep a gap between them.
    busca->setHorizontalSpacing(6);
    busca->addWidget(rotuloCodigo, 0, 0);
    busca->addWidget(rotuloPesquisa, 0, 1);
    busca->addWidget(edCodigo, 1, 0);
    busca->addWidget(edPesquisa, 1, 1);
    busca->addWidget(BitPesquisar, 1, 2);
    // The empty stretching column keeps the boxes and button at the left.
    busca->setColumnStretch(3, 1);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 4, 8, 6);
    botoes->addWidget(spHelp);
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    botoes->addWidget(btncancelar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pNome);
    layout->addLayout(busca);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(faixa);
    layout->addLayout(botoes);

    setTabOrder(edCodigo, edPesquisa);
    setTabOrder(edPesquisa, BitPesquisar);
    setTabOrder(BitPesquisar, DBGrid1);
    setTabOrder(DBGrid1, btnOK);
    setTabOrder(btnOK, btncancelar);
    edCodigo->setFocus();
}

void TFLista::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Opened here only if the list is still closed when the dialog is shown.
    if (!cdsDados.active())
        cdsDados.open();
}

void TFLista::BitPesquisarClick() {
    PesquisaLista(cdsDados, edCodigo->text(), edPesquisa->text());
}

void TFLista::edCodigoChange() {
    PesquisaLista(cdsDados, edCodigo->text(), edPesquisa->text());
}

void TFLista::DBGrid1DblClick() {
    // A title row refuses the double click with a box and leaves the dialog open.
    if (LinhaTituloSIOPS(cdsDados)) {
        platform::ui::messageBox(QString::fromUtf8(MsgContaTitulo),
                                 QString::fromUtf8(TituloAtencao), platform::ui::Icon::Information,
                                 platform::ui::Button::Ok, platform::ui::applicationWindow());
        return;
    }
    // Otherwise OK is clicked, so the dialog closes through accept as it would from the button.
    btnOK->click();
}

void TFLista::spHelpClick() {
    platform::ui::messageBox(MsgAjudaLista(), QString::fromUtf8(TituloAjudaLista),
                             platform::ui::Icon::Information, platform::ui::Button::Ok, this);
}

void TFLista::keyPressEvent(QKeyEvent* event) {
    // Esc presses "&Voltar" from any control.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btncancelar->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFLista::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (objeto == edCodigo || objeto == edPesquisa) {
            // Enter in either box runs the search and is consumed, so it never reaches the dialog.
            if (ehEnter(tecla)) { // edPesquisaKeyPress
                PesquisaLista(cdsDados, edCodigo->text(), edPesquisa->text());
                return true;
            }
            // Down moves focus to the grid and is consumed.
            if (tecla->key() == Qt::Key_Down) { // edCodigoKeyDown
                DBGrid1->setFocus();
                return true;
            }
        } else if (objeto == DBGrid1) {
            // Enter in the grid clicks OK directly, without the title-row check the double click
            // makes.
            if (ehEnter(tecla)) { // DBGrid1KeyPress
                btnOK->click();
                return true;
            }
            // The combination is consumed even when the list is closed or empty.
            if (tecla->key() == Qt::Key_Delete && (tecla->modifiers() & Qt::ControlModifier)) {
                // The grid's delete combination asks the list, which refuses silently.
                try {
                    // The list's before-delete hook throws Abort, which is caught here, so no row
                    // is removed and nothing is shown.
                    if (cdsDados.active() && !cdsDados.isEmpty())
                        cdsDados.deleteRecord();
                } catch (const platform::Abort&) {
                }
                return true;
            }
        }
    } else if (evento->type() == QEvent::MouseButtonDblClick && objeto == DBGrid1->viewport() &&
               static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        DBGrid1DblClick(); // a double click of the other buttons picks nothing
        return true;
    }
    // Other events go on to QDialog's handling.
    return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------- the lookup's pick list

std::optional<EscolhaLista> EscolheNaLista(const PedidoLista& pedido, QWidget* dono) {
    // The dialog lives on the stack and is destroyed when the function returns.
    TFLista lista(dono);
    // Global sets FLista and clears it on every exit, including an exception from the load.
    struct Global {
        explicit Global(TFLista* l) { FLista = l; }
        ~Global() { FLista = nullptr; }
    } global(&lista);

    // A load error propagates from here, before any text is set or the dialog is shown.
    CarregaPacoteDadosXML(lista.cdsDados, pedido.arquivo);
    lista.pNome->setText(pedido.titulo);
    // Setting the code text fires textChanged, so the list is filtered by the prefix, and opened
    // if closed, before it is shown.
    lista.edCodigo->setText(pedido.prefixo);
    lista.lblStatus->setText(pedido.status);
    // Any result but Accepted gives nothing.
    if (platform::ui::execModal(lista) != QDialog::Accepted)
        return std::nullopt;
    // Reads CODIGO and TAG of the row current at OK, with padding stripped.
    return EscolhaLista{
        semPreenchimento(lista.cdsDados.fieldByName(QStringLiteral("CODIGO")).asString()),
        semPreenchimento(lista.cdsDados.fieldByName(QStringLiteral("TAG")).asString())};
}
