// Start-up of the program on a demo installation (the current and the next year's databases made
// from the test fixtures), from launch to the main window mapped, against its anchor measured in
// the same run: a process that makes two plain embedded attaches, one to each database, and
// detaches. Both are fresh processes, so both pay for loading the libraries and the engine.
// Goal: the start-up takes at most 2 times the anchor (counter "razao").
//
// The program is bench_inicio_programa (the program's main() and the same libraries, reporting
// when the main window is exposed), hard-linked into the installation's program folder; the
// anchor is bench_inicio_ancora, which links the Firebird client library alone. Both report
// with one byte on stdout.
#include "FixtureDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Instalacao {
    QTemporaryDir tmp;
    std::string executavel, ancora, base, seguinte;

    Instalacao() {
        const QString programa = tmp.path() + "/programa/";
        const QString dados = tmp.path() + "/KLEV_8/";
        QDir().mkpath(programa);
        base = testsupport::createProductDatabase(dados + "ARQ2025", 2025).toStdString();
        seguinte = testsupport::createProductDatabase(dados + "ARQ2026", 2026).toStdString();
        testsupport::copyParameterTables(dados + "TABDEF");
        QFile ini(programa + "KLEV.INI");
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("KLEV.INI");
        ini.write("[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + QFile::encodeName(dados) +
                  "\r\nTERMINAL_SERVICES=N\r\n");
        ini.close();
        // The program under its own name and under the product's, whose date the caption shows.
        const QString eu = QCoreApplication::applicationDirPath() + "/bench_inicio_programa";
        for (const char* nome : {"SIOPS_KLEV8", "SIOPS_KLEV8_2013.EXE"})
            if (::link(QFile::encodeName(eu).constData(),
                       QFile::encodeName(programa + nome).constData()) != 0 &&
                !QFile::copy(eu, programa + nome))
                throw std::runtime_error("cannot place the program");
        executavel = (programa + "SIOPS_KLEV8").toStdString();
        ancora = (QCoreApplication::applicationDirPath() + "/bench_inicio_ancora").toStdString();
    }
};

Instalacao* instalacao = nullptr;

// Launches the program with the arguments and returns the seconds until it reported; waits for
// its end outside the measured time.
double lanca(const std::string& executavel, const std::vector<std::string>& argumentos,
             benchmark::State& state) {
    int saida[2];
    if (::pipe(saida) != 0) {
        state.SkipWithError("pipe");
        return 0;
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acoes, saida[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executavel.c_str()));
    for (const auto& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int erro = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    ::close(saida[1]);
    char c = 0;
    const bool avisou = erro == 0 && ::read(saida[0], &c, 1) == 1;
    const auto fim = std::chrono::steady_clock::now();
    ::close(saida[0]);
    posix_spawn_file_actions_destroy(&acoes);
    int estado = 0;
    if (erro == 0)
        ::waitpid(pid, &estado, 0);
    if (!avisou || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        state.SkipWithError("the process did not report");
    return std::chrono::duration<double>(fim - inicio).count();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration launches the anchor and then the program; the time is the program's. Other
// processes on the machine that start the embedded engine now and then hold up either for a
// while, so the counters are medians.
void BM_InicioSobreDuasConexoes(benchmark::State& state) {
    std::vector<double> programa, ancora;
    for (auto _ : state) {
        state.PauseTiming();
        ancora.push_back(
            lanca(instalacao->ancora, {instalacao->base, instalacao->seguinte}, state));
        state.ResumeTiming();
        programa.push_back(lanca(instalacao->executavel, {"xq", "bench"}, state));
        state.SetIterationTime(programa.back());
    }
    state.counters["programa_ms"] = mediana(programa) * 1e3;
    state.counters["ancora_ms"] = mediana(ancora) * 1e3;
    state.counters["razao"] = mediana(programa) / mediana(ancora);
}
BENCHMARK(BM_InicioSobreDuasConexoes)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Instalacao feita;
    instalacao = &feita;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    instalacao = nullptr;
    return 0;
}
