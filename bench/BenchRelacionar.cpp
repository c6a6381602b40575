// The relationship editor on a large chart of accounts (escala_bimestral.sql: 20,000 revenue
// allocations; plus 10,000 health expense categories made here, 12,000 in all), in one process:
//   - opening the revenue mode through the window (creation, opening step, destruction) against
//     the sheet's statement alone through the Firebird layer, every row fetched: goal <= 1.2x;
//   - painting one screen of rows of the grid: goal well under 5 ms;
//   - saving 10,000 changed relations through "&Salvar" against the same updates alone, prepared
//     once and run with bound values in one transaction: goal <= 1.2x;
//   - peak memory (VmHWM) under 200 MB.
#include "BenchComum.h"
#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "data/Udm.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorHandler.h"
#include "relationship/URelacionar.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace bench;

namespace {

// The revenue accounts' names (the bimonthly scale needs none) and the extra categories.
const char* const kComplemento = R"(
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE I INTEGER;
BEGIN
    I = 1;
    WHILE (I <= 20000) DO
    BEGIN
        INSERT INTO RECTAB (CODRE, NOMRE, VALIDO)
        VALUES ('1' || LPAD(:I, 9, '0'), 'Receita ' || :I, 'S');
        I = I + 1;
    END
    I = 1;
    WHILE (I <= 10000) DO
    BEGIN
        INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS)
        VALUES ('X' || LPAD(:I, 11, '0'), 'Categoria de saúde ' || :I,
                CASE WHEN MOD(:I, 3) = 0 THEN NULL ELSE '3' || (31000000 + MOD(:I, 2000)) END);
        INSERT INTO DESDIS (FICHA, EMPRESA, FUNCAO, SUBFUNCAO, CATEC, EXTRA, DOTACAO, ALTERACAO)
        VALUES (30000 + :I, 1, '10', '301', 'X' || LPAD(:I, 11, '0'), 'N', 100, 0);
        I = I + 1;
    END
END^
SET TERM ; ^
)";

struct Escala {
    QTemporaryDir tmp;
    std::unique_ptr<Tdm> modulo;

    Escala() {
        const QString dados = criaInstalacao(tmp.path());
        const QString tabdef = dados + "TABDEF/";
        const QString base =
            testsupport::createEmptyProductDatabase(dados + "ARQ2025/", "KLEV2025.FDB");
        testsupport::executeSql(base, scriptEscala());
        testsupport::executeSql(base, QString::fromUtf8(kComplemento));

        QStringList receita, despesa;
        for (int k = 0; k < 2000; ++k)
            receita << QString::number(441000000 + k);
        for (int k = 0; k < 2000; ++k)
            despesa << QStringLiteral("3") + QString::number(31000000 + k);
        gravaParametros(tabdef + "SIOPS_RECEITA.XML", receita);
        gravaParametros(tabdef + "SIOPS_DESPESA.XML", despesa);

        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        modulo->DataModuleCreate();
    }
    ~Escala() {
        dm = nullptr;
        modulo.reset();
        DefinePastaPrograma(QString());
    }
};

// The revenue mode through its window: created, opened (shown), closed and freed.
int abreReceitaPelaJanela() {
    auto janela = std::make_unique<TFRelacionar>();
    janela->DefineModo(PaginaRelacionamento::Receita);
    janela->resize(831, 643);
    janela->show();
    const int linhas = janela->cdsRECEITA.recordCount();
    janela->hide();
    return linhas;
}

// The revenue sheet's statement alone, every row and column read.
int soConsultaReceita(platform::Query& q) {
    q.setSql(SqlContas(PaginaRelacionamento::Receita));
    return int(percorre(q));
}

void BM_AbreReceitaPelaJanela(benchmark::State& state) {
    for (auto _ : state)
        state.counters["linhas"] = abreReceitaPelaJanela();
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// The sheet's set alone, loaded through its provider (no window, no reconnection).
void BM_CarregaConjuntoReceita(benchmark::State& state) {
    ConjuntoContas contas(dm->Conexao, PaginaRelacionamento::Receita, QStringLiteral("cds"));
    for (auto _ : state) {
        contas.recarrega();
        state.counters["linhas"] = contas.cds.recordCount();
    }
}

void BM_SoConsultaReceita(benchmark::State& state) {
    platform::Query q(dm->Conexao);
    for (auto _ : state)
        state.counters["linhas"] = soConsultaReceita(q);
}

// Both in every iteration, so that the load of the machine weighs on both alike.
void BM_RazaoAberturaSobreConsulta(benchmark::State& state) {
    qint64 consulta = 0, janela = 0;
    QElapsedTimer relogio;
    for (auto _ : state) {
        {
            platform::Query q(dm->Conexao);
            relogio.start();
            soConsultaReceita(q);
            consulta += relogio.nsecsElapsed();
        }
        relogio.start();
        abreReceitaPelaJanela();
        janela += relogio.nsecsElapsed();
    }
    state.counters["consulta_ms"] = double(consulta) / 1e6 / double(state.iterations());
    state.counters["janela_ms"] = double(janela) / 1e6 / double(state.iterations());
    state.counters["razao"] = double(janela) / double(consulta);
}

// One screen of the grid painted into an image: every visible cell through the delegate.
void BM_PintaUmaTela(benchmark::State& state) {
    auto janela = std::make_unique<TFRelacionar>();
    janela->DefineModo(PaginaRelacionamento::Receita);
    janela->resize(831, 643);
    janela->show();
    auto* grid = janela->findChild<QTableView*>(QStringLiteral("DBGridR_BIM"));
    QImage imagem(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&imagem);
        grid->viewport()->render(&p);
    }
    state.counters["linhas_visiveis"] =
        grid->rowAt(grid->viewport()->height() - 1) - grid->rowAt(0) + 1;
}

// Gives the first `quantas` rows of the revenue sheet a relation different from the one they
// have, alternating between two codes, so that every save has `quantas` changes.
void alteraRelacoes(platform::ClientDataSet& cds, int quantas, int rodada) {
    const QString codigo = rodada % 2 ? QStringLiteral("441000001") : QStringLiteral("441000002");
    cds.disableControls();
    cds.first();
    for (int i = 0; i < quantas && !cds.eof(); ++i) {
        cds.edit();
        cds.fieldByName("CONTA_SIOPS").setAsString(codigo);
        cds.post();
        cds.next();
    }
    cds.enableControls();
}

constexpr int kAlteracoes = 10000;

void BM_GravaPelaJanela(benchmark::State& state) {
    platform::ui::ScriptedResponder respostas; // answers the success text
    auto janela = std::make_unique<TFRelacionar>();
    janela->DefineModo(PaginaRelacionamento::Receita);
    janela->show();
    int rodada = 0;
    for (auto _ : state) {
        state.PauseTiming();
        alteraRelacoes(janela->cdsRECEITA, kAlteracoes, ++rodada);
        respostas.clear();
        state.ResumeTiming();
        janela->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        if (respostas.shown().size() != 1 ||
            respostas.shown()[0].text != QString::fromUtf8(MsgSalvoAtual)) {
            state.SkipWithError("the save did not commit");
            break;
        }
    }
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// The same updates alone: prepared once, run with bound values, one transaction.
void soUpdates(const std::vector<qint64>& fichas, int rodada) {
    const QString codigo = rodada % 2 ? QStringLiteral("441000001") : QStringLiteral("441000002");
    platform::Transaction t(dm->Conexao);
    t.start();
    platform::Query q(dm->Conexao);
    q.setTransaction(&t);
    q.setSql(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS = :P1 WHERE FICHA = :K1"));
    q.prepare();
    for (qint64 f : fichas) {
        q.setText(QStringLiteral("P1"), codigo);
        q.setInteger(QStringLiteral("K1"), f);
        q.execute();
    }
    t.commit();
}

std::vector<qint64> primeirasFichas() {
    platform::Query q(dm->Conexao);
    q.setSql(SqlContas(PaginaRelacionamento::Receita));
    q.open();
    std::vector<qint64> fichas;
    while (q.next() && int(fichas.size()) < kAlteracoes)
        fichas.push_back(q.value(1).toLongLong());
    q.close();
    return fichas;
}

void BM_SoUpdates(benchmark::State& state) {
    const std::vector<qint64> fichas = primeirasFichas();
    int rodada = 0;
    for (auto _ : state)
        soUpdates(fichas, ++rodada);
}

void BM_RazaoGravacaoSobreUpdates(benchmark::State& state) {
    platform::ui::ScriptedResponder respostas;
    auto janela = std::make_unique<TFRelacionar>();
    janela->DefineModo(PaginaRelacionamento::Receita);
    janela->show();
    const std::vector<qint64> fichas = primeirasFichas();
    qint64 updates = 0, gravacao = 0;
    QElapsedTimer relogio;
    int rodada = 0;
    for (auto _ : state) {
        ++rodada;
        relogio.start();
        soUpdates(fichas, rodada);
        updates += relogio.nsecsElapsed();
        state.PauseTiming();
        alteraRelacoes(janela->cdsRECEITA, kAlteracoes, rodada + 1);
        respostas.clear();
        state.ResumeTiming();
        relogio.start();
        janela->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        gravacao += relogio.nsecsElapsed();
    }
    state.counters["updates_ms"] = double(updates) / 1e6 / double(state.iterations());
    state.counters["gravacao_ms"] = double(gravacao) / 1e6 / double(state.iterations());
    state.counters["razao"] = double(gravacao) / double(updates);
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}

// Parts of the opening, to read the figures above: building the window alone, and the
// reconnection of the current-year connection with its database test and the next year's test,
// which every opening makes.
void BM_ConstroiJanela(benchmark::State& state) {
    for (auto _ : state) {
        auto janela = std::make_unique<TFRelacionar>();
        janela->DefineModo(PaginaRelacionamento::Receita);
    }
}
void BM_ReconexaoETestes(benchmark::State& state) {
    for (auto _ : state) {
        dm->Conexao.disconnect();
        dm->qrCliente.close();
        dm->qrCliente.open();
        TestaConexaoBase("KLEV2026.FDB", "DS");
    }
}
BENCHMARK(BM_SoConsultaReceita)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CarregaConjuntoReceita)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AbreReceitaPelaJanela)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RazaoAberturaSobreConsulta)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ConstroiJanela)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReconexaoETestes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PintaUmaTela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GravaPelaJanela)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RazaoGravacaoSobreUpdates)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv) {
    return bench::executaComEscala<Escala>(argc, argv, "large chart of accounts", "the editor");
}
