#pragma once
// What the benchmarks on a large installation share: parameter tables, the peak memory and CPU
// time they report, and a main() that builds the installation once before the runs.
#include "platform/firebird/Query.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorHandler.h"
#include "settings/Configuracao.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace bench {

// Parameter table of the given codes (title row first), in the fixture tables' layout.
inline void gravaParametros(const QString& caminho, const QStringList& codigos) {
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"TIPO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"255\"/>"
        "<FIELD attrname=\"CHAVE\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"TAG\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"30\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW TIPO=\"1\" CODIGO=\"0\" DESCRICAO=\"TÍTULO\" CHAVE=\"\" TAG=\"\"/>");
    for (const QString& c : codigos)
        x += QStringLiteral("<ROW TIPO=\"2\" CODIGO=\"%1\" DESCRICAO=\"Conta %1\" CHAVE=\"#1\" "
                            "TAG=\"1\"/>")
                 .arg(c);
    x += QStringLiteral("</ROWDATA></DATAPACKET>");
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("parameter table");
    f.write(platform::toWin1252(x));
}

// Under `raiz`: prog/ with KLEV.INI (ano 2025, data under KLEV_8/), KLEV_8/ARQ2025, KLEV_8/TABDEF
// and the `outras` folders; prog/ becomes the program folder. Returns KLEV_8/.
inline QString criaInstalacao(const QString& raiz, const QStringList& outras = {}) {
    const QString programa = raiz + "/prog/";
    const QString dados = raiz + "/KLEV_8/";
    for (const QString& p : QStringList{programa, dados + "ARQ2025/", dados + "TABDEF/"} + outras)
        QDir().mkpath(p);
    DefinePastaPrograma(programa);
    QFile ini(programa + "KLEV.INI");
    ini.open(QIODevice::WriteOnly);
    ini.write("[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + QFile::encodeName(dados) + "\r\n");
    return dados;
}

#ifdef SIOPS_BENCH_DIR
// The large municipality's data (escala_bimestral.sql).
inline QString scriptEscala() {
    QFile script(QStringLiteral(SIOPS_BENCH_DIR "/escala_bimestral.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("escala_bimestral.sql");
    return QString::fromUtf8(script.readAll());
}
#endif

// The code lists of the generation runs' benchmarks, in `tabdef`: 2,000 revenue codes (100 of
// them deductions), 2,000 expense and 2,000 subfunction codes.
inline void gravaParametrosGeracao(const QString& tabdef) {
    QStringList receita, despesa, sub;
    for (int k = 0; k < 1900; ++k)
        receita << QString::number(441000000 + k);
    for (int k = 0; k < 100; ++k)
        receita << QStringLiteral("49") + QString::number(710000000 + k);
    for (int k = 0; k < 2000; ++k)
        despesa << QStringLiteral("3") + QString::number(31000000 + k);
    for (int k = 0; k < 2000; ++k)
        sub << (k < 500 ? QString::number(k).rightJustified(3, QLatin1Char('0'))
                        : QString::number(5000 + k));
    gravaParametros(tabdef + "SIOPS_RECEITA.XML", receita);
    gravaParametros(tabdef + "SIOPS_DESPESA.XML", despesa);
    gravaParametros(tabdef + "SIOPS_DESPESA_SUB.XML", sub);
}

// Opens the statement, fetches every row and reads every column, closes it; returns the rows.
inline long percorre(platform::Query& q) {
    long linhas = 0;
    q.open();
    while (q.next()) {
        ++linhas;
        for (int c = 0; c < q.columnCount(); ++c)
            benchmark::DoNotOptimize(q.value(c));
    }
    q.close();
    return linhas;
}

// CPU time of this thread, in which both the run and the embedded engine's work on its
// statements happen: unlike the wall time it hardly grows when other programs load the machine.
inline qint64 tempoCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The process's peak resident memory (VmHWM) in kB; -1 where it cannot be read.
inline long picoMemoriaKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// main() of a benchmark on a large installation: the application object for the offscreen
// windows, the installation built once (announced on stderr: it takes a while) and published
// through `publicada` where given, then the runs.
template <class Escala>
int executaComEscala(int argc, char** argv, const char* construindo, const char* antes,
                     Escala** publicada = nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "building the %s...\n", construindo);
    Escala instalacao;
    if (publicada)
        *publicada = &instalacao;
    std::fprintf(stderr, "peak before %s: %.1f MB\n", antes, double(picoMemoriaKb()) / 1024.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (publicada)
        *publicada = nullptr;
    return 0;
}

} // namespace bench
