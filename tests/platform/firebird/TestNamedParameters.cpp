/*
 * Checks parseNamedParameters against a table of cases. Each case gives a statement, the text
 * expected once every :NAME outside quoted strings, double-quoted identifiers and comments becomes
 * ?, and the collected names joined by commas. The single parameterized test runs once per case
 * and compares both outputs. PrintTo only labels each run, with the statement flattened to one
 * line.
 */
#include "platform/firebird/NamedParameters.h"
#include <gtest/gtest.h>

using platform::parseNamedParameters;

// One row of the table. An empty markers string means no parameter was found, because joining an
// empty list gives an empty string.
struct ParameterCase {
    const char* sql;
    const char* text;    // expected text sent to the engine
    const char* markers; // expected marker names joined by ","
};

// Readable test names: the statement on one line.
void PrintTo(const ParameterCase& c, std::ostream* os) {
    *os << '['
        << QString::fromUtf8(c.sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString()
        << ']';
}

class NamedParameters : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(NamedParameters, become_markers_outside_literals_identifiers_and_comments) {
    const ParameterCase& c = GetParam();
    // Names come back upper-cased, so :DataFim and :DATAFIM both give DATAFIM. A name ends at the
    // first character that is not a letter, digit, _ or $, as the :A_1$B+1 case shows.
    const auto parsed = parseNamedParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.text, QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.marker.join(QLatin1Char(',')), QString::fromUtf8(c.markers));
}

// A colon followed by a digit or a blank is left as it stands, as the :1 and ": C" case shows. An
// unterminated quote or comment copies the rest of the statement unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParameters,
    ::testing::Values(
        // plain and repeated names; case folds to upper
        ParameterCase{"SELECT * FROM T WHERE A = :A", "SELECT * FROM T WHERE A = ?", "A"},
        ParameterCase{"WHERE D1 <= :DATAFIM AND D2 <= :DataFim AND D3 >= :DATAINI",
                      "WHERE D1 <= ? AND D2 <= ? AND D3 >= ?", "DATAFIM,DATAFIM,DATAINI"},
        ParameterCase{"P(:DATAINI,:DATAFIM)", "P(?,?)", "DATAINI,DATAFIM"},
        ParameterCase{"Z.DTLAN<=:DATAFIM)*-1", "Z.DTLAN<=?)*-1", "DATAFIM"},
        ParameterCase{"X = :A_1$B+1", "X = ?+1", "A_1$B"},
        // not parameters
        ParameterCase{"SELECT ':A', 'it''s :B' FROM T", "SELECT ':A', 'it''s :B' FROM T", ""},
        ParameterCase{"SELECT \"X:Y\" FROM T WHERE A = :A", "SELECT \"X:Y\" FROM T WHERE A = ?",
                      "A"},
        ParameterCase{"SELECT 1 -- :A\nFROM T WHERE B = :B", "SELECT 1 -- :A\nFROM T WHERE B = ?",
                      "B"},
        ParameterCase{"SELECT /* :A */ 1 FROM T", "SELECT /* :A */ 1 FROM T", ""},
        ParameterCase{"SELECT 1 FROM T WHERE A = :1 OR B = : C",
                      "SELECT 1 FROM T WHERE A = :1 OR B = : C", ""},
        // unterminated literal or comment: the rest is copied as it stands
        ParameterCase{"SELECT 'abc :A", "SELECT 'abc :A", ""},
        ParameterCase{"SELECT /* :A", "SELECT /* :A", ""}, ParameterCase{"", "", ""}));
