#include "app/UPrincipalSIOPS.h"

#include "app/Pintores.h"
#include "app/UImg.h"
#include "data/Udm.h"
#include "data/VersaoExe.h"
#include "dialogs/UVinculo.h"
#include "generation/AbreGerador.h"
#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"
#include "platform/text/Regional.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "relationship/URelacionar.h"
#include "settings/Configuracao.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPrincipalSIOPS2013* frmPrincipalSIOPS2013 = nullptr;

namespace {

void marcaTag99(QObject* o) {
    o->setProperty("tag", 99);
}

QPixmap desenho(const QString& recurso, QSize tamanho) {
    QPixmap p(tamanho);
    p.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/imagens/") + recurso);
    QPainter pintor(&p);
    svg.render(&pintor);
    return p;
}

// The banner picture, drawn when it is first painted: its texts load fonts, which need not
// hold up the window's first appearance.
class Banner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        if (imagem_.isNull())
            imagem_ = desenho(QStringLiteral("banner.svg"), size());
        QPainter(this).drawPixmap(0, 0, imagem_);
    }

private:
    QPixmap imagem_;
};

// A picture drawn from its SVG resource when it is first asked for, not when the button is made:
// two of the pictures hold texts, whose fonts need not hold up the window's first appearance.
class IconeAdiado : public QIconEngine {
public:
    IconeAdiado(const QString& recurso, int lado) : recurso_(recurso), lado_(lado) {}

    void paint(QPainter* pintor, const QRect& area, QIcon::Mode modo,
               QIcon::State estado) override {
        icone().paint(pintor, area, Qt::AlignCenter, modo, estado);
    }
    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override {
        return icone().pixmap(tamanho, modo, estado);
    }
    // As the drawn picture's icon answers, without drawing it.
    QSize actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) override {
        QSize s(lado_, lado_);
        if (s.width() > tamanho.width() || s.height() > tamanho.height())
            s.scale(tamanho, Qt::KeepAspectRatio);
        return s;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(lado_, lado_)};
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("IconeAdiado"); }
    QIconEngine* clone() const override { return new IconeAdiado(*this); }

private:
    const QIcon& icone() {
        if (icone_.isNull())
            icone_ = QIcon(desenho(recurso_, QSize(lado_, lado_)));
        return icone_;
    }

    QString recurso_;
    int lado_;
    QIcon icone_;
};

// A flat button with its picture above a white bold caption (tag 99: the painters skip it).
QToolButton* botaoPlano(QWidget* pai, const char* nome, const QString& texto,
                        const QString& recurso, int ladoImagem) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    marcaTag99(b);
    b->setText(texto);
    b->setIcon(QIcon(new IconeAdiado(recurso, ladoImagem)));
    b->setIconSize(QSize(ladoImagem, ladoImagem));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    QFont f(QStringLiteral("Tahoma"), 8);
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"
                                    "QToolButton:hover { background: rgba(255,255,255,40); }"));
    return b;
}

} // namespace

QString DataHoraArquivo(const QDateTime& ultimaEscrita) {
    const QDateTime local = ultimaEscrita.toLocalTime();
    const QTime t = local.time();
    // File times are held with two-second resolution.
    const QTime hora(t.hour(), t.minute(), t.second() - t.second() % 2);
    QString texto = platform::Regional::formatShortDate(local.date());
    if (hora != QTime(0, 0))
        texto += QLatin1Char(' ') + platform::Regional::formatLongTime(hora);
    return texto;
}

QString CaptionComArquivo(const QString& pastaPrograma) {
    const QString principal = QString::fromUtf8(CaptionPrincipal);
    // Matched without regard to letter case, as on the system that names it.
    const QFileInfoList achados =
        QDir(pastaPrograma)
            .entryInfoList({QString::fromLatin1(ArquivoPrograma)}, QDir::Files | QDir::Hidden);
    if (achados.isEmpty())
        return principal;
    return principal + QStringLiteral(" - Atualizado dia ") +
           DataHoraArquivo(achados.first().lastModified()) + QStringLiteral("   ") +
           QStringLiteral("Versão : ") + VersaoExe();
}

namespace {
// Accented capitals, the tallest marks above them, and descenders.
const char* const amostraPainel = "ÍÃÉÂÊÔÇÚÀÕÁgjpqy|";

// Whether the sample's ink lies within `altura` pixels when the line box is centred in them.
bool cabe(const QFont& fonte, int altura) {
    const QFontMetrics medidas(fonte);
    const QRect tinta = medidas.tightBoundingRect(QString::fromUtf8(amostraPainel));
    const int topoLinha = (altura - medidas.height()) / 2;
    const int base = topoLinha + medidas.ascent();
    return base + tinta.top() >= 0 && base + tinta.bottom() <= altura - 1;
}
} // namespace

QFont FontePainel(const QFont& base, int altura) {
    QFont fonte = base;
    int tamanho = QFontInfo(base).pixelSize();
    fonte.setPixelSize(tamanho);
    while (tamanho > 6 && !cabe(fonte, altura))
        fonte.setPixelSize(--tamanho);
    return fonte;
}

TfrmPrincipalSIOPS2013::TfrmPrincipalSIOPS2013(const QStringList& argumentos, QWidget* parent)
    : QMainWindow(parent), argumentos_(argumentos) {
    setObjectName(QStringLiteral("frmPrincipalSIOPS2013"));
    setWindowTitle(QString::fromUtf8(CaptionPrincipal));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(906, 519);

    pintorFoco_ = new PintorFoco(this);
    pintorEstilo_ = new PintorEstilo(this);

    auto* central = new QWidget(this);
    auto* coluna = new QVBoxLayout(central);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    setCentralWidget(central);

    criaFaixaSuperior();
    auto* meio = new QHBoxLayout();
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    coluna->addLayout(meio, 1);
    criaBarraLateral();
    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setFocusPolicy(Qt::NoFocus);
    meio->addWidget(mdiArea_, 1);
    criaMenu();
    criaBarraStatus();
}

TfrmPrincipalSIOPS2013::~TfrmPrincipalSIOPS2013() {
    if (frmPrincipalSIOPS2013 == this)
        frmPrincipalSIOPS2013 = nullptr;
}

void TfrmPrincipalSIOPS2013::criaFaixaSuperior() {
    auto* faixa = new QWidget(centralWidget());
    faixa->setObjectName(QStringLiteral("pnlTopo"));
    faixa->setFixedHeight(71);
    faixa->setAutoFillBackground(true);
    faixa->setStyleSheet(QStringLiteral("#pnlTopo, #pnlSair { background: black; }"));
    marcaTag99(faixa);
    auto* linha = new QHBoxLayout(faixa);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);

    auto* banner = new Banner(faixa);
    banner->setObjectName(QStringLiteral("imgBanner"));
    banner->setFixedSize(695, 71);
    linha->addWidget(banner);
    linha->addStretch(1);

    auto* painelSair = new QWidget(faixa);
    painelSair->setObjectName(QStringLiteral("pnlSair"));
    painelSair->setFixedWidth(52);
    auto* colunaSair = new QVBoxLayout(painelSair);
    colunaSair->setContentsMargins(0, 4, 0, 4);
    SpeedButton1 = botaoPlano(painelSair, "SpeedButton1", QStringLiteral("Sair"),
                              QStringLiteral("sair.svg"), 32);
    colunaSair->addWidget(SpeedButton1);
    linha->addWidget(painelSair);
    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::ui::guarded([this] { SpeedButton1Click(); }));

    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(faixa);
}

void TfrmPrincipalSIOPS2013::criaBarraLateral() {
    auto* barra = new QWidget(centralWidget());
    barra->setObjectName(QStringLiteral("RzGroupBar1"));
    barra->setFixedWidth(128);
    barra->setAutoFillBackground(true);
    barra->setStyleSheet(QStringLiteral(
        "#RzGroupBar1 { background: rgb(0, 127, 127); }"
        "QFrame[grupo=\"true\"] { background: rgb(0, 128, 128); border: 4px solid rgb(0, 127, "
        "127); }"
        "QLabel[tituloGrupo=\"true\"] { color: white; font: bold 9pt \"Arial\"; padding: 3px; "
        "background: rgb(0, 96, 96); }"
        "QLabel[tituloGrupo=\"true\"]:hover { color: rgb(255, 128, 64); }"));
    auto* coluna = new QVBoxLayout(barra);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    // Both groups stay open: the bar offers no way to collapse them.
    auto grupo = [&](const char* nome, const QString& titulo, int altura) {
        auto* g = new QFrame(barra);
        g->setObjectName(QString::fromLatin1(nome));
        g->setProperty("grupo", true);
        g->setFixedHeight(altura + 22);
        auto* v = new QVBoxLayout(g);
        v->setContentsMargins(4, 0, 4, 4);
        v->setSpacing(2);
        auto* rotulo = new QLabel(titulo, g);
        rotulo->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Titulo"));
        rotulo->setProperty("tituloGrupo", true);
        v->addWidget(rotulo);
        coluna->addWidget(g);
        return g;
    };
    QFrame* bimestral = grupo("grpBimestral", QStringLiteral("BIMESTRAL"), 111);
    spGeraBim = botaoPlano(bimestral, "spGeraBim", QStringLiteral("SIOPS Bimestral"),
                           QStringLiteral("bimestral.svg"), 48);
    QFrame* anual = grupo("grpAnual", QStringLiteral("ANUAL"), 112);
    spGeraAnual = botaoPlano(anual, "spGeraAnual", QStringLiteral("SIOPS 6º Bimestre"),
                             QStringLiteral("anual.svg"), 48);
    for (auto [g, b] : {std::pair{bimestral, spGeraBim}, std::pair{anual, spGeraAnual}}) {
        b->setFixedSize(116, 89);
        b->setToolTip(QStringLiteral("Impressão dos Anexos"));
        g->layout()->addWidget(b);
    }
    coluna->addStretch(1);
    connect(spGeraBim, &QToolButton::clicked, this,
            platform::ui::guarded([this] { spGeraBimClick(); }));
    connect(spGeraAnual, &QToolButton::clicked, this,
            platform::ui::guarded([this] { spGeraAnualClick(); }));

    auto* meio = centralWidget()->layout()->itemAt(1)->layout();
    static_cast<QHBoxLayout*>(meio)->addWidget(barra);
}

void TfrmPrincipalSIOPS2013::criaMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    marcaTag99(MainMenu1);
    // The menu painter's colours: white menus, a teal shading behind the icons, teal selection
    // framed in black, disabled entries in grey.
    MainMenu1->setStyleSheet(QStringLiteral(
        "QMenu { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(0, 128, 128), "
        "stop:0.09 white, stop:1 white); color: black; border: 1px solid rgb(0, 128, 128); }"
        "QMenu::item { padding: 3px 24px 3px 28px; }"
        "QMenu::item:disabled { color: rgb(128, 128, 128); }"
        "QMenu::item:selected { background: rgb(0, 159, 159); border: 1px solid black; }"
        "QMenu::separator { height: 1px; background: rgb(0, 128, 128); margin: 2px 4px 2px "
        "28px; }"));

    Parmetros1 = MainMenu1->addMenu(QStringLiteral("Parâmetros"));
    Parmetros1->setObjectName(QStringLiteral("Parmetros1"));
    Parmetros1->menuAction()->setObjectName(QStringLiteral("Parmetros1Action"));
    // Nothing in the program makes this menu visible.
    Parmetros1->menuAction()->setVisible(false);
    SelecioneosVinculosqueDesejaUtilizar1 =
        Parmetros1->addAction(QStringLiteral("Selecione os Vinculos que Deseja Utilizar"));
    SelecioneosVinculosqueDesejaUtilizar1->setObjectName(
        QStringLiteral("SelecioneosVinculosqueDesejaUtilizar1"));

    RelacionamentodasTabelas1 = MainMenu1->addMenu(QStringLiteral("Relacionamento das Tabelas"));
    RelacionamentodasTabelas1->setObjectName(QStringLiteral("RelacionamentodasTabelas1"));
    Relacionamentoda1 = RelacionamentodasTabelas1->addAction(
        QStringLiteral("Relacionamento da Receita Adm Direta"));
    Relacionamentoda1->setObjectName(QStringLiteral("Relacionamentoda1"));
    RelacionamentodaReceitadeDeduoAdmDireta1 = RelacionamentodasTabelas1->addAction(
        QStringLiteral("Relacionamento da Receita de Dedução Adm Direta"));
    RelacionamentodaReceitadeDeduoAdmDireta1->setObjectName(
        QStringLiteral("RelacionamentodaReceitadeDeduoAdmDireta1"));
    RelacionamentodasTabelas1->addSeparator();
    RelacionamentodaDespesaAdmDireta1 = RelacionamentodasTabelas1->addAction(
        QStringLiteral("Relacionamento da Despesa Adm Direta"));
    RelacionamentodaDespesaAdmDireta1->setObjectName(
        QStringLiteral("RelacionamentodaDespesaAdmDireta1"));

    using platform::ui::guarded;
    connect(SelecioneosVinculosqueDesejaUtilizar1, &QAction::triggered, this,
            guarded([this] { SelecioneosVinculosqueDesejaUtilizar1Click(); }));
    connect(Relacionamentoda1, &QAction::triggered, this,
            guarded([this] { Relacionamentoda1Click(); }));
    connect(RelacionamentodaReceitadeDeduoAdmDireta1, &QAction::triggered, this,
            guarded([this] { RelacionamentodaReceitadeDeduoAdmDireta1Click(); }));
    connect(RelacionamentodaDespesaAdmDireta1, &QAction::triggered, this,
            guarded([this] { RelacionamentodaDespesaAdmDireta1Click(); }));
}

void TfrmPrincipalSIOPS2013::criaBarraStatus() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(false);
    const int larguras[] = {139, 260, 110, 0};
    for (int i = 0; i < 4; ++i) {
        auto* painel = new QLabel(StatusBar1);
        painel->setObjectName(QStringLiteral("Panel%1").arg(i));
        painel->setAlignment(Qt::AlignCenter);
        painel->setTextFormat(Qt::PlainText); // names from the database and the command line
        painel->installEventFilter(this);     // fits its font to its height (FontePainel)
        painel->setFrameShape(QFrame::StyledPanel);
        painel->setFrameShadow(QFrame::Sunken);
        if (larguras[i] > 0) {
            // At least the design width; wider when the font in use needs it for the text.
            painel->setMinimumWidth(larguras[i]);
            StatusBar1->addWidget(painel);
        } else {
            StatusBar1->addWidget(painel, 1); // the rest of the bar
        }
        paineis_.append(painel);
    }
    fontePaineis_ = paineis_[0]->font(); // the status bar's own, before any fitting
    paineis_[3]->setText(QStringLiteral("Travenor Informática - Sistemas de Gestão Pública"));
}

void TfrmPrincipalSIOPS2013::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

void TfrmPrincipalSIOPS2013::FormShow() {
    try {
        setWindowTitle(CaptionComArquivo(PastaPrograma()));

        // Launch check: only the product's main module passes the token. The rest of the
        // handler runs all the same; the end takes effect when the event loop turns.
        if (argumentos_.value(0) != QString::fromLatin1(TokenLancamento)) {
            platform::ui::messageBox(QString::fromUtf8(MsgSoModuloPrincipal),
                                     QStringLiteral("Atenção"), platform::ui::Icon::Error,
                                     platform::ui::Button::Ok, this);
            platform::ui::requestTerminate();
        }

        paineis_[2]->setText(QStringLiteral("Versão : ") + VersaoExe());
        paineis_[3]->setText(QStringLiteral("Usuário: ") + argumentos_.value(1));

        if (dm) {
            platform::ClientDataSet& cliente = dm->qrCliente;
            if (!cliente.active())
                cliente.open();
            if (!cliente.isEmpty()) {
                paineis_[1]->setText(cliente.fieldByName(QStringLiteral("clnt1")).asString());
                paineis_[0]->setText(cliente.fieldByName(QStringLiteral("mexer")).asString());
            }
        }
        spGeraAnual->setText(QStringLiteral("SIOPS 6º Bimestre"));
        spGeraBim->setText(QStringLiteral("SIOPS Bimestral"));
        if (dm)
            dm->qrCliente.close();
    } catch (...) {
        platform::ui::handleException(std::current_exception());
    }
}

bool TfrmPrincipalSIOPS2013::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Resize) {
        auto* painel = qobject_cast<QLabel*>(objeto);
        if (painel && paineis_.contains(painel)) {
            const int altura = painel->contentsRect().height();
            if (altura != alturaAjustada_) {
                fonteAjustada_ = FontePainel(fontePaineis_, altura);
                alturaAjustada_ = altura;
            }
            if (fonteAjustada_ != painel->font())
                painel->setFont(fonteAjustada_);
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void TfrmPrincipalSIOPS2013::keyPressEvent(QKeyEvent* evento) {
    // Esc closes the program only when the main window itself has the focus: keys that a
    // control of a child window leaves unhandled arrive here too.
    QWidget* foco = focusWidget();
    if (evento->key() == Qt::Key_Escape && (foco == nullptr || foco == this)) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(evento);
}

void TfrmPrincipalSIOPS2013::closeEvent(QCloseEvent* evento) {
    // A generator in the middle of a run closes when its run ends; the program stays till then.
    if (!FechaTodosFilhos(*mdiArea_)) {
        evento->ignore();
        return;
    }
    evento->accept();
    platform::ui::requestTerminate();
}

void TfrmPrincipalSIOPS2013::SpeedButton1Click() {
    QPointer<QMdiSubWindow> filha = mdiArea_->currentSubWindow();
    switch (FechaFilhoAtivo(*mdiArea_)) {
    case FechamentoFilho::SemFilho:
        platform::ui::requestTerminate();
        break;
    case FechamentoFilho::Fechado:
        delete filha.data(); // freed at once
        break;
    case FechamentoFilho::Adiado: // a run is under way: the child closes when it ends
        break;
    }
}

void TfrmPrincipalSIOPS2013::spGeraAnualClick() {
    acompanhaExecucoes(AbreGeradorAnual(*mdiArea_, *this));
}

void TfrmPrincipalSIOPS2013::spGeraBimClick() {
    acompanhaExecucoes(AbreGeradorBimestral(*mdiArea_, *this));
}

// The relationship entries show greyed for the length of the generator's runs.
void TfrmPrincipalSIOPS2013::acompanhaExecucoes(TfrmGerador* gerador) {
    if (!gerador)
        return;
    connect(gerador, &TfrmGerador::execucaoMudou, this, [this](bool emExecucao) {
        for (QAction* entrada : {Relacionamentoda1, RelacionamentodaReceitadeDeduoAdmDireta1,
                                 RelacionamentodaDespesaAdmDireta1})
            entrada->setEnabled(!emExecucao);
    });
}

// Each entry opens the relationship editor modally in its mode and frees it after it closes.
// Not while a generator run lets messages through (the entries are disabled then): the editor
// disconnects the current-year database under the run, and a save would change relations
// between the run's files.
void TfrmPrincipalSIOPS2013::Relacionamentoda1Click() {
    if (!GeradorEmExecucao(*mdiArea_))
        AbreRelacionamento(PaginaRelacionamento::Receita);
}
void TfrmPrincipalSIOPS2013::RelacionamentodaReceitadeDeduoAdmDireta1Click() {
    if (!GeradorEmExecucao(*mdiArea_))
        AbreRelacionamento(PaginaRelacionamento::Deducao);
}
void TfrmPrincipalSIOPS2013::RelacionamentodaDespesaAdmDireta1Click() {
    if (!GeradorEmExecucao(*mdiArea_))
        AbreRelacionamento(PaginaRelacionamento::Despesa);
}

void TfrmPrincipalSIOPS2013::SelecioneosVinculosqueDesejaUtilizar1Click() {
    if (GeradorEmExecucao(*mdiArea_))
        return;
    // Freed, and the global cleared, also when showing it fails.
    struct Libera {
        ~Libera() {
            delete FrmVinculo;
            FrmVinculo = nullptr;
        }
    } libera;
    FrmVinculo = new TFrmVinculo(this);
    platform::ui::execModal(*FrmVinculo);
}
