/*
 * Parameterised GoogleTest suites check the text helpers SoNumeros, PreencheZeros and
 * FormataConta, the month-end helper UltimoDiaMes and the rounding helper Arredonda against tables
 * of expected results. Each table is a small case struct handed to TestWithParam, and a PrintTo
 * overload beside it lets failure output show the input rather than raw bytes. Error cases for
 * UltimoDiaMes must throw platform::Error with one exact message. Every Arredonda case runs twice,
 * once per decimal separator. Its fixture saves the process-wide Regional separators before each
 * run and restores them afterwards.
 */
#include "data/Utilitarios.h"

#include "platform/Errors.h"
#include "platform/text/Regional.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// --- SoNumeros -------------------------------------------------------------------------------

struct TextoCaso {
    // UTF-16 literals let non-ASCII digits be written as escapes, and QString::fromUtf16 turns
    // them into QStrings.
    const char16_t* entrada;
    const char16_t* esperado;
};

// GoogleTest finds this overload by argument lookup in the same namespace; only the input is
// printed, so a failing case names its input.
void PrintTo(const TextoCaso& c, std::ostream* os) {
    *os << '"' << QString::fromUtf16(c.entrada).toStdString() << '"';
}

class SoNumerosTest : public testing::TestWithParam<TextoCaso> {};

TEST_P(SoNumerosTest, keeps_only_ascii_digits_in_order) {
    const auto& c = GetParam();
    EXPECT_EQ(SoNumeros(QString::fromUtf16(c.entrada)), QString::fromUtf16(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, SoNumerosTest,
                         testing::Values(TextoCaso{u"1.3.0", u"130"}, TextoCaso{u"", u""},
                                         TextoCaso{u"abc", u""},
                                         TextoCaso{u" -1,2 a+3/4 ", u"1234"},
                                         // Digits of other scripts are dropped.
                                         TextoCaso{u"1\u0662\u0033\uFF15", u"13"}));

// --- PreencheZeros ---------------------------------------------------------------------------

struct ZerosCaso {
    const char* texto;
    // May be zero or negative; the table expects the text back unchanged in both cases.
    int largura;
    const char* esperado;
};

void PrintTo(const ZerosCaso& c, std::ostream* os) {
    *os << '"' << c.texto << "\" to " << c.largura;
}

class PreencheZerosTest : public testing::TestWithParam<ZerosCaso> {};

// Width is a minimum only: "5" at width 2 becomes "05", while "123" at width 2 stays "123".
TEST_P(PreencheZerosTest, pads_on_the_left_and_never_cuts) {
    const auto& c = GetParam();
    // Latin-1 conversion is enough because every table entry is plain ASCII.
    EXPECT_EQ(PreencheZeros(QString::fromLatin1(c.texto), c.largura),
              QString::fromLatin1(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, PreencheZerosTest,
                         testing::Values(ZerosCaso{"5", 2, "05"}, ZerosCaso{"12", 2, "12"},
                                         ZerosCaso{"123", 2, "123"}, ZerosCaso{"", 2, "00"},
                                         ZerosCaso{"7", 0, "7"}, ZerosCaso{"7", -3, "7"},
                                         ZerosCaso{"ab", 5, "000ab"}));

// --- FormataConta ----------------------------------------------------------------------------

class FormataContaTest : public testing::TestWithParam<TextoCaso> {};

// Characters are grouped by position into sizes 1,1,1,2,2,2,2, so "abcdefghijk" becomes
// a.b.c.de.fg.hi.jk. The six dots are written even when the groups are empty, so "" gives
// "......".
TEST_P(FormataContaTest, groups_by_position_with_six_dots) {
    const auto& c = GetParam();
    EXPECT_EQ(FormataConta(QString::fromUtf16(c.entrada)), QString::fromUtf16(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, FormataContaTest,
                         testing::Values(TextoCaso{u"abcdefghijk", u"a.b.c.de.fg.hi.jk"},
                                         TextoCaso{u"10301000000", u"1.0.3.01.00.00.00"},
                                         TextoCaso{u"abc", u"a.b.c...."}, TextoCaso{u"", u"......"},
                                         // A group partly past the end is shorter.
                                         TextoCaso{u"abcdefgh", u"a.b.c.de.fg.h."},
                                         // Characters after the eleventh are dropped.
                                         TextoCaso{u"abcdefghijklm", u"a.b.c.de.fg.hi.jk"}));

// --- UltimoDiaMes ----------------------------------------------------------------------------

struct DiaCaso {
    quint16 mes;
    quint16 ano;
    // Expected last day; the error table leaves it at 0 and the error test never reads it.
    quint16 dia;
};

// Prints month_year, which is enough to identify a case in failure output.
void PrintTo(const DiaCaso& c, std::ostream* os) {
    *os << c.mes << "_" << c.ano;
}

class UltimoDiaMesTest : public testing::TestWithParam<DiaCaso> {};

TEST_P(UltimoDiaMesTest, gives_the_last_day_of_the_month) {
    const auto& c = GetParam();
    EXPECT_EQ(UltimoDiaMes(c.mes, c.ano), c.dia);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, UltimoDiaMesTest,
    testing::Values(
        // February by the Gregorian leap rule.
        DiaCaso{2, 2000, 29}, DiaCaso{2, 2012, 29}, DiaCaso{2, 1900, 28}, DiaCaso{2, 2013, 28},
        DiaCaso{2, 2100, 28}, DiaCaso{2, 2024, 29},
        // Months of 30 and 31 days; December goes through 1 January of the next year.
        DiaCaso{4, 2013, 30}, DiaCaso{6, 2013, 30}, DiaCaso{1, 2013, 31}, DiaCaso{12, 2013, 31},
        // The bounds of the years 1 to 9999 that still work.
        DiaCaso{1, 1, 31}, DiaCaso{11, 9999, 30}, DiaCaso{12, 9998, 31},
        // 1 January of year 1 exists, so December of year 0 still has its last day.
        DiaCaso{12, 0, 31}));

class UltimoDiaMesErroTest : public testing::TestWithParam<DiaCaso> {};

// A call that returns records a failure through FAIL. An exception of another type is not caught
// here, so GoogleTest reports it as an error instead.
TEST_P(UltimoDiaMesErroTest, fails_with_the_date_error) {
    const auto& c = GetParam();
    try {
        UltimoDiaMes(c.mes, c.ano);
        FAIL() << "no error for month " << c.mes << " of " << c.ano;
    } catch (const platform::Error& e) {
        // The message is compared exactly, so rewording the date error breaks this test.
        EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to date encode"));
    }
}

// The bound sits at the following month's first day: December 9998 needs 1 January 9999 and
// passes, while December 9999 needs 1 January 10000 and fails.
INSTANTIATE_TEST_SUITE_P(Casos, UltimoDiaMesErroTest,
                         testing::Values(
                             // Year 0: the first of the following month lies in year 0.
                             DiaCaso{1, 0, 0}, DiaCaso{2, 0, 0}, DiaCaso{11, 0, 0},
                             // Years above 9999, and December 9999 (1 January 10000).
                             DiaCaso{1, 10000, 0}, DiaCaso{12, 10000, 0}, DiaCaso{6, 65535, 0},
                             DiaCaso{12, 65535, 0}, DiaCaso{12, 9999, 0},
                             // Months outside 1..12.
                             DiaCaso{0, 2013, 0}, DiaCaso{13, 2013, 0}));

// --- Arredonda -------------------------------------------------------------------------------

struct ArredondaCaso {
    double valor;
    int decimais;
    double esperado;
};

void PrintTo(const ArredondaCaso& c, std::ostream* os) {
    *os << c.valor << " to " << c.decimais;
}

// The tuple pairs a case with the decimal separator under test; Combine below runs each case with
// both '.' and ','.
class ArredondaTest : public testing::TestWithParam<std::tuple<ArredondaCaso, char>> {
protected:
    // Regional's separators are global state, so they are saved first and restored in TearDown;
    // otherwise the separator set for one case would leak into later tests.
    void SetUp() override {
        decimal_ = platform::Regional::decimalSeparator();
        milhar_ = platform::Regional::thousandSeparator();
        const char separador = std::get<1>(GetParam());
        platform::Regional::setDecimalSeparator(QLatin1Char(separador));
        // The thousand separator is set to whichever of ',' and '.' is not the decimal one, so the
        // two never coincide.
        platform::Regional::setThousandSeparator(QLatin1Char(separador == ',' ? '.' : ','));
    }
    void TearDown() override {
        platform::Regional::setDecimalSeparator(decimal_);
        platform::Regional::setThousandSeparator(milhar_);
    }

private:
    QChar decimal_;
    QChar milhar_;
};

TEST_P(ArredondaTest, rounds_half_away_from_zero_from_18_digits) {
    const auto& c = std::get<0>(GetParam());
    const double r = Arredonda(c.valor, c.decimais);
    EXPECT_EQ(r, c.esperado) << "value " << c.valor << " with " << c.decimais << " decimals";
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked separately; this catches
    // a negative zero from cases such as -0.004 to 2 decimals.
    EXPECT_EQ(std::signbit(r), std::signbit(c.esperado));
}

// Worked numbers: 2.675 is stored as 2.674999999999999822…, whose 18 significant digits
// 2.67499999999999982 stay below the half, giving 2.67. 1000.005 is stored as
// 1000.004999999999995…, which rounds at 18 digits to 1000.00500000000000, an exact half, giving
// 1000.01.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArredondaTest,
    testing::Combine(testing::Values(
                         // Exact halves go away from zero.
                         ArredondaCaso{0.125, 2, 0.13}, ArredondaCaso{-0.125, 2, -0.13},
                         ArredondaCaso{1234.5, 0, 1235.0}, ArredondaCaso{-1234.5, 0, -1235.0},
                         ArredondaCaso{0.5, 0, 1.0},
                         // Stored just below the half: the 18-digit form keeps them below.
                         ArredondaCaso{2.675, 2, 2.67}, ArredondaCaso{1.005, 2, 1.0},
                         // Zero without sign.
                         ArredondaCaso{-0.004, 2, 0.0}, ArredondaCaso{-0.0, 2, 0.0},
                         ArredondaCaso{0.0, 0, 0.0}, ArredondaCaso{-0.4, 0, 0.0},
                         ArredondaCaso{1e-300, 2, 0.0},
                         // Carry through nines into a new digit.
                         ArredondaCaso{9.999, 2, 10.0}, ArredondaCaso{9.995, 2, 9.99},
                         ArredondaCaso{999.9999, 3, 1000.0}, ArredondaCaso{0.0049, 2, 0.0},
                         ArredondaCaso{0.005, 2, 0.01}, ArredondaCaso{999.995, 2, 1000.0},
                         // Half cents stored below the half whose 18-digit form is the half.
                         ArredondaCaso{1000.005, 2, 1000.01}, ArredondaCaso{-0.005, 2, -0.01},
                         // 16 whole digits and 2 decimals: all 18 digits are kept.
                         ArredondaCaso{1e15 + 0.5, 2, 1e15 + 0.5},
                         // Usual amounts.
                         ArredondaCaso{1234567.891, 2, 1234567.89},
                         ArredondaCaso{-98765.4321, 2, -98765.43}, ArredondaCaso{0.1 + 0.2, 2, 0.3},
                         ArredondaCaso{3.14159, 4, 3.1416}, ArredondaCaso{3.0, 18, 3.0},
                         ArredondaCaso{0.3, 18, 0.3},
                         // Beyond 18 whole digits only 18 significant digits remain.
                         ArredondaCaso{1e20, 2, 1e20},
                         ArredondaCaso{123456789012345678901.0, 2, 123456789012345679000.0}),
                     testing::Values('.', ',')));

TEST(Arredonda, decimals_outside_0_to_18_are_held_to_that_range) {
    // -1 is held to 0 decimals, so 2.5 rounds half away from zero to 3.
    EXPECT_EQ(Arredonda(2.5, -1), 3.0);
    // 40 is held to 18 decimals, which leaves 0.3 unchanged.
    EXPECT_EQ(Arredonda(0.3, 40), 0.3);
}

TEST(Arredonda, non_finite_values_come_back_as_they_are) {
    // NaN never compares equal to itself, so isnan is checked instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Arredonda(std::nan(""), 2)));
    EXPECT_EQ(Arredonda(INFINITY, 2), INFINITY);
    EXPECT_EQ(Arredonda(-INFINITY, 2), -INFINITY);
}

} // namespace
