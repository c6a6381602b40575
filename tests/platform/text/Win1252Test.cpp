/*
 * Tests the Windows-1252 conversion both ways. Every byte value decodes to one character and
 * encodes back to the same byte. Bytes Qt's own converter maps decode the way it decodes them.
 * Characters outside the code page encode as '?'.
 */
#include "platform/text/Win1252.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace platform;

TEST(Win1252, all_256_bytes_round_trip) {
    // The buffer is left unfilled because the loop below writes each of its 256 positions.
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = fromWin1252(all);
    // One character per byte means no byte was dropped or merged, so the round trip below checks
    // every byte on its own.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toWin1252(text), all);
}

TEST(Win1252, bytes_decode_to_their_characters) {
    EXPECT_EQ(fromWin1252("A\xE7\xE3o \x80 \x93x\x94 \xBA"), QString::fromUtf8("Ação € “x” º"));
    // Unassigned bytes keep their own code points, so they survive a round trip.
    EXPECT_EQ(fromWin1252("\x81\x8D\x8F\x90\x9D"),
              QString::fromUtf8("\u0081\u008D\u008F\u0090\u009D"));
}

// Every assigned byte decodes as Qt's own converter decodes it.
TEST(Win1252, bytes_decode_as_the_system_converter_does) {
    for (int b = 0; b < 256; ++b) {
        // A new stateless decoder for each byte keeps one byte's decoding from carrying over into
        // the next.
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        ASSERT_TRUE(decoder.isValid());
        const QString esperado = decoder.decode(QByteArray(1, char(b)));
        // Bytes Qt does not map, giving the replacement character or not exactly one character,
        // are skipped here; the unassigned-byte check above covers them.
        if (esperado.size() == 1 && esperado.at(0) != QChar::ReplacementCharacter) {
            EXPECT_EQ(fromWin1252(QByteArray(1, char(b))), esperado) << "byte " << b;
        }
    }
}

// `name` becomes the test's name and its printed form; `utf8` is the input text and `expected` the
// bytes it must encode to.
struct EncodeCase {
    const char* name;
    const char* utf8;
    QByteArray expected;
};

// Makes gtest print only the case name instead of dumping the struct's raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Encoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encoding, characters_outside_the_code_page_become_question_marks) {
    EXPECT_EQ(toWin1252(QString::fromUtf8(GetParam().utf8)), GetParam().expected);
}

// The euro case splits its literal so that 'a' is not read as part of the preceding hex escape. A
// character outside the BMP, stored as a surrogate pair, must give a single '?'.
INSTANTIATE_TEST_SUITE_P(Cases, Encoding,
                         ::testing::Values(EncodeCase{"accents", "São João", "S\xE3o Jo\xE3o"},
                                           EncodeCase{"euro_and_quotes", "€ ‘a’",
                                                      "\x80 \x91"
                                                      "a\x92"},
                                           EncodeCase{"greek", "aΩb", "a?b"},
                                           EncodeCase{"cjk", "中", "?"},
                                           EncodeCase{"outside_bmp_is_one_mark", "a😀b", "a?b"},
                                           EncodeCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });
