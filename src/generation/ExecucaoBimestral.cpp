#include "generation/ExecucaoBimestral.h"

#include "data/Udm.h"
#include "data/Utilitarios.h"
#include "dialogs/UAguardeVista.h"
#include "generation/AreasGeracao.h"
#include "generation/ArquivoImpt.h"
#include "generation/ConsultasBimestral.h"
#include "generation/PassoGeracao.h"
#include "generation/RegrasTrabalho.h"
#include "generation/UGeraBimestral.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/Messages.h"
#include "settings/Configuracao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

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
    const int mes = 2 * bimestre;
    const int dia = UltimoDiaMes(quint16(mes), quint16(ano));
    return {QDate(ano, 1, 1), QDate(ano, mes, dia)};
}

namespace {

// The count of a relation check, with the wait panel around the query.
int contaRelacionadas(const QString& sql) {
    platform::Query& consulta = dm->qrAux_Atual;
    AguardeVista aguarde;
    consulta.close();
    consulta.setSql(sql);
    consulta.open();
    const int total = consulta.next() ? consulta.value(QStringLiteral("TOT")).toInt() : 0;
    consulta.close();
    return total;
}

// One block; false when the run must stop (parameter table missing, collector file failed).
bool executaBloco(TfrmGerarBimestral& janela, const AreaGeracao& b, const PeriodoBimestral& periodo,
                  const ContextoImpt& contexto, const QString& caminhoAnterior) {
    if (!CarregaParametros(janela, b.area, b.ordenaParametros))
        return false;
    platform::ClientDataSet& parametros = *janela.QrAux1;
    if (parametros.isEmpty())
        return true;

    janela.GParte->setMaximum(parametros.recordCount());
    janela.criaTrabalho(b);
    platform::ClientDataSet& trabalho = janela.trabalho(b);
    platform::ClientDataSet& q = dm->*b.bimestral.cds;
    PassoGeracao passo(janela, QString::fromUtf8(b.legendaBimestral) + janela.ano);
    passo.inicia();
    PreparaConsulta(dm->*b.bimestral.sql, q, janela.edEmpresa->text(), b.sqlBimestral.texto(true),
                    b.sqlBimestral.texto(false), periodo.inicio, periodo.fim);
    if (b.area == AreaSIOPS::Despesa)
        trabalho.setIndexFieldNames(QStringLiteral("CATEC")); // the duplicate look-ups
    CamposPorNome camposTrabalho(trabalho), camposConsulta(q), camposParametros(parametros);
    passo.percorre(q, QLatin1String(b.chave), [&] {
        return AplicaLinhaBimestral(b, camposTrabalho, camposConsulta, camposParametros);
    });
    passo.termina(trabalho, janela.arquivoTrabalho(b));

    return GravaArquivoColetor(janela, b.area, contexto, trabalho, caminhoAnterior);
}

} // namespace

void GeraArquivosBimestral(TfrmGerarBimestral& janela) {
    // A close asked for while messages pass waits for the end; the clean-up comes first.
    ExecucaoGerador execucao(janela);
    LimpezaGeracao limpeza(janela);
    QWidget* principal = platform::ui::applicationWindow();
    QComboBox* cbo = janela.cboReferencia;

    // Exercise year of the client record.
    dm->qrCliente.close();
    dm->qrCliente.open();
    dm->qrCliente.first();
    janela.ano = dm->qrCliente.fieldByName(QStringLiteral("mexer")).asString();

    // Bimester and year rules.
    const int indice = cbo->currentIndex();
    if (indice < 0) {
        AvisoAtencao(MsgBimestral::EscolhaBimestre(), principal);
        cbo->setFocus();
        return;
    }
    const int ano = TextoParaInteiro(janela.ano);
    if (ano <= 2013 && indice == 5) {
        platform::ui::messageDialog(MsgBimestral::SextoBimestre(),
                                    platform::ui::DialogType::Information,
                                    platform::ui::Button::Ok);
        cbo->setFocus();
        return;
    }
    if (ano == 2014) {
        AvisoAtencao(MsgBimestral::Ano2014(), principal);
        cbo->setFocus();
        return;
    }

    // Something must be related in each ticked area (whole year, every entity).
    if (janela.chReceitas->isChecked() &&
        contaRelacionadas(SqlContaReceitaRelacionadaBim(janela.ano)) == 0) {
        AvisoAtencao(MsgGeracao::ReceitaNaoRelacionada(), principal);
        return;
    }
    if (janela.chDespesas->isChecked() && contaRelacionadas(SqlContaDespesaRelacionadaBim()) == 0) {
        AvisoAtencao(MsgGeracao::DespesaNaoRelacionada(), principal);
        return;
    }

    const int numeroBimestre = TextoParaInteiro(cbo->currentText().left(1));
    const PeriodoBimestral periodo = PeriodoDoBimestre(ano, numeroBimestre);
    dm->qrCliente.close();

    ReiniciaJanela(janela);

    if (!ConfereEntradasGerador(janela, principal))
        return;

    const QString caminhoAnterior = GravaEntradasGerador(janela, QStringLiteral("VERSAO"));

    ContextoImpt contexto;
    contexto.gerador = GeradorImpt::Bimestral;
    contexto.ibge = janela.edIBGE->text();
    contexto.codigoPeriodo = CodigoPeriodoBimestral(ano, indice, janela.edVersao->text());
    contexto.caminho = janela.edCaminho->text();
    contexto.ano = janela.ano;
    contexto.rotuloBimestre = RotuloBimestre(cbo->currentText());
    janela.GTodos->setMaximum(3);

    if (janela.chReceitas->isChecked() &&
        !executaBloco(janela, AreaDe(AreaSIOPS::Receita), periodo, contexto, caminhoAnterior))
        return;
    if (janela.chDespesas->isChecked()) {
        for (AreaSIOPS area : {AreaSIOPS::Despesa, AreaSIOPS::DespesaSub})
            if (!executaBloco(janela, AreaDe(area), periodo, contexto, caminhoAnterior))
                return;
    }

    AvisoAtencao(MsgGeracao::Sucesso(), principal);
}
