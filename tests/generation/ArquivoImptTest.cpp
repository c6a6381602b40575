// Collector import files: names, amount texts, lines, and whole files compared byte for byte.
#include "generation/ArquivoImpt.h"

#include "ChildProcess.h"
#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "data/Utilitarios.h"
#include "datapacket/ArquivoPacote.h"
#include "generation/AreasGeracao.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/files/SystemError.h"
#include "platform/text/Regional.h"
#include "platform/ui/ErrorHandler.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cctype>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ClientDataSet;

// Brazilian separators for the duration of a test.
class Brasileiro {
public:
    Brasileiro()
        : decimal_(platform::Regional::decimalSeparator()),
          milhar_(platform::Regional::thousandSeparator()) {
        platform::Regional::setDecimalSeparator(QLatin1Char(','));
        platform::Regional::setThousandSeparator(QLatin1Char('.'));
    }
    ~Brasileiro() {
        platform::Regional::setDecimalSeparator(decimal_);
        platform::Regional::setThousandSeparator(milhar_);
    }

private:
    QChar decimal_, milhar_;
};

QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing: ") + caminho.toUtf8() + ">";
    return f.readAll();
}

QByteArray esperado(const char* nome) {
    return lerArquivo(testsupport::fixturesDir() + QStringLiteral("/generation/") + QLatin1String(nome));
}

// A work table with the fields the window gives the area.
void criaTabela(ClientDataSet& t, AreaSIOPS area) {
    t.setFieldDefs(DefinicoesTrabalho(AreaDe(area)));
    t.createDataSet();
}

void insere(ClientDataSet& t, const QString& tipo, const QString& codigo,
            std::vector<std::optional<double>> valores, const QString& chave, const QString& tag) {
    t.append();
    t.fieldByName("TIPO").setAsString(tipo);
    t.fieldByName("CODIGO").setAsString(codigo);
    if (platform::Field* catec = t.findField("CATEC"))
        catec->setAsString(codigo.left(9));
    for (size_t i = 0; i < valores.size(); ++i) {
        if (valores[i])
            t.fieldByName(QStringLiteral("VALOR%1").arg(i + 1)).setAsDouble(*valores[i]);
    }
    t.fieldByName("CHAVE").setAsString(chave);
    t.fieldByName("TAG").setAsString(tag);
    t.post();
}

// Records every box; answers with their default button.
class Respostas {
public:
    platform::ui::ScriptedResponder responder;
    const std::vector<platform::ui::Shown>& vistos() const { return responder.shown(); }
};

const QString avisoEsperado =
    QStringLiteral("Não foi possivel inserir registro no arquivo de importação \"SIOPS\".\r\n"
                   "Se o aplicativo do \"SIOPS\" estiver em execução feche-o e tente novamente!");

// ---------------------------------------------------------------- amount text

struct CasoValor {
    std::optional<double> valor;
    const char* brasileiro;
    const char* ingles;
};

class FormataValor : public ::testing::TestWithParam<CasoValor> {};

TEST_P(FormataValor, follows_the_regional_separators) {
    const CasoValor& c = GetParam();
    {
        Brasileiro br;
        EXPECT_EQ(FormataValorImpt(c.valor), QString::fromUtf8(c.brasileiro));
    }
    const QChar d = platform::Regional::decimalSeparator();
    const QChar m = platform::Regional::thousandSeparator();
    platform::Regional::setDecimalSeparator(QLatin1Char('.'));
    platform::Regional::setThousandSeparator(QLatin1Char(','));
    EXPECT_EQ(FormataValorImpt(c.valor), QString::fromUtf8(c.ingles));
    platform::Regional::setDecimalSeparator(d);
    platform::Regional::setThousandSeparator(m);
}

// The file shows the figure Arredonda keeps in memory: one rounding rule for both.
TEST_P(FormataValor, agrees_with_Arredonda) {
    const CasoValor& c = GetParam();
    if (!c.valor)
        return;
    EXPECT_EQ(QString::number(Arredonda(*c.valor, 2), 'f', 2),
              QString::fromUtf8(c.ingles).remove(QLatin1Char(',')));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FormataValor,
    ::testing::Values(
        // at least one digit before the separator, two after
        CasoValor{0.5, "0,50", "0.50"}, CasoValor{0.0, "0,00", "0.00"},
        CasoValor{std::nullopt, "0,00", "0.00"}, CasoValor{7, "7,00", "7.00"},
        // grouping by three
        CasoValor{999.99, "999,99", "999.99"}, CasoValor{1000, "1.000,00", "1,000.00"},
        CasoValor{123456.78, "123.456,78", "123,456.78"},
        CasoValor{1234567890.1, "1.234.567.890,10", "1,234,567,890.10"},
        // sign
        CasoValor{-1234.5, "-1.234,50", "-1,234.50"}, CasoValor{-0.5, "-0,50", "-0.50"},
        CasoValor{-0.001, "0,00", "0.00"},
        // rounding to two decimals
        CasoValor{1234.5678, "1.234,57", "1,234.57"}, CasoValor{999.999, "1.000,00", "1,000.00"},
        // half cents, from the value's 18-digit decimal form, half away from zero: 1000.005 is
        // stored just below the half but reads 1000.00500000000000; 2.675 and 1.005 read below
        CasoValor{1000.005, "1.000,01", "1,000.01"}, CasoValor{0.125, "0,13", "0.13"},
        CasoValor{-0.005, "-0,01", "-0.01"}, CasoValor{-0.004, "0,00", "0.00"},
        CasoValor{2.675, "2,67", "2.67"}, CasoValor{1.005, "1,00", "1.00"},
        CasoValor{999.995, "1.000,00", "1,000.00"},
        CasoValor{1e15 + 0.5, "1.000.000.000.000.000,50", "1,000,000,000,000,000.50"}),
    [](const ::testing::TestParamInfo<CasoValor>& info) {
        std::string nome = info.param.ingles;
        for (char& c : nome) {
            if (c == '-')
                c = 'm';
            else if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return std::to_string(info.index) + "_" + (info.param.valor ? "" : "nulo_") + nome;
    });

// ---------------------------------------------------------------- period part and names

TEST(CodigoPeriodo, annual_carries_the_version_digits) {
    EXPECT_EQ(CodigoPeriodoAnual("1.3.0"), "_1302130_");
    EXPECT_EQ(CodigoPeriodoAnual("2.1.0 beta"), "_1302210_");
}

TEST(CodigoPeriodo, bimonthly_by_position_up_to_2013_and_empty_from_2015) {
    const char* inicio[5] = {"_1312", "_1314", "_1301", "_1318", "_1320"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CodigoPeriodoBimestral(2013, i, "2.0.1"), QLatin1String(inicio[i]) + "201_");
        EXPECT_EQ(CodigoPeriodoBimestral(2012, i, "1.0"), QLatin1String(inicio[i]) + "10_");
        EXPECT_EQ(CodigoPeriodoBimestral(2015, i, "2.0.1"), "");
        EXPECT_EQ(CodigoPeriodoBimestral(2016, i, "2.0.1"), "");
    }
    EXPECT_EQ(CodigoPeriodoBimestral(2016, 5, "2.0.1"), "");
}

TEST(RotuloBimestre, first_six_characters_of_the_item) {
    EXPECT_EQ(RotuloBimestre(QString::fromUtf8("2º Bimestre (Março - Abril)")),
              QString::fromUtf8("2º Bim"));
    EXPECT_EQ(RotuloBimestre(QString::fromUtf8("6º Bimestre (Novembro - Dezembro)")),
              QString::fromUtf8("6º Bim"));
}

struct CasoNome {
    const char* caso;
    AreaSIOPS area;
    const char* pasta;
    const char* codigoPeriodo;
    const char* nome;
};

class NomeArquivo : public ::testing::TestWithParam<CasoNome> {};

TEST_P(NomeArquivo, joins_folder_prefix_code_period_and_suffix) {
    const CasoNome& c = GetParam();
    ContextoImpt ctx;
    ctx.caminho = QLatin1String(c.pasta);
    ctx.ibge = "123456";
    ctx.codigoPeriodo = QLatin1String(c.codigoPeriodo);
    EXPECT_EQ(NomeArquivoImpt(c.area, ctx), QLatin1String(c.nome));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NomeArquivo,
    ::testing::Values(
        // annual, version 1.3.0
        CasoNome{"anual_receita", AreaSIOPS::Receita, "/siops/", "_1302130_",
                 "/siops/EXP_03_M123456_1302130_Receita_Adm_Direta.IMPT"},
        CasoNome{"anual_despesa", AreaSIOPS::Despesa, "/siops/", "_1302130_",
                 "/siops/EXP_01_M123456_1302130_Despesa_Adm_Direta.IMPT"},
        CasoNome{"anual_subfuncao", AreaSIOPS::DespesaSub, "/siops/", "_1302130_",
                 "/siops/EXP_05_M123456_1302130_SubFuncao_Adm_Direta.IMPT"},
        // bimonthly 2013, bimester 3, version 2.0.1
        CasoNome{"bimestral_2013_3", AreaSIOPS::Receita, "/siops/", "_1301201_",
                 "/siops/EXP_03_M123456_1301201_Receita_Adm_Direta.IMPT"},
        // bimonthly 2015 / 2016: no period part
        CasoNome{"bimestral_2015", AreaSIOPS::Receita, "/siops/", "",
                 "/siops/EXP_03_M123456Receita_Adm_Direta.IMPT"},
        CasoNome{"bimestral_2016_subfuncao", AreaSIOPS::DespesaSub, "/siops/", "",
                 "/siops/EXP_05_M123456SubFuncao_Adm_Direta.IMPT"},
        // a typed folder without its trailing separator still holds the file
        CasoNome{"pasta_sem_separador", AreaSIOPS::Receita, "/siops", "",
                 "/siops/EXP_03_M123456Receita_Adm_Direta.IMPT"},
        // no folder at all: relative to the current folder
        CasoNome{"sem_pasta", AreaSIOPS::Receita, "", "", "EXP_03_M123456Receita_Adm_Direta.IMPT"}),
    [](const ::testing::TestParamInfo<CasoNome>& info) { return info.param.caso; });

// ---------------------------------------------------------------- lines

TEST(LinhaArquivo, expense_table_catec_is_never_written) {
    Brasileiro br;
    ContextoImpt ctx;
    ctx.gerador = GeradorImpt::Bimestral;
    ctx.ano = "2015";
    ctx.rotuloBimestre = QString::fromUtf8("1º Bim");
    LinhaTrabalho l{"1", "31900110000", {1.0, 2.0, 3.0, 4.0, 5.0}, "#4", "T"};
    const QString linha = LinhaArquivoImpt(AreaSIOPS::Despesa, ctx, l);
    EXPECT_FALSE(linha.contains("319001100;"));
    EXPECT_FALSE(linha.contains("V4:")); // no next-year value in the bimonthly lines
    EXPECT_TRUE(linha.endsWith("#4;T;"));
}

// ---------------------------------------------------------------- whole files

class GravaArquivo : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Brasileiro br;
    ClientDataSet tabela;

    ContextoImpt contexto(GeradorImpt gerador, const QString& ano) {
        ContextoImpt ctx;
        ctx.gerador = gerador;
        ctx.caminho = dir.path() + "/";
        ctx.ibge = "123456";
        ctx.codigoPeriodo = gerador == GeradorImpt::Anual ? CodigoPeriodoAnual("1.3.0") : "";
        ctx.ano = ano;
        ctx.rotuloBimestre = QString::fromUtf8("2º Bim");
        return ctx;
    }
};

struct CasoExemplo {
    GeradorImpt gerador;
    AreaSIOPS area;
    const char* codigo;
    std::vector<std::optional<double>> valores;
    const char* esperado;
    const char* nome;
};

class ExemploArquivo : public GravaArquivo, public ::testing::WithParamInterface<CasoExemplo> {};

TEST_P(ExemploArquivo, writes_the_expected_bytes) {
    const CasoExemplo& c = GetParam();
    criaTabela(tabela, c.area);
    insere(tabela, "1", QLatin1String(c.codigo), c.valores, "#4", "T");
    const ContextoImpt ctx = contexto(c.gerador, "2015");
    EXPECT_EQ(GRAVA_ARQUIVO_IMPT(c.area, ctx, tabela), ResultadoImpt::Gravado);
    EXPECT_EQ(lerArquivo(dir.path() + "/" + QLatin1String(c.nome)), esperado(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Exemplos, ExemploArquivo,
    ::testing::Values(CasoExemplo{GeradorImpt::Bimestral,
                                  AreaSIOPS::Receita,
                                  "11122334455",
                                  {1234.56, 789.0},
                                  "bimestral_receita.IMPT",
                                  "EXP_03_M123456Receita_Adm_Direta.IMPT"},
                      CasoExemplo{GeradorImpt::Bimestral,
                                  AreaSIOPS::Despesa,
                                  "31900110000",
                                  {10000, 2500, 2000, 1500, std::nullopt},
                                  "bimestral_despesa.IMPT",
                                  "EXP_01_M123456Despesa_Adm_Direta.IMPT"},
                      CasoExemplo{GeradorImpt::Bimestral,
                                  AreaSIOPS::DespesaSub,
                                  "301",
                                  {10000, 2500, 2000, 1500, std::nullopt},
                                  "bimestral_despesa_sub.IMPT",
                                  "EXP_05_M123456SubFuncao_Adm_Direta.IMPT"},
                      CasoExemplo{GeradorImpt::Anual,
                                  AreaSIOPS::Receita,
                                  "11122334455",
                                  {1234.56, std::nullopt, 1300},
                                  "anual_receita.IMPT",
                                  "EXP_03_M123456_1302130_Receita_Adm_Direta.IMPT"},
                      CasoExemplo{GeradorImpt::Anual,
                                  AreaSIOPS::Despesa,
                                  "31900110000",
                                  {10000, 9000, 8000, 7500, 11000},
                                  "anual_despesa.IMPT",
                                  "EXP_01_M123456_1302130_Despesa_Adm_Direta.IMPT"},
                      CasoExemplo{GeradorImpt::Anual,
                                  AreaSIOPS::DespesaSub,
                                  "301",
                                  {10000, 9000, 8000, 7500, 11000},
                                  "anual_despesa_sub.IMPT",
                                  "EXP_05_M123456_1302130_SubFuncao_Adm_Direta.IMPT"}),
    [](const ::testing::TestParamInfo<CasoExemplo>& info) {
        std::string nome = info.param.esperado;
        return nome.substr(0, nome.find('.'));
    });

TEST_F(GravaArquivo, pads_tipo_writes_null_as_zero_signs_negatives_and_orders_by_codigo) {
    criaTabela(tabela, AreaSIOPS::Receita);
    insere(tabela, "7", "402", {-1234.5, 1000000, std::nullopt}, "#1", "A");
    insere(tabela, "123", "101", {123456.78, 0.5, 1300}, "#2", "B");
    insere(tabela, "1", "203", {std::nullopt, std::nullopt, std::nullopt}, "", "");
    ContextoImpt ctx = contexto(GeradorImpt::Anual, "2015");
    ASSERT_EQ(GRAVA_ARQUIVO_IMPT(AreaSIOPS::Receita, ctx, tabela), ResultadoImpt::Gravado);
    EXPECT_EQ(lerArquivo(NomeArquivoImpt(AreaSIOPS::Receita, ctx)),
              esperado("anual_receita_casos.IMPT"));
}

TEST_F(GravaArquivo, bimonthly_2013_third_bimester_name_and_code_order) {
    criaTabela(tabela, AreaSIOPS::DespesaSub);
    insere(tabela, "2", "402", {100, 200, 300, 400, std::nullopt}, "#402", "S");
    insere(tabela, "2", "101", {1, 2, 3, 4, std::nullopt}, "#101", "S");
    insere(tabela, "2", "203", {10, 20, 30, 40, std::nullopt}, "#203", "S");
    ContextoImpt ctx = contexto(GeradorImpt::Bimestral, "2013");
    ctx.codigoPeriodo = CodigoPeriodoBimestral(2013, 2, "2.0.1");
    ctx.rotuloBimestre = RotuloBimestre(QString::fromUtf8("3º Bimestre (Maio - Junho)"));
    ASSERT_EQ(GRAVA_ARQUIVO_IMPT(AreaSIOPS::DespesaSub, ctx, tabela), ResultadoImpt::Gravado);
    EXPECT_EQ(lerArquivo(dir.path() + "/EXP_05_M123456_1301201_SubFuncao_Adm_Direta.IMPT"),
              esperado("bimestral_despesa_sub_ordem.IMPT"));
}

TEST_F(GravaArquivo, empty_work_table_writes_nothing_and_keeps_an_older_file) {
    criaTabela(tabela, AreaSIOPS::Receita);
    const ContextoImpt ctx = contexto(GeradorImpt::Bimestral, "2015");
    const QString nome = NomeArquivoImpt(AreaSIOPS::Receita, ctx);
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older run\r\n");
    }
    Respostas respostas;
    EXPECT_EQ(GRAVA_ARQUIVO_IMPT(AreaSIOPS::Receita, ctx, tabela), ResultadoImpt::NadaAGravar);
    EXPECT_EQ(lerArquivo(nome), QByteArray("older run\r\n"));
    EXPECT_TRUE(respostas.vistos().empty());
}

TEST_F(GravaArquivo, replaces_an_older_file_of_the_same_name) {
    criaTabela(tabela, AreaSIOPS::Receita);
    insere(tabela, "1", "11122334455", {1234.56, 789.0}, "#4", "T");
    const ContextoImpt ctx = contexto(GeradorImpt::Bimestral, "2015");
    const QString nome = NomeArquivoImpt(AreaSIOPS::Receita, ctx);
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a much longer line of an older run that must disappear\r\nand another\r\n");
    }
    EXPECT_EQ(GRAVA_ARQUIVO_IMPT(AreaSIOPS::Receita, ctx, tabela), ResultadoImpt::Gravado);
    EXPECT_EQ(lerArquivo(nome), esperado("bimestral_receita.IMPT"));
}

TEST_F(GravaArquivo, typed_folder_without_trailing_separator_writes_inside_it) {
    criaTabela(tabela, AreaSIOPS::Receita);
    insere(tabela, "1", "11122334455", {1234.56, 789.0}, "#4", "T");
    ASSERT_TRUE(QDir(dir.path()).mkdir("SIOPS"));
    ContextoImpt ctx = contexto(GeradorImpt::Bimestral, "2015");
    ctx.caminho = dir.path() + "/SIOPS";
    EXPECT_EQ(GRAVA_ARQUIVO_IMPT(AreaSIOPS::Receita, ctx, tabela), ResultadoImpt::Gravado);
    EXPECT_EQ(lerArquivo(dir.path() + "/SIOPS/EXP_03_M123456Receita_Adm_Direta.IMPT"),
              esperado("bimestral_receita.IMPT"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/SIOPSEXP_03_M123456Receita_Adm_Direta.IMPT"));
}

TEST_F(GravaArquivo, missing_folder_raises_the_platform_error) {
    criaTabela(tabela, AreaSIOPS::Despesa);
    insere(tabela, "1", "31900110000", {1, 2, 3, 4, 5}, "#4", "T");
    ContextoImpt ctx = contexto(GeradorImpt::Anual, "2015");
    ctx.caminho = dir.path() + "/nao/existe/";
    Respostas respostas;
    EXPECT_THROW(GRAVA_ARQUIVO_IMPT(AreaSIOPS::Despesa, ctx, tabela), platform::Error);
    EXPECT_TRUE(respostas.vistos().empty());
}

// Writes the table in a process of its own (GravaImptFilho.cpp, `acao` "coletor" into the folder
// `destino`, "trabalho" to the work file `destino`): as the unprivileged "nobody" when the test
// runs as the superuser (permissions do not bind it), so that the writer is not the owner of the
// temporary folder; a `limite` other than 0 stands for a full disk: no file may grow past that
// many bytes. Returns the child's exit code, -1 when an error left the writer, -2 when the child
// did not end normally (one that has not ended within a minute fails the test).
int emOutroProcesso(const QString& acao, ClientDataSet& tabela, const QString& destino,
                    rlim_t limite) {
    QTemporaryDir pasta; // outside the folder under test, which may be closed
    const QString pacote = pasta.filePath("tabela.xml");
    SalvaPacoteDadosXML(tabela, pacote);
    QStringList argumentos{acao, pacote, destino};
    if (geteuid() == 0)
        argumentos << QStringLiteral("--nobody");
    if (limite != 0)
        argumentos << QStringLiteral("--limit") << QString::number(limite);
    const testsupport::ChildRun filho =
        testsupport::runChild(QStringLiteral(SIOPS_GRAVA_IMPT), argumentos);
    if (filho.exitCode < 0)
        return -2;
    return filho.exitCode == 101 ? -1 : filho.exitCode;
}

// An old collector file and an old work file in the folder, and a user who may or may not
// write the folder and the files. Whatever fails, each old file stays byte for byte.
struct CasoAntigo {
    const char* caso;
    mode_t pasta;
    mode_t arquivo;
    bool substitui;    // else the failure with its message, and the old bytes
    rlim_t limite = 0; // a full disk: files may not grow past this many bytes
};

class ArquivoAntigo : public GravaArquivo, public ::testing::WithParamInterface<CasoAntigo> {
protected:
    QString nome, trabalho;
    const QByteArray antigo = "older run\r\n";

    void SetUp() override {
        criaTabela(tabela, AreaSIOPS::Receita);
        insere(tabela, "1", "11122334455", {1234.56, 789.0}, "#4", "T");
        nome = NomeArquivoImpt(AreaSIOPS::Receita, contexto(GeradorImpt::Bimestral, "2015"));
        trabalho = dir.path() + "/IMPORTAR_RECEITA_SIOPS_BIM.XML";
        for (const QString& caminho : {nome, trabalho}) {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(antigo);
            f.close();
            chmod(QFile::encodeName(caminho).constData(), GetParam().arquivo);
        }
        chmod(QFile::encodeName(dir.path()).constData(), GetParam().pasta);
    }
    void TearDown() override { chmod(QFile::encodeName(dir.path()).constData(), 0755); }

    // The collector file as another user: the result, with 10 added for each dialog shown (50
    // for a box other than the writer's warning).
    int gravaColetor() {
        return emOutroProcesso(QStringLiteral("coletor"), tabela, dir.path() + "/",
                               GetParam().limite);
    }

    // The work file saved as another user, as a run saves it: an error reaches the default
    // error handler. Returns 0 when saved, 1 when the handler showed the save's error.
    int gravaTrabalho() {
        return emOutroProcesso(QStringLiteral("trabalho"), tabela, trabalho, GetParam().limite);
    }
};

TEST_P(ArquivoAntigo, is_replaced_whole_or_kept_byte_for_byte) {
    if (GetParam().substitui) {
        EXPECT_EQ(gravaColetor(), int(ResultadoImpt::Gravado));
        EXPECT_EQ(lerArquivo(nome), esperado("bimestral_receita.IMPT"));
        EXPECT_EQ(gravaTrabalho(), 0);
        ClientDataSet lida;
        CarregaPacoteDadosXML(lida, trabalho);
        EXPECT_EQ(lida.recordCount(), 1);
        // The new files keep the old ones' mode, read-only included.
        for (const QString& caminho : {nome, trabalho}) {
            struct stat estado {};
            ASSERT_EQ(stat(QFile::encodeName(caminho).constData(), &estado), 0);
            EXPECT_EQ(estado.st_mode & 0777, GetParam().arquivo) << caminho.toStdString();
        }
    } else {
        EXPECT_EQ(gravaColetor(), int(ResultadoImpt::Falhou) + 10);
        EXPECT_EQ(lerArquivo(nome), antigo);
        EXPECT_EQ(gravaTrabalho(), 1);
        EXPECT_EQ(lerArquivo(trabalho), antigo);
    }
    // Nothing is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoAntigo,
    ::testing::Values(
        // a folder open to everyone: the old file is replaced, also a read-only one
        CasoAntigo{"pasta_aberta", 0777, 0666, true},
        CasoAntigo{"pasta_aberta_arquivo_somente_leitura", 0777, 0444, true},
        // a closed folder: no new file can take the old one's place, even a writable one
        CasoAntigo{"pasta_fechada", 0555, 0666, false},
        CasoAntigo{"pasta_fechada_arquivo_somente_leitura", 0555, 0444, false},
        // a full disk in an open folder: the new bytes cannot all be written
        CasoAntigo{"disco_cheio", 0777, 0666, false, 4},
        CasoAntigo{"disco_cheio_arquivo_somente_leitura", 0777, 0444, false, 4}),
    [](const ::testing::TestParamInfo<CasoAntigo>& info) { return info.param.caso; });

TEST_F(GravaArquivo, missing_folder_reaches_the_default_error_handler) {
    criaTabela(tabela, AreaSIOPS::Receita);
    insere(tabela, "1", "11122334455", {1234.56, 789.0}, "#4", "T");
    ContextoImpt ctx = contexto(GeradorImpt::Anual, "2015");
    ctx.caminho = dir.path() + "/nao/existe/";
    Respostas respostas;
    bool terminou = false;
    platform::ui::guarded([&] {
        GRAVA_ARQUIVO_IMPT(AreaSIOPS::Receita, ctx, tabela);
        terminou = true;
    })();
    EXPECT_FALSE(terminou);
    ASSERT_EQ(respostas.vistos().size(), 1u);
    EXPECT_EQ(respostas.vistos()[0].caption, platform::ui::applicationTitle());
    EXPECT_EQ(respostas.vistos()[0].icon, platform::ui::Icon::Error);
    EXPECT_TRUE(respostas.vistos()[0].text.contains("EXP_03_M123456_1302130_Receita"));
}

// A folder in the way of the file: it can be neither deleted nor written.
TEST_F(GravaArquivo, name_taken_by_a_folder_fails_with_the_warning) {
    criaTabela(tabela, AreaSIOPS::Despesa);
    insere(tabela, "1", "31900110000", {1, 2, 3, 4, 5}, "#4", "T");
    const ContextoImpt ctx = contexto(GeradorImpt::Anual, "2015");
    const QString nome = NomeArquivoImpt(AreaSIOPS::Despesa, ctx);
    ASSERT_TRUE(QDir().mkpath(nome + "/dentro"));
    Respostas respostas;
    EXPECT_EQ(GRAVA_ARQUIVO_IMPT(AreaSIOPS::Despesa, ctx, tabela), ResultadoImpt::Falhou);
    ASSERT_EQ(respostas.vistos().size(), 1u);
    EXPECT_EQ(respostas.vistos()[0].text, avisoEsperado);
    EXPECT_EQ(respostas.vistos()[0].caption, "Aviso");
}

// Names the run is about to write, for the collector file and for the work file: a control
// character in the name (here in the folder's), a pipe under the name, a folder under the name.
// Nothing is written and the message says why. A reader holds the pipe open, so that a writer
// that opened it would not wait, and what reached the pipe is read back.
enum class Obstaculo { Controle, Pipe, Pasta };

struct CasoNomeRecusado {
    const char* caso;
    Obstaculo obstaculo;
    const char* motivo; // after "Cannot create file "<name>". "; null: the collector's warning
    bool coletor;       // else the work file
};

class NomeRecusado : public GravaArquivo, public ::testing::WithParamInterface<CasoNomeRecusado> {};

TEST_P(NomeRecusado, writes_nothing_and_says_why) {
    const CasoNomeRecusado& c = GetParam();
    criaTabela(tabela, AreaSIOPS::Receita);
    insere(tabela, "1", "11122334455", {1234.56, 789.0}, "#4", "T");
    ContextoImpt ctx = contexto(GeradorImpt::Bimestral, "2015");
    if (c.obstaculo == Obstaculo::Controle) {
        ctx.caminho = dir.path() + "/SIOPS\nnovo";
        ASSERT_TRUE(QDir().mkpath(ctx.caminho));
    }
    const QString nome = c.coletor ? NomeArquivoImpt(AreaSIOPS::Receita, ctx)
                                   : ctx.caminho + "/IMPORTAR_RECEITA_SIOPS_BIM.XML";
    int leitor = -1;
    if (c.obstaculo == Obstaculo::Pipe) {
        ASSERT_EQ(mkfifo(QFile::encodeName(nome).constData(), 0666), 0);
        leitor = open(QFile::encodeName(nome).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(leitor, 0);
    }
    if (c.obstaculo == Obstaculo::Pasta) {
        ASSERT_TRUE(QDir().mkpath(nome));
    }
    const QStringList antes = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

    platform::ui::ScriptedResponder respostas;
    bool terminou = false;
    platform::ui::guarded([&] {
        if (c.coletor)
            GRAVA_ARQUIVO_IMPT(AreaSIOPS::Receita, ctx, tabela);
        else
            SalvaPacoteDadosXML(tabela, nome);
        terminou = true;
    })();
    ASSERT_EQ(respostas.shown().size(), 1u);
    const auto& visto = respostas.shown()[0];
    if (c.motivo) {
        EXPECT_FALSE(terminou);
        EXPECT_EQ(visto.icon, platform::ui::Icon::Error);
        QString esperada =
            QStringLiteral("Cannot create file \"%1\". %2").arg(nome, QString::fromUtf8(c.motivo));
        esperada.replace("\n", "\\x0a");
        EXPECT_EQ(visto.text, esperada);
    } else {
        EXPECT_EQ(visto.text, avisoEsperado);
        EXPECT_EQ(visto.caption, "Aviso");
    }
    if (leitor >= 0) {
        char lido[8];
        EXPECT_EQ(read(leitor, lido, sizeof lido), 0); // no writer ever opened it
        close(leitor);
        EXPECT_FALSE(QFileInfo(nome).isFile());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), antes);
    if (c.obstaculo == Obstaculo::Controle) {
        EXPECT_TRUE(
            QDir(ctx.caminho)
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
}

const char* const MotivoControle =
    "O nome contém uma quebra de linha ou outro caractere de controle";
const char* const MotivoPipe = "É um pipe (FIFO), não um arquivo comum";

INSTANTIATE_TEST_SUITE_P(
    Casos, NomeRecusado,
    ::testing::Values(CasoNomeRecusado{"coletor_nome_com_quebra_de_linha", Obstaculo::Controle,
                                       MotivoControle, true},
                      CasoNomeRecusado{"coletor_pipe", Obstaculo::Pipe, MotivoPipe, true},
                      // a folder in the way: the collector's own warning
                      CasoNomeRecusado{"coletor_pasta", Obstaculo::Pasta, nullptr, true},
                      CasoNomeRecusado{"trabalho_nome_com_quebra_de_linha", Obstaculo::Controle,
                                       MotivoControle, false},
                      CasoNomeRecusado{"trabalho_pipe", Obstaculo::Pipe, MotivoPipe, false}),
    [](const ::testing::TestParamInfo<CasoNomeRecusado>& info) { return info.param.caso; });

// A folder under the work file's name: the save's error with the system's reason.
TEST_F(GravaArquivo, work_file_name_taken_by_a_folder_gives_the_systems_reason) {
    criaTabela(tabela, AreaSIOPS::Receita);
    const QString nome = dir.path() + "/IMPORTAR_RECEITA_SIOPS_BIM.XML";
    ASSERT_TRUE(QDir().mkpath(nome));
    try {
        SalvaPacoteDadosXML(tabela, nome);
        FAIL() << "saved";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot create file \"%1\". %2")
                                   .arg(nome, platform::systemReason(EISDIR)));
    }
}

} // namespace
