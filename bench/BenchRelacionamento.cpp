// The automatic relation and the relation import on a large revenue sheet: 20,000 allocations,
// 10,000 of them with postings whose candidate is valid (among the 2,000 codes of the code list),
// each candidate's code extended by one longer allocation code without postings, so every pair
// fills two accounts. Goals: the whole
// run takes at most 1.2 times its candidate statement alone through the Firebird layer; the
// import of a 10,000-row relation file well under a second; peak memory (VmHWM) under 200 MB.
#include "BenchComum.h"
#include "FixtureDatabase.h"
#include "InteracaoSilenciosa.h"
#include "ScriptedResponder.h"
#include "datapacket/ArquivoPacote.h"
#include "datapacket/TabelaParametroSIOPS.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorHandler.h"
#include "relationship/ArquivoRelacionamento.h"
#include "relationship/RelacionamentoAutomatico.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using bench::picoMemoriaKb;

namespace {

// Each pair is one short allocation code with a posting whose candidate is valid; it fills that
// account and its longer "01" account, so a complete run fills 2 * kPares = 20,000 accounts.
constexpr int kPares = 10000;
// The size of a real SIOPS revenue list; the 10,000 candidates share its codes.
constexpr int kCodigosLista = 2000;

// Adds FICHA indexes and one client row, then loops K from 0 to 9,999. Each pass inserts a
// 10-character code and its 12-character "01" extension, one allocation for each (FICHA K+1 and
// K+10001), and one posting on the short allocation only. N7 cycles through 2,000 values: K=2345
// gives CODRE '1000002345' and N7 '1.0000345'.
const char* const kDados = R"(
CREATE INDEX IX_RECEIT_FICHA ON RECEIT (FICHA);
CREATE INDEX IX_RECALP_FICHA ON RECALP (FICHA);
COMMIT;
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER) VALUES (1, 'Município Grande', '2025');
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE K INTEGER;
BEGIN
    K = 0;
    WHILE (K < 10000) DO
    BEGIN
        INSERT INTO RECTAB (CODRE, NOMRE, N7, VALIDO)
        VALUES ('1' || LPAD(:K, 9, '0'), 'Conta ' || :K, '1.' || LPAD(MOD(:K, 2000), 7, '0'), 'S');
        INSERT INTO RECTAB (CODRE, NOMRE, N7, VALIDO)
        VALUES ('1' || LPAD(:K, 9, '0') || '01', 'Subconta ' || :K, NULL, 'S');
        INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, ORCADA_INICIAL)
        VALUES (:K + 1, 1, '1' || LPAD(:K, 9, '0'), 'N', 1000);
        INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, ORCADA_INICIAL)
        VALUES (:K + 10001, 1, '1' || LPAD(:K, 9, '0') || '01', 'N', 0);
        INSERT INTO RECEIT (LANCAMENTO, FICHA, DTLAN, VAREC)
        VALUES (:K + 1, :K + 1, DATE '2025-03-01', 100);
        K = K + 1;
    END
END^
SET TERM ; ^
COMMIT;
)";

using Silencio = InteracaoSilenciosa;

// Members are destroyed in reverse order: the sheet before its provider, the provider before its
// query, the query before the connection, and the temporary folder last.
struct Escala {
    QTemporaryDir tmp;
    QString banco, lista, arquivo;
    std::unique_ptr<platform::Connection> conexao;
    std::unique_ptr<platform::Query> sql;
    std::unique_ptr<platform::QueryProvider> dsp;
    platform::ClientDataSet contas, cdsXML, dados;

    Escala() {
        // The database is created, then filled by kDados, before any connection is opened on it.
        banco = testsupport::createEmptyProductDatabase(tmp.path(), "KLEV2025.FDB");
        testsupport::executeSql(banco, QString::fromUtf8(kDados));

        // The code list: every candidate valid.
        QString x = QStringLiteral(
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS><FIELD attrname=\"TIPO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" "
            "WIDTH=\"30\"/><FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" "
            "WIDTH=\"30\"/><FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" "
            "SUBTYPE=\"FixedChar\" WIDTH=\"255\"/><FIELD attrname=\"CHAVE\" fieldtype=\"string\" "
            "SUBTYPE=\"FixedChar\" WIDTH=\"30\"/><FIELD attrname=\"TAG\" fieldtype=\"string\" "
            "SUBTYPE=\"FixedChar\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA>");
        // Builds 2,000 rows with CODIGO "41" plus k padded to seven digits; k=5 gives "410000005".
        for (int k = 0; k < kCodigosLista; ++k)
            x += QStringLiteral("<ROW TIPO=\"2\" CODIGO=\"41%1\" DESCRICAO=\"Conta %2\" "
                                "CHAVE=\"#1\" TAG=\"1\"/>")
                     .arg(k, 7, 10, QChar(u'0'))
                     .arg(k);
        x += QStringLiteral("</ROWDATA></DATAPACKET>");
        lista = tmp.path() + "/SIOPS_RECEITA.XML";
        QFile f(lista);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("code list");
        // The list is written as Windows-1252 bytes rather than UTF-8.
        f.write(platform::toWin1252(x));
        f.close();

        platform::ConnectionSettings s;
        s.database = banco;
        s.user = QLatin1String(testsupport::kProductUser);
        s.password = QLatin1String(testsupport::kProductPassword);
        conexao = std::make_unique<platform::Connection>(s);
        sql = std::make_unique<platform::Query>(*conexao);
        // The sheet is keyed by FICHA and indexed by CODRE. Every later reload reruns this
        // statement.
        sql->setSql(SqlContas(PaginaRelacionamento::Receita));
        dsp = std::make_unique<platform::QueryProvider>(*sql);
        dsp->setKeyFields({QStringLiteral("FICHA")});
        contas.setProvider(dsp.get());
        contas.setIndexFieldNames(QStringLiteral("CODRE"));
        contas.open();

        // The relation file: the short codes' relations, 10,000 rows.
        Silencio silencio;
        // One untimed automatic run fills CONTA_SIOPS, so the relation file below can be built
        // from its result.
        ExecutaRelacionamentoAutomatico(contas, PaginaRelacionamento::Receita, *conexao, "2025",
                                        cdsXML, lista, silencio);
        platform::ClientDataSet arquivoCheio;
        PreparaArquivoRelacionamento(arquivoCheio);
        const int iConta = contas.fieldIndex("CONTA_SIOPS"), iCodre = contas.fieldIndex("CODRE");
        for (int i = 0; i < contas.recordCount(); ++i)
            if (platform::valueText(contas.valueAt(i, iCodre)).size() == 10) {
                arquivoCheio.append();
                arquivoCheio.fieldByName("CONTA_SIOPS").setValue(contas.valueAt(i, iConta));
                arquivoCheio.fieldByName("CODIGO").setValue(contas.valueAt(i, iCodre));
                arquivoCheio.post();
            }
        arquivo = tmp.path() + "/relacoes.xml";
        SalvaPacoteDadosXML(arquivoCheio, arquivo);
        std::fprintf(stderr, "sheet %d accounts, file %d rows\n", contas.recordCount(),
                     arquivoCheio.recordCount());
    }
};

// main hands its address to bench::executaComEscala; every benchmark dereferences it, so it must
// point to a built Escala before any of them runs.
Escala* escala = nullptr;

// Runs the candidate statement alone and reads two columns of every row, so the fetch cannot be
// optimized away. Returns the row count.
int soConsulta() {
    platform::Query q(*escala->conexao);
    q.setSql(SqlCandidatosReceita("2025"));
    q.open();
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        benchmark::DoNotOptimize(q.value(0));
        benchmark::DoNotOptimize(q.value(1));
    }
    q.close();
    return linhas;
}

// The sheet as loaded, without relations.
void recarrega() {
    escala->contas.close();
    escala->contas.open();
}

// Returns the number of accounts the run filled; the ratio benchmark expects 2 * kPares.
int automatico() {
    Silencio silencio;
    return ExecutaRelacionamentoAutomatico(escala->contas, PaginaRelacionamento::Receita,
                                           *escala->conexao, "2025", escala->cdsXML, escala->lista,
                                           silencio);
}

// The counter keeps the last iteration's row count.
void BM_SoConsultaCandidatos(benchmark::State& state) {
    for (auto _ : state)
        state.counters["pares"] = double(soConsulta());
    // picoMemoriaKb gives kilobytes; dividing by 1024 gives MB.
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

void BM_RelacionamentoAutomatico(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        recarrega();
        state.ResumeTiming();
        state.counters["preenchidas"] = double(automatico());
    }
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// Both in every iteration, one after the other, so that the load of the machine weighs on both
// alike: razao = time of the runs / time of the statement.
void BM_RazaoAutomaticoSobreConsulta(benchmark::State& state) {
    // Times are summed in nanoseconds by the code's own clock. Only the statement and the run
    // count, never the paused reload.
    qint64 tempoConsulta = 0, tempoExecucao = 0;
    QElapsedTimer relogio;
    for (auto _ : state) {
        state.PauseTiming();
        recarrega();
        state.ResumeTiming();
        relogio.start();
        soConsulta();
        tempoConsulta += relogio.nsecsElapsed();
        relogio.start();
        // A run that fills fewer or more accounts stops the benchmark rather than comparing
        // unequal work.
        if (automatico() != 2 * kPares) {
            state.SkipWithError("the run did not fill every account");
            break;
        }
        tempoExecucao += relogio.nsecsElapsed();
    }
    // No ratio is reported when no statement time was taken. With 120 ms of runs over 100 ms of
    // statement, razao is 1.2, the goal's limit.
    if (tempoConsulta > 0) {
        state.counters["consulta_ms"] = double(tempoConsulta) / 1e6 / double(state.iterations());
        state.counters["execucao_ms"] = double(tempoExecucao) / 1e6 / double(state.iterations());
        state.counters["razao"] = double(tempoExecucao) / double(tempoConsulta);
    }
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// "Importar Relacionamento" with the file chosen: load, apply, messages.
void BM_ImportacaoArquivo(benchmark::State& state) {
    // The responder answers the import's file choice with the relation file.
    platform::ui::ScriptedResponder respostas;
    Silencio silencio;
    for (auto _ : state) {
        state.PauseTiming();
        recarrega();
        // Cleared on each iteration, so exactly one file answer is queued for that iteration's
        // import.
        respostas.clear();
        respostas.answerFile(escala->arquivo);
        state.ResumeTiming();
        if (!BotaoImportarRelacionamento(escala->contas, PaginaRelacionamento::Receita,
                                         escala->dados, silencio)) {
            state.SkipWithError("the import did not succeed");
            break;
        }
    }
    // Counts the changes the last import left on the sheet.
    state.counters["alteradas"] = double(escala->contas.changeCount());
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// The parts of a run besides its statement: the code list's load, and the fill from pairs read
// beforehand.
void BM_PartesDaExecucao(benchmark::State& state) {
    // The candidate pairs are read once, untimed, so neither part below includes the statement.
    qint64 lista = 0, preenche = 0;
    QElapsedTimer relogio;
    const std::vector<ParCandidato> pares =
        LeCandidatos(*escala->conexao, PaginaRelacionamento::Receita, "2025");
    for (auto _ : state) {
        state.PauseTiming();
        recarrega();
        state.ResumeTiming();
        relogio.start();
        // Closing first makes each load start from an empty dataset.
        escala->cdsXML.close();
        CarregaPacoteDadosXML(escala->cdsXML, escala->lista);
        lista += relogio.nsecsElapsed();
        relogio.start();
        // The fill uses the pairs read before the loop and the valid codes taken from the list
        // just loaded.
        PreencheRelacoes(escala->contas, PaginaRelacionamento::Receita, pares,
                         CodigosSIOPSValidos(escala->cdsXML));
        preenche += relogio.nsecsElapsed();
    }
    state.counters["lista_ms"] = double(lista) / 1e6 / double(state.iterations());
    state.counters["preenche_ms"] = double(preenche) / 1e6 / double(state.iterations());
}

// Fixed iteration counts keep the large sheet's runs short; the ratio takes six runs so that its
// sums span more runs.
BENCHMARK(BM_SoConsultaCandidatos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelacionamentoAutomatico)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RazaoAutomaticoSobreConsulta)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_PartesDaExecucao)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportacaoArquivo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // The fixture type, its labels and the pointer to fill are handed to the shared runner.
    return bench::executaComEscala<Escala>(argc, argv, "large sheet", "the runs", &escala);
}
