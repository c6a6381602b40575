// Filter expressions of ClientDataSet: which rows each expression keeps, and which it refuses.
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds one field definition. fixed marks a fixed-length text, whose trailing blanks the
// fixed_length cases expect comparisons and LIKE to ignore.
FieldDef def(const QString& name, FieldType type, int size = 0, bool fixed = false) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.fixedLength = fixed;
    return d;
}

// ID, CODRE (text 25), DESCRICAO (fixed 30), EMPRESA (integer), VALOR (float), DATA (date).
void fill(ClientDataSet& t) {
    t.setFieldDefs({def("ID", FieldType::Integer), def("CODRE", FieldType::String, 25),
                    def("DESCRICAO", FieldType::String, 30, true),
                    def("EMPRESA", FieldType::Integer), def("VALOR", FieldType::Float),
                    def("DATA", FieldType::Date)});
    t.createDataSet();
    // The rows cover the edge cases. Row 1 has trailing blanks in a fixed-length field. Row 2 has
    // a quote and an accented letter. Row 4 has a null date. Row 5 has a null code and row 6 an
    // empty one. Row 6 also has a percent sign in its data.
    const struct {
        const char* codre; // nullptr: null
        const char* descricao;
        int empresa;
        double valor;
        QDate data;
    } rows[] = {
        {"1112", "Imposto Predial  ", 1, 100.5, QDate(2025, 1, 10)},
        {"111204", "IPTU d'água", 2, -3, QDate(2025, 6, 30)},
        {"1113", "Taxa_de lixo", 1, 0, QDate(2024, 12, 31)},
        {"2112", "Contribuição", 5, 1e6, QDate()},
        {nullptr, "", 2, 7.25, QDate(2025, 1, 1)},
        {"", "taxa 50%", 10, 50, QDate(2025, 3, 3)},
    };
    // IDs run 1 to 6 in table order, and every expected list below refers to rows by these IDs.
    int id = 0;
    for (const auto& r : rows) {
        t.append();
        t.fieldByName("ID").setAsInteger(++id);
        // Skipping the write leaves CODRE null for row 5. Row 6 writes an empty string instead,
        // which the filter treats as a value and not as null.
        if (r.codre)
            t.fieldByName("CODRE").setAsString(QString::fromUtf8(r.codre));
        t.fieldByName("DESCRICAO").setAsString(QString::fromUtf8(r.descricao));
        t.fieldByName("EMPRESA").setAsInteger(r.empresa);
        t.fieldByName("VALOR").setAsDouble(r.valor);
        // QDate() is a null date, so row 4 has DATA null and is the only row dropped by "DATA is
        // not null".
        t.fieldByName("DATA").setAsDate(r.data);
        t.post();
    }
}

// Walks from first to eof, so the result reflects both the filter and the index order. The cursor
// is left at eof.
std::vector<int> ids(ClientDataSet& t) {
    std::vector<int> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.fieldByName("ID").asInteger());
    return out;
}

struct FilterCase {
    const char* name;
    const char* expression;
    std::vector<int> kept;
};

class DataSetFilterKeeps : public ::testing::TestWithParam<FilterCase> {};

// Each case checks both the rows the cursor visits and recordCount, which must agree with each
// other.
TEST_P(DataSetFilterKeeps, rows_kept_by_expression) {
    ClientDataSet t;
    fill(t);
    t.setFilter(QString::fromUtf8(GetParam().expression));
    t.setFiltered(true);
    EXPECT_EQ(ids(t), GetParam().kept);
    EXPECT_EQ(t.recordCount(), int(GetParam().kept.size()));
}

// Two worked cases. CODRE < '1113' keeps 1112 and 111204 (the fourth character 2 is less than 3)
// and '' (id 6), while the null of id 5 is skipped. EMPRESA < VALOR keeps 1 < 100.5, 5 < 1e6, 2 <
// 7.25 and 10 < 50, and drops 2 < -3 and 1 < 0.
const FilterCase keepCases[] = {
    // the forms the program builds
    {"entity_filter_with_blanks", " EMPRESA = 1 ", {1, 3}},
    {"like_prefix", "CODRE like '1112%'", {1, 2}},
    {"like_prefix_upper_keyword", "CODRE LIKE '111%'", {1, 2, 3}},
    {"upper_like_contains", " Upper(Descricao) like '%TAXA%'", {3, 6}},
    {"upper_like_accented_text", " Upper(Descricao) like '%ÁGUA%'", {2}},
    {"like_is_case_sensitive", "DESCRICAO like 'taxa%'", {6}},
    // like wildcards
    {"underscore_is_one_character", "CODRE like '111_'", {1, 3}},
    {"underscore_and_percent", "CODRE like '1_1%4'", {2}},
    {"percent_in_data_matched_by_percent", "DESCRICAO like '%50%'", {6}},
    {"like_exact_without_wildcards", "CODRE like '1113'", {3}},
    {"like_suffix", "CODRE like '%12'", {1, 4}},
    {"like_empty_pattern_keeps_empty_text", "CODRE like ''", {6}},
    {"not_like", "CODRE not like '11%'", {4, 6}},
    {"fixed_length_like_ignores_trailing_blanks", "DESCRICAO like '%Predial'", {1}},
    // comparisons
    {"text_equal", "CODRE = '1112'", {1}},
    {"text_not_equal_skips_null", "CODRE <> '1112'", {2, 3, 4, 6}},
    {"text_less", "CODRE < '1113'", {1, 2, 6}},
    {"text_greater_equal", "CODRE >= '1113'", {3, 4}},
    {"fixed_length_equal_ignores_trailing_blanks", "DESCRICAO = 'Imposto Predial'", {1}},
    {"quote_doubled_in_literal", "DESCRICAO = 'IPTU d''água'", {2}},
    {"empty_text_is_not_null", "CODRE = ''", {6}},
    {"number_greater", "VALOR > 50", {1, 4}},
    {"number_negative_literal", "VALOR <= -3", {2}},
    {"number_decimal_literal", "VALOR = 7.25", {5}},
    {"number_exponent_literal", "VALOR >= 1e6", {4}},
    {"integer_not_equal", "EMPRESA <> 2", {1, 3, 4, 6}},
    {"number_literal_as_text_for_text_field", "CODRE = 1112", {1}},
    {"text_literal_as_number_for_number_field", "EMPRESA = '5'", {4}},
    {"date_literal", "DATA >= '2025-01-10'", {1, 2, 6}},
    {"field_against_field", "EMPRESA < VALOR", {1, 4, 5, 6}},
    {"literal_on_the_left", "2 = EMPRESA", {2, 5}},
    // logic
    {"and", "EMPRESA = 1 and CODRE = '1113'", {3}},
    {"or", "EMPRESA = 5 or EMPRESA = 10", {4, 6}},
    {"not", "not EMPRESA = 1", {2, 4, 5, 6}},
    {"and_binds_tighter_than_or", "EMPRESA = 5 or EMPRESA = 1 and VALOR > 50", {1, 4}},
    {"parentheses", "(EMPRESA = 5 or EMPRESA = 1) and VALOR > 50", {1, 4}},
    {"nested_not_and_parentheses", "not (CODRE like '11%' or CODRE is null)", {4, 6}},
    {"is_null", "CODRE is null", {5}},
    {"is_not_null", "DATA is not null", {1, 2, 3, 5, 6}},
    {"keywords_and_fields_in_any_case", "codre LIKE '2%' AnD Empresa = 5", {4}},
    {"bracketed_field_name", "[CODRE] = '1113'", {3}},
    {"blank_expression_keeps_everything", "   ", {1, 2, 3, 4, 5, 6}},
};

// Each instance is named after its case, so the case names must be unique and usable as test
// names.
INSTANTIATE_TEST_SUITE_P(Cases, DataSetFilterKeeps, ::testing::ValuesIn(keepCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* expression;
    const char* reason; // the part of the message after the expression
};

class DataSetFilterRefuses : public ::testing::TestWithParam<BadCase> {};

// A refused expression must throw Error whose message quotes the expression and the reason. The
// previous filter must stay in force, so EMPRESA = 1 still keeps rows 1 and 3.
TEST_P(DataSetFilterRefuses, malformed_expression_names_itself_and_keeps_the_old_filter) {
    ClientDataSet t;
    fill(t);
    t.setFilter("EMPRESA = 1");
    t.setFiltered(true);
    const QString expr = QString::fromUtf8(GetParam().expression);
    try {
        t.setFilter(expr);
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid filter expression \"%1\": %2")
                                   .arg(expr, QString::fromUtf8(GetParam().reason)));
    }
    EXPECT_EQ(t.filter(), "EMPRESA = 1");
    EXPECT_EQ(ids(t), std::vector<int>({1, 3}));
}

// A bare word is read as a field name, hence "field 'abc' not found". In 'd'água%' the quote after
// d closes the literal, which leaves água unexpected.
const BadCase badCases[] = {
    {"unknown_field", "NOPE = 1", "field 'NOPE' not found"},
    {"entity_code_not_a_number", " EMPRESA = abc ", "field 'abc' not found"},
    {"quote_typed_in_search_box", " CODRE like 'd'água%'", "unexpected 'água'"},
    {"unterminated_text", "CODRE = 'abc", "unterminated text"},
    {"missing_operand", "CODRE = ", "unexpected end"},
    {"missing_comparison", "CODRE", "comparison expected at the end"},
    {"dangling_and", "EMPRESA = 1 and", "unexpected end"},
    {"missing_parenthesis", "(EMPRESA = 1", "missing ')'"},
    {"extra_parenthesis", "EMPRESA = 1)", "unexpected ')'"},
    {"bad_character", "EMPRESA = 1 ; drop", "unexpected character ';'"},
    {"text_not_a_number", "EMPRESA = 'x'", "'x' is not a number"},
    {"upper_of_number", "Upper(EMPRESA) = 'X'", "Upper needs text"},
    {"like_on_number", "EMPRESA like '1%'", "LIKE needs text"},
    {"like_pattern_field", "CODRE like DESCRICAO", "the pattern of LIKE must be a text"},
    {"type_mismatch_between_fields", "CODRE = EMPRESA", "type mismatch"},
    {"bad_date", "DATA = '31/02/2025'", "'31/02/2025' is not a date"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataSetFilterRefuses, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataSetFilterSwitch, malformed_text_fails_when_switched_on_and_filter_stays_off) {
    ClientDataSet t;
    fill(t);
    t.setFilter("CODRE like 'x"); // not compiled while the filter is off
    // The text is compiled only when filtering is switched on. The failure leaves filtering off
    // with all six rows.
    EXPECT_THROW(t.setFiltered(true), Error);
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 6);
}

// In VALOR order, the ids run 2, 3, 5, 6, 1, 4. Switching on EMPRESA = 2 moves the cursor from the
// last row to id 2. Changing the filter to EMPRESA = 1 moves it to id 3, since 0 comes before
// 100.5. Switching off moves it to record 1.
TEST(DataSetFilterSwitch, switching_on_or_changing_moves_to_first_match_in_index_order) {
    ClientDataSet t;
    fill(t);
    t.setIndexFieldNames("VALOR");
    t.last();
    t.setFilter("EMPRESA = 2");
    t.setFiltered(true);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2); // -3 before 7.25
    EXPECT_EQ(ids(t), std::vector<int>({2, 5}));
    t.last();
    t.setFilter("EMPRESA = 1");
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 6);
    EXPECT_EQ(t.recNo(), 1);
}

// The filter is set and switched on before any field exists. It must still apply to the rows
// posted later by fill.
TEST(DataSetFilterSwitch, filter_set_before_loading_applies_to_loaded_rows) {
    ClientDataSet t;
    t.setFilter("EMPRESA = 1");
    t.setFiltered(true);
    fill(t);
    EXPECT_EQ(ids(t), std::vector<int>({1, 3}));
}

TEST(DataSetFilterEdits, records_posted_under_a_filter_are_kept_only_if_they_match) {
    ClientDataSet t;
    fill(t);
    t.setFilter("CODRE like '11%'");
    t.setFiltered(true);
    // The walk of the relation propagation: edit a field the filter does not look at.
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName("VALOR").setAsDouble(1);
        t.post();
    }
    // Editing VALOR alone keeps all three 11-prefixed rows in the filtered view.
    EXPECT_EQ(ids(t), std::vector<int>({1, 2, 3}));
    t.first();
    t.edit();
    t.fieldByName("CODRE").setAsString("9");
    // The new code 9 no longer matches, so the posted row leaves the filtered view.
    t.post();
    EXPECT_EQ(ids(t), std::vector<int>({2, 3}));
    t.append();
    t.fieldByName("ID").setAsInteger(7);
    t.fieldByName("CODRE").setAsString("1199");
    // The appended row matches, so it is kept. The cursor stays on it, and it comes last in table
    // order.
    t.post();
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 7);
    EXPECT_EQ(ids(t), std::vector<int>({2, 3, 7}));
}

struct LiteralCase {
    const char* text;
    const char* literal;
};

class DataSetFilterLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(DataSetFilterLiteral, quotes_and_doubles_single_quotes_and_round_trips) {
    const QString text = QString::fromUtf8(GetParam().text);
    // filterLiteral wraps the text in quotes and doubles each quote inside, so the two-quote text
    // becomes six quotes.
    EXPECT_EQ(filterLiteral(text), QString::fromUtf8(GetParam().literal));
    ClientDataSet t;
    t.setFieldDefs({def("A", FieldType::String, 40)});
    t.createDataSet();
    t.append();
    t.fieldByName("A").setAsString(text);
    t.post();
    // Filtering is switched on while the filter is blank. The later setFilter therefore compiles
    // at once, and the literal must match exactly the one stored record.
    t.setFiltered(true);
    t.setFilter("A = " + filterLiteral(text));
    EXPECT_EQ(t.recordCount(), 1);
}

const LiteralCase literalCases[] = {
    {"abc", "'abc'"}, {"", "''"}, {"d'água", "'d''água'"}, {"''", "''''''"}, {"a % _", "'a % _'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataSetFilterLiteral, ::testing::ValuesIn(literalCases));

} // namespace
