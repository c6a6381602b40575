/*
 * The inconsistency report dialog: a title band, a memo holding the error text, and buttons to
 * print and to leave. Printing reads the header texts from the client dataset, then opens a
 * maximized preview on a high-resolution printer set to the report's page layout. Each paint
 * request copies the current memo text into the report and draws it through imprimeNaImpressora.
 * The two helpers keep the fit-to-width preview showing the current page from its top.
 */
#include "generation/UErros.h"

#include "data/Udm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorHandler.h"

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TFrmErros* FrmErros = nullptr;

namespace {

// The top of the preview's current page, scrolled to the top of the view.
void mostraTopoDaPagina(const QPrintPreviewWidget& pagina, QGraphicsView& vista) {
    if (!vista.scene())
        return;
    // Top-level scene items are taken as pages. Their distinct tops, sorted, give each page's top
    // in page order; items that share a top are counted once.
    QList<qreal> topos; // of the pages, from the first
    for (const QGraphicsItem* item : vista.scene()->items())
        if (!item->parentItem() && !topos.contains(item->sceneBoundingRect().top()))
            topos << item->sceneBoundingRect().top();
    std::sort(topos.begin(), topos.end());
    // currentPage counts from 1, so page 1 is index 0.
    const int indice = pagina.currentPage() - 1;
    if (indice < 0 || indice >= topos.size())
        return;
    QScrollBar* rolagem = vista.verticalScrollBar();
    // The scene distance from the first page's top is scaled by the view's zoom to give a scroll
    // offset. Example: the second page's top at 900 units, the first at 10, and scale 0.5 give 445
    // px past the minimum.
    rolagem->setValue(rolagem->minimum() +
                      qRound((topos[indice] - topos.first()) * vista.transform().m11()));
}

// Zooms the preview to the page width as its toolbar's "fit width" does, so the toolbar shows it,
// and shows the current page from its top after each fit to a new width (the widget's own fit
// scrolls past the page's top: the report's header would open out of view).
void ajustaLargura(QPrintPreviewDialog& previa) {
    auto* pagina = previa.findChild<QPrintPreviewWidget*>();
    if (!pagina)
        return;
    // Triggering the toolbar's own action keeps its checked state in step. Without that action,
    // the zoom mode is set on the widget directly.
    if (auto* largura = previa.findChild<QAction*>(QStringLiteral("fitWidthAction")))
        largura->trigger();
    else
        pagina->setZoomMode(QPrintPreviewWidget::FitToWidth);
    auto* vista = pagina->findChild<QGraphicsView*>();
    if (!vista)
        return;
    // The last scale a scroll was done for; it starts at 0 so that the first fit scrolls.
    auto escala = std::make_shared<qreal>(0);
    QObject::connect(pagina, &QPrintPreviewWidget::previewChanged, vista, [pagina, vista, escala] {
        const qreal atual = vista->transform().m11();
        // Repaints at the same scale, or in another zoom mode, leave the scroll as the user set
        // it.
        if (pagina->zoomMode() != QPrintPreviewWidget::FitToWidth || atual == *escala)
            return;
        *escala = atual;
        mostraTopoDaPagina(*pagina, *vista);
    });
}

} // namespace

void CabecalhoRelatorio(platform::ClientDataSet& qrCliente, RelatorioErros& relatorio) {
    // Fecha closes the client dataset on every exit, including a field lookup that raises, and
    // whether or not it was open on entry.
    struct Fecha {
        platform::ClientDataSet& cliente;
        ~Fecha() { cliente.close(); }
    } fecha{qrCliente};
    if (!qrCliente.active())
        qrCliente.open();
    auto texto = [&](const char* campo) {
        return qrCliente.fieldByName(QLatin1String(campo)).asString();
    };
    relatorio.lblExercicio = QStringLiteral("Exercício: ") + texto("mexer");
    relatorio.lblNome = texto("CLNT1");
    relatorio.lblEndereco = texto("ENDERE");
    relatorio.lblCGC = texto("CGC");
}

TFrmErros::TFrmErros(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmErros"));
    setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
    resize(640, 480);
    // Centred on the primary screen's free area, when a primary screen exists.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    lblTitulo = new QLabel(QStringLiteral("Relação de Erros da Exportação"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setMinimumHeight(36);
    lblTitulo->setContentsMargins(10, 0, 10, 0);
    lblTitulo->setStyleSheet(QStringLiteral(
        "QLabel#lblTitulo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
        "stop:0 rgb(0,128,128), stop:1 rgb(100,179,179)); color: white; font-weight: bold; }"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(FontesRelatorio::memo(10));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                              QStringLiteral("Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Neither button becomes the default when it takes focus.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    botoes->addStretch(1);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(lblTitulo);
    layout->addWidget(Memo1, 1);
    layout->addLayout(botoes);

    using platform::ui::guarded;
    connect(BitBtn1, &QPushButton::clicked, this, guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded([this] { BitBtn2Click(); }));
}

TFrmErros::~TFrmErros() = default;

void TFrmErros::mostraTexto(const QString& texto) {
    Memo1->setPlainText(texto);
}

void TFrmErros::BitBtn1Click() {
    // The header is read before the preview opens, once for all paint requests of this preview.
    CabecalhoRelatorio(dm->qrCliente, Relatorio);

    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(RelatorioErros::layoutPagina());
    QPrintPreviewDialog previa(&impressora, this);
    previa.setObjectName(QStringLiteral("Relatorio"));
    previa.setWindowState(previa.windowState() | Qt::WindowMaximized);
    // The fit is set up before the first paint, so the report opens at page width with its header
    // in view.
    ajustaLargura(previa);
    connect(&previa, &QPrintPreviewDialog::paintRequested, this,
            platform::ui::guarded([this](QPrinter* p) { desenhaPaginas(p); }));
    platform::ui::execModal(previa);
}

void TFrmErros::BitBtn2Click() {
    reject();
}

void TFrmErros::RelatorioBeforePrint() {
    Relatorio.ppMemo1 = Memo1->toPlainText();
}

void TFrmErros::desenhaPaginas(QPrinter* impressora) {
    // The memo is copied at every paint request, so the pages always show the memo's current text.
    RelatorioBeforePrint();
    Relatorio.imprimeNaImpressora(*impressora);
}
