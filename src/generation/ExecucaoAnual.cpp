#include "generation/ExecucaoAnual.h"

#include "data/Udm.h"
#include "data/Utilitarios.h"
#include "dialogs/UAguardeVista.h"
#include "generation/AreasGeracao.h"
#include "generation/ArquivoImpt.h"
#include "generation/ConsultasAnual.h"
#include "generation/PassoGeracao.h"
#include "generation/RegrasTrabalho.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/Messages.h"
#include "settings/Configuracao.h"

#include <QDate>

namespace MsgAnual {
QString OperacaoCancelada() {
    return QStringLiteral("Operação Cancelada!");
}
QString ReceitaSeguinteNaoRelacionada() {
    return QStringLiteral("Nenhuma Conta de Receita foi Relacionada para o ANO SEGUINTE! Acesse "
                          "o Menu Relacionamento das Tabelas!");
}
QString DespesaSeguinteNaoRelacionada() {
    return QStringLiteral(
        "Nenhuma Conta de Despesa foi Relacionada para o ANO SEGUINTE! Acesse o Menu "
        "Relacionamento das Tabelas!\r\rNa Ultima versão mudamos a maneira de relacionar as "
        "contas de Despesa, favor Relacionar novamente caso já tenha feito essa operação");
}
} // namespace MsgAnual

namespace {

// The exercise year of the product settings file, as text.
QString anoConfiguracao() {
    platform::IniFile ini(LocalizaArquivoConfig(QStringLiteral("KLEV.INI"), false) +
                          QStringLiteral("Klev.ini"));
    return ini.readString(QStringLiteral("KLEV"), QStringLiteral("ano"), QString());
}

// The first column of the first row of a check; null when there is no row.
QVariant primeiroValor(platform::Query& consulta, const QString& sql, const QString& coluna) {
    consulta.close();
    consulta.setSql(sql);
    consulta.open();
    const QVariant valor = consulta.next() ? consulta.value(coluna) : QVariant();
    consulta.close();
    return valor;
}

int contaReceitas(platform::Query& consulta, const QString& sql) {
    return primeiroValor(consulta, sql, QStringLiteral("TOT")).toInt();
}

bool despesaRelacionada(platform::Query& consulta) {
    return !primeiroValor(consulta, SqlContaDespesaRelacionadaAnual(),
                          QStringLiteral("CONTA_SIOPS"))
                .toString()
                .isEmpty();
}

// Connects the next year's database when it is not yet connected. Whatever goes wrong (the
// connect step's silent cancellation, a year that is no number, a broken database) only leaves
// ExisteBaseSeguinte as the connect step set it; the caller decides on that flag alone.
void sondaAnoSeguinte() {
    platform::Query& sonda = dm->qrAux_Next;
    try {
        sonda.close();
        sonda.setSql(SqlSondaAnoSeguinte());
        sonda.open();
        sonda.close(); // its rows are not read; ends its transaction
    } catch (...) {
        // Deliberately swallowed: the probe only exists to run the connect step.
    }
}

// One pass of a block for a year; the work table keeps the rows of the earlier pass.
void executaPasso(JanelaGeracao& janela, const AreaGeracao& b, AnoGeracao ano,
                  const QString& textoAno) {
    EstadoGeracao& estado = janela.estado();
    platform::ClientDataSet& parametros = estado.QrAux1;
    platform::ClientDataSet& trabalho = estado.trabalho(b);
    PassoGeracao passo(janela, QString::fromUtf8(b.legendaAnual) + textoAno);
    passo.inicia();
    const int valorAno = TextoParaInteiro(textoAno);
    const bool atual = ano == AnoGeracao::Atual;
    const SqlGeracao& sql = atual ? b.sqlAnualAtual : b.sqlAnualSeguinte;
    const ConsultaModulo& dados = atual ? b.anualAtual : b.anualSeguinte;
    platform::ClientDataSet& q = dm->*dados.cds;
    PreparaConsulta(dm->*dados.sql, q, janela.entrada(EntradaGeracao::Empresa), sql.texto(true),
                    sql.texto(false), QDate(valorAno, 1, 1), QDate(valorAno, 12, 31));
    if (!atual)
        parametros.first();
    // The look-ups in the work table (an expense code among the CATEC, a code of the current
    // year in the next) find their row by binary search in an order by that field; equal keys
    // keep their order, so the first match is the same row as in storage order.
    if (!atual)
        trabalho.setIndexFieldNames(QStringLiteral("CODIGO"));
    else if (b.area == AreaSIOPS::Despesa)
        trabalho.setIndexFieldNames(QStringLiteral("CATEC"));
    CamposPorNome camposTrabalho(trabalho), camposConsulta(q), camposParametros(parametros);
    passo.percorre(q, QLatin1String(b.chave), [&] {
        return AplicaLinhaAnual(b, camposTrabalho, ano, camposConsulta, camposParametros);
    });
    passo.termina(trabalho, estado.arquivoTrabalho(b));
}

// One block; false when the run must stop (parameter table missing, collector file failed).
bool executaBloco(JanelaGeracao& janela, const AreaGeracao& b, const ContextoImpt& contexto,
                  const QString& caminhoAnterior) {
    if (!CarregaParametros(janela, b.area, b.ordenaParametros))
        return false;
    EstadoGeracao& estado = janela.estado();
    platform::ClientDataSet& parametros = estado.QrAux1;
    if (parametros.isEmpty())
        return true;

    janela.maximoMedidor(MedidorGeracao::Parte, parametros.recordCount());
    estado.criaTrabalho(b);
    executaPasso(janela, b, AnoGeracao::Atual, estado.ano);
    executaPasso(janela, b, AnoGeracao::Seguinte,
                 QString::number(TextoParaInteiro(estado.ano) + 1));
    return GravaArquivoColetor(janela, b.area, contexto, estado.trabalho(b), caminhoAnterior);
}

} // namespace

void GeraArquivosAnual(JanelaGeracao& janela) {
    // A close asked for while messages pass waits for the end; the clean-up comes first.
    ExecucaoGerador execucao(janela);
    LimpezaGeracao limpeza(janela);
    QWidget* principal = platform::ui::applicationWindow();
    EstadoGeracao& estado = janela.estado();

    estado.ano = anoConfiguracao();
    ReiniciaJanela(janela);

    if (!ConfereEntradasGerador(janela, principal))
        return;

    sondaAnoSeguinte();
    if (!ExisteBaseSeguinte) {
        platform::ui::messageDialog(MsgAnual::OperacaoCancelada(),
                                    platform::ui::DialogType::Warning, platform::ui::Button::Ok);
        return;
    }

    // Something must be related in each ticked area, in both years.
    const bool receitas = janela.exportaReceitas();
    const bool despesas = janela.exportaDespesas();
    if (receitas) {
        int total = 0;
        {
            AguardeVista aguarde;
            total = contaReceitas(dm->qrAux_Atual,
                                  SqlContaReceitaRelacionadaAnual(estado.ano, AnoGeracao::Atual));
        }
        if (total == 0) {
            AvisoAtencao(MsgGeracao::ReceitaNaoRelacionada(), principal);
            return;
        }
    }
    if (despesas) {
        bool relacionada = false;
        {
            AguardeVista aguarde;
            relacionada = despesaRelacionada(dm->qrAux_Atual);
        }
        if (!relacionada) {
            AvisoAtencao(MsgGeracao::DespesaNaoRelacionada(), principal);
            return;
        }
    }
    if (receitas) {
        const QString seguinte = QString::number(TextoParaInteiro(estado.ano) + 1);
        if (contaReceitas(dm->qrAux_Next,
                          SqlContaReceitaRelacionadaAnual(seguinte, AnoGeracao::Seguinte)) == 0) {
            AvisoAtencao(MsgAnual::ReceitaSeguinteNaoRelacionada(), principal);
            return;
        }
    }
    if (despesas && !despesaRelacionada(dm->qrAux_Next)) {
        AvisoAtencao(MsgAnual::DespesaSeguinteNaoRelacionada(), principal);
        return;
    }

    const QString caminhoAnterior = GravaEntradasGerador(janela, QStringLiteral("VERSAO_ANUAL"));

    ContextoImpt contexto;
    contexto.gerador = GeradorImpt::Anual;
    contexto.ibge = janela.entrada(EntradaGeracao::IBGE);
    contexto.codigoPeriodo = CodigoPeriodoAnual(janela.entrada(EntradaGeracao::Versao));
    contexto.caminho = janela.entrada(EntradaGeracao::Caminho);
    contexto.ano = estado.ano;
    janela.maximoMedidor(MedidorGeracao::Todos, 6);

    // Each block reads its box afresh: the user may act while a pass lets messages through.
    if (janela.exportaReceitas() &&
        !executaBloco(janela, AreaDe(AreaSIOPS::Receita), contexto, caminhoAnterior))
        return;
    if (janela.exportaDespesas()) {
        for (AreaSIOPS area : {AreaSIOPS::Despesa, AreaSIOPS::DespesaSub})
            if (!executaBloco(janela, AreaDe(area), contexto, caminhoAnterior))
                return;
    }

    AvisoAtencao(MsgGeracao::Sucesso(), principal);
}
