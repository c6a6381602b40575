// The reader: what it accepts and how, and every way it refuses a file.
#include "ApoioPacote.h"
#include "OraculoPacote.h"

namespace {

using Linha = PacoteDadosXML::Linha;
// Null value shorthand, as in the writer tests.
const std::nullopt_t N = std::nullopt;

// A packet on one line around the given FIELD elements and rows.
QByteArray Pacote(const QByteArray& campos, const QByteArray& linhas,
                  const QByteArray& params = "<PARAMS/>") {
    // The two blanks after the declaration check that blanks between top-level items are skipped.
    // PARAMS defaults to an empty element so that most tests do not have to pass one.
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
           "<FIELDS>" +
           campos + "</FIELDS>" + params + "</METADATA><ROWDATA>" + linhas +
           "</ROWDATA></DATAPACKET>";
}

// With these two fields, each row read yields a two-entry list in the order CODIGO, TAG.
const QByteArray DoisCampos = "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                              "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"30\"/>";

// Values of the rows of a packet, row by row.
QList<QList<std::optional<QString>>> Valores(const PacoteDadosXML& p) {
    // Keeps only the values of each row and drops the row state, so the tests below compare values
    // alone.
    QList<QList<std::optional<QString>>> r;
    for (const auto& l : p.linhas)
        r.append(l.valores);
    return r;
}

QList<QList<std::optional<QString>>> ValoresDe(const QByteArray& linhas,
                                               const QByteArray& campos = DoisCampos) {
    return Valores(LePacote(Pacote(campos, linhas)));
}

TEST(PacoteLeitura, ReadsTheSystemsOwnAnnualWorkFile) {
    // Reads the fixture that the writer test for modified rows must produce, so reader and writer
    // are checked against the same bytes.
    const PacoteDadosXML p = LePacote(LeFixturePacote("receita_anual_modificada.xml"));
    ASSERT_EQ(p.campos.size(), 7);
    EXPECT_EQ(p.campos[0].nome, "TIPO");
    EXPECT_EQ(p.campos[0].tipo, "string");
    EXPECT_EQ(p.campos[0].propriedade(u"WIDTH"), "30");
    EXPECT_EQ(p.campos[2].tipo, "r8");
    // An r8 field with no extra attributes must yield an empty property list, not an empty WIDTH.
    EXPECT_TRUE(p.campos[2].propriedades.isEmpty());
    EXPECT_EQ(p.log,
              (QList<PacoteDadosXML::EntradaLog>{{1, 0, 4}, {2, 0, 4}, {3, 1, 8}, {4, 2, 8}}));
    ASSERT_EQ(p.linhas.size(), 4);
    EXPECT_EQ(p.linhas[0].estado, 5);
    EXPECT_EQ(p.linhas[3].estado, 12);
    EXPECT_EQ(p.linhas[3].valores,
              (QList<std::optional<QString>>{"R", "1.2", "100", "1e-05", N, "#2", "T"}));
}

TEST(PacoteLeitura, SignatureLineBreaksIndentationCommentsLoadLikeTheOneLineFile) {
    const QByteArray umaLinha = LeFixturePacote("parametro_uma_linha.xml");
    const QByteArray indentado = LeFixturePacote("parametro_utf8_indentado.xml");
    // These two asserts check the fixture itself, so the test cannot pass merely because the file
    // lost its signature or its indentation.
    ASSERT_TRUE(indentado.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(indentado.contains("\n  "));
    const PacoteDadosXML a = LePacote(umaLinha);
    EXPECT_EQ(LePacote(indentado), a);
    ASSERT_EQ(a.linhas.size(), 3);
    // The indented file is UTF-8; the non-ASCII text must match the one-line file's code page
    // bytes once decoded.
    EXPECT_EQ(a.linhas[1].valores[2], "Receitas de Impostos e Transferências");
}

TEST(PacoteLeitura, RootElementAndDeclarationAreOptional) {
    const QByteArray semRaiz =
        "<METADATA><FIELDS>" + DoisCampos +
        "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW CODIGO=\"1\"/></ROWDATA>";
    // A file made only of METADATA and ROWDATA must give the same rows as the same content wrapped
    // in a declaration and a DATAPACKET root.
    EXPECT_EQ(Valores(LePacote(semRaiz)), ValoresDe("<ROW CODIGO=\"1\"/>"));
    // Attributes of DATAPACKET are ignored; PARAMS and ROWDATA may be missing.
    const PacoteDadosXML p = LePacote("<DATAPACKET Version=\"9\" x=\"y\"><METADATA><FIELDS>" +
                                      DoisCampos + "</FIELDS></METADATA></DATAPACKET>");
    EXPECT_EQ(p.campos.size(), 2);
    EXPECT_TRUE(p.linhas.isEmpty());
    EXPECT_TRUE(LePacote("<METADATA><FIELDS>" + DoisCampos +
                         "</FIELDS></METADATA>"
                         "<ROWDATA/>")
                    .linhas.isEmpty());
}

struct CasoLinha {
    const char* descricao;
    const char* linhas;
    QList<QList<std::optional<QString>>> valores;
};

class PacoteLinhas : public ::testing::TestWithParam<CasoLinha> {};

TEST_P(PacoteLinhas, RowValuesAreRead) {
    EXPECT_EQ(ValoresDe(GetParam().linhas), GetParam().valores) << GetParam().descricao;
}

// In the unquoted-value case, the first row keeps CODIGO and loses TAG='t'; CODIGO=x stops the
// second row before TAG; "junk" stops the third row before CODIGO. References are decoded once, so
// &amp;amp; gives &amp;. &#128; names byte 0x80 and so reads through the code page, while &#8364;
// names the character directly; both give €. A reference with no semicolon, to an unknown entity,
// to 0, to a surrogate, above 0x10FFFF, or too long to parse is kept as literal text.
INSTANTIATE_TEST_SUITE_P(
    Casos, PacoteLinhas,
    ::testing::Values(
        CasoLinha{"attributes in any order", "<ROW TAG=\"t\" CODIGO=\"c\"/>", {{"c", "t"}}},
        CasoLinha{"missing attribute is null, empty one is empty",
                  "<ROW CODIGO=\"\"/><ROW TAG=\"x\"/>",
                  {{"", N}, {N, "x"}}},
        CasoLinha{
            "unknown attributes are ignored", "<ROW X=\"1\" CODIGO=\"c\" Y=\"2\"/>", {{"c", N}}},
        CasoLinha{
            "blanks around the equals sign", "<ROW CODIGO =\t\"c\"  TAG= \"t\" />", {{"c", "t"}}},
        CasoLinha{
            "a value not in double quotes ends the attribute list",
            "<ROW CODIGO=\"c\" TAG='t'/><ROW CODIGO=x TAG=\"t\"/><ROW TAG=\"t\" junk CODIGO=\"c\">"
            "</ROW>",
            {{"c", N}, {N, N}, {N, "t"}}},
        CasoLinha{"the ignored rest may hold a quoted \">\"",
                  "<ROW TAG=\"t\" A=b \">\" CODIGO=\"c\"/>",
                  {{N, "t"}}},
        CasoLinha{
            "the first of two equal attributes counts", "<ROW TAG=\"1\" TAG=\"2\"/>", {{N, "1"}}},
        CasoLinha{"entity references",
                  "<ROW CODIGO=\"&lt;&gt;&amp;&apos;&quot;\" TAG=\"A&amp;amp;B\"/>",
                  {{"<>&'\"", "A&amp;B"}}},
        CasoLinha{
            "character references, decimal and hexadecimal",
            "<ROW CODIGO=\"&#65;&#013;&#010;&#009;&#092;&#x41;&#X42;\" TAG=\"&#231;&#xE7;\"/>",
            {{"A\r\n\t\\AB", u"çç"_qs}}},
        CasoLinha{"a reference in a single-byte file names a byte up to 255",
                  "<ROW CODIGO=\"&#128;&#x80;\" TAG=\"&#8364;\"/>",
                  {{u"€€"_qs, u"€"_qs}}},
        CasoLinha{"a character the code page lacks becomes ? in a single-byte field",
                  "<ROW CODIGO=\"&#x394;\"/>",
                  {{"?", N}}},
        CasoLinha{"malformed, unknown and out-of-range references stay as they stand",
                  "<ROW CODIGO=\"&nbsp; &#; &#0; &#xD800; &#1114112; &#99999999999999999999; &lt\" "
                  "TAG=\"a & b &\"/>",
                  {{"&nbsp; &#; &#0; &#xD800; &#1114112; &#99999999999999999999; &lt", "a & b &"}}},
        CasoLinha{"code page bytes",
                  "<ROW CODIGO=\"A\xC7\xC3O\" TAG=\"\x80\x81\"/>",
                  {{u"AÇÃO"_qs, u"€\u0081"_qs}}},
        CasoLinha{"without a UTF-8 declaration, UTF-8 bytes are code page bytes",
                  "<ROW CODIGO=\"\xC3\xA7\"/>",
                  {{u"Ã§"_qs, N}}},
        CasoLinha{"elements and text inside a ROW are skipped",
                  "<ROW CODIGO=\"c\"><X a=\"1\"><Y/>text</X><!-- c --></ROW><ROW/>",
                  {{"c", N}, {N, N}}},
        CasoLinha{"comments and processing instructions between rows",
                  " <!-- a <ROW> --> <ROW CODIGO=\"1\"/>\r\n<?pi x?>\t<ROW CODIGO=\"2\"/>",
                  {{"1", N}, {"2", N}}}));

TEST(PacoteLeitura, RowStateIsReadAndDefaultsToZero) {
    const PacoteDadosXML p =
        LePacote(Pacote(DoisCampos, "<ROW RowState=\"4\"/><ROW/><ROW CODIGO=\"\" RowState=\"12\"/>",
                        "<PARAMS CHANGE_LOG=\" 1  0 4\t2 0 4\"/>"));
    ASSERT_EQ(p.linhas.size(), 3);
    EXPECT_EQ(p.linhas[0].estado, 4);
    EXPECT_EQ(p.linhas[1].estado, 0);
    EXPECT_EQ(p.linhas[2].estado, 12);
    EXPECT_EQ(p.log, (QList<PacoteDadosXML::EntradaLog>{{1, 0, 4}, {2, 0, 4}}));
}

TEST(PacoteLeitura, UtfEightFileIsDecodedAndSingleByteFieldsKeepOnlyTheCodePage) {
    // CODIGO is a single-byte string field, while TAG is string.uni and can hold any character.
    const QByteArray campos = "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                              "<FIELD attrname=\"TAG\" fieldtype=\"string.uni\" WIDTH=\"60\"/>";
    const QByteArray linhas =
        "<ROW CODIGO=\"\xC3\xA7\xCE\x94&#x394;\" TAG=\"\xC3\xA7\xCE\x94&#231;\"/>";
    // In the single-byte field, ç survives but both the raw Δ and the referenced Δ become "?"; TAG
    // keeps Δ, and &#231; gives ç.
    const QString esperado = u"ç??"_qs;
    // by its signature
    QList<QList<std::optional<QString>>> v =
        Valores(LePacote("\xEF\xBB\xBF" + Pacote(campos, linhas)));
    EXPECT_EQ(v, (QList<QList<std::optional<QString>>>{{esperado, u"çΔç"_qs}}));
    // by its declaration, names and value in any letter case
    QByteArray declarado = Pacote(campos, linhas);
    // The encoding name is matched whatever its letter case, with blanks around "=" and a
    // single-quoted value.
    declarado.replace("standalone=\"yes\"", "Encoding = 'utf-8'  standalone=\"yes\"");
    v = Valores(LePacote(declarado));
    EXPECT_EQ(v, (QList<QList<std::optional<QString>>>{{esperado, u"çΔç"_qs}}));
    // declared, but not valid UTF-8 as a whole: code page
    declarado.replace("</ROWDATA>", "<ROW CODIGO=\"\xE7\"/></ROWDATA>");
    v = Valores(LePacote(declarado));
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0][0], u"Ã§Î”?"_qs);
    EXPECT_EQ(v[1][0], u"ç"_qs);
}

TEST(PacoteLeitura, FieldAttributesGiveNameTypeFlagsAndProperties) {
    // The type is matched in any letter case and stored in its usual spelling ("STRING" gives
    // "string", "Int" gives "int"). Only a value of "true" in some letter case sets a flag, so
    // "yes" leaves hidden false. fieldname wins over attrname for the name. Unknown attributes
    // stay properties, in file order and with entities decoded. The nested field is named by
    // tagname, and the content of its element in the row is skipped, so its value is null.
    const PacoteDadosXML p = LePacote(Pacote(
        "<FIELD fieldname=\"A B\" attrname=\"A_B\" fieldtype=\"STRING\" readonly=\"TRUE\" "
        "required=\"True\" hidden=\"yes\" linkfield=\"false\" SUBTYPE=\"FixedChar\" WIDTH=\"10\" "
        "ORIGIN=\"T.&quot;X&quot;\"/>"
        "<FIELD tagname=\"N\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" "
        "fieldtype=\"i4\"/></FIELDS><PARAMS/></FIELD>"
        "<FIELD attrname=\"I\" fieldtype=\"Int\" linkfield=\"true\"/>",
        "<ROW A_B=\"x\" I=\"5\"><N><ROW Q=\"1\"/></N></ROW>"));
    ASSERT_EQ(p.campos.size(), 3);
    const auto& a = p.campos[0];
    EXPECT_EQ(a.nome, "A B");
    EXPECT_EQ(a.tipo, "string");
    EXPECT_TRUE(a.somenteLeitura);
    EXPECT_TRUE(a.obrigatorio);
    EXPECT_FALSE(a.oculto);
    EXPECT_FALSE(a.ligacao);
    EXPECT_EQ(a.propriedades,
              (QList<PacoteDadosXML::Propriedade>{
                  {"SUBTYPE", "FixedChar"}, {"WIDTH", "10"}, {"ORIGIN", "T.\"X\""}}));
    EXPECT_EQ(p.campos[1].nome, "N");
    EXPECT_EQ(p.campos[1].tipo, "nested");
    EXPECT_EQ(p.campos[2].tipo, "int");
    EXPECT_TRUE(p.campos[2].ligacao);
    EXPECT_EQ(Valores(p), (QList<QList<std::optional<QString>>>{{"x", N, "5"}}));
}

// A name is taken as it stands, even one that begins with the bytes of a UTF-8 signature: it
// must not turn into another attribute's name when the packet is written back.
TEST(PacoteLeitura, AttributeNameBeginningWithAUtfEightSignatureKeepsIt) {
    const PacoteDadosXML p = LePacote(
        "\xEF\xBB\xBF" + Pacote("<FIELD attrname=\"A\" fieldtype=\"string\" "
                                 "\xEF\xBB\xBF" "attrname=\"B\"/>",
                                 "", "<PARAMS \xEF\xBB\xBFX=\"1\"/>"));
    ASSERT_EQ(p.campos.size(), 1);
    EXPECT_EQ(p.campos[0].nome, "A");
    EXPECT_EQ(p.campos[0].propriedades,
              (QList<PacoteDadosXML::Propriedade>{{u"\uFEFFattrname"_qs, "B"}}));
    EXPECT_EQ(p.atributos, (QList<PacoteDadosXML::Propriedade>{{u"\uFEFFX"_qs, "1"}}));
    // Writing, reading and writing again must give the same bytes as the first write.
    EXPECT_EQ(EscrevePacote(LePacote(EscrevePacote(p))), EscrevePacote(p));
}

TEST(PacoteLeitura, EveryTypeNameOfTheFormatIsKnownInAnyLetterCase) {
    for (const char* tipo :
         {"string",   "string.uni", "r8",       "r4",          "i1",
          "i2",       "i4",         "i8",       "ui1",         "ui2",
          "ui4",      "ui8",        "int",      "uint",        "boolean",
          "date",     "time",       "dateTime", "SQLdateTime", "SQLdateTimeOffset",
          "fixed",    "fixedFMT",   "bin.hex",  "nested",      "IntArray",
          "UIntArray"}) {
        // Each name, given as it is or in upper case, must map back to the spelling in this list.
        EXPECT_EQ(TipoCampoPacote(QString::fromLatin1(tipo)), QString::fromLatin1(tipo));
        EXPECT_EQ(TipoCampoPacote(QString::fromLatin1(tipo).toUpper()), QString::fromLatin1(tipo));
    }
    // An unknown or empty name gives a null QString, which the reader reports as an invalid field
    // type.
    EXPECT_EQ(TipoCampoPacote(u"str"), QString());
    EXPECT_EQ(TipoCampoPacote(u""), QString());
}

TEST(PacoteLeitura, ParamsGiveChangeLogAttributesAndFreeParameters) {
    const PacoteDadosXML p = LePacote(
        Pacote(DoisCampos, "<ROW/>",
               "<PARAMS LCID=\"1046\" CHANGE_LOG=\"1 0 4\"><PARAM Name=\"P\" Value=\"&lt;v\"/>"
               "<PARAM Name=\"Q\" Value=\"2\" Type=\"i4\" Roundtrip=\"True\"/><OTHER/></PARAMS>"));
    EXPECT_EQ(p.log, (QList<PacoteDadosXML::EntradaLog>{{1, 0, 4}}));
    EXPECT_EQ(p.atributos, (QList<PacoteDadosXML::Propriedade>{{"LCID", "1046"}}));
    EXPECT_EQ(p.parametros, (QList<PacoteDadosXML::Parametro>{{"P", "<v", "string", ""},
                                                              {"Q", "2", "i4", "True"}}));
}

struct CasoFalha {
    const char* descricao;
    // The input is a QByteArray rather than a C string because some cases hold a NUL or binary
    // bytes and pass their length.
    QByteArray bytes;
    const char* mensagem;
};

// The tests compare these exact texts, so changing a message in the reader breaks these cases.
const char* const Mismatch = "Mismatch in datapacket.";
const char* const TipoInvalido = "Invalid field type.";
const char* const SemMetadados = "Datapacket contains no meta data.";

class PacoteFalhas : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(PacoteFalhas, ReadingFailsWithTheMessage) {
    const auto& c = GetParam();
    // The case passes only if reading throws and the message that MensagemDeErro reports for the
    // call is exactly the expected text.
    EXPECT_EQ(MensagemDeErro([&] { LePacote(c.bytes); }), c.mensagem) << c.descricao;
}

// A single field named A, small enough to leave room around it for each broken structure.
const QByteArray UmCampo = "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"5\"/>";

// An empty FIELDS or a ROWDATA with no field list before it is refused for lack of meta data, not
// as a mismatch. Field names clash whatever their letter case ("A" and "a"). chopped(13) cuts
// exactly "</DATAPACKET>". An end tag must match its name exactly, so "</FIELDSX>" does not close
// FIELDS. RowState 256 is refused. Change log entries must come in threes of numbers that fit,
// must name existing rows and must use a known kind, so 3 is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, PacoteFalhas,
    ::testing::Values(
        // not a packet at all
        CasoFalha{"empty file", "", Mismatch}, CasoFalha{"only blanks", " \r\n\t", Mismatch},
        CasoFalha{"first byte is not <", "x<DATAPACKET/>", Mismatch},
        CasoFalha{"a NUL is not a blank", QByteArray("\0<METADATA>", 11), Mismatch},
        CasoFalha{"binary form", QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8), Mismatch},
        CasoFalha{"another root", "<?xml version=\"1.0\"?><FOO/>", Mismatch},
        CasoFalha{"empty root", "<DATAPACKET/>", Mismatch},
        CasoFalha{"root without content", "<DATAPACKET></DATAPACKET>", Mismatch},
        // element order
        CasoFalha{"PARAMS before FIELDS",
                  "<METADATA><PARAMS/><FIELDS>" + UmCampo + "</FIELDS></METADATA>", Mismatch},
        CasoFalha{"something else in FIELDS", Pacote(UmCampo + "<X/>", ""), Mismatch},
        CasoFalha{"something else after FIELDS",
                  "<METADATA><FIELDS>" + UmCampo + "</FIELDS><X/></METADATA>", Mismatch},
        CasoFalha{"something else in ROWDATA", Pacote(UmCampo, "<ROW/><RECORD/>"), Mismatch},
        CasoFalha{"something else after METADATA",
                  "<DATAPACKET><METADATA><FIELDS>" + UmCampo +
                      "</FIELDS></METADATA><X/></DATAPACKET>",
                  Mismatch},
        CasoFalha{"text between elements", Pacote(UmCampo, "<ROW/>text<ROW/>"), Mismatch},
        // fields
        CasoFalha{"FIELD without name", Pacote("<FIELD fieldtype=\"string\"/>", ""), Mismatch},
        CasoFalha{"FIELD with only fieldname",
                  Pacote("<FIELD fieldname=\"A\" fieldtype=\"string\"/>", ""), Mismatch},
        CasoFalha{"FIELD with an empty name",
                  Pacote("<FIELD attrname=\"\" fieldtype=\"string\"/>", ""), Mismatch},
        CasoFalha{"two fields of one name",
                  Pacote(UmCampo + "<FIELD attrname=\"a\" fieldtype=\"r8\"/>", ""), Mismatch},
        CasoFalha{"unknown field type", Pacote("<FIELD attrname=\"A\" fieldtype=\"str\"/>", ""),
                  TipoInvalido},
        CasoFalha{"missing field type", Pacote("<FIELD attrname=\"A\" WIDTH=\"5\"/>", ""),
                  TipoInvalido},
        // no field list
        CasoFalha{"ROWDATA first", "<DATAPACKET><ROWDATA><ROW A=\"1\"/></ROWDATA></DATAPACKET>",
                  SemMetadados},
        CasoFalha{"ROWDATA without root", "<ROWDATA/>", SemMetadados},
        CasoFalha{"empty FIELDS", Pacote("", ""), SemMetadados},
        CasoFalha{"FIELDS closed at once", "<METADATA><FIELDS/><PARAMS/></METADATA><ROWDATA/>",
                  SemMetadados},
        // unterminated
        CasoFalha{"unterminated tag",
                  "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"", Mismatch},
        CasoFalha{"unterminated attribute value",
                  Pacote(UmCampo, "<ROW A=\"x/></ROWDATA></DATAPACKET>"), Mismatch},
        CasoFalha{"unterminated ignored rest", Pacote(UmCampo, "<ROW A=x \"/>"), Mismatch},
        CasoFalha{"missing end of DATAPACKET", Pacote(UmCampo, "").chopped(13), Mismatch},
        CasoFalha{"wrong end tag", Pacote(UmCampo, "<ROW></ROWS>"), Mismatch},
        CasoFalha{"end tag of a longer name",
                  Pacote(UmCampo, "").replace("</FIELDS>", "</FIELDSX>"), Mismatch},
        CasoFalha{"slash without >", Pacote(UmCampo, "<ROW A=\"1\" / >"), Mismatch},
        CasoFalha{"unterminated comment", "<!-- <DATAPACKET>", Mismatch},
        CasoFalha{"unterminated processing instruction", "<?xml version=\"1.0\"", Mismatch},
        CasoFalha{"unterminated element inside a ROW", Pacote(UmCampo, "<ROW><X></ROW>"), Mismatch},
        CasoFalha{"declaration inside a ROW", Pacote(UmCampo, "<ROW><!DOCTYPE x></ROW>"), Mismatch},
        // values that no table could hold
        CasoFalha{"RowState not a number", Pacote(UmCampo, "<ROW RowState=\"x\"/>"), Mismatch},
        CasoFalha{"RowState out of range", Pacote(UmCampo, "<ROW RowState=\"256\"/>"), Mismatch},
        CasoFalha{"change log not in threes",
                  Pacote(UmCampo, "<ROW/>", "<PARAMS CHANGE_LOG=\"1 0\"/>"), Mismatch},
        CasoFalha{"change log not numbers",
                  Pacote(UmCampo, "<ROW/>", "<PARAMS CHANGE_LOG=\"1 0 x\"/>"), Mismatch},
        CasoFalha{"change log names a missing record",
                  Pacote(UmCampo, "<ROW/>", "<PARAMS CHANGE_LOG=\"2 0 4\"/>"), Mismatch},
        CasoFalha{"change log replaces a missing record",
                  Pacote(UmCampo, "<ROW/>", "<PARAMS CHANGE_LOG=\"1 2 8\"/>"), Mismatch},
        CasoFalha{"change log of an unknown kind",
                  Pacote(UmCampo, "<ROW/>", "<PARAMS CHANGE_LOG=\"1 0 3\"/>"), Mismatch},
        CasoFalha{"change log number too large",
                  Pacote(UmCampo, "<ROW/>", "<PARAMS CHANGE_LOG=\"99999999999 0 4\"/>"),
                  Mismatch}));

} // namespace
