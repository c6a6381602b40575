// Data packet files: save and load of a 100,000-row work table of the revenue shape, each beside
// its anchor measured in the same run:
//   load  - pugixml parsing the same bytes and reading one r8 attribute of every ROW;
//   save  - a plain write() of the same number of bytes to a file in the same folder.
// Each comes in two tables: the revenue shape (codes, keys and tags repeat, as in the system's
// files) and one whose texts are all distinct. Counters: bytes per second, and the peak memory the
// operation adds over the resident set it started from, as a multiple of the file's size.
#include "datapacket/ArquivoPacote.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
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

// Revenue work table; with `distintos` every text of every row differs from all others.
void preencheReceita(platform::ClientDataSet& t, bool distintos) {
    t.setFieldDefs({campo("TIPO", FieldType::String, 30), campo("CODIGO", FieldType::String, 30),
                    campo("VALOR1", FieldType::Float), campo("VALOR2", FieldType::Float),
                    campo("VALOR3", FieldType::Float), campo("CHAVE", FieldType::String, 30),
                    campo("TAG", FieldType::String, 30)});
    t.createDataSet();
    t.disableControls();
    for (int i = 0; i < Linhas; ++i) {
        t.append();
        const int r = distintos ? i : i % 1000;
        t.field(0).setAsString(distintos ? QStringLiteral("R%1").arg(i) : QStringLiteral("R"));
        t.field(1).setAsString(QStringLiteral("1.1.1.2.%1.00").arg(r, 3, 10, QLatin1Char('0')));
        t.field(2).setAsDouble(1234567.89 + i);
        t.field(3).setAsDouble((i % 7) * 0.1);
        t.field(4).setAsDouble(-2500.75 * (i % 13));
        t.field(5).setAsString(QStringLiteral("#%1").arg(distintos ? i : i % 50));
        t.field(6).setAsString(QString::number(distintos ? i : i % 5));
        t.post();
    }
    t.enableControls();
}

// The saved table's bytes, built once per shape.
const QByteArray& bytesDaReceita(bool distintos) {
    static std::map<bool, QByteArray> feitos;
    auto it = feitos.find(distintos);
    if (it == feitos.end()) {
        platform::ClientDataSet t;
        preencheReceita(t, distintos);
        it = feitos.emplace(distintos, BytesDaTabela(t)).first;
    }
    return it->second;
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

// Peak memory added by `f`, in bytes.
template <typename F> double pico(F&& f) {
    zeraPico();
    const long antes = statusKb("VmRSS");
    f();
    return double(statusKb("VmHWM") - antes) * 1024;
}

void contadores(benchmark::State& state, double tamanho, double maiorPico) {
    state.SetBytesProcessed(int64_t(tamanho) * state.iterations());
    state.counters["arquivo_MB"] = tamanho / 1e6;
    state.counters["pico_sobre_arquivo"] = maiorPico / tamanho;
}

// Each benchmark runs on both tables, timed by the clock on the wall (a write waits for the disk
// cache, not only for the processor).
void nasDuasTabelas(benchmark::internal::Benchmark* b) {
    b->ArgName("distintos")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// ---- save

void BM_SalvaReceita(benchmark::State& state) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
    platform::ClientDataSet t;
    preencheReceita(t, state.range(0) != 0);
    double maior = 0;
    for (auto _ : state)
        maior = std::max(maior, pico([&] { SalvaPacoteDadosXML(t, caminho); }));
    contadores(state, double(QFileInfo(caminho).size()), maior);
}
BENCHMARK(BM_SalvaReceita)->Apply(nasDuasTabelas);

// The save's bytes alone, built in memory: what the save costs before the file is replaced
// (write, flush to disk, rename), which the plain write() below does not do.
void BM_BytesReceita(benchmark::State& state) {
    platform::ClientDataSet t;
    preencheReceita(t, state.range(0) != 0);
    double tamanho = 0;
    for (auto _ : state) {
        const QByteArray bytes = BytesDaTabela(t);
        tamanho = double(bytes.size());
        benchmark::DoNotOptimize(bytes.constData());
    }
    contadores(state, tamanho, 0);
}
BENCHMARK(BM_BytesReceita)->Apply(nasDuasTabelas);

// Anchor of the save: the same number of bytes written to a new file with one write().
void BM_EscritaSimples(benchmark::State& state) {
    QTemporaryDir pasta;
    const std::string caminho =
        pasta.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML")).toStdString();
    const QByteArray& dados = bytesDaReceita(state.range(0) != 0);
    for (auto _ : state) {
        const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, dados.constData(), size_t(dados.size())) != dados.size())
            state.SkipWithError("write failed");
        ::close(fd);
    }
    contadores(state, double(dados.size()), 0);
}
BENCHMARK(BM_EscritaSimples)->Apply(nasDuasTabelas);

// ---- load

// The same packet loaded from its bytes in memory (the parser and the building of the table)
// and from its file (its reading included), side by side:
//   warm - the process loaded it before, as the program does each time a sheet or a run opens
//          the same table again;
//   cold - every block the process has freed goes back to the system before each load, so
//          that the load's memory is met for the first time, as in a fresh process.
// The file stays in the system's cache in both. The peak counts the file's bytes when they are
// read, not the bytes a load from memory is given.
void BM_CarregaReceita(benchmark::State& state) {
    const bool doArquivo = state.range(0) != 0;
    const bool frio = state.range(2) != 0;
    const QByteArray& dados = bytesDaReceita(state.range(1) != 0);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
    if (doArquivo) {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
            state.SkipWithError("cannot write");
    }
    const auto carrega = [&](platform::ClientDataSet& t) {
        if (doArquivo)
            CarregaPacoteDadosXML(t, caminho);
        else
            CarregaBytesPacote(t, dados);
    };
    double maior = 0;
    {
        platform::ClientDataSet t;
        maior = pico([&] { carrega(t); });
        if (t.recordCount() != Linhas)
            state.SkipWithError("rows missing");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<platform::ClientDataSet>();
        if (frio)
            malloc_trim(0);
        state.ResumeTiming();
        carrega(*t);
        benchmark::DoNotOptimize(t->recordCount());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    contadores(state, double(dados.size()), maior);
}
BENCHMARK(BM_CarregaReceita)
    ->ArgNames({"arquivo", "distintos", "frio"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The reader alone, its rows handed to a receiver that keeps nothing: what of the load is the
// parser's.
void BM_LeitorReceita(benchmark::State& state) {
    struct Nada : ReceptorPacote {
        void metadados(const PacoteDadosXML&) override {}
        void linha(const LinhaPacoteLida&) override {}
    } nada;
    const QByteArray& dados = bytesDaReceita(state.range(0) != 0);
    for (auto _ : state)
        PacoteDadosXML::le(dados, nada);
    contadores(state, double(dados.size()), 0);
}
BENCHMARK(BM_LeitorReceita)->Apply(nasDuasTabelas);

// Anchor of the load: pugixml (a general-purpose DOM parser, default options) parses the same
// bytes, then every ROW's VALOR1 is read as a number.
void BM_PugixmlReceita(benchmark::State& state) {
    const QByteArray& dados = bytesDaReceita(state.range(0) != 0);
    double maior = 0;
    for (auto _ : state) {
        double soma = 0;
        maior = std::max(maior, pico([&] {
                             pugi::xml_document doc;
                             if (!doc.load_buffer(dados.constData(), size_t(dados.size())))
                                 state.SkipWithError("pugixml refused the packet");
                             for (const pugi::xml_node linha :
                                  doc.child("DATAPACKET").child("ROWDATA").children("ROW"))
                                 soma += linha.attribute("VALOR1").as_double();
                         }));
        benchmark::DoNotOptimize(soma);
    }
    contadores(state, double(dados.size()), maior);
}
BENCHMARK(BM_PugixmlReceita)->Apply(nasDuasTabelas);

} // namespace
