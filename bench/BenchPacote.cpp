// Data packet files: save and load of a 100,000-row work table of the revenue shape.
// Counters: bytes per second each way, and the peak memory the operation adds over the resident
// set it started from, as a multiple of the file's size.
#include "datapacket/ArquivoPacote.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

namespace {

using platform::FieldDef;
using platform::FieldType;

constexpr int Linhas = 100000;

FieldDef campo(const char* nome, FieldType tipo, int largura = 0) {
    FieldDef d;
    d.name = QString::fromLatin1(nome);
    d.type = tipo;
    d.size = largura;
    return d;
}

void preencheReceita(platform::ClientDataSet& t) {
    t.setFieldDefs({campo("TIPO", FieldType::String, 30), campo("CODIGO", FieldType::String, 30),
                    campo("VALOR1", FieldType::Float), campo("VALOR2", FieldType::Float),
                    campo("VALOR3", FieldType::Float), campo("CHAVE", FieldType::String, 30),
                    campo("TAG", FieldType::String, 30)});
    t.createDataSet();
    t.disableControls();
    for (int i = 0; i < Linhas; ++i) {
        t.append();
        t.field(0).setAsString(QStringLiteral("R"));
        t.field(1).setAsString(
            QStringLiteral("1.1.1.2.%1.00").arg(i % 1000, 3, 10, QLatin1Char('0')));
        t.field(2).setAsDouble(1234567.89 + i);
        t.field(3).setAsDouble((i % 7) * 0.1);
        t.field(4).setAsDouble(-2500.75 * (i % 13));
        t.field(5).setAsString(QStringLiteral("#%1").arg(i % 50));
        t.field(6).setAsString(QString::number(i % 5));
        t.post();
    }
    t.enableControls();
}

// A value of /proc/self/status in kB.
long statusKb(const char* chave) {
    std::ifstream f("/proc/self/status");
    std::string linha;
    const std::string prefixo = std::string(chave) + ":";
    while (std::getline(f, linha))
        if (linha.rfind(prefixo, 0) == 0)
            return std::stol(linha.substr(prefixo.size()));
    return 0;
}

// Resets the peak resident set to the current one (Linux).
void zeraPico() {
    malloc_trim(0); // hand freed heap back, so that the resident set is what is in use
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_SalvaReceita(benchmark::State& state) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
    platform::ClientDataSet t;
    preencheReceita(t);
    double pico = 0;
    for (auto _ : state) {
        zeraPico();
        const long antes = statusKb("VmRSS");
        SalvaPacoteDadosXML(t, caminho);
        pico = std::max(pico, double(statusKb("VmHWM") - antes) * 1024);
    }
    const double tamanho = double(QFileInfo(caminho).size());
    state.SetBytesProcessed(int64_t(tamanho) * state.iterations());
    state.counters["arquivo_MB"] = tamanho / 1e6;
    state.counters["pico_sobre_arquivo"] = pico / tamanho;
}
BENCHMARK(BM_SalvaReceita)->Unit(benchmark::kMillisecond);

void BM_CarregaReceita(benchmark::State& state) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
    {
        platform::ClientDataSet t;
        preencheReceita(t);
        SalvaPacoteDadosXML(t, caminho);
    }
    double pico = 0;
    for (auto _ : state) {
        platform::ClientDataSet t;
        zeraPico();
        const long antes = statusKb("VmRSS");
        CarregaPacoteDadosXML(t, caminho);
        pico = std::max(pico, double(statusKb("VmHWM") - antes) * 1024);
        benchmark::DoNotOptimize(t.recordCount());
    }
    const double tamanho = double(QFileInfo(caminho).size());
    state.SetBytesProcessed(int64_t(tamanho) * state.iterations());
    state.counters["arquivo_MB"] = tamanho / 1e6;
    state.counters["pico_sobre_arquivo"] = pico / tamanho;
}
BENCHMARK(BM_CarregaReceita)->Unit(benchmark::kMillisecond);

} // namespace
