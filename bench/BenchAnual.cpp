// The annual run of a large municipality through its window offscreen, against the same
// statements alone through the Firebird layer, in one process. Both years' databases are made
// from escala_bimestral.sql (the next year's with its client record set to 2026). Goal: the run
// takes at most 1.05 times the statements; peak memory (VmHWM) under 200 MB.
#include "BenchComum.h"
#include "CampoJanela.h"
#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "data/Udm.h"
#include "generation/AreasGeracao.h"
#include "generation/ConsultasAnual.h"
#include "generation/UGeraAnual.h"
#include "platform/firebird/Query.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorHandler.h"
#include "settings/Configuracao.h"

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
    std::unique_ptr<TfrmGerarAnual> janela;

    Escala() {
        saida = tmp.path() + "/saida/";
        const QString dados = criaInstalacao(tmp.path(), {saida, tmp.path() + "/KLEV_8/ARQ2026/"});
        pastaD = dados + "ARQ2025/";
        const QString pastaS = dados + "ARQ2026/";
        const QString sql = scriptEscala();
        testsupport::executeSql(testsupport::createEmptyProductDatabase(pastaD, "KLEV2025.FDB"),
                                sql);
        const QString seguinte = testsupport::createEmptyProductDatabase(pastaS, "KLEV2026.FDB");
        testsupport::executeSql(seguinte, sql);
        testsupport::executeSql(seguinte, "UPDATE CADCLI SET MEXER = '2026'");

        gravaParametrosGeracao(dados + "TABDEF/");

        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        modulo->DataModuleCreate();

        janela = std::make_unique<TfrmGerarAnual>();
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        janela->resize(1000, 700);
        janela->show();
        campo<QLineEdit>(*janela, "edCaminho")->setText(saida);
        campo<QLineEdit>(*janela, "edVersao")->setText("1.3.0");
        campo<QLineEdit>(*janela, "edIBGE")->setText("123456");
        campo<QLineEdit>(*janela, "edEmpresa")->setText("");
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

// The statements of the same run: the probe, the four relation checks and the six consolidated
// generation statements on the database of their year, every row fetched and every column read.
// Returns the rows of the generation statements.
long consultas(platform::Query& atual, platform::Query& seguinte) {
    seguinte.setSql(SqlSondaAnoSeguinte());
    percorre(seguinte);
    atual.setSql(SqlContaReceitaRelacionadaAnual(QStringLiteral("2025"), AnoGeracao::Atual));
    percorre(atual);
    atual.setSql(SqlContaDespesaRelacionadaAnual());
    percorre(atual);
    seguinte.setSql(SqlContaReceitaRelacionadaAnual(QStringLiteral("2026"), AnoGeracao::Seguinte));
    percorre(seguinte);
    seguinte.setSql(SqlContaDespesaRelacionadaAnual());
    percorre(seguinte);
    long linhas = 0;
    for (AreaSIOPS area : {AreaSIOPS::Receita, AreaSIOPS::Despesa, AreaSIOPS::DespesaSub}) {
        for (AnoGeracao ano : {AnoGeracao::Atual, AnoGeracao::Seguinte}) {
            platform::Query& q = ano == AnoGeracao::Atual ? atual : seguinte;
            const int a = ano == AnoGeracao::Atual ? 2025 : 2026;
            const AreaGeracao& b = AreaDe(area);
            q.setSql(
                (ano == AnoGeracao::Atual ? b.sqlAnualAtual : b.sqlAnualSeguinte).texto(false));
            q.setDate(QStringLiteral("DATAINI"), QDate(a, 1, 1));
            q.setDate(QStringLiteral("DATAFIM"), QDate(a, 12, 31));
            linhas += percorre(q);
        }
    }
    return linhas;
}

void BM_ExecucaoAnualPelaJanela(benchmark::State& state) {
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
    platform::Query atual(dm->Conexao);
    platform::Query seguinte(dm->ConexaoNext);
    for (auto _ : state)
        state.counters["linhas"] = double(consultas(atual, seguinte));
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// Both in every iteration, one after the other, so that the load of the machine weighs on both
// alike: razao = time of the runs / time of the statements; razao_cpu the same in CPU time of
// this thread, the steadier figure on a shared machine.
void BM_RazaoExecucaoSobreConsultas(benchmark::State& state) {
    platform::ui::ScriptedResponder respostas;
    platform::Query atual(dm->Conexao);
    platform::Query seguinte(dm->ConexaoNext);
    qint64 tempoConsultas = 0, tempoExecucao = 0, cpuConsultas = 0, cpuExecucao = 0;
    QElapsedTimer relogio;
    for (auto _ : state) {
        qint64 cpu = tempoCpuNs();
        relogio.start();
        consultas(atual, seguinte);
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
BENCHMARK(BM_ExecucaoAnualPelaJanela)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RazaoExecucaoSobreConsultas)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    return bench::executaComEscala<Escala>(argc, argv, "large municipality", "the runs", &escala);
}
