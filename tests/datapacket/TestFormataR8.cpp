// r8 values as a packet writes them, whatever the regional settings.
#include "ApoioPacote.h"

#include "platform/text/Regional.h"

#include <QLocale>

#include <cmath>

namespace {

struct CasoR8 {
    double valor;
    const char* texto;
};

class FormataR8Caso : public ::testing::TestWithParam<CasoR8> {
protected:
    // A machine whose decimal separator is the comma.
    void SetUp() override {
        separador_ = platform::Regional::decimalSeparator();
        milhar_ = platform::Regional::thousandSeparator();
        padrao_ = QLocale();
        platform::Regional::setDecimalSeparator(QLatin1Char(','));
        platform::Regional::setThousandSeparator(QLatin1Char('.'));
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override {
        platform::Regional::setDecimalSeparator(separador_);
        platform::Regional::setThousandSeparator(milhar_);
        QLocale::setDefault(padrao_);
    }
    QChar separador_, milhar_;
    QLocale padrao_;
};

TEST_P(FormataR8Caso, WritesSixteenSignificantDigitsWithAPoint) {
    EXPECT_EQ(FormataR8(GetParam().valor), QString::fromLatin1(GetParam().texto));
}

INSTANTIATE_TEST_SUITE_P(Casos, FormataR8Caso,
                         ::testing::Values(
                             // plain values
                             CasoR8{0, "0"}, CasoR8{-0.0, "0"}, CasoR8{100, "100"},
                             CasoR8{1234.5, "1234.5"}, CasoR8{-2500.75, "-2500.75"},
                             CasoR8{0.1 + 0.2, "0.3"}, CasoR8{1.0 / 3, "0.3333333333333333"},
                             // exponent form below 1e-4 and from 1e16 on
                             CasoR8{0.0001, "0.0001"}, CasoR8{0.00001, "1e-05"},
                             CasoR8{-0.000012345, "-1.2345e-05"},
                             CasoR8{9999999999999998, "9999999999999998"}, CasoR8{1e16, "1e+16"},
                             CasoR8{12345678901234567.0, "1.234567890123457e+16"},
                             CasoR8{1e100, "1e+100"}, CasoR8{1.5e-300, "1.5e-300"},
                             // rounding to nearest at the sixteenth digit
                             CasoR8{0.12345678901234567, "0.1234567890123457"},
                             CasoR8{99999999999999999.0, "1e+17"},
                             // where the shortest digits that read back are not the rounding
                             CasoR8{8531764.808367, "8531764.808367001"},
                             CasoR8{0.075523290149528, "0.07552329014952799"},
                             CasoR8{-72135963876759.1, "-72135963876759.09"},
                             CasoR8{71609.2929304105, "71609.29293041051"},
                             CasoR8{1234567.89, "1234567.89"},
                             // the double nearest 1e23 lies just below it; the ends of the range
                             CasoR8{1e23, "9.999999999999999e+22"}, CasoR8{1e22, "1e+22"},
                             CasoR8{5e-324, "4.940656458412465e-324"},
                             CasoR8{2.2250738585072014e-308, "2.225073858507201e-308"},
                             CasoR8{1.7976931348623157e308, "1.797693134862316e+308"}));

} // namespace
