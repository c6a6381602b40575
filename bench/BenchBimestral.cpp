// The bimonthly run of a large municipality (escala_bimestral.sql) through its window offscreen,
// against the same statements alone through the Firebird layer, in one process. Goal: the run
// takes at most 1.05 times the statements; peak memory (VmHWM) under 200 MB.
#include "BenchComum.h"
#include "CampoJanela.h"
#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "data/Udm.h"
#include "generation/AreasGeracao.h"
#include "generation/ConsultasBimestral.h"
#include "generation/UGeraBimestral.h"
#include "platform/firebird/Query.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorHandler.h"
#include "settings/Configuracao.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace bench;
using testsupport::campo;

namespace {

// The installation, made once for the whole program.
struct Escala {
    QTemporaryDir tmp;
    QString pastaD, saida;
    std::unique_ptr<Tdm> modulo;
    std::unique_ptr<TfrmGerarBimestral> janela;

    Escala() {
        saida = tmp.path() + "/saida/";
        const QString dados = criaInstalacao(tmp.path(), {saida});
        pastaD = dados + "ARQ2025/";
        const QString base = testsupport::createEmptyProductDatabase(pastaD, "KLEV2025.FDB");
        testsupport::executeSql(base, scriptEscala());

        gravaParametrosGeracao(dados + "TABDEF/");

        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        modulo->DataModuleCreate();

        janela = std::make_unique<TfrmGerarBimestral>();
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        janela->resize(1000, 700);
        janela->show();
        campo<QLineEdit>(*janela, "edCaminho")->setText(saida);
        campo<QLineEdit>(*janela, "edVersao")->setText("1.3.0");
        campo<QLineEdit>(*janela, "edIBGE")->setText("123456");
        campo<QLineEdit>(*janela, "edEmpresa")->setText("");
        campo<QComboBox>(*janela, "cboReferencia")->setCurrentIndex(5);
    }
    ~Escala() {
        janela.reset();
        dm = nullptr;
        modulo.reset();
    }
};

Escala* escala = nullptr;

// "Gerar Arquivos" pressed once; false unless the run ended with its success message.
bool executa(platform::ui::ScriptedResponder& respostas) {
    respostas.clear();
    campo<QPushButton>(*escala->janela, "btnGeraArq")->click();
    return respostas.shown().size() == 1 &&
           respostas.shown()[0].text == QStringLiteral("Arquivos Gerados Com Sucesso!");
}

// The statements of the same run: the two counts and the three consolidated block statements,
// every row fetched and every column read. Returns the rows of the block statements.
long consultas(platform::Query& q) {
    const QDate inicio(2025, 1, 1), fim(2025, 12, 31);
    long linhas = 0;
    for (const QString& sql :
         {SqlContaReceitaRelacionadaBim("2025"), SqlContaDespesaRelacionadaBim()}) {
        q.setSql(sql);
        q.open();
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
        q.close();
    }
    for (AreaSIOPS area : {AreaSIOPS::Receita, AreaSIOPS::Despesa, AreaSIOPS::DespesaSub}) {
        q.setSql(AreaDe(area).sqlBimestral.texto(false));
        q.setDate(QStringLiteral("DATAINI"), inicio);
        q.setDate(QStringLiteral("DATAFIM"), fim);
        linhas += percorre(q);
    }
    return linhas;
}

void BM_ExecucaoBimestralPelaJanela(benchmark::State& state) {
    platform::ui::ScriptedResponder respostas; // answers "Arquivos Gerados Com Sucesso!"
    for (auto _ : state) {
        if (!executa(respostas)) {
            state.SkipWithError("the run did not succeed");
            break;
        }
    }
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

void BM_SoConsultas(benchmark::State& state) {
    platform::Query q(dm->Conexao);
    for (auto _ : state)
        state.counters["linhas"] = double(consultas(q));
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// Both in every iteration, one after the other, so that the load of the machine weighs on both
// alike: razao = time of the runs / time of the statements; razao_cpu the same in CPU time of
// this thread, the steadier figure on a shared machine.
void BM_RazaoExecucaoSobreConsultas(benchmark::State& state) {
    platform::ui::ScriptedResponder respostas;
    platform::Query q(dm->Conexao);
    qint64 tempoConsultas = 0, tempoExecucao = 0, cpuConsultas = 0, cpuExecucao = 0;
    QElapsedTimer relogio;
    for (auto _ : state) {
        qint64 cpu = tempoCpuNs();
        relogio.start();
        consultas(q);
        tempoConsultas += relogio.nsecsElapsed();
        cpuConsultas += tempoCpuNs() - cpu;
        cpu = tempoCpuNs();
        relogio.start();
        if (!executa(respostas)) {
            state.SkipWithError("the run did not succeed");
            break;
        }
        tempoExecucao += relogio.nsecsElapsed();
        cpuExecucao += tempoCpuNs() - cpu;
    }
    if (tempoConsultas > 0) {
        state.counters["consultas_ms"] = double(tempoConsultas) / 1e6 / double(state.iterations());
        state.counters["execucao_ms"] = double(tempoExecucao) / 1e6 / double(state.iterations());
        state.counters["razao"] = double(tempoExecucao) / double(tempoConsultas);
        if (cpuConsultas > 0)
            state.counters["razao_cpu"] = double(cpuExecucao) / double(cpuConsultas);
    }
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

BENCHMARK(BM_SoConsultas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExecucaoBimestralPelaJanela)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RazaoExecucaoSobreConsultas)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    return bench::executaComEscala<Escala>(argc, argv, "large municipality", "the runs", &escala);
}
