// The writer: exact bytes of the packet model.
#include "ApoioPacote.h"
#include "OraculoPacote.h"

namespace {

using Linha = PacoteDadosXML::Linha;

// Builds the packet that every fixture comparison in this file starts from: the recipe fields from
// CamposReceita, with no rows, no change log, no attributes and no parameters.
PacoteDadosXML PacoteReceita() {
    PacoteDadosXML p;
    p.campos = CamposReceita();
    return p;
}

// Pairs a row state with its values in field order; a std::nullopt value means the row has no
// attribute for that field.
Linha LinhaReceita(int estado, QList<std::optional<QString>> valores) {
    return Linha{estado, std::move(valores)};
}

// Short name for a null value, so that the row lists below stay as wide as the field list.
const std::nullopt_t N = std::nullopt;

TEST(PacoteEscrita, EmptyWorkTableIsExactlyTheHeaderFieldsAndEmptyRowData) {
    EXPECT_EQ(EscrevePacote(PacoteReceita()), LeFixturePacote("receita_vazia.xml"));
}

TEST(PacoteEscrita, TwoAppendedRowsCarryRowStateFourAndTwoInsertEntries) {
    PacoteDadosXML p = PacoteReceita();
    // Each log entry is a triple of row number (counting from 1), replaced record (0 here) and
    // kind; by the test's name, kind 4 with row state 4 marks an appended, inserted row.
    p.log = {{1, 0, 4}, {2, 0, 4}};
    p.linhas = {LinhaReceita(4, {"R", "1.1.1", "1234.5", "0", "-2500.75", "#1", ""}),
                LinhaReceita(4, {"R", "1.2", "100", N, N, "#2", N})};
    EXPECT_EQ(EscrevePacote(p), LeFixturePacote("receita_duas_linhas.xml"));
}

TEST(PacoteEscrita, ModifiedRowsAreWrittenInEveryVersion) {
    PacoteDadosXML p = PacoteReceita();
    // Entries 3 and 4 replace records 1 and 2 with kind 8. All four rows must be written: the two
    // first versions with state 5 and the two new versions with state 12.
    p.log = {{1, 0, 4}, {2, 0, 4}, {3, 1, 8}, {4, 2, 8}};
    p.linhas = {LinhaReceita(5, {"R", "1.1.1", "1234.5", N, N, "#1", "T"}),
                LinhaReceita(5, {"R", "1.2", "100", N, N, "#2", "T"}),
                LinhaReceita(12, {"R", "1.1.1", "1234.5", "0.3", N, "#1", "T"}),
                LinhaReceita(12, {"R", "1.2", "100", "1e-05", N, "#2", "T"})};
    EXPECT_EQ(EscrevePacote(p), LeFixturePacote("receita_anual_modificada.xml"));
}

// Rows of a one-field packet, to look at single values.
QByteArray LinhasDeUmCampo(QList<std::optional<QString>> valores) {
    // Writes one row of state 0 per value, then cuts out what lies between the tags; 9 is the
    // length of "<ROWDATA>", so if that tag starts at index 100 the slice starts at 109.
    PacoteDadosXML p;
    p.campos = {CampoTexto("TAG")};
    for (auto& v : valores)
        p.linhas.append(Linha{0, {v}});
    const QByteArray b = EscrevePacote(p);
    const qsizetype i = b.indexOf("<ROWDATA>") + 9;
    return b.mid(i, b.indexOf("</ROWDATA>") - i);
}

TEST(PacoteEscrita, NullValueHasNoAttributeEmptyValueHasAnEmptyOne) {
    // Only std::nullopt drops the attribute; an empty QString and a null QString both write
    // TAG="".
    EXPECT_EQ(LinhasDeUmCampo({N, QString(""), QString()}), "<ROW/><ROW TAG=\"\"/><ROW TAG=\"\"/>");
}

// The text is given in UTF-16 and the expected output as raw bytes, because the writer emits
// single-byte code page bytes.
struct CasoEscape {
    const char16_t* texto;
    const char* bytes;
};

class PacoteEscape : public ::testing::TestWithParam<CasoEscape> {};

TEST_P(PacoteEscape, ValueIsEscapedAndInTheCodePage) {
    const auto& c = GetParam();
    EXPECT_EQ(LinhasDeUmCampo({QString::fromUtf16(c.texto)}),
              QByteArray("<ROW TAG=\"") + c.bytes + "\"/>");
}

// The non-ASCII cases expect one byte per character (ç as 0xE7, € as 0x80). A character outside
// the code page, Δ here, becomes "?", so such text cannot be read back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos, PacoteEscape,
    ::testing::Values(
        // the nine replacements
        CasoEscape{u"A&B \"C\" <D> \\E", "A&amp;B &quot;C&quot; &lt;D&gt; &#092;E"},
        CasoEscape{u"it's", "it&apos;s"}, CasoEscape{u"a\r\nb\tc", "a&#013;&#010;b&#009;c"},
        // no others: other control bytes, "/", "=", "?" stay as they are
        CasoEscape{u"x\x01y/=?", "x\x01y/=?"},
        // code page: one byte each, as they are
        CasoEscape{u"ç", "\xE7"}, CasoEscape{u"AÇÃO é €", "A\xC7\xC3O \xE9 \x80"},
        // a character the code page lacks
        CasoEscape{u"a\u0394b", "a?b"}));

TEST(PacoteEscrita, FlagsAndPropertiesComeInTheirFixedOrder) {
    PacoteDadosXML::Campo c;
    c.nome = "CODIGO";
    c.tipo = "string";
    // All four flags are set so that their order in the output is checked as a whole.
    c.somenteLeitura = c.obrigatorio = c.oculto = c.ligacao = true;
    // The properties are listed out of order on purpose. The expected output puts SUBTYPE,
    // DECIMALS, WIDTH and CALCULATED first, then ORIGEM, whose "<" must be escaped like any value.
    c.propriedades = {{"WIDTH", "30"},
                      {"ORIGEM", "x<y"},
                      {"CALCULATED", "true"},
                      {"SUBTYPE", "FixedChar"},
                      {"DECIMALS", "2"}};
    PacoteDadosXML p;
    p.campos = {c};
    const QByteArray b = EscrevePacote(p);
    EXPECT_TRUE(b.contains("<FIELD attrname=\"CODIGO\" fieldtype=\"string\" readonly=\"true\" "
                           "required=\"true\" hidden=\"true\" linkfield=\"true\" "
                           "SUBTYPE=\"FixedChar\" DECIMALS=\"2\" WIDTH=\"30\" CALCULATED=\"true\" "
                           "ORIGEM=\"x&lt;y\"/></FIELDS>"))
        << b.toStdString();
}

TEST(PacoteEscrita, FieldNameWithSpecialCharactersGoesIntoFieldnameAndRowsUseTheAttrname) {
    PacoteDadosXML p;
    // The original name goes into fieldname. attrname swaps the space and each of !#$%()*? for
    // "_", and rows are keyed by that attrname.
    p.campos = {CampoTexto("A B!#$%()*?", 5)};
    p.linhas = {Linha{0, {QString("x")}}};
    const QByteArray b = EscrevePacote(p);
    EXPECT_TRUE(b.contains("<FIELD fieldname=\"A B!#$%()*?\" attrname=\"A_B________\" "
                           "fieldtype=\"string\" WIDTH=\"5\"/>"))
        << b.toStdString();
    EXPECT_TRUE(b.contains("<ROW A_B________=\"x\"/>")) << b.toStdString();
    // Reading the bytes back must restore the original name, so the model compares equal even
    // though the rows use the altered attrname.
    EXPECT_EQ(LePacote(b), p);
}

TEST(PacoteEscrita, DatasetAttributesAndFreeParametersAreNotWritten) {
    PacoteDadosXML p = PacoteReceita();
    // Both are set only to show that they leave no trace: the output must match the empty fixture
    // byte for byte.
    p.atributos = {{"LCID", "1046"}};
    p.parametros = {{"X", "1", "string", ""}};
    EXPECT_EQ(EscrevePacote(p), LeFixturePacote("receita_vazia.xml"));
}

TEST(PacoteEscrita, WrittenPacketReadsBackIntoTheSameModel) {
    PacoteDadosXML p = PacoteReceita();
    p.log = {{1, 0, 4}, {2, 0, 4}, {3, 1, 8}};
    // Mixes escaped characters, null and empty values and all three row states. It then checks
    // that reading the output back gives the same model, and that writing that model again gives
    // the same bytes.
    p.linhas = {LinhaReceita(5, {"R", "A&B \"C\" <D> \\E", "1", N, N, "#", ""}),
                LinhaReceita(4, {"ç\r\n\t'", "", N, N, N, N, N}),
                LinhaReceita(12, {"R", "x", "2", "3", "4", "#", "T"})};
    const QByteArray b = EscrevePacote(p);
    const PacoteDadosXML lido = LePacote(b);
    EXPECT_EQ(lido, p);
    EXPECT_EQ(EscrevePacote(lido), b);
}

} // namespace
