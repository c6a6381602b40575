#include "generation/PassoGeracao.h"

#include "data/Utilitarios.h"
#include "datapacket/ArquivoPacote.h"
#include "generation/ArquivoImpt.h"
#include "generation/ConfiguracaoGerador.h"
#include "generation/IconesStatus.h"
#include "generation/UGerador.h"
#include "platform/firebird/Query.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SingleLine.h"
#include "settings/Configuracao.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>

void AvisoAtencao(const QString& texto, QWidget* dono) {
    platform::ui::messageBox(texto, QStringLiteral("Atenção"), platform::ui::Icon::Information,
                             platform::ui::Button::Ok, dono);
}

void RepintaProgresso(TfrmGerador& janela) {
    janela.lblStatus->repaint();
}

void ReiniciaJanela(TfrmGerador& janela) {
    janela.btnGeraArq->setEnabled(false);
    janela.lstStatus->clear();
    janela.ilst = nullptr;
    janela.GParte->setValue(0);
    janela.GTodos->setValue(0);
    janela.lblStatus->clear();
    RepintaProgresso(janela);
    janela.Memo1->clear();
    janela.btnVisualizar->setVisible(false);
}

void LimpaJanela(TfrmGerador& janela) noexcept {
    try {
        janela.GParte->setValue(0);
        janela.GTodos->setValue(0);
        janela.lblStatus->clear();
        RepintaProgresso(janela);
        janela.btnGeraArq->setEnabled(true);
        janela.btnVisualizar->setEnabled(true);
    } catch (...) {
        // Painting does not throw; nothing here may hide the run's own error.
    }
}

QString MsgParametroNaoEncontrado() {
    return QStringLiteral("Arquivo de Parametro Não Encontrado!\r\n"
                          "Faça uma Atualização do Módulo \"Arquivos Auxiliares (Tabdef)\"");
}

QString MsgParametroDesatualizado(AreaSIOPS area, const QuebraDeLinhaSIOPS& quebra) {
    return QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Arquivos Auxiliares "
                          "(Tabdef)\"!\r\nO seguinte erro ocorreu: %1, linha %2 (código %3): "
                          "quebra de linha no campo %4")
        .arg(NomeTabelaParametroSIOPS(area), QString::number(quebra.linha),
             platform::ui::singleLineText(quebra.codigo), quebra.campo);
}

bool CarregaParametros(TfrmGerador& janela, AreaSIOPS area, bool ordenaPorCodigo) {
    const QString pasta = RetornaCaminho(QStringLiteral("TD"));
    if (!ExisteTabelaParametroSIOPS(pasta, area)) {
        AvisoAtencao(MsgParametroNaoEncontrado(), nullptr);
        return false;
    }
    platform::ClientDataSet& parametros = *janela.QrAux1;
    parametros.close();
    CarregaTabelaParametroSIOPS(parametros, pasta, area);
    if (const auto quebra = ProcuraQuebraDeLinhaSIOPS(parametros)) {
        parametros.close();
        AvisoAtencao(MsgParametroDesatualizado(area, *quebra), nullptr);
        return false;
    }
    if (ordenaPorCodigo)
        parametros.setIndexFieldNames(QStringLiteral("CODIGO"));
    parametros.first();
    return true;
}

void PreparaConsulta(platform::Query& sql, platform::ClientDataSet& consulta,
                     const QString& textoEntidade, const QString& sqlUmaEntidade,
                     const QString& sqlConsolidado, const QDate& inicio, const QDate& fim) {
    consulta.close();
    const bool umaEntidade = !textoEntidade.trimmed().isEmpty();
    sql.setSql(umaEntidade ? sqlUmaEntidade : sqlConsolidado);
    sql.setDate(QStringLiteral("DATAINI"), inicio);
    sql.setDate(QStringLiteral("DATAFIM"), fim);
    if (umaEntidade) {
        consulta.setFilter(QStringLiteral(" EMPRESA = ") + textoEntidade + QStringLiteral(" "));
        consulta.setFiltered(true);
    } else {
        consulta.setFilter(QString());
        consulta.setFiltered(false);
    }
    consulta.open();
    consulta.first();
}

namespace {

// A gauge paints itself at once whenever its bar grows by a chunk, hundreds of times in a pass
// over thousands of rows, and each painting costs more than a row's work. During a pass it is
// repainted when the percentage it shows has changed and a frame's time (40 ms) has passed since
// it was last painted, and once more at the end: the user sees the same progress.
class PinturaMedidor {
public:
    explicit PinturaMedidor(QProgressBar& medidor) : medidor_(medidor), texto_(medidor.text()) {
        medidor_.setUpdatesEnabled(false);
        desdePintura_.start();
    }
    ~PinturaMedidor() {
        medidor_.setUpdatesEnabled(true);
        medidor_.repaint();
    }
    PinturaMedidor(const PinturaMedidor&) = delete;
    PinturaMedidor& operator=(const PinturaMedidor&) = delete;

    void avanca() {
        medidor_.setValue(medidor_.value() + 1);
        if (desdePintura_.elapsed() < 40)
            return;
        const QString texto = medidor_.text();
        if (texto == texto_)
            return;
        texto_ = texto;
        medidor_.setUpdatesEnabled(true);
        medidor_.repaint();
        medidor_.setUpdatesEnabled(false);
        desdePintura_.restart();
    }

private:
    QProgressBar& medidor_;
    QString texto_;
    QElapsedTimer desdePintura_;
};

} // namespace

PassoGeracao::PassoGeracao(TfrmGerador& janela, const QString& legenda)
    : janela_(janela), legenda_(legenda) {}

void PassoGeracao::inicia() {
    janela_.ESCREVE_ESTATUS(legenda_, QStringLiteral("2"), 0, 0);
    condicao_ = QStringLiteral("1");
    janela_.lblStatus->setText(legenda_);
    RepintaProgresso(janela_);
    contagem_ = 0;
    janela_.GParte->setValue(0);
}

void PassoGeracao::percorre(platform::ClientDataSet& consulta, const QString& colunaChave,
                            const std::function<bool()>& encontrado) {
    platform::ClientDataSet& parametros = *janela_.QrAux1;
    platform::Field& codigo = parametros.fieldByName(QStringLiteral("CODIGO"));
    // Ordered by its key the dataset finds a code by binary search instead of a scan per
    // parameter row; equal keys keep their order, so the first match is the same row.
    consulta.setIndexFieldNames(colunaChave);
    PinturaMedidor medidor(*janela_.GParte);
    while (!parametros.eof()) {
        if (consulta.locate(colunaChave, codigo.asString()) && encontrado())
            ++contagem_;
        medidor.avanca();
        parametros.next();
    }
}

void PassoGeracao::termina(platform::ClientDataSet& trabalho, const QString& arquivo) {
    SalvaPacoteDadosXML(trabalho, arquivo);
    if (trabalho.recordCount() < 1)
        condicao_ = QStringLiteral("3");
    janela_.GTodos->setValue(janela_.GTodos->value() + 1);
    RepintaProgresso(janela_);
    janela_.ESCREVE_ESTATUS(legenda_, condicao_, contagem_, 0);
    platform::ui::processMessages();
}

bool ConfereEntradasGerador(TfrmGerador& janela, QWidget* principal) {
    if (janela.edIBGE->text().trimmed().isEmpty()) {
        AvisoAtencao(MsgGeracao::InformeMunicipio(), principal);
        janela.edIBGE->setFocus();
        return false;
    }
    if (SoNumeros(janela.edVersao->text()).isEmpty()) {
        AvisoAtencao(MsgGeracao::InformeVersao(), principal);
        janela.edVersao->setFocus();
        return false;
    }
    if (!EntidadeValida(janela.edEmpresa->text())) {
        AvisoAtencao(MsgGerador::EntidadeInvalida(), principal);
        janela.edEmpresa->setFocus();
        return false;
    }
    const QString ibge = janela.edIBGE->text();
    const QString foraIbge = ForaDoCodigoDaPagina(ibge);
    if (!foraIbge.isEmpty()) {
        AvisoAtencao(MsgGerador::MunicipioInvalido(ibge, foraIbge), principal);
        janela.edIBGE->setFocus();
        return false;
    }
    const QString pasta = janela.edCaminho->text();
    const QString fora = ForaDoCodigoDaPagina(pasta);
    if (!fora.isEmpty()) {
        AvisoAtencao(MsgGerador::PastaInvalida(pasta, fora), principal);
        janela.edCaminho->setFocus();
        return false;
    }
    return true;
}

QString GravaEntradasGerador(TfrmGerador& janela, const QString& chaveVersao) {
    const QString anterior = LeConfiguracaoGerador(chaveVersao).caminho;
    GravaConfiguracaoGerador({janela.edEmpresa->text(), janela.lblNome->text(),
                              janela.edCaminho->text(), janela.edIBGE->text(),
                              janela.edVersao->text()},
                             chaveVersao);
    return anterior;
}

bool GravaArquivoColetor(TfrmGerador& janela, AreaSIOPS area, const ContextoImpt& contexto,
                         platform::ClientDataSet& trabalho, const QString& caminhoAnterior) {
    const auto falhou = [&] {
        janela.estadoLinhaAtual(EstadoErro);
        GravaCaminhoConfiguracao(caminhoAnterior);
    };
    try {
        if (GRAVA_ARQUIVO_IMPT(area, contexto, trabalho) != ResultadoImpt::Falhou)
            return true;
    } catch (...) {
        const auto erro = std::current_exception();
        try {
            falhou();
        } catch (...) {
            // The collector file's error is the one the user must see.
        }
        std::rethrow_exception(erro);
    }
    falhou();
    return false;
}

namespace MsgGeracao {
QString ReceitaNaoRelacionada() {
    return QStringLiteral(
        "Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das Tabelas!");
}
QString DespesaNaoRelacionada() {
    return QStringLiteral(
        "Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!"
        "\r\rNa Ultima versão mudamos a maneira de relacionar as contas de Despesa, favor "
        "Relacionar novamente caso já tenha feito essa operação");
}
QString InformeMunicipio() {
    return QStringLiteral("Informe o Código do Municípo, Antes de Gerar o Arquivo!");
}
QString InformeVersao() {
    return QStringLiteral(
        "Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!");
}
QString Sucesso() {
    return QStringLiteral("Arquivos Gerados Com Sucesso!");
}
} // namespace MsgGeracao
