// SIOPS parameter tables: file names, existence, loading, valid codes and title rows.
#include "ApoioPacote.h"
#include "ApoioTabela.h"

#include "datapacket/ArquivoPacote.h"
#include "datapacket/TabelaParametroSIOPS.h"

#include <QDir>
#include <QTemporaryDir>

using platform::ClientDataSet;

namespace {

// Each area maps to a fixed upper-case file name. A folder that already ends in a separator, "/"
// or "\", is joined as it is, and a folder without one gets "/".
TEST(TabelaParametroSIOPS, FileNamesAndPathsOfTheThreeAreas) {
    EXPECT_EQ(NomeTabelaParametroSIOPS(AreaSIOPS::Receita), "SIOPS_RECEITA.XML");
    EXPECT_EQ(NomeTabelaParametroSIOPS(AreaSIOPS::Despesa), "SIOPS_DESPESA.XML");
    EXPECT_EQ(NomeTabelaParametroSIOPS(AreaSIOPS::DespesaSub), "SIOPS_DESPESA_SUB.XML");
    EXPECT_EQ(CaminhoTabelaParametroSIOPS("/k/TABDEF/", AreaSIOPS::Despesa),
              "/k/TABDEF/SIOPS_DESPESA.XML");
    EXPECT_EQ(CaminhoTabelaParametroSIOPS("/k/TABDEF", AreaSIOPS::Despesa),
              "/k/TABDEF/SIOPS_DESPESA.XML");
    EXPECT_EQ(CaminhoTabelaParametroSIOPS("C:\\KLEV\\TABDEF\\", AreaSIOPS::DespesaSub),
              "C:\\KLEV\\TABDEF\\SIOPS_DESPESA_SUB.XML");
}

// A directory carrying the file's name is not a table, while an empty file is, so the check looks
// at the entry's kind and not at its content.
TEST(TabelaParametroSIOPS, ExistsOnlyAsAFileInTheFolder) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    EXPECT_FALSE(ExisteTabelaParametroSIOPS(pasta.path(), AreaSIOPS::Receita));
    ASSERT_TRUE(QDir(pasta.path()).mkdir("SIOPS_DESPESA.XML"));
    EXPECT_FALSE(ExisteTabelaParametroSIOPS(pasta.path(), AreaSIOPS::Despesa));
    QFile f(pasta.filePath("SIOPS_RECEITA.XML"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ExisteTabelaParametroSIOPS(pasta.path(), AreaSIOPS::Receita));
}

// The fixture is stored under the DespesaSub name and loaded through the folder, given once with a
// trailing "/" and once without.
TEST(TabelaParametroSIOPS, LoadsFromTheFolderWithOrWithoutDeclaredFields) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile f(pasta.filePath("SIOPS_DESPESA_SUB.XML"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(LeFixturePacote("parametro_utf8_indentado.xml"));
    f.close();

    ClientDataSet gerador; // takes the file's fields
    CarregaTabelaParametroSIOPS(gerador, pasta.path() + "/", AreaSIOPS::DespesaSub);
    EXPECT_EQ(gerador.recordCount(), 3);
    EXPECT_EQ(gerador.fieldCount(), 5);

    ClientDataSet editor; // declares them
    editor.setDeclaredFields(CamposDeclaradosParametro());
    CarregaTabelaParametroSIOPS(editor, pasta.path(), AreaSIOPS::DespesaSub);
    EXPECT_EQ(editor.recordCount(), 3);

    ClientDataSet semArquivo;
    // A missing file fails with a platform::Error whose message carries the path joined with "/".
    EXPECT_EQ(MensagemDeErro([&] {
                  CarregaTabelaParametroSIOPS(semArquivo, pasta.path(), AreaSIOPS::Receita);
              }),
              QStringLiteral("Cannot open file \"%1/SIOPS_RECEITA.XML\". No such file or directory")
                  .arg(pasta.path()));
}

// A code list with CODIGO and CHAVE as given (null when "<null>").
void CarregaCodigos(ClientDataSet& t, const QList<std::pair<const char*, const char*>>& linhas,
                    bool fixo = true) {
    // Every row is stored with status 0 and TAG "1". fixo picks fixed-length text for all three
    // fields, and the code lookup treats the trailing blanks of such text as padding.
    std::vector<platform::StoredRecord> registros;
    auto valor = [](const char* s) -> platform::Value {
        // The text "<null>" stands for a null value, so a row can hold a null CODIGO or CHAVE.
        if (QLatin1StringView(s) == QLatin1StringView("<null>"))
            return {};
        return QString::fromUtf8(s);
    };
    for (const auto& [codigo, chave] : linhas)
        registros.push_back({0, {valor(codigo), valor(chave), QString("1")}});
    t.loadData(
        {DefTexto("CODIGO", 30, fixo), DefTexto("CHAVE", 30, fixo), DefTexto("TAG", 30, fixo)},
        std::move(registros), {});
}

struct CasoCodigo {
    const char* codigo;
    bool valido;
};

class CodigoValido : public ::testing::TestWithParam<CasoCodigo> {};

// Traced on this table: 1110000000 ("#1"), 1113000000 (one "#" row beside a null one) and
// 2000000000 ("#9") are valid. 1000000000 has an empty key, and 1112020000 has "N", null and "x#",
// where "#" is not first. The null code with "#" makes no code valid, not even the empty one.
TEST_P(CodigoValido, NeedsTheExactCodeWithAKeyBeginningWithHash) {
    ClientDataSet t;
    CarregaCodigos(t, {{"1000000000", ""},
                       {"1110000000", "#1"},
                       {"1112020000", "N"},
                       {"1112020000", "<null>"},
                       {"1112020000", "x#"},
                       {"1113000000", "<null>"},
                       {"1113000000", "#"},
                       {"<null>", "#"},
                       {"2000000000 ", "#9"}});
    EXPECT_EQ(CodigoSIOPSValido(t, QString::fromUtf8(GetParam().codigo)), GetParam().valido)
        << GetParam().codigo;
    // The gathered form answers the same.
    EXPECT_EQ(CodigosSIOPSValidos(t).contem(QString::fromUtf8(GetParam().codigo)),
              GetParam().valido)
        << GetParam().codigo;
}

// Blanks at the end are padding on either side: the stored "2000000000 " matches "2000000000", and
// the query "1110000000  " matches the stored "1110000000".
INSTANTIATE_TEST_SUITE_P(Casos, CodigoValido,
                         ::testing::Values(
                             // title row and other keys
                             CasoCodigo{"1000000000", false}, CasoCodigo{"1112020000", false},
                             // "#" alone or with more
                             CasoCodigo{"1110000000", true}, CasoCodigo{"1113000000", true},
                             // exact: no prefix, no longer code, letter case counts
                             CasoCodigo{"111", false}, CasoCodigo{"11100000001", false},
                             CasoCodigo{"", false},
                             // trailing blanks of fixed-length text are padding
                             CasoCodigo{"2000000000", true}, CasoCodigo{"1110000000  ", true}));

// The lookup reads the stored rows, so the filter that shows only code 2 does not hide code 1.
// Once first() and deleteRecord() remove code 1, it is no longer valid in either form.
TEST(TabelaParametroSIOPS, ValidCodeIgnoresFilterAndCursorButNotDeletions) {
    ClientDataSet t;
    CarregaCodigos(t, {{"1", "#"}, {"2", "#"}});
    t.setFilter("CODIGO = '2'");
    t.setFiltered(true);
    EXPECT_TRUE(CodigoSIOPSValido(t, "1"));
    t.setFiltered(false);
    t.first();
    t.deleteRecord();
    EXPECT_FALSE(CodigoSIOPSValido(t, "1"));
    EXPECT_FALSE(CodigosSIOPSValidos(t).contem("1"));
    EXPECT_TRUE(CodigoSIOPSValido(t, "2"));
}

// With variable-length text (fixo false) a trailing blank is part of the code, so the stored "1 "
// matches only "1 ".
TEST(TabelaParametroSIOPS, ValidCodeTrailingBlanksCountInVariableText) {
    ClientDataSet t;
    CarregaCodigos(t, {{"1 ", "#"}}, false);
    EXPECT_FALSE(CodigoSIOPSValido(t, "1"));
    EXPECT_TRUE(CodigoSIOPSValido(t, "1 "));
    EXPECT_FALSE(CodigosSIOPSValidos(t).contem("1"));
    EXPECT_TRUE(CodigosSIOPSValidos(t).contem("1 "));
}

// Without CHAVE both forms throw a platform::Error naming the field; the gathered form already
// throws while it is built.
TEST(TabelaParametroSIOPS, ValidCodeNeedsCodigoAndChave) {
    ClientDataSet t;
    t.loadData({DefTexto("CODIGO"), DefTexto("TAG")}, {}, {});
    EXPECT_EQ(MensagemDeErro([&] { CodigoSIOPSValido(t, "1"); }), "Field 'CHAVE' not found");
    EXPECT_EQ(MensagemDeErro([&] { CodigosSIOPSValidos{t}; }), "Field 'CHAVE' not found");
}

// TAG is fixed-length, so "   " counts as empty and marks a title row, like "" and null; "1" with
// a leading blank does not.
TEST(TabelaParametroSIOPS, TitleRowHasANullOrEmptyTag) {
    ClientDataSet t;
    t.loadData({DefTexto("TAG", 30, true), DefTexto("V", 30, false)},
               {{0, {QString(""), QString("")}},
                {0, {platform::Value{}, QString("")}},
                {0, {QString("   "), QString("")}},
                {0, {QString("1"), QString("")}},
                {0, {QString(" 1"), QString("")}}},
               {});
    QList<bool> titulos;
    // LinhaTituloSIOPS reads the row under the cursor, so the loop moves the cursor row by row.
    for (t.first(); !t.eof(); t.next())
        titulos << LinhaTituloSIOPS(t);
    EXPECT_EQ(titulos, (QList<bool>{true, true, true, false, false}));
    EXPECT_TRUE(TagDeTitulo(""));
    EXPECT_FALSE(TagDeTitulo("T"));
}

// The fields a collector line copies, each with a break of its own; the first row found is named
// by its position among the current rows.
struct CasoQuebra {
    const char* nome;
    const char* linha[4]; // TIPO, CODIGO, CHAVE, TAG of the third row
    const char* campo;    // empty: no break in it
};

class QuebraDeLinha : public ::testing::TestWithParam<CasoQuebra> {};

// The first row breaks only in DESCRICAO, which is not copied. The second is deleted and breaks in
// CHAVE, the third is the case's, and the fourth breaks in CHAVE. Positions count current rows
// from 1, so the deleted row takes none and the fourth row is 3.
TEST_P(QuebraDeLinha, NamesTheFirstRowThatWouldBreakACollectorLine) {
    const CasoQuebra& caso = GetParam();
    auto texto = [](const char* s) { return platform::Value(QString::fromUtf8(s)); };
    ClientDataSet t;
    t.loadData({DefTexto("TIPO"), DefTexto("CODIGO"), DefTexto("DESCRICAO", 255), DefTexto("CHAVE"),
                DefTexto("TAG")},
               {{0, {texto("1"), texto("4"), texto("RECEITAS\r\nCORRENTES"), texto(""), {}}},
                {platform::StatusDeleted,
                 {texto("2"), texto("41"), texto("apagada"), texto("#\r\n"), texto("1")}},
                {0,
                 {texto(caso.linha[0]), texto(caso.linha[1]), texto("x"), texto(caso.linha[2]),
                  texto(caso.linha[3])}},
                {0, {texto("2"), texto("43"), texto("x"), texto("#\n"), texto("1")}}},
               {});
    // An empty result means no row breaks, as the last test shows; here one always does, the
    // fourth row at least.
    const auto quebra = ProcuraQuebraDeLinhaSIOPS(t);
    ASSERT_TRUE(quebra.has_value());
    if (!*caso.campo) { // the row after it
        EXPECT_EQ(quebra->linha, 3);
        EXPECT_EQ(quebra->codigo, "43");
        EXPECT_EQ(quebra->campo, "CHAVE");
        return;
    }
    EXPECT_EQ(quebra->linha, 2); // the deleted version is no row
    EXPECT_EQ(quebra->codigo, QString::fromUtf8(caso.linha[1]));
    EXPECT_EQ(quebra->campo, caso.campo);
}

// A lone carriage return, a lone line feed and the pair each count as a break, in any of the four
// copied fields.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuebraDeLinha,
    ::testing::Values(
        // a break in the description is not copied into a collector line
        CasoQuebra{"nenhuma", {"2", "42", "#1", "1"}, ""},
        CasoQuebra{"chave_cr_lf", {"2", "42", "#1\r\n", "1"}, "CHAVE"},
        CasoQuebra{"tag_so_cr", {"2", "42", "#1", "\r1"}, "TAG"},
        CasoQuebra{"tipo_so_lf", {"2\n", "42", "#1", "1"}, "TIPO"},
        CasoQuebra{"codigo", {"2", "42\r\n", "#1", "1"}, "CODIGO"},
        // the first field in line order is named
        CasoQuebra{"chave_e_tag", {"2", "42", "#\n", "\n"}, "CHAVE"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Copied fields missing from the table are skipped rather than failing. With CODIGO and TAG only,
// the break in TAG of the second row is found, and a table with DESCRICAO alone gives no result
// even though its value breaks.
TEST(TabelaParametroSIOPS, LineBreakSearchSkipsMissingFields) {
    ClientDataSet t;
    t.loadData({DefTexto("CODIGO"), DefTexto("TAG")},
               {{0, {QString("1"), QString("1")}}, {0, {QString("2"), QString("\n")}}}, {});
    const auto quebra = ProcuraQuebraDeLinhaSIOPS(t);
    ASSERT_TRUE(quebra.has_value());
    EXPECT_EQ(quebra->linha, 2);
    EXPECT_EQ(quebra->campo, "TAG");
    ClientDataSet semCampos;
    semCampos.loadData({DefTexto("DESCRICAO")}, {{0, {QString("\n")}}}, {});
    EXPECT_FALSE(ProcuraQuebraDeLinhaSIOPS(semCampos).has_value());
}

} // namespace
