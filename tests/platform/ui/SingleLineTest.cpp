// Single-line text: control characters out of one-line boxes, however the text arrives.
#include "platform/ui/SingleLine.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

struct CasoLinha {
    const char* nome;
    QString entrada;
    QString saida;
};

void PrintTo(const CasoLinha& c, std::ostream* os) {
    *os << c.nome;
}

class TextoUmaLinha : public ::testing::TestWithParam<CasoLinha> {};

TEST_P(TextoUmaLinha, loses_its_control_characters) {
    const CasoLinha& caso = GetParam();
    EXPECT_EQ(singleLineText(caso.entrada), caso.saida);
    EXPECT_FALSE(hasControlCharacter(singleLineText(caso.entrada)));
    EXPECT_EQ(hasControlCharacter(caso.entrada), caso.entrada != caso.saida);
}

// clang-format off
const CasoLinha kLinhas[] = {
    // nothing to take out
    {"vazio", "", ""},
    {"simples", "1234567", "1234567"},
    {"brancos_ficam", "  12 34  ", "  12 34  "},
    {"acentos_e_euro_ficam", "SÃO TOMÉ €", "SÃO TOMÉ €"},
    // a spreadsheet cell's line break at the end, in every form
    {"crlf_no_fim", "1234567\r\n", "1234567"},
    {"lf_no_fim", "1234567\n", "1234567"},
    {"cr_no_fim", "1234567\r", "1234567"},
    {"quebra_no_inicio", "\r\n1234567", "1234567"},
    {"so_quebras", "\r\n\r\n", ""},
    // between words a run of separators is one blank
    {"crlf_no_meio", "ACME\r\nLTDA", "ACME LTDA"},
    {"varias_quebras_no_meio", "ACME\r\n\r\n\tLTDA", "ACME LTDA"},
    {"tab_no_meio", "12\t34", "12 34"},
    {"separadores_unicode", QString("A") + QChar(0x2028) + "B" + QChar(0x2029) + "C" + QChar(0x85) + "D",
     "A B C D"},
    {"vt_ff", "A\vB\fC", "A B C"},
    // a section injected through a value stays on one line
    {"secao_injetada", "1\r\n[KLEV]\r\nano=1999", "1 [KLEV] ano=1999"},
    // other controls are dropped
    {"nulo_e_bell", QString("12") + QChar(0) + "3\a4", "1234"},
    {"del_e_c1", QString("A") + QChar(0x7F) + "B" + QChar(0x9B) + "C", "ABC"},
    {"escape", "\x1b[1mX", "[1mX"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casos, TextoUmaLinha, ::testing::ValuesIn(kLinhas),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(CaixaUmaLinha, set_text_insert_and_paste_are_cleaned) {
    QLineEdit caixa;
    makeSingleLine(caixa);

    caixa.setText("1234567\r\n");
    EXPECT_EQ(caixa.text(), "1234567");

    caixa.setText("12");
    caixa.setCursorPosition(1);
    caixa.insert("a\r\nb");
    EXPECT_EQ(caixa.text(), "1a b2");
    EXPECT_EQ(caixa.cursorPosition(), 4); // after the inserted text

    QClipboard* area = QApplication::clipboard();
    const QString antes = area->text();
    area->setText("7654321\r\n");
    caixa.clear();
    caixa.paste();
    EXPECT_EQ(caixa.text(), "7654321");
    area->setText(antes);

    // Ordinary typing is untouched.
    caixa.setText("ab");
    caixa.end(false);
    caixa.insert("c");
    EXPECT_EQ(caixa.text(), "abc");
}

TEST(CaixaUmaLinha, text_already_in_the_box_is_cleaned_when_made_single_line) {
    QLineEdit caixa;
    caixa.setText("A\nB");
    makeSingleLine(caixa);
    EXPECT_EQ(caixa.text(), "A B");
}

} // namespace
