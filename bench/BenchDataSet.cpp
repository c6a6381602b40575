// ClientDataSet: filling, filter plus walk, and locate. The relation editor runs thousands of
// prefix filters over thousands of accounts, so filter plus walk must stay far below a millisecond.
#include "platform/dataset/ClientDataSet.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

std::vector<FieldDef> accountFields() {
    FieldDef code;
    code.name = QStringLiteral("CODRE");
    code.size = 25;
    FieldDef name;
    name.name = QStringLiteral("NOMRE");
    name.size = 60;
    FieldDef ficha;
    ficha.name = QStringLiteral("FICHA");
    ficha.type = FieldType::Integer;
    FieldDef relation;
    relation.name = QStringLiteral("CONTA_SIOPS");
    relation.size = 25;
    FieldDef value;
    value.name = QStringLiteral("VALOR");
    value.type = FieldType::Float;
    return {code, name, ficha, relation, value};
}

// Account codes of 4 to 8 digits spread over many prefixes, in a scrambled order.
QString codeOf(int i) {
    const int scrambled = int((qint64(i) * 7919) % 100000);
    return QString::number(1000 + scrambled % 9000) + QString::number(scrambled / 9000);
}

void fill(ClientDataSet& t, int rows) {
    t.setFieldDefs(accountFields());
    t.createDataSet();
    Field& code = t.fieldByName(QStringLiteral("CODRE"));
    Field& name = t.fieldByName(QStringLiteral("NOMRE"));
    Field& ficha = t.fieldByName(QStringLiteral("FICHA"));
    Field& value = t.fieldByName(QStringLiteral("VALOR"));
    for (int i = 0; i < rows; ++i) {
        t.append();
        code.setAsString(codeOf(i));
        name.setAsString(QStringLiteral("RECEITA DE TESTE NUMERO ") + QString::number(i));
        ficha.setAsInteger(i + 1);
        value.setAsDouble(i * 1.25);
        t.post();
    }
}

void BM_Fill(benchmark::State& state) {
    for (auto _ : state) {
        ClientDataSet t;
        fill(t, int(state.range(0)));
        benchmark::DoNotOptimize(t.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Fill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Sets a like-prefix filter (a different one each time, so it is compiled each time), walks
// every match reading two fields, as the automatic relation does for each candidate pair.
void BM_LikePrefixFilterAndWalk(benchmark::State& state) {
    ClientDataSet t;
    fill(t, int(state.range(0)));
    if (state.range(1))
        t.setIndexFieldNames(QStringLiteral("CODRE"));
    t.setFiltered(true);
    Field& code = t.fieldByName(QStringLiteral("CODRE"));
    Field& relation = t.fieldByName(QStringLiteral("CONTA_SIOPS"));
    QStringList filters;
    for (int p = 100; p < 200; ++p)
        filters << QStringLiteral("CODRE LIKE '") + QString::number(p) + QStringLiteral("%'");
    qint64 matches = 0;
    int n = 0;
    for (auto _ : state) {
        t.setFilter(filters[n++ % filters.size()]);
        for (t.first(); !t.eof(); t.next()) {
            benchmark::DoNotOptimize(code.value());
            benchmark::DoNotOptimize(relation.isNull());
            ++matches;
        }
        t.setFilter(QString());
    }
    state.counters["matches_per_filter"] =
        benchmark::Counter(double(matches) / double(state.iterations()));
}
BENCHMARK(BM_LikePrefixFilterAndWalk)
    ->ArgNames({"rows", "indexed"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// The pick list's description search: Upper(field) like '%TEXT%'.
void BM_UpperContainsFilterAndWalk(benchmark::State& state) {
    ClientDataSet t;
    fill(t, int(state.range(0)));
    t.setFiltered(true);
    for (auto _ : state) {
        t.setFilter(QStringLiteral(" Upper(NOMRE) like '%NUMERO 99%'"));
        for (t.first(); !t.eof(); t.next())
            benchmark::DoNotOptimize(t.recNo());
        t.setFilter(QString());
    }
}
BENCHMARK(BM_UpperContainsFilterAndWalk)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Locate by an exact key, without and with an index on the key.
void BM_LocateExact(benchmark::State& state) {
    ClientDataSet t;
    const int rows = int(state.range(0));
    fill(t, rows);
    if (state.range(1))
        t.setIndexFieldNames(QStringLiteral("CODRE"));
    int n = 0;
    qint64 found = 0;
    for (auto _ : state) {
        const QString key = codeOf((n += 7901) % rows);
        found += t.locate(QStringLiteral("CODRE"), key) ? 1 : 0;
    }
    if (found != state.iterations())
        state.SkipWithError("a key was not found");
}
BENCHMARK(BM_LocateExact)
    ->ArgNames({"rows", "indexed"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
