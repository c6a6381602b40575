#include "generation/UGerador.h"

#include "datapacket/ArquivoPacote.h"
#include "dialogs/LocalizaEmpresa.h"
#include "dialogs/UHelp.h"
#include "generation/AreasGeracao.h"
#include "generation/ConfiguracaoGerador.h"
#include "generation/IconesStatus.h"
#include "generation/RelatorioErros.h"
#include "generation/UErros.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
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
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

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

} // namespace

TfrmGerador::TfrmGerador(const PerfilGerador& perfil, QWidget* parent)
    : QWidget(parent), perfil_(perfil) {
    setObjectName(perfil.nomeJanela);
    setWindowTitle(perfil.nomeJanela);
    // The window frees itself when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    imgStatus = IconesStatus();

    auto* principal = new QVBoxLayout(this);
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
    layoutTitulo_ = new QHBoxLayout(pTitulo);
    layoutTitulo_->setContentsMargins(8, 4, 8, 4);
    layoutTitulo_->addStretch(1);
    principal->addWidget(pTitulo);

    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 0);
    principal->addLayout(corpo, 1);

    // Entry fields, in four groups.
    auto* grade = new QGridLayout;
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
    lstStatus->header()->setStretchLastSection(false);
    lstStatus->setRootIsDecorated(false);
    lstStatus->setItemsExpandable(false);
    lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStatus->setIconSize(QSize(16, 16));
    lstStatus->setFont(QFont(QStringLiteral("Verdana"), 8));
    platform::ui::fitColumnWidths(*lstStatus, {440, 80, 80, 45},
                                  platform::ui::verdana(8 * 96 / 72.0));
    corpo->addWidget(lstStatus, 1);

    // Legend of the state icons.
    auto* legenda = new QHBoxLayout;
    struct ItemLegenda {
        int estado;
        const char* nome;
        const char* texto;
    };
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
    Memo1->setVisible(false);
    Memo1->setFont(FontesRelatorio::memo(10));
    corpo->addWidget(Memo1);

    auto novaTabela = [this](const char* nome) {
        auto* t = new platform::ClientDataSet(this);
        t->setObjectName(QLatin1String(nome));
        return t;
    };
    cdsGERAR_REC = novaTabela("cdsGERAR_REC");
    cdsGERAR_DES = novaTabela("cdsGERAR_DES");
    cdsGERAR_DES_SUB = novaTabela("cdsGERAR_DES_SUB");
    QrAux1 = novaTabela("QrAux1");

    using platform::ui::guarded;
    connect(btnAbrir, &QToolButton::clicked, this, guarded([this] { btnAbrirClick(); }));
    connect(BitHelp, &QToolButton::clicked, this, guarded([this] { BitHelpClick(); }));
    connect(btnEntidade, &QToolButton::clicked, this, guarded([this] { btnEntidadeClick(); }));
    connect(btnGeraArq, &QPushButton::clicked, this, guarded([this] { btnGeraArqClick(); }));
    connect(btnVisualizar, &QPushButton::clicked, this, guarded([this] { btnVisualizarClick(); }));
    edEmpresa->installEventFilter(this);
}

TfrmGerador::~TfrmGerador() = default;

// ---------------------------------------------------------------- work files

platform::ClientDataSet& TfrmGerador::trabalho(const AreaGeracao& area) const {
    switch (area.area) {
    case AreaSIOPS::Receita:
        return *cdsGERAR_REC;
    case AreaSIOPS::Despesa:
        return *cdsGERAR_DES;
    case AreaSIOPS::DespesaSub:
        break;
    }
    return *cdsGERAR_DES_SUB;
}

QString TfrmGerador::arquivoTrabalho(const AreaGeracao& area) const {
    return RetornaCaminho(QStringLiteral("D")) + QLatin1String(area.arquivoTrabalho) +
           perfil_.sufixoTrabalho + QStringLiteral(".XML");
}

void TfrmGerador::criaTrabalho(const AreaGeracao& area) {
    platform::ClientDataSet& tabela = trabalho(area);
    const QString arquivo = arquivoTrabalho(area);
    // The save replaces an old file in one step; deleting it first would only lose it when
    // the save then fails.
    tabela.close();
    tabela.setFieldDefs(DefinicoesTrabalho(area));
    tabela.createDataSet();
    SalvaPacoteDadosXML(tabela, arquivo);
}

void TfrmGerador::CRIA_XML_RECEITA() {
    criaTrabalho(AreaDe(AreaSIOPS::Receita));
}

void TfrmGerador::CRIA_XML_DESPESA() {
    criaTrabalho(AreaDe(AreaSIOPS::Despesa));
}

void TfrmGerador::CRIA_XML_DESPESA_SUB() {
    criaTrabalho(AreaDe(AreaSIOPS::DespesaSub));
}

// ---------------------------------------------------------------- status list

void TfrmGerador::ESCREVE_ESTATUS(const QString& ARQ, const QString& CONDICAO, int QuantasLin,
                                  int Erros) {
    if (CONDICAO == QLatin1String("2")) {
        auto* item = new QTreeWidgetItem(lstStatus);
        item->setText(0, ARQ);
        item->setIcon(0, imgStatus.at(EstadoPreenchendo));
        item->setData(0, PapelEstado, int(EstadoPreenchendo));
        ilst = item;
        lstStatus->scrollToItem(item);
        platform::ui::processMessages();
        lstStatus->setFocus();
        return;
    }

    // The list may have been cleared since the row was added.
    if (!ilst || lstStatus->indexOfTopLevelItem(ilst) < 0)
        throw platform::Error(QStringLiteral("No status row in progress"));
    if (CONDICAO == QLatin1String("3")) {
        ilst->setIcon(0, imgStatus.at(EstadoVazio));
        ilst->setData(0, PapelEstado, int(EstadoVazio));
        return;
    }
    bool ok = false;
    const int estado = CONDICAO.toInt(&ok);
    if (!ok || estado < 0 || estado >= imgStatus.size())
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(CONDICAO));
    ilst->setText(1, QString::number(QuantasLin));
    ilst->setText(2, platform::Regional::formatShortDate(QDate::currentDate()));
    ilst->setText(3, QString::number(Erros));
    estadoLinhaAtual(estado);
}

void TfrmGerador::estadoLinhaAtual(int estado) {
    if (!ilst || lstStatus->indexOfTopLevelItem(ilst) < 0)
        throw platform::Error(QStringLiteral("No status row in progress"));
    ilst->setIcon(0, imgStatus.at(estado));
    ilst->setData(0, PapelEstado, estado);
}

// ---------------------------------------------------------------- error memo

void TfrmGerador::ESCREVE_ERRO(const QString& MSG, const QString& TIPO) {
    for (const QString& linha : LinhasErro(MSG, TIPO))
        Memo1->appendPlainText(linha);
}

void TfrmGerador::btnVisualizarClick() {
    struct Libera {
        ~Libera() {
            delete FrmErros;
            FrmErros = nullptr;
        }
    } libera;
    FrmErros = new TFrmErros(this);
    FrmErros->Memo1->setPlainText(Memo1->toPlainText());
    platform::ui::execModal(*FrmErros);
}

// ---------------------------------------------------------------- handlers

void TfrmGerador::FormShow() {
    // Program-wide, and it stays so after the window closes.
    platform::Regional::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));

    const EntradasGerador e = LeConfiguracaoGerador(perfil_.chaveVersao);
    edEmpresa->setText(e.empresa);
    lblNome->setText(platform::ui::singleLineText(e.nome));
    edCaminho->setText(e.caminho);
    edIBGE->setText(e.ibge);
    edVersao->setText(e.versao.isEmpty() ? perfil_.versaoPadrao : e.versao);
}

void TfrmGerador::edEmpresaExit() {
    if (edEmpresa->text().trimmed().isEmpty())
        lblNome->setText(QString());
}

void TfrmGerador::btnEntidadeClick() {
    struct FocoNoCodigo {
        QLineEdit* caixa;
        ~FocoNoCodigo() { caixa->setFocus(); }
    } foco{edEmpresa};

    auto pesquisa = std::make_unique<TFrmPesquisaEmpresa>(this);
    if (platform::ui::execModal(*pesquisa) == QDialog::Accepted) {
        edEmpresa->setText(
            pesquisa->cdsLocEmpresa.fieldByName(QStringLiteral("EMPRESA")).asString());
        // Stored in the settings file, so on one line; the table keeps the name as it is.
        lblNome->setText(platform::ui::singleLineText(
            pesquisa->cdsLocEmpresa.fieldByName(QStringLiteral("NOME")).asString()));
    }
}

void TfrmGerador::btnAbrirClick() {
    const QString pasta = platform::ui::selectFolder(this, perfil_.tituloPasta);
    if (pasta.isEmpty())
        return;
    const QString fora = ForaDoCodigoDaPagina(pasta);
    if (!fora.isEmpty()) {
        platform::ui::messageBox(MsgGerador::PastaInvalida(pasta, fora), QStringLiteral("Atenção"),
                                 platform::ui::Icon::Information, platform::ui::Button::Ok, this);
        return;
    }
    edCaminho->setText(pasta + QDir::separator());
}

void TfrmGerador::BitHelpClick() {
    TfrmHelp ajuda(this);
    platform::ui::execModal(ajuda);
}

void TfrmGerador::btnGeraArqClick() {}

// ---------------------------------------------------------------- typed entries

namespace MsgGerador {
QString EntidadeInvalida() {
    return QStringLiteral("Código da Entidade Contábil inválido! Informe somente o número da "
                          "entidade, ou deixe o campo sem preencher para Exportar os Dados "
                          "Consolidados.");
}
QString PastaInvalida(const QString& pasta, const QString& caracteres) {
    return QStringLiteral("A pasta \"%1\" não pode ser usada: seu nome contém caracteres que "
                          "o sistema não consegue gravar (%2).\r\nEscolha ou crie uma pasta com "
                          "outro nome.")
        .arg(pasta, caracteres);
}
QString MunicipioInvalido(const QString& codigo, const QString& caracteres) {
    return QStringLiteral("O código do município \"%1\" não pode ser usado: contém caracteres "
                          "que o sistema não consegue gravar (%2).\r\nInforme o código somente "
                          "com os caracteres do sistema.")
        .arg(codigo, caracteres);
}
} // namespace MsgGerador

bool EntidadeValida(const QString& texto) {
    const QString codigo = texto.trimmed();
    for (const QChar c : codigo) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true; // blank too: all entities consolidated
}

QString ForaDoCodigoDaPagina(const QString& texto) {
    QStringList fora;
    for (const char32_t ponto : texto.toUcs4()) {
        const QString c = QString::fromUcs4(&ponto, 1);
        if (platform::fromWin1252(platform::toWin1252(c)) != c && !fora.contains(c))
            fora << c;
    }
    return fora.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- lifecycle

void TfrmGerador::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (mostrada_)
        return;
    mostrada_ = true;
    platform::ui::guarded([this] { FormShow(); })();
}

void TfrmGerador::closeEvent(QCloseEvent* event) {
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

ExecucaoGerador::ExecucaoGerador(TfrmGerador& janela) : janela_(janela) {
    if (++janela_.execucoes_ == 1)
        emit janela_.execucaoMudou(true);
}

ExecucaoGerador::~ExecucaoGerador() {
    if (--janela_.execucoes_ != 0)
        return;
    emit janela_.execucaoMudou(false);
    if (janela_.fechamentoPendente_) {
        janela_.fechamentoPendente_ = false;
        janela_.fechaJanela();
    }
}
