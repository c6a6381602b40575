/*
 * Tests Regional, a store of separators and date and time formats shared by the whole program,
 * loaded from a QLocale and then adjustable through setters. Each test loads a locale or sets
 * separators, then compares the formatting functions with fixed strings. Because the state
 * outlives each test, the fixture reloads the system locale after every test so that one case
 * cannot change the next.
 */
#include "platform/text/Regional.h"

#include <gtest/gtest.h>
#include <limits>

using platform::Regional;

namespace {

// Restores the program-wide formats after each test.
class RegionalTest : public ::testing::Test {
protected:
    // TearDown runs even when a check in the test body fails, so the reset always happens.
    void TearDown() override { Regional::loadFrom(QLocale::system()); }
};

TEST_F(RegionalTest, brazilian_locale) {
    Regional::loadFrom(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(Regional::decimalSeparator(), QChar(','));
    EXPECT_EQ(Regional::thousandSeparator(), QChar('.'));
    EXPECT_EQ(Regional::dateSeparator(), QChar('/'));
    // The format uses its own tokens, not QLocale's pattern letters. Here mm is the month; after
    // an hour token it means minutes, as the h:mm case below shows.
    EXPECT_EQ(Regional::shortDateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(Regional::formatShortDate(QDate(2013, 3, 7)), "07/03/2013");
    EXPECT_EQ(Regional::timeSeparator(), QChar(':'));
    EXPECT_EQ(Regional::formatLongTime(QTime(9, 5, 4)), "09:05:04");
    EXPECT_EQ(Regional::formatFloat(123456.78, 2), "123.456,78");
    EXPECT_EQ(Regional::formatFloat(0.5, 2), "0,50");
}

TEST_F(RegionalTest, english_locale) {
    Regional::loadFrom(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Regional::decimalSeparator(), QChar('.'));
    EXPECT_EQ(Regional::thousandSeparator(), QChar(','));
    EXPECT_EQ(Regional::dateSeparator(), QChar('/'));
    // Month first, as the locale writes it.
    EXPECT_EQ(Regional::formatShortDate(QDate(2013, 3, 7)),
              QLocale(QLocale::English, QLocale::UnitedStates)
                  .toString(QDate(2013, 3, 7), QLocale::ShortFormat));
    EXPECT_TRUE(Regional::shortDateFormat().startsWith('m'));
    // The locale gives a 12-hour clock with no leading zero and a PM suffix.
    EXPECT_EQ(Regional::formatLongTime(QTime(21, 5, 4)), "9:05:04 PM");
    EXPECT_EQ(Regional::formatFloat(123456.78, 2), "123,456.78");
}

TEST_F(RegionalTest, separator_taken_from_a_dotted_locale) {
    Regional::loadFrom(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Regional::dateSeparator(), QChar('.'));
    // The stored format uses / as a placeholder and a two-digit year. formatShortDate swaps each /
    // for the locale's dot, which gives 07.03.13.
    EXPECT_EQ(Regional::shortDateFormat(), "dd/mm/yy");
    EXPECT_EQ(Regional::formatShortDate(QDate(2013, 3, 7)), "07.03.13");
}

TEST_F(RegionalTest, short_date_format_set_by_the_program_uses_the_date_separator) {
    Regional::loadFrom(QLocale(QLocale::English, QLocale::UnitedStates));
    // A separator set after loading overrides the locale's, and a format set by the program
    // follows it. Each / becomes -, and years print with four digits, so year 5 gives 0005.
    Regional::setDateSeparator('-');
    Regional::setShortDateFormat("dd/mm/yyyy");
    EXPECT_EQ(Regional::formatShortDate(QDate(2025, 12, 31)), "31-12-2025");
    EXPECT_EQ(Regional::formatShortDate(QDate(5, 1, 2)), "02-01-0005");
}

struct DateCase {
    const char* format;
    const char* expected; // for 7 March 2013 14:05:09.008, separators "." and ":" in pt_BR
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.format;
}

class DateFormats : public RegionalTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateFormats, tokens) {
    Regional::loadFrom(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // With the date separator set to a dot, the output shows where each / in the format was
    // replaced. The : stays as the locale's time separator.
    Regional::setDateSeparator('.');
    EXPECT_EQ(Regional::formatDateTime(GetParam().format,
                                       QDateTime(QDate(2013, 3, 7), QTime(14, 5, 9, 8))),
              QString::fromUtf8(GetParam().expected));
}

// Upper-case tokens act like lower-case ones. mmmm and dddd give the full Portuguese month and
// weekday names, ampm switches to a 12-hour clock with PM, and zzz gives milliseconds padded to
// three digits. Text in single or double quotes is copied literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateFormats,
    ::testing::Values(DateCase{"d/m/yy", "7.3.13"}, DateCase{"dd/mm/yyyy", "07.03.2013"},
                      DateCase{"DD/MM/YYYY", "07.03.2013"}, DateCase{"yyyy-mm-dd", "2013-03-07"},
                      DateCase{"mmmm", "março"}, DateCase{"dddd", "quinta-feira"},
                      DateCase{"hh:nn:ss", "14:05:09"}, DateCase{"h:mm", "14:05"},
                      DateCase{"hh:nn ampm", "02:05 PM"}, DateCase{"ss.zzz", "09.008"},
                      DateCase{"'dd/mm' dd", "dd/mm 07"}, DateCase{"\"Dia\" d", "Dia 7"}));

struct FloatCase {
    double value;
    int decimals;
    const char* expected; // separators "," and "."
};

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.value << '/' << c.decimals;
}

class Amounts : public RegionalTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(Amounts, pattern_with_grouping) {
    // Only the two separators are set, so formatFloat uses them whatever locale was loaded before.
    Regional::setDecimalSeparator(',');
    Regional::setThousandSeparator('.');
    EXPECT_EQ(Regional::formatFloat(GetParam().value, GetParam().decimals), GetParam().expected);
}

// Halves round away from zero, so 999.995 carries to 1.000,00 and -0.125 gives -0,13. The cases
// 2.675 and 1.005 round down, as the comment among them notes. A result that rounds to zero
// carries no sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, Amounts,
    ::testing::Values(
        FloatCase{0, 2, "0,00"}, FloatCase{0.5, 2, "0,50"}, FloatCase{123456.78, 2, "123.456,78"},
        FloatCase{-123456.78, 2, "-123.456,78"}, FloatCase{999.995, 2, "1.000,00"},
        FloatCase{1234567890.125, 2, "1.234.567.890,13"}, FloatCase{-0.125, 2, "-0,13"},
        // the stored doubles lie just below these halves
        FloatCase{2.675, 2, "2,67"}, FloatCase{1.005, 2, "1,00"},
        // rounding to zero drops the sign
        FloatCase{-0.004, 2, "0,00"}, FloatCase{-0.0, 2, "0,00"}, FloatCase{0.001, 2, "0,00"},
        FloatCase{0.005, 2, "0,01"}, FloatCase{1234.5, 0, "1.235"}, FloatCase{100, 2, "100,00"},
        FloatCase{1000, 2, "1.000,00"}, FloatCase{0.0001234, 6, "0,000123"},
        FloatCase{12, 3, "12,000"}));

// formatFixed takes the decimal separator as an argument and never groups thousands. Infinities
// and NaN come out as upper-case words, with a minus sign for negative infinity.
TEST(FormatFixed, without_grouping_and_special_values) {
    EXPECT_EQ(platform::formatFixed(1234567.891, 2, '.'), "1234567.89");
    EXPECT_EQ(platform::formatFixed(1e20, 1, '.'), "100000000000000000000.0");
    EXPECT_EQ(platform::formatFixed(std::numeric_limits<double>::infinity(), 2, '.'), "INF");
    EXPECT_EQ(platform::formatFixed(-std::numeric_limits<double>::infinity(), 2, '.'), "-INF");
    EXPECT_EQ(platform::formatFixed(std::numeric_limits<double>::quiet_NaN(), 2, '.'), "NAN");
}

} // namespace
