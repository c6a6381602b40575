// The test product database against every statement the system sends to it: each statement is
// taken from the function that builds it and runs exactly as the system sends it (named date
// parameters included) on a database made by createProductDatabase, and returns the rows that the
// fixture data is built to produce. tests/fixtures/README.md explains the rows behind each
// expected figure.
#include "FixtureDatabase.h"
#include "LinhasAnuais.h"
#include "dialogs/LocalizaEmpresa.h"
#include "dialogs/VinculosCliente.h"
#include "generation/AreasGeracao.h"
#include "generation/ConsultasAnual.h"
#include "generation/ConsultasBimestral.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "relationship/ContasRelacionamento.h"
#include "relationship/RelacionamentoAutomatico.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using testsupport::createProductDatabase;

namespace {

// ---- Statements of the generators and the company search, as their code builds them.

QString anual(AreaSIOPS area, AnoGeracao ano, bool umaEntidade) {
    // Picks the current-year or next-year annual statement of the area, as either the one-entity
    // or the consolidated text.
    const AreaGeracao& a = AreaDe(area);
    return (ano == AnoGeracao::Atual ? a.sqlAnualAtual : a.sqlAnualSeguinte).texto(umaEntidade);
}

// The bimonthly statement has no year variant, only the one-entity and the consolidated texts.
QString bimestral(AreaSIOPS area, bool umaEntidade) {
    return AreaDe(area).sqlBimestral.texto(umaEntidade);
}

// ---- Statements of the relationship editor, as its code builds them, and the link-group dialog.

QString automaticoReceita(const QString& y) {
    // y is the year as text, for example "2025", and goes into the candidate-pair statement.
    return SqlCandidatosReceita(y);
}

QString automaticoDespesa(const QString& y) {
    return SqlCandidatosDespesa(y);
}

// The account-set statements of the editor's three pages: revenue, expense and deduction.
const QString kEditorReceita = SqlContas(PaginaRelacionamento::Receita);
const QString kEditorDespesa = SqlContas(PaginaRelacionamento::Despesa);
const QString kEditorDeducao = SqlContas(PaginaRelacionamento::Deducao);
// ---- Running a statement: rows rendered as "value|value|...", NULL as "NULL", numbers with
// four decimals, compared as sorted lists so that a failure shows both sides in full.

QString render(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 4);
    return value.toString();
}

struct Period {
    // A default Period has invalid dates, which makes runStatement bind nothing.
    QDate inicio, fim; // null: the statement takes no parameters
};

// Opens a new connection for each call with the fixture's user. DATAINI and DATAFIM are bound only
// when a period is given, so statements without those parameters run with kSemDatas. Each row is
// joined with "|" in column order.
QStringList runStatement(const QString& database, const QString& sql, const Period& period) {
    platform::ConnectionSettings settings;
    settings.database = database;
    settings.user = QLatin1String(testsupport::kProductUser);
    settings.password = QLatin1String(testsupport::kProductPassword);
    platform::Connection connection(settings);
    connection.connect();
    platform::Query query(connection);
    query.setSql(sql);
    if (period.inicio.isValid()) {
        query.setDate(QStringLiteral("DATAINI"), period.inicio);
        query.setDate(QStringLiteral("DATAFIM"), period.fim);
    }
    query.open();
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int column = 0; column < query.columnCount(); ++column)
            values << render(query.value(column));
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Takes the list by value and sorts it, so the comparison ignores row order but still shows every
// row on failure.
QStringList sorted(QStringList rows) {
    rows.sort();
    return rows;
}

// Selects which fixture database a case runs on: the year given to createProductDatabase is 2025
// or 2026.
enum class Base { Atual, Seguinte }; // KLEV2025.FDB, KLEV2026.FDB

// name becomes the gtest case name, base chooses the database, and rows are the expected rendered
// rows in any order.
struct StatementCase {
    std::string name;
    Base base;
    QString sql;
    Period period;
    QStringList rows;
};

void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.name;
}

const Period kAno2025{QDate(2025, 1, 1), QDate(2025, 12, 31)};
const Period kAno2026{QDate(2026, 1, 1), QDate(2026, 12, 31)};
// Despite the name, the period runs from 1 January to 30 April, so the figures are cumulative up
// to the end of April.
const Period kBimestre2{QDate(2025, 1, 1), QDate(2025, 4, 30)};
const Period kSemDatas{};

// Built when the tests are registered, after the statements' own static texts exist.
std::vector<StatementCase> statementCases() {
    // ---- Annual run of both years, each over its own year
    std::vector<StatementCase> cases;
    // The annual cases come from linhasAnuais(). Current-year lines run on the 2025 database over
    // 2025, and next-year lines on the 2026 database over 2026.
    for (const LinhasAnuais& l : linhasAnuais()) {
        const bool atual = l.ano == AnoGeracao::Atual;
        cases.push_back({nomeLinhasAnuais(l, "anual"), atual ? Base::Atual : Base::Seguinte,
                         anual(l.area, l.ano, l.umaEntidade), atual ? kAno2025 : kAno2026,
                         l.linhas});
    }
    // clang-format off
    cases.insert(cases.end(), {
    // ---- Relation checks of the annual run
    {"checa_receita_anual", Base::Atual, SqlContaReceitaRelacionadaAnual(QStringLiteral("2025"), AnoGeracao::Atual), kSemDatas,
        {"6"}},  // fichas 1, 2, 3, 4, 5 and the 9510 allocation 13; MES 0 and unrelated out
    {"checa_despesa_anual", Base::Atual, SqlContaDespesaRelacionadaAnual(), kSemDatas, {"331901100"}},
    {"checa_receita_seguinte", Base::Seguinte, SqlContaReceitaRelacionadaAnual(QStringLiteral("2026"), AnoGeracao::Seguinte), kSemDatas,
        {"8"}},  // related, EXTRA 'N', whatever MES (ficha 10 has none)
    {"checa_despesa_seguinte", Base::Seguinte, SqlContaDespesaRelacionadaAnual(), kSemDatas, {"331901100"}},

    // ---- Bimonthly run, 2025, second bimester (1 January to 30 April)
    {"receita_bimestral_por_entidade", Base::Atual, bimestral(AreaSIOPS::Receita, true), kBimestre2, {
        "NULL|NULL|-1000.0000|0.0000",
        "1|NULL|5000.0000|300.0000",            // posting of 30.04 in
        "2|NULL|0.0000|8000.0000",
        "1|411125001|155000.0000|50000.0000",   // change of 01.03 in, of 01.08 out
        "1|411125301|40000.0000|0.0000",
        "1|411125301|-2000.0000|0.0000",
        "1|411130501|200000.0000|1234.5678",
        "1|417210102|800000.0000|100000.0000",  // posting of 10.06 out
        "1|417213300|50000.0000|12000.0000",
        "2|417213300|300000.0000|45000.0000",
        "1|49721010200|-165500.0000|-20000.0000", // deduction change of 15.03 in, 15.11 out
        "2|49721330000|0.0000|0.0000",
        // ficha 9: ORCADA_ATUAL 700 through a change, but budget and MES 0: left out
    }},
    {"receita_bimestral_consolidada", Base::Atual, bimestral(AreaSIOPS::Receita, false), kBimestre2, {
        "0|NULL|-1000.0000|0.0000",
        "0|NULL|5000.0000|8300.0000",
        "0|411125001|155000.0000|50000.0000",
        "0|411125301|40000.0000|0.0000",
        "0|411125301|-2000.0000|0.0000",
        "0|411130501|200000.0000|1234.5678",
        "0|417210102|800000.0000|100000.0000",
        "0|417213300|350000.0000|57000.0000",
        "0|49721010200|-165500.0000|-20000.0000",
        "0|49721330000|0.0000|0.0000",
    }},
    {"despesa_bimestral_por_entidade", Base::Atual, bimestral(AreaSIOPS::Despesa, true), kBimestre2, {
        "1|331901100|210000.0000|100000.0000|100000.0000|100000.0000",
        "2|331901100|280000.0000|150000.0000|150000.0000|150000.0000",
        "1|333903000|20000.0000|1234.5678|1234.5678|1000.0000",
        "2|333903000|60000.0000|8000.0000|8000.0000|8000.0000",
        "2|33390300001|125000.0000|30000.0000|25000.0000|20000.0000", // 15.05 out
        "2|333903600|10000.0000|2000.0000|2000.0000|2000.0000",
        "2|344905200|50000.0000|0.0000|0.0000|0.0000",
        "2||5000.0000|0.0000|0.0000|0.0000",
        "2|NULL|90000.0000|12000.0000|12000.0000|6000.0000",
    }},
    {"despesa_bimestral_consolidada", Base::Atual, bimestral(AreaSIOPS::Despesa, false), kBimestre2, {
        "0|331901100|490000.0000|250000.0000|250000.0000|250000.0000",
        "0|333903000|80000.0000|9234.5678|9234.5678|9000.0000",
        "0|33390300001|125000.0000|30000.0000|25000.0000|20000.0000",
        "0|333903600|10000.0000|2000.0000|2000.0000|2000.0000",
        "0|344905200|50000.0000|0.0000|0.0000|0.0000",
        "0||5000.0000|0.0000|0.0000|0.0000",
        "0|NULL|90000.0000|12000.0000|12000.0000|6000.0000",
    }},
    {"subfuncao_bimestral_por_entidade", Base::Atual, bimestral(AreaSIOPS::DespesaSub, true), kBimestre2, {
        "1|122|20000.0000|1234.5678|1234.5678|1000.0000",
        "1|301|210000.0000|100000.0000|100000.0000|100000.0000",
        "2|301|420000.0000|162000.0000|162000.0000|156000.0000",
        "2|302|185000.0000|38000.0000|33000.0000|28000.0000",
        "2|304|5000.0000|0.0000|0.0000|0.0000",
        "2|305|10000.0000|2000.0000|2000.0000|2000.0000",
        // EXTRA 'X' (ficha 105, subfunction 302 of entity 1) is out here
    }},
    {"subfuncao_bimestral_consolidada", Base::Atual, bimestral(AreaSIOPS::DespesaSub, false), kBimestre2, {
        "0|122|20000.0000|1234.5678|1234.5678|1000.0000",
        "0|301|630000.0000|262000.0000|262000.0000|256000.0000",
        "0|302|185000.0000|38000.0000|33000.0000|28000.0000",
        "0|304|5000.0000|0.0000|0.0000|0.0000",
        "0|305|10000.0000|2000.0000|2000.0000|2000.0000",
    }},
    {"checa_receita_bimestral", Base::Atual, SqlContaReceitaRelacionadaBim(QStringLiteral("2025")), kSemDatas,
        {"6"}},
    // 3.1.90.11, 3.3.90.30, 3.3.90.30.01, 3.3.90.36, 3.3.90.14 (''), 3.3.90.40 (through a
    // commitment), 4.4.90.52 (ficha 207)
    {"checa_despesa_bimestral", Base::Atual, SqlContaDespesaRelacionadaBim(), kSemDatas, {"7"}},
    {"checa_despesa_bimestral_2026", Base::Seguinte, SqlContaDespesaRelacionadaBim(), kSemDatas, {"4"}},

    // ---- Automatic relation: candidate pairs CODIGO|SIOPS
    {"automatico_receita_2025", Base::Atual, automaticoReceita(QStringLiteral("2025")), kSemDatas, {
        "1112500100|411125001",
        "1113050100|411130501",
        "1321000000|413210000",     // key 'N' in the code list
        "1721010200|417210102",
        "1721330000|417213300",
        "1721330100|417213301",     // fills fichas 6, 18 and 7 (172133010001)
        "9510111250|49112500100",   // deduction postings
        "9510172101|49721010200",
    }},
    {"automatico_receita_2026", Base::Seguinte, automaticoReceita(QStringLiteral("2026")), kSemDatas, {
        "1112500100|411125001",
        "1721330100|417213301",
    }},
    {"automatico_despesa_2025", Base::Atual, automaticoDespesa(QStringLiteral("2025")), kSemDatas, {
        "3.1.90.11|331901100",
        "3.3.90.14|333901400",      // not in the code list
        "3.3.90.30|333903000",
        "3.3.90.30.01|33390300100", // not in the code list
        "3.3.90.36|333903600",      // key 'N'
        "3.3.90.39|333903900",      // fills the unrelated category
        "4.4.90.52|344905200",      // from ficha 207 (ficha 107 has EXTRA null)
    }},
    {"automatico_despesa_2026", Base::Seguinte, automaticoDespesa(QStringLiteral("2026")), kSemDatas, {
        "3.1.90.11|331901100",
        "3.3.90.30|333903000",
        "3.3.90.30.01|33390300100",
        "3.3.90.39|333903900",
        "4.4.90.51|344905100",
    }},

    // ---- Relationship editor account sets, link groups, company search
    {"editor_receita_2025", Base::Atual, kEditorReceita, kSemDatas, {
        "411125001|1|1112500100|IPTU - Imposto Predial e Territorial Urbano",
        "411125301|10|1112530100|ITBI - Imposto sobre Transmissão de Bens Imóveis",
        "411130501|2|1113050100|ISS - Imposto sobre Serviços",
        "NULL|8|1321000000|Rendimentos de Aplicação Financeira",
        "417210102|3|1721010200|Cota-Parte do FPM",
        "417213300|4|1721330000|Transferências do SUS - Custeio",
        "417213300|5|1721330000|Transferências do SUS - Custeio",
        "NULL|6|1721330100|Transferências do SUS - Atenção Básica",
        "NULL|18|1721330100|Transferências do SUS - Atenção Básica",
        "NULL|7|172133010001|Atenção Básica - Piso Fixo",
        "419229900|9|1922990000|Outras Restituições",
    }},
    {"editor_despesa_2025", Base::Atual, kEditorDespesa, kSemDatas, {
        "331901100|3.1.90.11|VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL",
        "|3.3.90.14|DIÁRIAS - CIVIL",
        "333903000|3.3.90.30|MATERIAL DE CONSUMO",
        "33390300001|3.3.90.30.01|MATERIAL DE CONSUMO - MEDICAMENTOS",
        "333903600|3.3.90.36|OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA",
        "NULL|3.3.90.39|OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA",
        "333904000|3.3.90.40|SERVIÇOS DE TECNOLOGIA DA INFORMAÇÃO",
        "344905200|4.4.90.52|EQUIPAMENTOS E MATERIAL PERMANENTE",
    }},
    {"editor_deducao_2025", Base::Atual, kEditorDeducao, kSemDatas, {
        "49721010200|13|95101721010200|Cota-Parte do FPM",
        "49721330000|14|95101721330000|Transferências do SUS - Custeio",
        "NULL|15|95101112500100|IPTU - Imposto Predial e Territorial Urbano",
        "411125301|16|95101112530100|ITBI - Imposto sobre Transmissão de Bens Imóveis",
        // ficha 17's reference code does not begin 9510
    }},
    {"editor_deducao_2026", Base::Seguinte, kEditorDeducao, kSemDatas, {
        "49721010200|13|95101721010200|Cota-Parte do FPM",
        "49721330000|14|95101721330000|Transferências do SUS - Custeio",
    }},
    {"vinculos", Base::Atual, VinculosCliente::SqlGrupos, kSemDatas, {
        "001|Recursos Ordinários",
        "002|Receitas de Impostos - Saúde",
        "003|Transferências Fundo a Fundo - SUS",
    }},
    {"vinculo_gravado", Base::Atual, VinculosCliente::SqlEscolha, kSemDatas, {""}},
    {"empresas", Base::Atual, TFrmPesquisaEmpresa::SqlLocEmpresa, kSemDatas, {
        "1|Prefeitura Municipal de São João da Várzea|1001",
        "2|Fundo Municipal de Saúde|1002",
    }},
    {"sonda_ano_seguinte", Base::Seguinte, SqlSondaAnoSeguinte(), kSemDatas, {"1"}},
    });
    // clang-format on
    return cases;
}

// Parameterised over every StatementCase, one test per statement.
class FixtureStatementTest : public ::testing::TestWithParam<StatementCase> {};

// Each case builds its own database in a fresh folder, so a statement cannot see data that another
// case changed.
TEST_P(FixtureStatementTest, ReturnsTheRowsTheDataIsBuiltFor) {
    const StatementCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = createProductDatabase(dir.path(), c.base == Base::Atual ? 2025 : 2026);
    EXPECT_EQ(sorted(runStatement(database, c.sql, c.period)), sorted(c.rows));
}

// statementCases() runs while the tests are registered, and its names become the test names.
INSTANTIATE_TEST_SUITE_P(Statements, FixtureStatementTest, ::testing::ValuesIn(statementCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The revenue statement of the bimonthly run sorts by code (its ORDER BY 2); null codes first.
TEST(FixtureDatabase, BimonthlyRevenueComesOrderedByCode) {
    QTemporaryDir dir;
    const QString database = createProductDatabase(dir.path(), 2025);
    QStringList codes;
    for (const QString& row :
         runStatement(database, bimestral(AreaSIOPS::Receita, true), kBimestre2))
        codes << row.section(QLatin1Char('|'), 1, 1);
    QStringList expected = codes;
    // stable_sort keeps equal codes in the order the statement gave them, such as the two
    // 411125301 rows, so only a real ordering difference fails.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        if ((a == QLatin1String("NULL")) != (b == QLatin1String("NULL")))
            return a == QLatin1String("NULL");
        return a < b;
    });
    EXPECT_EQ(codes, expected);
}

// The client record as the main window and the report read it; text stored as Windows-1252.
TEST(FixtureDatabase, ClientRecordHoldsTheYearAndTheNameWithAccents) {
    // Both yearly databases are checked with the same row, apart from MEXER.
    QTemporaryDir dir;
    for (int year : {2025, 2026}) {
        const QString database = createProductDatabase(dir.path(), year);
        // OCTET_LENGTH of 42 for a name of 42 characters, three of them accented, shows that each
        // character takes one byte. Stored as UTF-8, the same name would take 45 bytes.
        EXPECT_EQ(runStatement(database,
                               QStringLiteral("SELECT MEXER, CLNT1, ENDERE, CGC, SIOPS_VINCULO, "
                                              "OCTET_LENGTH(CLNT1) FROM CADCLI"),
                               kSemDatas),
                  QStringList{QString::number(year) +
                              QStringLiteral("|Prefeitura Municipal de São João da Várzea|"
                                             "Praça da Matriz, 100 - Centro|12.345.678/0001-90|"
                                             "NULL|42")});
    }
}

// The relation columns are written back by key, one row per key (RECDIS by FICHA, TABCATEC by
// CATEC, RECORC_DEDUCOES by FICHA and CODRE_REF); a code longer than the column is refused.
TEST(FixtureDatabase, RelationUpdatesFindOneRowByTheirKeys) {
    QTemporaryDir dir;
    const QString database = createProductDatabase(dir.path(), 2025);
    // The last two members are left empty by brace initialisation.
    platform::ConnectionSettings settings{database,
                                          QLatin1String(testsupport::kProductUser),
                                          QLatin1String(testsupport::kProductPassword),
                                          {},
                                          {}};
    platform::Connection connection(settings);
    connection.connect();
    const char* updates[] = {
        "UPDATE RECDIS SET CONTA_SIOPS = '417213301' WHERE FICHA = 6",
        "UPDATE TABCATEC SET CONTA_SIOPS = '333903900' WHERE CATEC = '3.3.90.39'",
        "UPDATE RECORC_DEDUCOES SET CONTA_SIOPS = '49112500100' WHERE FICHA = 15 AND CODRE_REF = "
        "'95101112500100'",
    };
    for (const char* sql : updates) {
        platform::Query query(connection);
        query.setSql(QString::fromLatin1(sql));
        // execute() returns the number of rows changed, and 1 shows that each key matches exactly
        // one row.
        EXPECT_EQ(query.execute(), 1) << sql;
    }
    platform::Query tooLong(connection);
    // The 26-character code is longer than the column, so the update must be refused with a
    // DatabaseError.
    tooLong.setSql(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS = '12345678901234567890123456' "
                                  "WHERE FICHA = 6"));
    EXPECT_THROW(tooLong.execute(), platform::DatabaseError);
}

TEST(FixtureDatabase, DataCanBeVariedPerTest) {
    QTemporaryDir dir;
    // The optional third argument names the file, which lets one folder hold a variant database.
    const QString database = createProductDatabase(dir.path(), 2025, QStringLiteral("Outra.fdb"));
    EXPECT_TRUE(database.endsWith(QStringLiteral("/Outra.fdb")));
    // Both statements run in one executeSql call, separated by a semicolon.
    testsupport::executeSql(database, QStringLiteral("UPDATE CADCLI SET MEXER = '2013', CLNT1 = "
                                                     "'Município de Ação'; DELETE FROM RECDIS"));
    const QList<QVariantMap> rows = testsupport::queryRows(
        database, QStringLiteral("SELECT MEXER, CLNT1, (SELECT COUNT(*) FROM RECDIS) AS N, "
                                 "SIOPS_VINCULO FROM CADCLI"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("MEXER")), QVariant(QStringLiteral("2013")));
    EXPECT_EQ(rows[0].value(QStringLiteral("CLNT1")),
              QVariant(QStringLiteral("Município de Ação")));
    // The count comes back as the text "0" through queryRows. A NULL SIOPS_VINCULO comes back as
    // an invalid QVariant.
    EXPECT_EQ(rows[0].value(QStringLiteral("N")), QVariant(QStringLiteral("0")));
    EXPECT_FALSE(rows[0].value(QStringLiteral("SIOPS_VINCULO")).isValid());

    // The database stores the accents as single Windows-1252 bytes.
    EXPECT_EQ(
        runStatement(database, QStringLiteral("SELECT OCTET_LENGTH(CLNT1) FROM CADCLI"), kSemDatas),
        QStringList{QStringLiteral("17")});
}

// A failing statement throws runtime_error carrying the tool's output, which names the missing
// table. A second database of the same year in the same folder, or a year without fixture data, is
// refused.
TEST(FixtureDatabase, ErrorsCarryIsqlOutput) {
    QTemporaryDir dir;
    const QString database = createProductDatabase(dir.path(), 2025);
    try {
        testsupport::executeSql(database, QStringLiteral("DELETE FROM NAO_EXISTE"));
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("NAO_EXISTE"), std::string::npos) << error.what();
    }
    EXPECT_THROW(createProductDatabase(dir.path(), 2025), std::runtime_error); // file exists
    EXPECT_THROW(createProductDatabase(dir.path(), 1999), std::runtime_error); // no data
}

TEST(FixtureDatabase, EmptyDatabaseHasTheTablesButNoRows) {
    QTemporaryDir dir;
    const QString database =
        testsupport::createEmptyProductDatabase(dir.path(), QStringLiteral("KLEV2030.FDB"));
    // Adds the row counts of three tables in one value, so any row in any of them makes it
    // non-zero.
    EXPECT_EQ(runStatement(database,
                           QStringLiteral("SELECT (SELECT COUNT(*) FROM CADCLI) + (SELECT COUNT(*) "
                                          "FROM RECDIS) + (SELECT COUNT(*) FROM DESDIS) FROM "
                                          "RDB$DATABASE"),
                           kSemDatas),
              QStringList{QStringLiteral("0")});
    // An annual statement on the empty database runs with its date parameters and returns no rows,
    // without an error.
    EXPECT_TRUE(runStatement(database, anual(AreaSIOPS::Receita, AnoGeracao::Atual, true), kAno2025)
                    .isEmpty());
}

// The parameter tables: one line of Windows-1252 text in the data-packet layout, five fixed-width
// text fields, title rows with an empty TAG, keys with and without "#".
TEST(FixtureDatabase, ParameterTablesAreCopiedByteForByte) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tabdef"));
    testsupport::copyParameterTables(folder);
    // Each of the three tables must be a byte-for-byte copy of the fixture file. The checks after
    // that pin the header, the ending, the single line, the absence of row-state attributes, a
    // title row, keys with "#" and the absence of UTF-8's lead byte for accented letters.
    for (const char* name : {"SIOPS_RECEITA.XML", "SIOPS_DESPESA.XML", "SIOPS_DESPESA_SUB.XML"}) {
        QFile original(testsupport::fixturesDir() + QStringLiteral("/tabdef/") +
                       QLatin1String(name));
        QFile copy(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = original.readAll();
        EXPECT_EQ(copy.readAll(), bytes) << name;
        EXPECT_TRUE(bytes.startsWith(
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS><FIELD attrname=\"TIPO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" "
            "WIDTH=\"30\"/><FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" "
            "WIDTH=\"30\"/><FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" "
            "SUBTYPE=\"FixedChar\" WIDTH=\"255\"/><FIELD attrname=\"CHAVE\" fieldtype=\"string\" "
            "SUBTYPE=\"FixedChar\" WIDTH=\"30\"/><FIELD attrname=\"TAG\" fieldtype=\"string\" "
            "SUBTYPE=\"FixedChar\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW "))
            << name;
        EXPECT_TRUE(bytes.endsWith("/></ROWDATA></DATAPACKET>")) << name;
        EXPECT_FALSE(bytes.contains('\n') || bytes.contains('\r')) << name;
        EXPECT_FALSE(bytes.contains("RowState")) << name;
        EXPECT_TRUE(bytes.contains("TAG=\"\"/>")) << name;    // a title row
        EXPECT_TRUE(bytes.contains("CHAVE=\"#")) << name;     // relatable codes
        EXPECT_TRUE(bytes.contains("\xC3") == false) << name; // no UTF-8 sequences
    }
    // The subfunction table must contain "SAÚDE" with its accent as one byte.
    QFile sub(folder + QStringLiteral("/SIOPS_DESPESA_SUB.XML"));
    ASSERT_TRUE(sub.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sub.readAll().contains("DESCRICAO=\"SA\xDA"
                                       "DE\"")); // "SAÚDE" in Windows-1252
}

TEST(FixtureDatabase, ServerAccessOpensFolderAndFile) {
    QTemporaryDir dir;
    const QString database = createProductDatabase(dir.path(), 2026);
    // The checks show that the folder and the file are opened to writing by others, while the file
    // gets no execute bit.
    testsupport::allowServerAccess(database);
    EXPECT_TRUE(QFile::permissions(dir.path()).testFlag(QFileDevice::WriteOther));
    EXPECT_TRUE(QFile::permissions(database).testFlag(QFileDevice::WriteOther));
    EXPECT_FALSE(QFile::permissions(database).testFlag(QFileDevice::ExeOther));
}

// The server form: a database made for the server (SIOPS_FB_SERVER names the host) opens as
// "host:path" under the server's own user.
TEST(FixtureDatabase, ServerReadsADatabaseOpenedToIt) {
    // Without SIOPS_FB_SERVER, the test skips instead of failing.
    const QString server = qEnvironmentVariable("SIOPS_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "SIOPS_FB_SERVER not set";
    QTemporaryDir dir;
    const QString database = createProductDatabase(dir.path(), 2025);
    testsupport::allowServerAccess(database);
    // The connection string is "host:path", so the server opens the file by its local path on that
    // host.
    EXPECT_EQ(runStatement(server + QLatin1Char(':') + database,
                           QStringLiteral("SELECT EMPRESA, MEXER, CLNT1 FROM CADCLI"), kSemDatas),
              QStringList{QStringLiteral("1|2025|Prefeitura Municipal de São João da Várzea")});
}

} // namespace
