/*
 * Runs the bimonthly generation. It reads the exercise year from the client record, applies the
 * bimester and year rules, and checks that revenue and expense accounts are related before the
 * window is touched. It then resets the window, checks and saves its entries, and runs one block
 * per ticked area. Each block loads the area's parameter table, recreates its work table and fills
 * it in one PassoGeracao pass over the period's query, for one entity or consolidated. It then
 * writes the collector file. PeriodoDoBimestre gives the date range that every block's query uses.
 */
#include "generation/ExecucaoBimestral.h"

#include "data/Udm.h"
#include "data/Utilitarios.h"
#include "dialogs/UAguardeVista.h"
#include "generation/AreasGeracao.h"
#include "generation/ArquivoImpt.h"
#include "generation/ConsultasBimestral.h"
#include "generation/PassoGeracao.h"
#include "generation/RegrasTrabalho.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/Messages.h"
#include "settings/Configuracao.h"

namespace MsgBimestral {
QString EscolhaBimestre() {
    return QStringLiteral("Escolha o Bimestre de Referência !");
}
QString SextoBimestre() {
    return QStringLiteral("Disponível Somente até o Quinto Bimestre para o SIOPS !\r\n\r\n"
                          "Para gerar o arquivo do 6º Bimetre, use a opção ANUAL\r\n"
                          "acessando o menu lateral desse módulo.\r\n\r\n"
                          "para o 6º Bimetre é necessário informações do Orçamento\r\n"
                          "presentes no Exercício seguinte.");
}
QString Ano2014() {
    return QStringLiteral("Nenhum Bimestre Liberado para o SIOPS 2014 !");
}
} // namespace MsgBimestral

PeriodoBimestral PeriodoDoBimestre(int ano, int bimestre) {
    // Bimester n ends with month 2n: bimester 3 gives month 6, so with ano 2015 the period runs
    // from 1 January to 30 June 2015.
    const int mes = 2 * bimestre;
    const int dia = UltimoDiaMes(quint16(mes), quint16(ano));
    return {QDate(ano, 1, 1), QDate(ano, mes, dia)};
}

namespace {

// The count of a relation check, with the wait panel around the query.
int contaRelacionadas(const QString& sql) {
    // The current-year auxiliary query is closed before and after use, so nothing carries over
    // from an earlier check.
    platform::Query& consulta = dm->qrAux_Atual;
    // The wait panel lives until the function returns, so it covers both the open and the read.
    AguardeVista aguarde;
    consulta.close();
    consulta.setSql(sql);
    consulta.open();
    // No row counts as zero, which the callers read as nothing related.
    const int total = consulta.next() ? consulta.value(QStringLiteral("TOT")).toInt() : 0;
    consulta.close();
    return total;
}

// One block; false when the run must stop (parameter table missing, collector file failed).
bool executaBloco(JanelaGeracao& janela, const AreaGeracao& b, const PeriodoBimestral& periodo,
                  const ContextoImpt& contexto, const QString& caminhoAnterior) {
    // CarregaParametros has already shown a missing or outdated parameter table, and false stops
    // the whole run.
    if (!CarregaParametros(janela, b.area, b.ordenaParametros))
        return false;
    EstadoGeracao& estado = janela.estado();
    platform::ClientDataSet& parametros = estado.QrAux1;
    // An empty parameter table skips the area with no work table, pass or collector file, and the
    // run goes on to the next block.
    if (parametros.isEmpty())
        return true;

    // The pass moves the part gauge once per parameter row, so the row count is its maximum.
    janela.maximoMedidor(MedidorGeracao::Parte, parametros.recordCount());
    // The work file is replaced by an empty one before the pass fills the table.
    estado.criaTrabalho(b);
    platform::ClientDataSet& trabalho = estado.trabalho(b);
    platform::ClientDataSet& q = dm->*b.bimestral.cds;
    PassoGeracao passo(janela, QString::fromUtf8(b.legendaBimestral) + estado.ano);
    passo.inicia();
    // A blank entity field picks the consolidated statement; otherwise the one-entity statement is
    // used with a filter on EMPRESA. Both get the period's first and last day as DATAINI and
    // DATAFIM.
    PreparaConsulta(dm->*b.bimestral.sql, q, janela.entrada(EntradaGeracao::Empresa),
                    b.sqlBimestral.texto(true), b.sqlBimestral.texto(false), periodo.inicio,
                    periodo.fim);
    // Only the expense area looks up rows of its own work table. Ordering that table on CATEC lets
    // each look-up find its row by binary search.
    if (b.area == AreaSIOPS::Despesa)
        trabalho.setIndexFieldNames(QStringLiteral("CATEC")); // the duplicate look-ups
    CamposPorNome camposTrabalho(trabalho), camposConsulta(q), camposParametros(parametros);
    // For each parameter row whose code is found under the area's key column, AplicaLinhaBimestral
    // fills the work table, and a true result counts the row.
    passo.percorre(q, QLatin1String(b.chave), [&] {
        return AplicaLinhaBimestral(b, camposTrabalho, camposConsulta, camposParametros);
    });
    passo.termina(trabalho, estado.arquivoTrabalho(b));

    // On a false result the status row is marked as an error, the earlier path is restored, and
    // the run stops.
    return GravaArquivoColetor(janela, b.area, contexto, trabalho, caminhoAnterior);
}

} // namespace

void GeraArquivosBimestral(JanelaGeracao& janela, EscolhaBimestre& escolha) {
    // A close asked for while messages pass waits for the end; the clean-up comes first.
    ExecucaoGerador execucao(janela);
    LimpezaGeracao limpeza(janela);
    QWidget* principal = platform::ui::applicationWindow();
    EstadoGeracao& estado = janela.estado();

    // Exercise year of the client record.
    dm->qrCliente.close();
    dm->qrCliente.open();
    dm->qrCliente.first();
    estado.ano = dm->qrCliente.fieldByName(QStringLiteral("mexer")).asString();

    // Bimester and year rules.
    const int indice = escolha.indiceBimestre();
    if (indice < 0) {
        AvisoAtencao(MsgBimestral::EscolhaBimestre(), principal);
        escolha.focaBimestre();
        return;
    }
    const int ano = TextoParaInteiro(estado.ano);
    // Index 5 is the sixth bimester, which is refused up to 2013 with a pointer to the annual run.
    // The year 2014 is refused whatever the bimester.
    if (ano <= 2013 && indice == 5) {
        platform::ui::messageDialog(MsgBimestral::SextoBimestre(),
                                    platform::ui::DialogType::Information,
                                    platform::ui::Button::Ok);
        escolha.focaBimestre();
        return;
    }
    if (ano == 2014) {
        AvisoAtencao(MsgBimestral::Ano2014(), principal);
        escolha.focaBimestre();
        return;
    }

    // Something must be related in each ticked area (whole year, every entity).
    if (janela.exportaReceitas() &&
        contaRelacionadas(SqlContaReceitaRelacionadaBim(estado.ano)) == 0) {
        AvisoAtencao(MsgGeracao::ReceitaNaoRelacionada(), principal);
        return;
    }
    if (janela.exportaDespesas() && contaRelacionadas(SqlContaDespesaRelacionadaBim()) == 0) {
        AvisoAtencao(MsgGeracao::DespesaNaoRelacionada(), principal);
        return;
    }

    // The bimester number is the first character of the box's text: a text starting with "3" gives
    // 3. The index is used only for the period code.
    const int numeroBimestre = TextoParaInteiro(escolha.textoBimestre().left(1));
    const PeriodoBimestral periodo = PeriodoDoBimestre(ano, numeroBimestre);
    dm->qrCliente.close();

    // The window is reset only here, so a refused check leaves the earlier run's status list and
    // gauges on show.
    ReiniciaJanela(janela);

    if (!ConfereEntradasGerador(janela, principal))
        return;

    // Saves the entries under the VERSAO key and keeps the path stored before them, which a failed
    // collector file puts back.
    const QString caminhoAnterior = GravaEntradasGerador(janela, QStringLiteral("VERSAO"));

    ContextoImpt contexto;
    contexto.gerador = GeradorImpt::Bimestral;
    contexto.ibge = janela.entrada(EntradaGeracao::IBGE);
    contexto.codigoPeriodo =
        CodigoPeriodoBimestral(ano, indice, janela.entrada(EntradaGeracao::Versao));
    contexto.caminho = janela.entrada(EntradaGeracao::Caminho);
    contexto.ano = estado.ano;
    contexto.rotuloBimestre = RotuloBimestre(escolha.textoBimestre());
    // One step per block pass: revenue, expense, and expense by subfunction.
    janela.maximoMedidor(MedidorGeracao::Todos, 3);

    // The boxes are read again here. A false from any block skips the blocks after it and the
    // success message.
    if (janela.exportaReceitas() &&
        !executaBloco(janela, AreaDe(AreaSIOPS::Receita), periodo, contexto, caminhoAnterior))
        return;
    if (janela.exportaDespesas()) {
        for (AreaSIOPS area : {AreaSIOPS::Despesa, AreaSIOPS::DespesaSub})
            if (!executaBloco(janela, AreaDe(area), periodo, contexto, caminhoAnterior))
                return;
    }

    // Areas skipped for an empty parameter table still end in this message.
    AvisoAtencao(MsgGeracao::Sucesso(), principal);
}
