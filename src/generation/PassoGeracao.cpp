/*
 * Holds the steps shared by the annual and bimonthly runs. Both call ReiniciaJanela,
 * ConfereEntradasGerador and GravaEntradasGerador. Then, for each area, they call
 * CarregaParametros, PreparaConsulta, a PassoGeracao's inicia, percorre and termina in that order,
 * and GravaArquivoColetor. The parameter table lives in the window state's QrAux1.
 * CarregaParametros leaves it on its first row for percorre to walk. A PinturaMedidor throttles
 * the part gauge's painting during a walk. The Msg functions supply the texts of the shared
 * refusals.
 */
#include "generation/PassoGeracao.h"

#include "data/Utilitarios.h"
#include "datapacket/ArquivoPacote.h"
#include "generation/ArquivoImpt.h"
#include "generation/ConfiguracaoGerador.h"
#include "generation/IconesStatus.h"
#include "platform/firebird/Query.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SingleLine.h"
#include "settings/Configuracao.h"

#include <QElapsedTimer>

#include <exception>

void AvisoAtencao(const QString& texto, QWidget* dono) {
    platform::ui::messageBox(texto, QStringLiteral("Atenção"), platform::ui::Icon::Information,
                             platform::ui::Button::Ok, dono);
}

void RepintaProgresso(JanelaGeracao& janela) {
    janela.repintaProgresso();
}

// Puts the window in its running state: Gerar disabled, Visualizar hidden, and the status list,
// gauges, label and error memo emptied.
void ReiniciaJanela(JanelaGeracao& janela) {
    janela.habilitaGerar(false);
    janela.limpaStatus();
    janela.mudaMedidor(MedidorGeracao::Parte, 0);
    janela.mudaMedidor(MedidorGeracao::Todos, 0);
    janela.mostraProgresso(QString());
    RepintaProgresso(janela);
    janela.limpaErros();
    janela.mostraVisualizar(false);
}

// Sets the gauges and label back to zero and empty, and enables Gerar and Visualizar. Any failure
// is dropped, so the function never throws.
void LimpaJanela(JanelaGeracao& janela) noexcept {
    try {
        janela.mudaMedidor(MedidorGeracao::Parte, 0);
        janela.mudaMedidor(MedidorGeracao::Todos, 0);
        janela.mostraProgresso(QString());
        RepintaProgresso(janela);
        janela.habilitaGerar(true);
        janela.habilitaVisualizar(true);
    } catch (...) {
        // Painting does not throw; nothing here may hide the run's own error.
    }
}

QString MsgParametroNaoEncontrado() {
    return QStringLiteral("Arquivo de Parametro Não Encontrado!\r\n"
                          "Faça uma Atualização do Módulo \"Arquivos Auxiliares (Tabdef)\"");
}

// Names the parameter table, the line, the code flattened to one line and the field that holds the
// line break.
QString MsgParametroDesatualizado(AreaSIOPS area, const QuebraDeLinhaSIOPS& quebra) {
    return QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Arquivos Auxiliares "
                          "(Tabdef)\"!\r\nO seguinte erro ocorreu: %1, linha %2 (código %3): "
                          "quebra de linha no campo %4")
        .arg(NomeTabelaParametroSIOPS(area), QString::number(quebra.linha),
             platform::ui::singleLineText(quebra.codigo), quebra.campo);
}

// Shows a message and returns false when the area's table is absent from the TD folder or a line
// break is found in it. Otherwise the table is left open on its first row, ordered by CODIGO when
// asked.
bool CarregaParametros(JanelaGeracao& janela, AreaSIOPS area, bool ordenaPorCodigo) {
    const QString pasta = RetornaCaminho(QStringLiteral("TD"));
    if (!ExisteTabelaParametroSIOPS(pasta, area)) {
        AvisoAtencao(MsgParametroNaoEncontrado(), nullptr);
        return false;
    }
    platform::ClientDataSet& parametros = janela.estado().QrAux1;
    parametros.close();
    CarregaTabelaParametroSIOPS(parametros, pasta, area);
    if (const auto quebra = ProcuraQuebraDeLinhaSIOPS(parametros)) {
        // The table is closed before the message, so a refused load leaves nothing open for a
        // pass.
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
    // A blank or all-space entity field means consolidated: "  " picks sqlConsolidado with no
    // filter, while "3" picks sqlUmaEntidade and the filter " EMPRESA = 3 ".
    const bool umaEntidade = !textoEntidade.trimmed().isEmpty();
    sql.setSql(umaEntidade ? sqlUmaEntidade : sqlConsolidado);
    sql.setDate(QStringLiteral("DATAINI"), inicio);
    sql.setDate(QStringLiteral("DATAFIM"), fim);
    if (umaEntidade) {
        // The entity text goes into the filter unchanged. ConfereEntradasGerador has checked it
        // with EntidadeValida before any pass.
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
    PinturaMedidor(JanelaGeracao& janela, MedidorGeracao medidor)
        : janela_(janela), medidor_(medidor), texto_(janela.textoMedidor(medidor)) {
        janela_.seguraPinturaMedidor(medidor_, true);
        desdePintura_.start();
    }
    // The final value is painted on the way out, since the throttle may have skipped the last
    // changes.
    ~PinturaMedidor() {
        janela_.seguraPinturaMedidor(medidor_, false);
        janela_.repintaMedidor(medidor_);
    }
    PinturaMedidor(const PinturaMedidor&) = delete;
    PinturaMedidor& operator=(const PinturaMedidor&) = delete;

    // Every row moves the gauge by one. A repaint waits for 40 ms and a new text: with 1000 rows
    // the percentage changes every 10 rows, but a fast pass still repaints at most once per 40 ms.
    void avanca() {
        janela_.mudaMedidor(medidor_, janela_.valorMedidor(medidor_) + 1);
        if (desdePintura_.elapsed() < 40)
            return;
        const QString texto = janela_.textoMedidor(medidor_);
        if (texto == texto_)
            return;
        texto_ = texto;
        // Painting is released only for this repaint and held again right after it.
        janela_.seguraPinturaMedidor(medidor_, false);
        janela_.repintaMedidor(medidor_);
        janela_.seguraPinturaMedidor(medidor_, true);
        desdePintura_.restart();
    }

private:
    JanelaGeracao& janela_;
    MedidorGeracao medidor_;
    QString texto_;
    QElapsedTimer desdePintura_;
};

} // namespace

PassoGeracao::PassoGeracao(JanelaGeracao& janela, const QString& legenda)
    : janela_(janela), legenda_(legenda) {}

// The status row must be started before mostraProgresso, which throws when no row is in progress.
// The count and part gauge then start again from zero.
void PassoGeracao::inicia() {
    janela_.iniciaLinhaStatus(legenda_);
    janela_.mostraProgresso(legenda_);
    RepintaProgresso(janela_);
    contagem_ = 0;
    janela_.mudaMedidor(MedidorGeracao::Parte, 0);
}

void PassoGeracao::percorre(platform::ClientDataSet& consulta, const QString& colunaChave,
                            const std::function<bool()>& encontrado) {
    // Walks the parameter table from wherever it stands. CarregaParametros leaves it on the first
    // row, and the annual run rewinds it before its second pass.
    platform::ClientDataSet& parametros = janela_.estado().QrAux1;
    platform::Field& codigo = parametros.fieldByName(QStringLiteral("CODIGO"));
    // Ordered by its key the dataset finds a code by binary search instead of a scan per
    // parameter row; equal keys keep their order, so the first match is the same row.
    consulta.setIndexFieldNames(colunaChave);
    PinturaMedidor medidor(janela_, MedidorGeracao::Parte);
    while (!parametros.eof()) {
        // A found code puts the query on that row before encontrado runs. Only a true result is
        // counted, but the gauge moves for every parameter row, found or not.
        if (consulta.locate(colunaChave, codigo.asString()) && encontrado())
            ++contagem_;
        medidor.avanca();
        parametros.next();
    }
}

// The work file is saved whether or not rows were added.
void PassoGeracao::termina(platform::ClientDataSet& trabalho, const QString& arquivo) {
    SalvaPacoteDadosXML(trabalho, arquivo);
    const bool vazio = trabalho.recordCount() < 1;
    // The whole-run gauge moves once per pass: three passes at most in the bimonthly run, six in
    // the annual one.
    janela_.mudaMedidor(MedidorGeracao::Todos, janela_.valorMedidor(MedidorGeracao::Todos) + 1);
    RepintaProgresso(janela_);
    // An empty table changes only the row's state to EstadoVazio. Otherwise the row is completed
    // with the count of applied rows: 200 parameter rows with 150 applied show 150.
    if (vazio)
        janela_.estadoLinhaAtual(EstadoVazio);
    else
        janela_.terminaLinhaStatus(EstadoGerado, contagem_);
    // Lets the window paint the finished row before the next block starts.
    platform::ui::processMessages();
}

// Checks in this order and stops at the first failure, focusing the field at fault: IBGE not
// blank, a version with at least one digit, a valid entity, then IBGE and folder texts for which
// ForaDoCodigoDaPagina returns nothing.
bool ConfereEntradasGerador(JanelaGeracao& janela, QWidget* principal) {
    const auto recusa = [&](const QString& mensagem, EntradaGeracao campo) {
        AvisoAtencao(mensagem, principal);
        janela.focaEntrada(campo);
        return false;
    };
    if (janela.entrada(EntradaGeracao::IBGE).trimmed().isEmpty())
        return recusa(MsgGeracao::InformeMunicipio(), EntradaGeracao::IBGE);
    if (SoNumeros(janela.entrada(EntradaGeracao::Versao)).isEmpty())
        return recusa(MsgGeracao::InformeVersao(), EntradaGeracao::Versao);
    if (!EntidadeValida(janela.entrada(EntradaGeracao::Empresa)))
        return recusa(MsgGerador::EntidadeInvalida(), EntradaGeracao::Empresa);
    const QString ibge = janela.entrada(EntradaGeracao::IBGE);
    const QString foraIbge = ForaDoCodigoDaPagina(ibge);
    if (!foraIbge.isEmpty())
        return recusa(MsgGerador::MunicipioInvalido(ibge, foraIbge), EntradaGeracao::IBGE);
    const QString pasta = janela.entrada(EntradaGeracao::Caminho);
    const QString fora = ForaDoCodigoDaPagina(pasta);
    if (!fora.isEmpty())
        return recusa(MsgGerador::PastaInvalida(pasta, fora), EntradaGeracao::Caminho);
    return true;
}

// Returns the path stored under the key before this run's entries overwrite it, so that a failed
// collector file can put it back.
QString GravaEntradasGerador(JanelaGeracao& janela, const QString& chaveVersao) {
    const QString anterior = LeConfiguracaoGerador(chaveVersao).caminho;
    GravaConfiguracaoGerador(
        {janela.entrada(EntradaGeracao::Empresa), janela.entrada(EntradaGeracao::NomeEmpresa),
         janela.entrada(EntradaGeracao::Caminho), janela.entrada(EntradaGeracao::IBGE),
         janela.entrada(EntradaGeracao::Versao)},
        chaveVersao);
    return anterior;
}

bool GravaArquivoColetor(JanelaGeracao& janela, AreaSIOPS area, const ContextoImpt& contexto,
                         platform::ClientDataSet& trabalho, const QString& caminhoAnterior) {
    // A failed file marks the status row as an error and stores the earlier path again.
    const auto falhou = [&] {
        janela.estadoLinhaAtual(EstadoErro);
        GravaCaminhoConfiguracao(caminhoAnterior);
    };
    try {
        // Any result other than Falhou counts as written.
        if (GRAVA_ARQUIVO_IMPT(area, contexto, trabalho) != ResultadoImpt::Falhou)
            return true;
    } catch (...) {
        // The exception is captured before falhou runs, so a throw inside falhou cannot replace
        // it, and it is rethrown unchanged.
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
