// Saving tables to data packet files and loading them back.
#include "ApoioPacote.h"
#include "ApoioTabela.h"
#include "OraculoPacote.h"

#include "FullFileSystem.h"
#include "datapacket/ArquivoPacote.h"
#include "platform/files/SystemError.h"
#include "platform/text/Regional.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::ClientDataSet;
using platform::FieldType;

namespace {

QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    // EXPECT rather than ASSERT lets this return a value. A failed open yields empty bytes, so the
    // caller's comparison fails too; the child lambda at the end also uses it where ASSERT cannot
    // be used.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

void GravaArquivo(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Visible values of one field, in cursor order ("<null>" for null).
QStringList Percorre(ClientDataSet& t, const QString& campo) {
    QStringList r;
    // Leaves the cursor at eof; callers that read a field afterwards call first() again. Numbers
    // come through asString, so they show the comma separator set in SetUp.
    for (t.first(); !t.eof(); t.next())
        r << (t.fieldByName(campo).isNull() ? QStringLiteral("<null>")
                                            : t.fieldByName(campo).asString());
    return r;
}

class ArquivoPacote : public ::testing::Test {
protected:
    // The packets are written on a machine whose decimal separator is the comma.
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        // The separator is process-wide; it is saved here and restored in TearDown, so the comma
        // does not carry over into other suites.
        separador_ = platform::Regional::decimalSeparator();
        platform::Regional::setDecimalSeparator(QLatin1Char(','));
    }
    void TearDown() override { platform::Regional::setDecimalSeparator(separador_); }
    QString Caminho(const QString& nome) const { return pasta_.filePath(nome); }

    // Appends one revenue work row; a null QVariant leaves the field null.
    static void AcrescentaReceita(ClientDataSet& t, const QString& tipo, const QString& codigo,
                                  QVariant v1, QVariant v2, QVariant v3, QVariant chave,
                                  QVariant tag) {
        t.append();
        t.fieldByName("TIPO").setAsString(tipo);
        t.fieldByName("CODIGO").setAsString(codigo);
        // A null QVariant leaves the field null, while QString("") stores an empty text. At 674
        // the two read back as "" and <null>.
        t.fieldByName("VALOR1").setVariant(v1);
        t.fieldByName("VALOR2").setVariant(v2);
        t.fieldByName("VALOR3").setVariant(v3);
        t.fieldByName("CHAVE").setVariant(chave);
        t.fieldByName("TAG").setVariant(tag);
        t.post();
    }

    QTemporaryDir pasta_;
    QChar separador_;
};

TEST_F(ArquivoPacote, WorkTableSavedRightAfterItsFieldsAreDefinedIsTheExactEmptyPacket) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    // Saved with no rows and no log, right after createDataSet, the file must match the fixture
    // byte for byte.
    SalvaPacoteDadosXML(t, Caminho("IMPORTAR_RECEITA_SIOPS.XML"));
    EXPECT_EQ(LeArquivo(Caminho("IMPORTAR_RECEITA_SIOPS.XML")),
              LeFixturePacote("receita_vazia.xml"));
}

TEST_F(ArquivoPacote, TwoAppendedRowsAreInsertsWithRowStateFour) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    AcrescentaReceita(t, "R", "1.1.1", 1234.5, 0.0, -2500.75, "#1", QString(""));
    // Empty braces leave VALOR2, VALOR3 and TAG null, so they are left out of that row.
    AcrescentaReceita(t, "R", "1.2", 100.0, {}, {}, "#2", {});
    SalvaPacoteDadosXML(t, Caminho("a.xml"));
    EXPECT_EQ(LeArquivo(Caminho("a.xml")), LeFixturePacote("receita_duas_linhas.xml"));
}

// The annual run appends its rows, then fills the next-year values into them.
void PreencheAnual(ClientDataSet& t) {
    for (const char* codigo : {"1.1.1", "1.2"}) {
        t.append();
        t.fieldByName("TIPO").setAsString("R");
        t.fieldByName("CODIGO").setAsString(codigo);
        t.fieldByName("VALOR1").setAsDouble(codigo == QLatin1StringView("1.2") ? 100 : 1234.5);
        t.fieldByName("CHAVE").setAsString(codigo == QLatin1StringView("1.2") ? "#2" : "#1");
        t.fieldByName("TAG").setAsString("T");
        t.post();
    }
    // Each row is appended and then edited after being posted, so every record has an inserted
    // version and a modified version: four stored versions behind two visible records.
    t.first();
    t.edit();
    // 0.1 + 0.2 is not exactly 0.3 as a double, so the written text must keep every digit needed
    // to read the same bits back.
    t.fieldByName("VALOR2").setAsDouble(0.1 + 0.2);
    t.post();
    t.next();
    t.edit();
    t.fieldByName("VALOR2").setAsDouble(0.00001);
    t.post();
}

TEST_F(ArquivoPacote, ModifiedInsertedRowsAreWrittenAsRowStateFiveAndTwelve) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    PreencheAnual(t);
    SalvaPacoteDadosXML(t, Caminho("anual.xml"));
    EXPECT_EQ(LeArquivo(Caminho("anual.xml")), LeFixturePacote("receita_anual_modificada.xml"));
    // The model route (table to model to bytes) must give the same bytes as the direct save.
    EXPECT_EQ(EscrevePacote(PacoteDaTabela(t)), LeFixturePacote("receita_anual_modificada.xml"));
}

TEST_F(ArquivoPacote, AnnualWorkFileLoadsBackWithEachRecordOnceAndItsModifiedValues) {
    GravaArquivo(Caminho("anual.xml"), LeFixturePacote("receita_anual_modificada.xml"));
    ClientDataSet t;
    CarregaPacoteDadosXML(t, Caminho("anual.xml"));
    ASSERT_TRUE(t.active());
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(Percorre(t, "CODIGO"), (QStringList{"1.1.1", "1.2"}));
    t.first();
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so 0.1 + 0.2 matches 0.3.
    EXPECT_DOUBLE_EQ(t.fieldByName("VALOR2").asDouble(), 0.3);
    t.next();
    EXPECT_DOUBLE_EQ(t.fieldByName("VALOR2").asDouble(), 0.00001);
    // Two inserts and two modifications: four log changes and four stored versions, while
    // recordCount shows 2.
    EXPECT_EQ(t.changeCount(), 4);
    EXPECT_EQ(t.storedRecords().size(), 4u);
    // and saves back byte for byte
    SalvaPacoteDadosXML(t, Caminho("de-novo.xml"));
    EXPECT_EQ(LeArquivo(Caminho("de-novo.xml")), LeFixturePacote("receita_anual_modificada.xml"));
}

TEST_F(ArquivoPacote, LoadedTableTakesThePacketsFieldsAndLogsNewChangesOnTop) {
    GravaArquivo(Caminho("duas.xml"), LeFixturePacote("receita_duas_linhas.xml"));
    ClientDataSet t;
    // The table's unrelated field OUTRO is replaced: loading takes the packet's seven fields.
    t.setFieldDefs({DefTexto("OUTRO", 5)});
    t.createDataSet();
    CarregaPacoteDadosXML(t, Caminho("duas.xml"));
    ASSERT_EQ(t.fieldCount(), 7);
    EXPECT_EQ(t.fieldDefs()[0].name, "TIPO");
    EXPECT_EQ(t.fieldDefs()[0].size, 30);
    EXPECT_FALSE(t.fieldDefs()[0].fixedLength);
    EXPECT_EQ(t.fieldDefs()[2].type, FieldType::Float);
    EXPECT_EQ(Percorre(t, "TAG"), (QStringList{"", "<null>"}));
    // -2500.75 from 609 reads back as text with the comma separator set in SetUp.
    EXPECT_EQ(Percorre(t, "VALOR3"), (QStringList{"-2500,75", "<null>"}));
    t.last();
    AcrescentaReceita(t, "R", "2", 1.0, {}, {}, "#", "T");
    const QByteArray b = EscrevePacote(PacoteDaTabela(t));
    // The appended row adds a third log entry after the two that came from the file.
    EXPECT_TRUE(b.contains("<PARAMS CHANGE_LOG=\"1 0 4 2 0 4 3 0 4\"/>")) << b.toStdString();
}

TEST_F(ArquivoPacote, PacketWithoutChangeLogLoadsUnchangedRecordsAndSavesWithoutRowState) {
    GravaArquivo(Caminho("p.xml"), LeFixturePacote("parametro_uma_linha.xml"));
    ClientDataSet t;
    CarregaPacoteDadosXML(t, Caminho("p.xml"));
    // The fixture has no change log, so nothing counts as changed, and saving writes no RowState.
    // The bytes come out identical.
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_TRUE(t.fieldDefs()[1].fixedLength);
    SalvaPacoteDadosXML(t, Caminho("q.xml"));
    EXPECT_EQ(LeArquivo(Caminho("q.xml")), LeFixturePacote("parametro_uma_linha.xml"));
}

TEST_F(ArquivoPacote, DeletedAndReplacedVersionsAreSavedButNotShown) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    for (const char* c : {"1", "2", "3"})
        AcrescentaReceita(t, "R", c, {}, {}, {}, {}, {});
    t.first();
    // With the log kept, the deleted version is still stored and written; it is only hidden from
    // the cursor.
    t.deleteRecord();
    SalvaPacoteDadosXML(t, Caminho("d.xml"));
    ClientDataSet lida;
    CarregaPacoteDadosXML(lida, Caminho("d.xml"));
    EXPECT_EQ(Percorre(lida, "CODIGO"), (QStringList{"2", "3"}));
    EXPECT_EQ(lida.storedRecords().size(), 3u);
    EXPECT_EQ(lida.changeLog(), t.changeLog());
    SalvaPacoteDadosXML(lida, Caminho("e.xml"));
    // Saving the reloaded table gives the same bytes as the first save.
    EXPECT_EQ(LeArquivo(Caminho("e.xml")), LeArquivo(Caminho("d.xml")));
}

TEST_F(ArquivoPacote, TableWithoutChangeLogSavesOnlyItsCurrentRecords) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    for (const char* c : {"1", "2", "3"})
        AcrescentaReceita(t, "R", c, {}, {}, {}, {}, {});
    // Deletes the record with CODIGO "2". mergeChangeLog then empties the log, so the save takes
    // the form without RowState and only records 1 and 3.
    t.setRecNo(2);
    t.deleteRecord();
    t.mergeChangeLog();
    const QByteArray b = EscrevePacote(PacoteDaTabela(t));
    EXPECT_TRUE(b.contains("<PARAMS/></METADATA><ROWDATA><ROW TIPO=\"R\" CODIGO=\"1\"/>"
                           "<ROW TIPO=\"R\" CODIGO=\"3\"/></ROWDATA>"))
        << b.toStdString();
}

TEST_F(ArquivoPacote, PendingEditIsPostedBeforeSaving) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    t.append();
    // No post: the append is still pending when the save starts, and the save posts it.
    t.fieldByName("CODIGO").setAsString("9");
    SalvaPacoteDadosXML(t, Caminho("p.xml"));
    EXPECT_TRUE(LeArquivo(Caminho("p.xml")).contains("<ROW RowState=\"4\" CODIGO=\"9\"/>"));
}

TEST_F(ArquivoPacote, EveryFieldTypeSurvivesASaveAndReload) {
    ClientDataSet t;
    auto fixo = DefTexto("F", 4, true);
    auto uni = DefTexto("U", 10);
    uni.typeName = "string.uni";
    auto i2 = DefTipo("I2", FieldType::Integer, "i2");
    i2.properties = {{"ORIGIN", "T.I2"}};
    auto r8 = DefTipo("R", FieldType::Float);
    r8.required = true;
    r8.properties = {{"DECIMALS", "2"}};
    t.setFieldDefs({fixo, uni, DefTipo("I", FieldType::Integer), i2, r8,
                    DefTipo("B", FieldType::Boolean), DefTipo("D", FieldType::Date),
                    DefTipo("H", FieldType::Time), DefTipo("DH", FieldType::DateTime),
                    DefTipo("BIN", FieldType::Binary)});
    t.createDataSet();
    t.append();
    t.fieldByName("F").setAsString("ab");
    t.fieldByName("U").setAsString(u"çΔ"_qs);
    // -9007199254740993 is -(2^53+1), which no double can hold, so it checks that integers never
    // pass through a double.
    t.fieldByName("I").setAsInteger(-9007199254740993LL);
    t.fieldByName("I2").setAsInteger(7);
    t.fieldByName("R").setAsDouble(1.0 / 3);
    t.fieldByName("B").setAsBoolean(true);
    t.fieldByName("D").setAsDate(QDate(2013, 12, 31));
    t.fieldByName("H").setValue(QTime(23, 59, 58, 123));
    t.fieldByName("DH").setAsDateTime(QDateTime(QDate(2014, 1, 2), QTime(3, 4, 5, 6)));
    t.fieldByName("BIN").setValue(QByteArray("\x00\x01\xFF", 3));
    t.post();
    t.append();
    t.fieldByName("R").setAsDouble(2.5);
    t.fieldByName("B").setAsBoolean(false);
    t.fieldByName("DH").setAsDateTime(QDateTime(QDate(2014, 1, 2), QTime(0, 0)));
    t.post();
    SalvaPacoteDadosXML(t, Caminho("tipos.xml"));
    const QByteArray b = LeArquivo(Caminho("tipos.xml"));
    EXPECT_EQ(EscrevePacote(PacoteDaTabela(t)), b);
    EXPECT_TRUE(
        b.contains("<FIELD attrname=\"F\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" "
                   "WIDTH=\"4\"/><FIELD attrname=\"U\" fieldtype=\"string.uni\" "
                   "WIDTH=\"10\"/><FIELD attrname=\"I\" fieldtype=\"i4\"/><FIELD "
                   "attrname=\"I2\" fieldtype=\"i2\" ORIGIN=\"T.I2\"/><FIELD attrname=\"R\" "
                   "fieldtype=\"r8\" required=\"true\" DECIMALS=\"2\"/>"))
        << b.toStdString();
    // The ç is a single byte. The Δ, which the single-byte text cannot hold, is written as "?".
    // BIN is the base64 of its three bytes.
    EXPECT_TRUE(b.contains("<ROW RowState=\"4\" F=\"ab\" U=\"\xE7?\" I=\"-9007199254740993\" "
                           "I2=\"7\" R=\"0.3333333333333333\" B=\"TRUE\" D=\"20131231\" "
                           "H=\"23:59:58123\" DH=\"20140102T03:04:05006\" BIN=\"AAH/\"/>"))
        << b.toStdString();
    // A date-time at midnight is written as the date alone.
    EXPECT_TRUE(b.contains("<ROW RowState=\"4\" R=\"2.5\" B=\"FALSE\" DH=\"20140102\"/>"))
        << b.toStdString();

    ClientDataSet lida;
    CarregaPacoteDadosXML(lida, Caminho("tipos.xml"));
    EXPECT_EQ(lida.fieldDefs().size(), t.fieldDefs().size());
    for (size_t i = 0; i < t.fieldDefs().size(); ++i) {
        const auto& a = t.fieldDefs()[i];
        const auto& d = lida.fieldDefs()[i];
        EXPECT_EQ(d.name, a.name);
        EXPECT_EQ(d.type, a.type) << a.name.toStdString();
        EXPECT_EQ(d.typeName, a.typeName) << a.name.toStdString();
        EXPECT_EQ(d.size, a.size) << a.name.toStdString();
        EXPECT_EQ(d.fixedLength, a.fixedLength) << a.name.toStdString();
        EXPECT_EQ(d.required, a.required) << a.name.toStdString();
    }
    lida.first();
    EXPECT_EQ(lida.fieldByName("I").asLargeInt(), -9007199254740993LL);
    // Exact equality: the 16-digit text of 1.0/3 reads back to the same double.
    EXPECT_EQ(lida.fieldByName("R").asDouble(), 1.0 / 3);
    EXPECT_EQ(lida.fieldByName("H").value(), platform::Value(QTime(23, 59, 58, 123)));
    EXPECT_EQ(lida.fieldByName("DH").asDateTime(), QDateTime(QDate(2014, 1, 2), QTime(3, 4, 5, 6)));
    EXPECT_EQ(lida.fieldByName("BIN").value(), platform::Value(QByteArray("\x00\x01\xFF", 3)));
    SalvaPacoteDadosXML(lida, Caminho("tipos2.xml"));
    // Reload then save must be byte-identical to the first file.
    EXPECT_EQ(LeArquivo(Caminho("tipos2.xml")), b);
}

TEST_F(ArquivoPacote, TextLongerThanItsWidthIsCutOnLoad) {
    GravaArquivo(Caminho("l.xml"), "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\" "
                                   "WIDTH=\"3\"/></FIELDS></METADATA><ROWDATA><ROW A=\"abcdef\"/>"
                                   "</ROWDATA>");
    ClientDataSet t;
    CarregaPacoteDadosXML(t, Caminho("l.xml"));
    t.first();
    // WIDTH 3 cuts "abcdef" to "abc" on load instead of rejecting it.
    EXPECT_EQ(t.fieldByName("A").asString(), "abc");
}

// Loaded texts share storage with each other; a copy taken from the table outlives it and
// changes alone.
TEST_F(ArquivoPacote, LoadedTextsOutliveTheirTableAndChangeAlone) {
    QString ab, cd, abDeNovo;
    {
        ClientDataSet t;
        CarregaBytesPacote(t, "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\" "
                              "WIDTH=\"9\"/></FIELDS></METADATA><ROWDATA><ROW A=\"AB\"/>"
                              "<ROW A=\"CD\"/><ROW A=\"AB\"/></ROWDATA>");
        t.first();
        ab = t.fieldByName("A").asString();
        t.next();
        cd = t.fieldByName("A").asString();
        t.next();
        abDeNovo = t.fieldByName("A").asString();
    }
    // The table is gone by this point. Changing ab must not reach abDeNovo, although both were
    // loaded from the same text "AB".
    ab.append(QStringLiteral("XYZ"));
    ab[0] = u'a';
    EXPECT_EQ(ab, "aBXYZ");
    EXPECT_EQ(cd, "CD");
    EXPECT_EQ(abDeNovo, "AB");
    // fromUtf16 without a length reads up to the NUL, so this fails unless the loaded text ends
    // right after "CD".
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(cd.utf16())),
              "CD"); // ends in a NUL like every QString
}

// Many texts, distinct, repeated, long and with references, across the reader's storage
// blocks and past the point where it stops looking texts up, load exactly as written; from a
// file of a few megabytes too, whose bytes are let go while it is read.
TEST_F(ArquivoPacote, ManyDistinctRepeatedAndLongTextsLoadAsWritten) {
    ClientDataSet origem;
    origem.setFieldDefs({DefTexto("CODIGO", 0), DefTexto("TAG", 0), DefTexto("LONGO", 0)});
    origem.createDataSet();
    origem.disableControls();
    // 40000 rows. CODIGO is distinct and needs escaping ("<ç>"). TAG repeats three values. Every
    // 97th row (413 rows) gets a LONGO of 500 to 1999 letters.
    for (int i = 0; i < 40000; ++i) {
        origem.append();
        origem.fieldByName("CODIGO").setAsString(QStringLiteral("C%1 <ç>").arg(i));
        origem.fieldByName("TAG").setAsString(QString::number(i % 3));
        if (i % 97 == 0)
            origem.fieldByName("LONGO").setAsString(QString(500 + i % 1500, QChar(u'a' + i % 26)));
        origem.post();
    }
    origem.enableControls();
    SalvaPacoteDadosXML(origem, Caminho("muitos.xml"));
    // 2 << 20 is 2 MiB. The file must be bigger than that, so the file route really reads it over
    // many pieces.
    ASSERT_GT(QFileInfo(Caminho("muitos.xml")).size(), 2 << 20);
    ClientDataSet dosBytes, doArquivo;
    // The same packet through two routes: bytes in memory from BytesDaTabela, and the saved file.
    CarregaBytesPacote(dosBytes, BytesDaTabela(origem));
    CarregaPacoteDadosXML(doArquivo, Caminho("muitos.xml"));
    for (const ClientDataSet* lida : {&dosBytes, &doArquivo}) {
        ASSERT_EQ(lida->storedRecords().size(), origem.storedRecords().size());
        for (size_t r = 0; r < origem.storedRecords().size(); ++r)
            ASSERT_EQ(lida->storedRecords()[r].values, origem.storedRecords()[r].values) << r;
    }
}

// Short decimals take a quicker road than the others: every form reads as the standard
// conversion of the same text reads it, to the last bit.
TEST_F(ArquivoPacote, NumbersReadExactlyAsTheStandardConversionReadsThem) {
    const char* const textos[] = {
        "0",
        "-0",
        "0.1",
        "0.3",
        "1234567.89",
        "-2500.75",
        "1334566.89",
        "999999999999999",
        "99999999999999.9",
        "0.000000000000001",
        "9007199254740993",
        "1234567890.123456",
        "1.7976931348623157e+308",
        "1e-05",
        "5e-324",
        "1.",
        ".5",
        "-.5",
        "+1.5",
        " 2.25 ",
        "123456789012345.0",
        "0.1000000000000000",
        "2.2250738585072014e-308",
    };
    QByteArray xml = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" "
                     "fieldtype=\"r8\"/></FIELDS></METADATA><ROWDATA>";
    for (const char* t : textos)
        xml += QByteArray("<ROW N=\"") + t + "\"/>";
    xml += "</ROWDATA></DATAPACKET>";
    ClientDataSet t;
    CarregaBytesPacote(t, xml);
    ASSERT_EQ(t.storedRecords().size(), std::size(textos));
    for (size_t i = 0; i < std::size(textos); ++i) {
        // std::from_chars takes neither leading spaces nor a '+', so the expected value is
        // computed from the trimmed text without its '+'.
        QByteArray texto = QByteArray(textos[i]).trimmed();
        if (texto.startsWith('+'))
            texto.remove(0, 1);
        double esperado = 0;
        std::from_chars(texto.constData(), texto.constData() + texto.size(), esperado);
        const double lido = std::get<double>(t.storedRecords()[i].values[0]);
        // Bits are compared, not values, so -0 must stay distinct from 0 and the subnormal 5e-324
        // must match exactly.
        EXPECT_EQ(std::memcmp(&lido, &esperado, sizeof lido), 0) << textos[i];
    }
}

TEST_F(ArquivoPacote, LoadingAFileAndLoadingItsModelGiveTheSameTable) {
    // A handmade file with entities, padded and signed numbers, character references, a text over
    // its width, an empty text and an empty row.
    GravaArquivo(Caminho("repetidos.xml"),
                 "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"3\"/>"
                 "<FIELD attrname=\"N\" fieldtype=\"r8\"/><FIELD attrname=\"I\" fieldtype=\"i4\"/>"
                 "</FIELDS></METADATA><ROWDATA><ROW A=\"x&amp;y\" N=\" +1.5 \" I=\"&#55;\"/>"
                 "<ROW A=\"x&amp;y\" N=\"2\"/><ROW A=\"abcd\" N=\"&#50;\"/><ROW A=\"abcd\"/>"
                 "<ROW A=\"abX\"/><ROW A=\"\"/><ROW/></ROWDATA>");
    for (const QString& arquivo :
         {Caminho("repetidos.xml"),
          testsupport::fixturesDir() + QStringLiteral("/datapacket/receita_anual_modificada.xml"),
          testsupport::fixturesDir() + QStringLiteral("/datapacket/parametro_utf8_indentado.xml")}) {
        ClientDataSet doArquivo, doModelo;
        CarregaPacoteDadosXML(doArquivo, arquivo);
        // The model route: bytes, then LePacote, then CarregaPacoteNaTabela. It must give the same
        // statuses, values and log as the direct load.
        CarregaPacoteNaTabela(LePacote(LeArquivo(arquivo)), doModelo);
        ASSERT_EQ(doArquivo.storedRecords().size(), doModelo.storedRecords().size());
        for (size_t i = 0; i < doArquivo.storedRecords().size(); ++i) {
            EXPECT_EQ(doArquivo.storedRecords()[i].status, doModelo.storedRecords()[i].status);
            EXPECT_EQ(doArquivo.storedRecords()[i].values, doModelo.storedRecords()[i].values)
                << arquivo.toStdString() << " row " << i;
        }
        EXPECT_EQ(doArquivo.changeLog(), doModelo.changeLog());
    }
    ClientDataSet t;
    CarregaPacoteDadosXML(t, Caminho("repetidos.xml"));
    // "abcd" is cut to "abc" by WIDTH 3, &amp; becomes &, A="" is an empty text, and <ROW/> leaves
    // every field null.
    EXPECT_EQ(Percorre(t, "A"), (QStringList{"x&y", "x&y", "abc", "abc", "abX", "", "<null>"}));
    // " +1.5 " reads as 1.5 despite its spaces and sign, and &#50; reads as 2.
    EXPECT_EQ(Percorre(t, "N"),
              (QStringList{"1,5", "2", "2", "<null>", "<null>", "<null>", "<null>"}));
    t.first();
    EXPECT_EQ(t.fieldByName("I").asInteger(), 7);
}

// ---------------------------------------------------------------- declared fields

class ArquivoPacoteDeclarado : public ArquivoPacote {
protected:
    void SetUp() override {
        ArquivoPacote::SetUp();
        // Declared before each load: five fixed-length texts, namely TIPO, CODIGO, CHAVE and TAG
        // of width 30 and DESCRICAO of width 255.
        t_.setDeclaredFields(CamposDeclaradosParametro());
    }
    // Loads a parameter table whose FIELDS and rows are given.
    void Carrega(const QByteArray& campos, const QByteArray& linhas = {}) {
        // The same shape as the program's parameter files: XML header, two spaces, then
        // DATAPACKET.
        GravaArquivo(Caminho("SIOPS_RECEITA.XML"),
                     "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
                     "<METADATA><FIELDS>" +
                         campos + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + linhas +
                         "</ROWDATA></DATAPACKET>");
        CarregaPacoteDadosXML(t_, Caminho("SIOPS_RECEITA.XML"));
    }
    static QByteArray Campo(const char* nome, const char* tipo, const char* extra = "") {
        return QByteArray("<FIELD attrname=\"") + nome + "\" fieldtype=\"" + tipo + "\"" + extra +
               "/>";
    }
    ClientDataSet t_;
};

TEST_F(ArquivoPacoteDeclarado, FixedCharPlainStringExtraFieldsAndAttributesBind) {
    // EXTRA is not declared but is loaded all the same, as the first of six fields. CHAVE is
    // "String", capitalised and without WIDTH, and the row's OUTRO matches no field.
    Carrega("<FIELD attrname=\"EXTRA\" fieldtype=\"i4\"/>" +
                Campo("TIPO", "string", " WIDTH=\"30\"") +
                Campo("CODIGO", "string", " SUBTYPE=\"FixedChar\" WIDTH=\"20\" ORIGIN=\"X\"") +
                Campo("DESCRICAO", "string", " WIDTH=\"300\"") + Campo("CHAVE", "String") +
                Campo("TAG", "string", " WIDTH=\"30\" readonly=\"true\" FOO=\"bar\""),
            "<ROW EXTRA=\"1\" CODIGO=\"1110000000\" TAG=\"\" OUTRO=\"x\"/>");
    ASSERT_TRUE(t_.active());
    ASSERT_EQ(t_.fieldCount(), 6);
    EXPECT_EQ(t_.fieldDefs()[0].name, "EXTRA");
    const auto& codigo = t_.fieldDefs()[2];
    // The packet's narrower width wins, while the declared fixed length is kept.
    EXPECT_EQ(codigo.size, 20); // narrower packet field
    EXPECT_TRUE(codigo.fixedLength);
    EXPECT_EQ(t_.fieldDefs()[3].size, 300); // wider one accepted as it is
    EXPECT_TRUE(t_.fieldDefs()[3].fixedLength);
    t_.first();
    EXPECT_EQ(t_.fieldByName("CODIGO").asString(), "1110000000");
    EXPECT_TRUE(t_.fieldByName("CHAVE").isNull());
    // Loading does not change the declared list.
    EXPECT_EQ(t_.declaredFields().size(), 5u);
}

TEST_F(ArquivoPacoteDeclarado, ParameterTableFixturesLoad) {
    for (const char* nome : {"parametro_uma_linha.xml", "parametro_utf8_indentado.xml"}) {
        GravaArquivo(Caminho("p.xml"), LeFixturePacote(nome));
        CarregaPacoteDadosXML(t_, Caminho("p.xml"));
        // Both fixtures, one of them UTF-8 and indented, must give the same three texts.
        EXPECT_EQ(Percorre(t_, "DESCRICAO"),
                  (QStringList{"RECEITAS CORRENTES", u"Receitas de Impostos e Transferências"_qs,
                               "IPTU & Taxas"}))
            << nome;
    }
}

struct CasoFalhaCarga {
    const char* descricao;
    // An empty conteudo means no file is written at all, which is the missing-file case.
    QByteArray conteudo; // empty: no file at all
    const char* mensagem;
};

class CargaFalha : public ArquivoPacoteDeclarado,
                   public ::testing::WithParamInterface<CasoFalhaCarga> {};

// The declared names and widths, without SUBTYPE. Plain string fields bind to the fixed-length
// declarations, as 971 shows.
const QByteArray CamposBons = "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                              "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                              "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
                              "<FIELD attrname=\"CHAVE\" fieldtype=\"string\" WIDTH=\"30\"/>"
                              "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"30\"/>";

QByteArray PacoteParametro(QByteArray campos, const QByteArray& linhas = "<ROW CODIGO=\"1\"/>",
                           const QByteArray& params = "<PARAMS/>") {
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
           "<FIELDS>" +
           campos + "</FIELDS>" + params + "</METADATA><ROWDATA>" + linhas +
           "</ROWDATA></DATAPACKET>";
}

QByteArray Troca(QByteArray b, const char* de, const char* para) {
    // replace changes every occurrence, so each pattern must appear only where the case means it.
    return b.replace(de, para);
}

TEST_P(CargaFalha, FailsWithTheMessageAndLeavesTheTableClosed) {
    const auto& c = GetParam();
    // A table that is open with data before the failed load.
    Carrega(CamposBons, "<ROW CODIGO=\"0\"/>");
    ASSERT_TRUE(t_.active());
    const QString caminho = Caminho("SIOPS_DESPESA.XML");
    if (!c.conteudo.isEmpty())
        GravaArquivo(caminho, c.conteudo);
    const QString esperado = QString::fromUtf8(c.mensagem).replace("%PATH%", caminho);
    // MensagemDeErro returns empty when nothing is raised, so a load that succeeds fails on the
    // message.
    EXPECT_EQ(MensagemDeErro([&] { CarregaPacoteDadosXML(t_, caminho); }), esperado) << c.descricao;
    EXPECT_FALSE(t_.active()) << c.descricao;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CargaFalha,
    ::testing::Values(
        CasoFalhaCarga{
            "missing file", {}, "Cannot open file \"%PATH%\". No such file or directory"},
        CasoFalhaCarga{"not a packet", "not xml", "Mismatch in datapacket."},
        CasoFalhaCarga{"binary form", QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8),
                       "Mismatch in datapacket."},
        CasoFalhaCarga{"unterminated tag", PacoteParametro(CamposBons).chopped(30),
                       "Mismatch in datapacket."},
        CasoFalhaCarga{"field without name",
                       PacoteParametro(CamposBons + "<FIELD fieldtype=\"string\"/>"),
                       "Mismatch in datapacket."},
        CasoFalhaCarga{"unknown field type",
                       PacoteParametro(Troca(CamposBons, "\"TAG\" fieldtype=\"string\"",
                                             "\"TAG\" fieldtype=\"text\"")),
                       "Invalid field type."},
        CasoFalhaCarga{"no field list", "<DATAPACKET><ROWDATA/></DATAPACKET>",
                       "Datapacket contains no meta data."},
        CasoFalhaCarga{"declared field missing",
                       PacoteParametro(Troca(CamposBons, "\"CHAVE\"", "\"CHAVES\"")),
                       "Field 'CHAVE' not found"},
        CasoFalhaCarga{"two-byte text against single-byte text",
                       PacoteParametro(Troca(CamposBons, "\"CODIGO\" fieldtype=\"string\"",
                                             "\"CODIGO\" fieldtype=\"string.uni\"")),
                       "Type mismatch for field 'CODIGO', expecting: string actual: string.uni"},
        CasoFalhaCarga{"number against text",
                       PacoteParametro(Troca(CamposBons, "\"TAG\" fieldtype=\"string\"",
                                             "\"TAG\" fieldtype=\"r8\"")),
                       "Type mismatch for field 'TAG', expecting: string actual: r8"},
        CasoFalhaCarga{"value that is no number",
                       PacoteParametro(CamposBons + "<FIELD attrname=\"V\" fieldtype=\"r8\"/>",
                                       "<ROW V=\"1,5\"/>"),
                       "Mismatch in datapacket."},
        CasoFalhaCarga{"number out of range",
                       PacoteParametro(CamposBons + "<FIELD attrname=\"V\" fieldtype=\"r8\"/>",
                                       "<ROW V=\"1e999\"/>"),
                       "Mismatch in datapacket."},
        CasoFalhaCarga{"bad width", PacoteParametro(Troca(CamposBons, "\"255\"", "\"x\"")),
                       "Mismatch in datapacket."},
        CasoFalhaCarga{"bad date",
                       PacoteParametro(CamposBons + "<FIELD attrname=\"D\" fieldtype=\"date\"/>",
                                       "<ROW D=\"20130231\"/>"),
                       "Mismatch in datapacket."},
        CasoFalhaCarga{"bad change log",
                       PacoteParametro(CamposBons, "<ROW/>", "<PARAMS CHANGE_LOG=\"1 1 8\"/>"),
                       "Mismatch in datapacket."}));

TEST_F(ArquivoPacote, LoadingAFolderFailsAndLeavesTheTableClosed) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    // Opening a folder fails. Only the start of the message is checked, because the system's
    // reason may differ.
    const QString m = MensagemDeErro([&] { CarregaPacoteDadosXML(t, pasta_.path()); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(pasta_.path())))
        << m.toStdString();
    EXPECT_FALSE(t.active());
}

TEST_F(ArquivoPacote, SaveFailuresCarryThePathAndTheSystemsReason) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    const QString semPasta = Caminho("nao-existe/x.xml");
    // A missing folder gives the ENOENT reason, and no file is created.
    EXPECT_EQ(MensagemDeErro([&] { SalvaPacoteDadosXML(t, semPasta); }),
              QStringLiteral("Cannot create file \"%1\". %2")
                  .arg(semPasta, platform::systemReason(ENOENT)));
    EXPECT_FALSE(QFile::exists(semPasta));
    const QString m = MensagemDeErro([&] { SalvaPacoteDadosXML(t, pasta_.path()); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(pasta_.path())))
        << m.toStdString();
}

// A pipe is never opened for writing (it would wait for a reader): the save is refused and says
// so. Made here, never taken from the system: one that a fault replaced must not matter.
TEST_F(ArquivoPacote, PipeUnderTheNameIsRefused) {
    ASSERT_EQ(mkfifo(QFile::encodeName(Caminho("fila.xml")).constData(), 0666), 0);
    // A reader, so that a writer that opened it would not wait.
    const int leitor =
        open(QFile::encodeName(Caminho("fila.xml")).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    ClientDataSet t;
    CriaTabelaReceita(t);
    EXPECT_EQ(MensagemDeErro([&] { SalvaPacoteDadosXML(t, Caminho("fila.xml")); }),
              QStringLiteral("Cannot create file \"%1\". É um pipe (FIFO), não um arquivo comum")
                  .arg(Caminho("fila.xml")));
    char lido[8];
    // 0 is end of file with no writer: the save never opened the pipe for writing.
    EXPECT_EQ(read(leitor, lido, sizeof lido), 0); // no writer ever opened it
    close(leitor);
    EXPECT_FALSE(QFileInfo(Caminho("fila.xml")).isFile());
}

// A full disk (a small file system of a child process's own): the save fails with the system's
// reason, the old file stays byte for byte and nothing is left beside it.
TEST_F(ArquivoPacote, FailedWriteIsReportedAsAFailedSave) {
    const QString pasta = pasta_.path();
    // The expected message is built in this process before the child runs.
    const QString esperada = QStringLiteral("Cannot create file \"%1\". %2")
                                 .arg(pasta + "/w.xml", platform::systemReason(ENOSPC));
    const int codigo = testsupport::onSmallFileSystem(pasta, [&] {
        GravaArquivo(pasta + "/w.xml", "antigo");
        ClientDataSet t;
        CriaTabelaReceita(t);
        // 2000 rows, so the file does not fit in the small file system.
        for (int i = 0; i < 2000; ++i) {
            t.append();
            t.fieldByName("CODIGO").setAsString(QString::number(i));
            t.post();
        }
        if (MensagemDeErro([&] { SalvaPacoteDadosXML(t, pasta + "/w.xml"); }) != esperada)
            return 1;
        if (LeArquivo(pasta + "/w.xml") != "antigo" ||
            QDir(pasta).entryList(QDir::Files | QDir::Hidden) != QStringList{"w.xml"})
            return 2;
        return 0;
    });
    // The child reports NoMount when it cannot mount, and then the test is skipped rather than
    // failed.
    if (codigo == testsupport::NoMount)
        GTEST_SKIP() << "no right to mount a small file system here (needs the superuser)";
    EXPECT_EQ(codigo, 0) << "1: another message, 2: the old file changed or a file was left";
}

TEST_F(ArquivoPacote, SaveTruncatesAnExistingFile) {
    // 5000 'x' bytes, longer than the empty packet, so any leftover tail would show in the
    // comparison.
    GravaArquivo(Caminho("w.xml"), QByteArray(5000, 'x'));
    ClientDataSet t;
    CriaTabelaReceita(t);
    SalvaPacoteDadosXML(t, Caminho("w.xml"));
    EXPECT_EQ(LeArquivo(Caminho("w.xml")), LeFixturePacote("receita_vazia.xml"));
}

} // namespace
