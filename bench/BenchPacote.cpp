// Data packet files: save and load of a work table of the revenue shape, each beside its anchor
// measured in the same run and timed the same way:
//   load  - pugixml parsing the same bytes and reading one r8 attribute of every ROW, in its
//           default mode (the bytes taken as UTF-8, not converted) and in latin1 mode (the code
//           page converted, as the product's load does);
//   save  - a plain write() of the same number of bytes to a file in the same folder.
// What each figure compares, what is timed and how to run: bench/README.md.
//
// The state before each load is the case's last name:
//   quente            - nothing between loads: the memory the load before freed (the process keeps
//                       it, see memoriaRetida) and the file's pages in the system's cache;
//   memoria_devolvida - malloc_trim(0) before each load: the memory freed by the load before goes
//                       back to the system, so the load meets its memory for the first time (page
//                       faults). The file stays in the system's cache;
//   fora_do_cache     - the file's pages dropped from the system's cache before each load
//                       (posix_fadvise DONTNEED on a file written and flushed once): the load reads
//                       the disk. The process's memory stays as in `quente`.
// The preparation is never timed. Peaks (pico_*) come from one untimed load before the timed ones.
#include "datapacket/ArquivoPacote.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// Revenue work table of `linhas` rows, every one appended (so the change log holds one entry per
// row, as a freshly built work table does); with `distintos` every text of every row differs
// from all others.
void preencheReceita(platform::ClientDataSet& t, bool distintos, int linhas = Linhas) {
    t.setFieldDefs({campo("TIPO", FieldType::String, 30), campo("CODIGO", FieldType::String, 30),
                    campo("VALOR1", FieldType::Float), campo("VALOR2", FieldType::Float),
                    campo("VALOR3", FieldType::Float), campo("CHAVE", FieldType::String, 30),
                    campo("TAG", FieldType::String, 30)});
    t.createDataSet();
    t.disableControls();
    for (int i = 0; i < linhas; ++i) {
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

// The saved table's bytes, built once per shape and size.
const QByteArray& bytesDaReceita(bool distintos, int linhas = Linhas) {
    static std::map<std::pair<bool, int>, QByteArray> feitos;
    auto it = feitos.find({distintos, linhas});
    if (it == feitos.end()) {
        platform::ClientDataSet t;
        preencheReceita(t, distintos, linhas);
        it = feitos.emplace(std::pair{distintos, linhas}, BytesDaTabela(t)).first;
    }
    return it->second;
}

// The same bytes as a file, written and flushed to the disk once per process (so that its pages
// in the system's cache are clean and can be dropped), in a folder removed at exit.
const QString& arquivoDaReceita(bool distintos, int linhas = Linhas) {
    static QTemporaryDir pasta;
    static std::map<std::pair<bool, int>, QString> feitos;
    auto it = feitos.find({distintos, linhas});
    if (it == feitos.end()) {
        const QString caminho =
            pasta.filePath(QStringLiteral("RECEITA_%1_%2.XML").arg(linhas).arg(int(distintos)));
        const QByteArray& dados = bytesDaReceita(distintos, linhas);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.flush() ||
            ::fsync(f.handle()) != 0)
            throw std::runtime_error("cannot write the packet file");
        it = feitos.emplace(std::pair{distintos, linhas}, caminho).first;
    }
    return it->second;
}

// ---- the state before a load

// glibc hands freed memory back by itself when the free top of the heap or a large block passes
// thresholds that move with what the process did before, so a load that follows others meets
// warm memory and the same load alone meets fresh memory. Fixed thresholds keep every freed block
// in the process: `quente` is warm whatever ran before, on both sides, and malloc_trim(0) still
// hands everything back for `memoria_devolvida`.
[[maybe_unused]] const bool memoriaRetida = [] {
    return mallopt(M_MMAP_THRESHOLD, 32 << 20) && mallopt(M_TRIM_THRESHOLD, 1 << 30);
}();

enum class Estado { Quente, MemoriaDevolvida, ForaDoCache };

const char* nomeDoEstado(Estado e) {
    switch (e) {
    case Estado::Quente:
        return "quente";
    case Estado::MemoriaDevolvida:
        return "memoria_devolvida";
    case Estado::ForaDoCache:
        return "fora_do_cache";
    }
    return "";
}

// Drops the file's pages from the system's cache (only clean pages that no process maps go).
void tiraDoCache(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY);
    if (fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The part of the file's pages that is in the system's cache, 0 to 1 (mincore; nothing is read).
double parteNoCache(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    const size_t tamanho = size_t(QFileInfo(caminho).size());
    void* p = tamanho ? ::mmap(nullptr, tamanho, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (p == MAP_FAILED)
        return -1;
    const size_t pagina = size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> residentes((tamanho + pagina - 1) / pagina);
    double parte = -1;
    if (::mincore(p, tamanho, residentes.data()) == 0)
        parte = double(std::count_if(residentes.begin(), residentes.end(),
                                     [](unsigned char c) { return c & 1; })) /
                double(residentes.size());
    ::munmap(p, tamanho);
    return parte;
}

// Puts the process and the file (where there is one) in the state `e`; returns the part of the
// file then in the system's cache (1 where it is not dropped).
double prepara(Estado e, const QString& caminho = {}) {
    if (e == Estado::MemoriaDevolvida)
        malloc_trim(0);
    if (e != Estado::ForaDoCache)
        return 1;
    tiraDoCache(caminho);
    return parteNoCache(caminho);
}

// ---- peak memory, measured apart from the timed runs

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

// Peak memory added by `f`, in bytes: the highest resident set while it runs (VmHWM) over the
// resident set it starts from, freed heap first handed back so that that is what is in use.
template <typename F> double pico(F&& f) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak restarts at the current resident set
    const long antes = statusKb("VmRSS");
    f();
    return double(statusKb("VmHWM") - antes) * 1024;
}

void contadores(benchmark::State& state, double tamanho, double maiorPico) {
    state.SetBytesProcessed(int64_t(tamanho) * state.iterations());
    state.counters["arquivo_MB"] = tamanho / 1e6;
    if (maiorPico > 0)
        state.counters["pico_sobre_arquivo"] = maiorPico / tamanho;
}

// Each save benchmark runs on both tables, timed by the clock on the wall (a write waits for the
// disk cache, not only for the processor).
void nasDuasTabelas(benchmark::internal::Benchmark* b) {
    b->ArgName("distintos")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// ---- save

void BM_SalvaReceita(benchmark::State& state) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
    platform::ClientDataSet t;
    preencheReceita(t, state.range(0) != 0);
    const double maior = pico([&] { SalvaPacoteDadosXML(t, caminho); });
    for (auto _ : state)
        SalvaPacoteDadosXML(t, caminho);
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

// Loads with `carrega` after putting the process (and the file) in the state `e`: the state's
// preparation and the freeing of the result are untimed, and so is one load before the timed
// ones that gives the peak. `carrega` builds its result and hands it back; `completo` checks it.
template <typename Carrega, typename Completo>
void medeCargas(benchmark::State& state, Estado e, const QString& caminho, double tamanho,
                Carrega&& carrega, Completo&& completo) {
    bool tudo = true;
    const double maior = pico([&] { tudo = completo(*carrega()); });
    if (!tudo)
        state.SkipWithError("rows missing");
    double maiorNoCache = 0;
    for (auto _ : state) {
        state.PauseTiming();
        maiorNoCache = std::max(maiorNoCache, prepara(e, caminho));
        state.ResumeTiming();
        auto resultado = carrega();
        state.PauseTiming();
        resultado.reset();
        state.ResumeTiming();
    }
    contadores(state, tamanho, maior);
    if (e == Estado::ForaDoCache)
        state.counters["no_cache_antes"] = maiorNoCache; // 0 when the drop took every page
}

// The packet loaded from its bytes in memory (the parser and the building of the table) or from
// its file (its reading included). The peak counts the file's bytes when they are read, not the
// bytes a load from memory is given.
void BM_CarregaReceita(benchmark::State& state, bool doArquivo, bool distintos, Estado e) {
    const QByteArray& dados = bytesDaReceita(distintos);
    const QString caminho = doArquivo ? arquivoDaReceita(distintos) : QString();
    medeCargas(
        state, e, caminho, double(dados.size()),
        [&] {
            auto t = std::make_unique<platform::ClientDataSet>();
            if (doArquivo)
                CarregaPacoteDadosXML(*t, caminho);
            else
                CarregaBytesPacote(*t, dados);
            return t;
        },
        [](platform::ClientDataSet& t) { return t.recordCount() == Linhas; });
}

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

// Anchor of the load: pugixml (a general-purpose DOM parser) parses the same bytes, then every
// ROW's VALOR1 is read as a number; the document is freed untimed, as the loaded table is.
// `latin1`: the bytes are converted from latin1 to UTF-8 as they are parsed (the product converts
// from Windows-1252); otherwise pugixml's default, which takes them as UTF-8 unconverted.
void BM_PugixmlReceita(benchmark::State& state, bool latin1, bool distintos, Estado e) {
    const QByteArray& dados = bytesDaReceita(distintos);
    const pugi::xml_encoding codificacao = latin1 ? pugi::encoding_latin1 : pugi::encoding_auto;
    medeCargas(
        state, e, {}, double(dados.size()),
        [&] {
            auto doc = std::make_unique<pugi::xml_document>();
            if (!doc->load_buffer(dados.constData(), size_t(dados.size()), pugi::parse_default,
                                  codificacao))
                state.SkipWithError("pugixml refused the packet");
            double soma = 0;
            for (const pugi::xml_node linha :
                 doc->child("DATAPACKET").child("ROWDATA").children("ROW"))
                soma += linha.attribute("VALOR1").as_double();
            benchmark::DoNotOptimize(soma);
            return doc;
        },
        [](pugi::xml_document& doc) {
            const auto linhas = doc.child("DATAPACKET").child("ROWDATA").children("ROW");
            return std::distance(linhas.begin(), linhas.end()) == Linhas;
        });
}

// The load from the file over the load from the same bytes in memory, at a size: both loads in
// every iteration (their order alternating), each timed alone by the clock on the wall; the
// iteration's time is the file's load. Counters: the median of each (bytes_ms, arquivo_ms) and
// arquivo_sobre_bytes, the ratio of the medians; the peaks of one untimed load of each.
// `fora_do_cache` drops the file from the system's cache before each load of the file.
void BM_ArquivoSobreBytes(benchmark::State& state, int linhas, Estado e) {
    using Relogio = std::chrono::steady_clock;
    const QByteArray& dados = bytesDaReceita(false, linhas);
    const QString& caminho = arquivoDaReceita(false, linhas);
    bool completo = true;
    const auto carrega = [&](bool doArquivo) {
        auto t = std::make_unique<platform::ClientDataSet>();
        const auto inicio = Relogio::now();
        if (doArquivo)
            CarregaPacoteDadosXML(*t, caminho);
        else
            CarregaBytesPacote(*t, dados);
        const std::chrono::duration<double> tempo = Relogio::now() - inicio;
        completo = completo && t->recordCount() == linhas;
        return tempo.count();
    };
    const double picoBytes = pico([&] { carrega(false); });
    const double picoArquivo = pico([&] { carrega(true); });
    std::vector<double> doArquivo, deBytes;
    double maiorNoCache = 0;
    for (auto _ : state) {
        const bool arquivoPrimeiro = doArquivo.size() % 2 != 0;
        if (!arquivoPrimeiro)
            deBytes.push_back(carrega(false));
        maiorNoCache = std::max(maiorNoCache, prepara(e, caminho));
        doArquivo.push_back(carrega(true));
        if (arquivoPrimeiro)
            deBytes.push_back(carrega(false));
        state.SetIterationTime(doArquivo.back());
    }
    if (!completo)
        state.SkipWithError("rows missing");
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    const double bytes = mediana(deBytes), arquivo = mediana(doArquivo);
    state.SetBytesProcessed(int64_t(dados.size()) * state.iterations());
    state.counters["arquivo_MB"] = double(dados.size()) / 1e6;
    state.counters["bytes_ms"] = bytes * 1e3;
    state.counters["arquivo_ms"] = arquivo * 1e3;
    state.counters["arquivo_sobre_bytes"] = bytes > 0 ? arquivo / bytes : 0;
    state.counters["pico_bytes_MB"] = picoBytes / 1e6;
    state.counters["pico_arquivo_MB"] = picoArquivo / 1e6;
    if (e == Estado::ForaDoCache)
        state.counters["no_cache_antes"] = maiorNoCache;
}

// Names read as the cases: BM_CarregaReceita/arquivo/distintos:0/fora_do_cache ...
[[maybe_unused]] const bool registrados = [] {
    const auto registra = [](const std::string& nome, auto&&... caso) {
        auto* b = benchmark::RegisterBenchmark(nome.c_str(), caso...);
        b->UseRealTime()->Unit(benchmark::kMillisecond);
        return b;
    };
    for (const bool distintos : {false, true}) {
        const std::string tabela = distintos ? "/distintos:1/" : "/distintos:0/";
        for (const Estado e : {Estado::Quente, Estado::MemoriaDevolvida, Estado::ForaDoCache}) {
            if (e != Estado::ForaDoCache)
                registra("BM_CarregaReceita/bytes" + tabela + nomeDoEstado(e), BM_CarregaReceita,
                         false, distintos, e);
            registra("BM_CarregaReceita/arquivo" + tabela + nomeDoEstado(e), BM_CarregaReceita,
                     true, distintos, e);
        }
        for (const bool latin1 : {false, true})
            for (const Estado e : {Estado::Quente, Estado::MemoriaDevolvida})
                registra(std::string("BM_PugixmlReceita/") + (latin1 ? "latin1" : "padrao") +
                             tabela + nomeDoEstado(e),
                         BM_PugixmlReceita, latin1, distintos, e);
    }
    for (const int linhas : {10000, 100000, 1000000})
        for (const Estado e : {Estado::Quente, Estado::ForaDoCache}) {
            const std::string nome =
                "BM_ArquivoSobreBytes/linhas:" + std::to_string(linhas) + "/" + nomeDoEstado(e);
            auto* b = benchmark::RegisterBenchmark(nome.c_str(), BM_ArquivoSobreBytes, linhas, e);
            b->UseManualTime()->Unit(benchmark::kMillisecond);
            if (linhas < 1000000)
                b->MinTime(1.0);
            else
                b->Iterations(3); // a second or more per iteration: three give a median
        }
    return true;
}();

} // namespace
