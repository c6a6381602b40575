// The relation by code lookup on a large municipality: one pick on a revenue sheet of 20,000
// accounts whose code prefix reaches 2,000 of them, and a description search over a code list of
// 5,000 rows, as a plain search and through the pick list with its grid bound. Each should stay
// well under 50 ms so that F2 feels instant.
#include "InteracaoSilenciosa.h"
#include "relationship/ConsultaCodigo.h"
#include "relationship/ULista.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ErrorHandler.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

using platform::ClientDataSet;
using platform::FieldDef;
using platform::FieldType;
using platform::StoredRecord;
using platform::Value;

namespace {

// Sizes shared by the fixtures and the checks: registrosReceita puts exactly contasAlcancadas of
// the contasNaFolha accounts under the prefix 1112, and BM_PropagacaoReceita fails unless exactly
// that many records change.
constexpr int contasNaFolha = 20000;
constexpr int contasAlcancadas = 2000;
constexpr int linhasNaLista = 5000;

// ---- the revenue sheet

std::vector<FieldDef> camposReceita() {
    // CONTA_SIOPS, the relation column, is the only field left writable; the order of the four
    // fields is the order of the values in each record built by registrosReceita.
    FieldDef conta(QStringLiteral("CONTA_SIOPS"), FieldType::String, 25);
    FieldDef ficha(QStringLiteral("FICHA"), FieldType::Integer);
    ficha.readOnly = ficha.required = true;
    FieldDef codre(QStringLiteral("CODRE"), FieldType::String, 25);
    codre.readOnly = codre.required = true;
    FieldDef nomre(QStringLiteral("NOMRE"), FieldType::String, 60);
    nomre.readOnly = nomre.required = true;
    return {conta, ficha, codre, nomre};
}

// 2,000 accounts under 1112 (the first of them the account itself, every one without a
// relation), 18,000 elsewhere, a third of those related; in a scrambled order, as a fill from
// the database leaves them before the index orders them.
std::vector<StoredRecord> registrosReceita() {
    std::vector<StoredRecord> r;
    r.reserve(contasNaFolha);
    for (int i = 0; i < contasNaFolha; ++i) {
        // 7919 shares no factor with 20,000, so the map from i to ficha is a permutation and each
        // ficha from 1 to 20,000 occurs once: i = 0 gives ficha 1, i = 1 gives 7920.
        const int ficha = int((qint64(i) * 7919) % contasNaFolha) + 1;
        QString codigo;
        Value relacao;
        if (ficha <= contasAlcancadas) {
            // Ficha 2 gives 1112000002; the six-digit padding keeps every code under the prefix
            // distinct.
            codigo = ficha == 1 ? QStringLiteral("1112")
                                : QStringLiteral("1112%1").arg(ficha, 6, 10, QLatin1Char('0'));
        } else {
            // The leading number runs from 2000 to 8999, so no code outside the first 2,000 fichas
            // starts with 1112: ficha 2001 gives 4001002001.
            codigo =
                QStringLiteral("%1%2").arg(2000 + ficha % 7000).arg(ficha, 6, 10, QLatin1Char('0'));
            // Only accounts outside the prefix get a relation; every account the pick reaches
            // keeps a null one.
            if (ficha % 3 == 0)
                relacao = QStringLiteral("411125001");
        }
        r.push_back({platform::StatusUnchanged,
                     {relacao, qint64(ficha), codigo, QStringLiteral("CONTA %1").arg(ficha)}});
    }
    return r;
}

class EscolhaFixa : public InteracaoSilenciosa {
public:
    // Answers every request with the same code and key, so the pick completes without showing a
    // list.
    std::optional<EscolhaLista> escolhe(const PedidoLista&) override {
        return EscolhaLista{QStringLiteral("411125001"), QStringLiteral("1")};
    }
};

void BM_PropagacaoReceita(benchmark::State& state) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("SIOPS_RECEITA.XML"));
    QFile f(arquivo);
    // Opening for writing and closing at once leaves an empty file at the path that ConsultaCodigo
    // receives.
    f.open(QIODevice::WriteOnly);
    f.close();
    const std::vector<FieldDef> campos = camposReceita();
    const std::vector<StoredRecord> registros = registrosReceita();
    EscolhaFixa escolha;
    ClientDataSet contas;
    contas.setIndexFieldNames(QStringLiteral("CODRE"));
    int preenchidas = 0;
    for (auto _ : state) {
        // Reloading outside the timed part gives each iteration an unchanged sheet, and locate
        // makes ficha 1, the account 1112 itself, the current record before the pick.
        state.PauseTiming();
        contas.loadData(campos, registros, {});
        contas.locate(QStringLiteral("FICHA"), 1);
        state.ResumeTiming();
        ConsultaCodigo(contas, PaginaRelacionamento::Receita, arquivo, escolha);
        // Only the last iteration's count reaches the check below.
        preenchidas = contas.changeCount();
    }
    if (preenchidas != contasAlcancadas)
        state.SkipWithError("the pick did not reach the 2,000 accounts");
    state.counters["preenchidas"] = preenchidas;
}

// ---- the code list

void carregaLista(ClientDataSet& lista) {
    // Twenty words, indexed modulo 20 in the loop below.
    static const char* const palavras[] = {
        "Transferências", "do",          "SUS",          "Atenção",   "Básica",
        "Imposto",        "sobre",       "Serviços",     "Receita",   "Dedução",
        "Formação",       "FUNDEB",      "Cota-Parte",   "Município", "Saúde",
        "Vigilância",     "Assistência", "Farmacêutica", "Custeio",   "Investimento"};
    std::vector<FieldDef> campos;
    for (const auto& [nome, largura] :
         {std::pair{"TIPO", 30}, {"CODIGO", 30}, {"DESCRICAO", 255}, {"CHAVE", 30}, {"TAG", 30}})
        campos.emplace_back(QString::fromLatin1(nome), FieldType::String, largura, true);
    std::vector<StoredRecord> registros;
    for (int i = 0; i < linhasNaLista; ++i) {
        QStringList descricao;
        for (int p = 0; p < 8; ++p)
            descricao << QString::fromUtf8(palavras[(i * 31 + p * 7 + i / (p + 1)) % 20]);
        // Every tenth row, from row 0, has empty CHAVE and TAG; the columns follow the parameter
        // tables' layout.
        const bool titulo = i % 10 == 0;
        registros.push_back(
            {platform::StatusUnchanged,
             {QStringLiteral("2"),
              QStringLiteral("4%1").arg((i * 7919) % 99991, 8, 10, QLatin1Char('0')),
              descricao.join(u' '), titulo ? QString() : QStringLiteral("#1"),
              titulo ? QString() : QStringLiteral("1")}});
    }
    lista.loadData(std::move(campos), std::move(registros), {});
}

void BM_PesquisaDescricao(benchmark::State& state) {
    ClientDataSet lista;
    lista.setIndexFieldNames(QStringLiteral("CODIGO"));
    carregaLista(lista);
    for (auto _ : state) {
        // Each search replaces the previous result; reading recordCount afterwards keeps that
        // result in use.
        PesquisaLista(lista, QString(), QStringLiteral("saúde básica"));
        benchmark::DoNotOptimize(lista.recordCount());
        PesquisaLista(lista, QString(), QStringLiteral("vigilância"));
        benchmark::DoNotOptimize(lista.recordCount());
    }
    // The count reported is that of the second search, the one left in place.
    state.counters["encontradas"] = lista.recordCount();
    state.SetItemsProcessed(state.iterations() * 2); // searches
}

// The same two searches typed into the shown pick list: Enter in the description box.
void BM_PesquisaDescricaoNaLista(benchmark::State& state) {
    TFLista dialogo;
    carregaLista(dialogo.cdsDados);
    dialogo.show();
    // Enter in this box starts the search, as it would for the dialog's user.
    auto* pesquisa = dialogo.findChild<QLineEdit*>(QStringLiteral("edPesquisa"));
    for (auto _ : state) {
        pesquisa->setText(QStringLiteral("saúde básica"));
        QTest::keyClick(pesquisa, Qt::Key_Return);
        pesquisa->setText(QStringLiteral("vigilância"));
        QTest::keyClick(pesquisa, Qt::Key_Return);
        // Events left queued by the two searches are handled inside the timed loop, so their cost
        // is measured too.
        QCoreApplication::processEvents();
    }
    state.counters["encontradas"] = dialogo.cdsDados.recordCount();
    state.SetItemsProcessed(state.iterations() * 2);
    dialogo.hide();
}

BENCHMARK(BM_PropagacaoReceita)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaDescricao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaDescricaoNaLista)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the application object is built, so the dialog can be shown with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    // Removes the benchmark library's own flags from argc and argv before the runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
