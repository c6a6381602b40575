// Packets whose names need care keep their values and their bytes through save and load (the
// faults the reader's fuzz target found).
#include "ApoioPacote.h"
#include "OraculoPacote.h"
#include "VerificaPacote.h"

#include "platform/dataset/ClientDataSet.h"

namespace {

QByteArray Pacote(const QByteArray& campo, const QByteArray& linha) {
    return "<DATAPACKET><METADATA><FIELDS>" + campo + "</FIELDS><PARAMS/></METADATA><ROWDATA>" +
           linha + "</ROWDATA></DATAPACKET>";
}

struct Caso {
    const char* nome;
    QByteArray pacote;
    const char* campo; // the field's name in the table
    const char* valor; // its value in the one row
};

class PacoteReescrito : public ::testing::TestWithParam<Caso> {};

TEST_P(PacoteReescrito, LoadsItsValueAndSavesBytesThatLoadAlike) {
    const Caso& c = GetParam();
    platform::ClientDataSet t;
    CarregaBytesPacote(t, c.pacote);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field(0).name(), QString::fromUtf8(c.campo));
    EXPECT_EQ(t.field(0).asString(), QString::fromUtf8(c.valor));
    EXPECT_EQ(VerificaPacote(c.pacote), QString());

    platform::ClientDataSet lida;
    CarregaBytesPacote(lida, BytesDaTabela(t));
    ASSERT_EQ(lida.recordCount(), 1);
    EXPECT_EQ(lida.field(0).asString(), QString::fromUtf8(c.valor));
}

const Caso Casos[] = {
    // A field named with "&" is written with a reference in its rows' attribute name too.
    {"EComercial",
     Pacote(R"(<FIELD attrname="A&amp;B" fieldtype="string" WIDTH="9"/>)", R"(<ROW A&amp;B="x"/>)"),
     "A&B", "x"},
    {"EComercialSemReferenciaNaLinha",
     Pacote(R"(<FIELD attrname="A&amp;B" fieldtype="string" WIDTH="9"/>)", R"(<ROW A&B="x"/>)"),
     "A&B", "x"},
    // An unknown attribute's name is written as it was read, never escaped.
    {"NomeDePropriedadeComBarra",
     Pacote(R"(<FIELD attrname="A" fieldtype="string" WID\TH="60"/>)", R"(<ROW A="x"/>)"), "A",
     "x"},
    // A name with a character the code page lacks is named after its "?" at once.
    {"NomeForaDoCodigo",
     "\xEF\xBB\xBF" + Pacote("<FIELD attrname=\"\xC5\xA4IPO\" fieldtype=\"string\"/>",
                             "<ROW \xC5\xA4IPO=\"x\"/>"),
     "\xC5\xA4IPO", "x"},
    // "/" and "=" would end the name in a ROW: the rows name the field "_".
    {"BarraEIgual",
     Pacote(R"(<FIELD fieldname="/&gt;A=" attrname="x" fieldtype="string"/>)", R"(<ROW x="v"/>)"),
     "/>A=", "v"},
};

INSTANTIATE_TEST_SUITE_P(Casos, PacoteReescrito, ::testing::ValuesIn(Casos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(PacoteReescrito, PropertyNameIsWrittenAsItWasRead) {
    const PacoteDadosXML p = LePacote(
        Pacote(R"(<FIELD attrname="A" fieldtype="string" WID\TH="6&amp;0"/>)", R"(<ROW A="x"/>)"));
    EXPECT_TRUE(
        EscrevePacote(p).contains(R"(<FIELD attrname="A" fieldtype="string" WID\TH="6&amp;0"/>)"))
        << EscrevePacote(p).toStdString();
}

} // namespace
