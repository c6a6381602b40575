// Folder codes: every row of both tables, replacements, years, roots and folder creation.
#include "platform/Errors.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Passed explicitly so the workstation separator in the table cases is always a backslash,
// whatever the default would be.
const QChar barra = QLatin1Char('\\');

// A server installation on a Linux server, the workstation seeing F:\Klev_8\Sistema\.
ChavesConfig servidorLinux() {
    // soServidor "LINUX" makes server-side paths use "/" and take the "srv:" prefix.
    ChavesConfig c;
    c.ano = "2013";
    c.servidor = "srv";
    c.soServidor = "LINUX";
    c.caminhoBaseDados = "/dados/";
    c.diretorioServidor = "F:\\Klev_8\\Sistema\\";
    c.servidorFotos = "fsrv";
    c.caminhoBaseFotos = "/fotos/";
    return c;
}

// A single workstation: everything under C:\KLEV_8\.
ChavesConfig semServidor() {
    // With no servidor set, codes resolve through the no-server table.
    ChavesConfig c;
    c.ano = "2013";
    c.caminhoBaseDados = "C:\\KLEV_8\\";
    return c;
}

struct Caso {
    const char* nome;
    ChavesConfig chaves;
    const char* codigo;
    // When esperado is null, a platform::Error carrying exactly erro is expected.
    const char* esperado; // nullptr when an error is expected
    const char* erro = nullptr;
};

// Takes the base by value, so the shared s and n stay unchanged across cases.
template <typename F> ChavesConfig com(ChavesConfig c, F muda) {
    muda(c);
    return c;
}

// Worked examples with year 2013: BS adds one year, giving 2014. BA3 subtracts 3, giving 2010; DS2
// adds 2, giving 2015; B4AXY subtracts 4 and ignores the remaining letters. The year suffix is
// parsed as an integer.
std::vector<Caso> casos() {
    const ChavesConfig s = servidorLinux();
    const ChavesConfig n = semServidor();
    return {
        // --- server table, LINUX server separator
        {"srv_D", s, "D", "F:\\Klev_8\\Sistema\\ARQ2013\\"},
        {"srv_B", s, "B", "srv:/dados/ARQ2013/"},
        {"srv_BS", s, "BS", "srv:/dados/ARQ2014/"},
        {"srv_BS_lower", s, "bs", "srv:/dados/ARQ2014/"},
        {"srv_BS_mixed", s, "Bs", "srv:/dados/ARQ2014/"},
        {"srv_BA_suffix", s, "BA3", "srv:/dados/ARQ2010/"},
        {"srv_BA", s, "BA", "srv:/dados/ARQ2012/"},
        {"srv_DS_suffix", s, "DS2", "F:\\Klev_8\\Sistema\\ARQ2015\\"},
        {"srv_DA", s, "DA", "F:\\Klev_8\\Sistema\\ARQ2012\\"},
        {"srv_B2A", s, "B2A", "srv:/dados/ARQ2011/"},
        {"srv_B3A", s, "B3A", "srv:/dados/ARQ2010/"},
        {"srv_B4A_rest_ignored", s, "B4AXY", "srv:/dados/ARQ2009/"},
        {"srv_DF_blank_fotos_dir", com(s, [](auto& c) { c.diretorioServidorFotos = "   "; }), "DF",
         "F:\\Klev_8\\Sistema\\FOTOS\\"},
        {"srv_DF_own_dir", com(s, [](auto& c) { c.diretorioServidorFotos = "G:\\F\\"; }), "DF",
         "G:\\F\\FOTOS\\"},
        {"srv_BF_folder", s, "BF", "fsrv:/fotos/FOTOS/KLEVFOTOS.FDB"},
        {"srv_BF_file", com(s, [](auto& c) { c.caminhoBaseFotos = "/f/Fotos.fdb "; }), "BF",
         "fsrv:/f/Fotos.fdb "},
        {"srv_TD_blank_tabdef_dir", com(s, [](auto& c) { c.diretorioServidorTabdef = "  "; }), "td",
         "F:\\KLEV_8\\TABDEF\\"},
        {"srv_TD_root_ends_in_backslash",
         com(s, [](auto& c) { c.diretorioServidorTabdef = "H:\\Tab\\"; }), "TD",
         "H:\\Tab\\TABDEF\\"},
        {"srv_TB_default_path", s, "TB", "srv:/dados/TABDEF/"},
        {"srv_TB_ends_in_sep",
         com(s,
             [](auto& c) {
                 // A Tabdef path ending in a separator gets TABDEF/ appended under its own server
                 // prefix. Without a separator, one "/" is added first, and a blank path is kept
                 // as it was read.
                 c.caminhoBaseDadosTabdef = "/tab/";
                 c.servidorTabdef = "tsrv";
             }),
         "TB", "tsrv:/tab/TABDEF/"},
        {"srv_TB_without_sep", com(s, [](auto& c) { c.caminhoBaseDadosTabdef = "/tab"; }), "TB",
         "srv:/tab/TABDEF/"},
        {"srv_TB_blank_path_used_as_read", com(s, [](auto& c) { c.caminhoBaseDadosTabdef = "  "; }),
         "TB", "srv:  /TABDEF/"},
        {"srv_TB_root_of_data_path",
         com(s, [](auto& c) { c.caminhoBaseDados = "/opt/klev_8/bases/"; }), "TB",
         "srv:/opt/KLEV_8/TABDEF/"},
        {"srv_BK", s, "BK", "/dados/ARQ2013/"},
        {"srv_BKF_folder", s, "BKF", "/fotos/FOTOS/KLEVFOTOS.FDB"},
        {"srv_BKF_file", com(s, [](auto& c) { c.caminhoBaseFotos = "/f/x.FDB"; }), "BKF",
         "/f/x.FDB"},
        {"srv_BKA", s, "BKA", "/dados/ARQ2012/"},
        {"srv_BKT", s, "BKT", "/dados/ARQ2013/TEMP/"},
        {"srv_AP", s, "AP", "F:\\Klev_8\\Sistema\\"},
        {"srv_EXE", s, "EXE", "F:\\KLEV_8\\"},
        {"srv_unknown_code", s, "XYZ", ""},
        // --- server separator: only exactly "LINUX" gives "/"
        {"srv_linux_lower", com(s, [](auto& c) { c.soServidor = "linux"; }), "B",
         "srv:/dados/ARQ2013\\"},
        {"srv_windows_default", com(s, [](auto& c) { c.soServidor = "WINDOWS"; }), "BS",
         "srv:/dados/ARQ2014\\"},
        // --- years that are not whole numbers
        {"srv_D_year_as_text", com(s, [](auto& c) { c.ano = "x1"; }), "D",
         "F:\\Klev_8\\Sistema\\ARQx1\\"},
        {"srv_BKA_bad_year", com(s, [](auto& c) { c.ano = "x1"; }), "BKA", nullptr,
         "'x1' is not a valid integer value"},
        {"srv_DS_bad_suffix", s, "DSX", nullptr, "'X' is not a valid integer value"},
        {"srv_year_read_before_suffix", com(s, [](auto& c) { c.ano = "y"; }), "DSX", nullptr,
         "'y' is not a valid integer value"},
        {"srv_empty_roots", com(s, [](auto& c) { c.diretorioServidor = ""; }), "TD", "\\TABDEF\\"},
        {"srv_empty_root_exe", com(s, [](auto& c) { c.diretorioServidor = ""; }), "EXE", "\\"},
        // --- no-server table
        {"local_D", n, "D", "C:\\KLEV_8\\ARQ2013\\"},
        {"local_B", n, "B", "C:\\KLEV_8\\ARQ2013\\"},
        {"local_BK", n, "bk", "C:\\KLEV_8\\ARQ2013\\"},
        {"local_BS", n, "BS", "C:\\KLEV_8\\ARQ2014\\"},
        {"local_DS_suffix", n, "DS3", "C:\\KLEV_8\\ARQ2016\\"},
        {"local_DA", n, "DA", "C:\\KLEV_8\\ARQ2012\\"},
        {"local_BA_suffix", n, "BA2", "C:\\KLEV_8\\ARQ2011\\"},
        {"local_B3A", n, "B3A", "C:\\KLEV_8\\ARQ2010\\"},
        {"local_AP", n, "AP", "C:\\KLEV_8\\"},
        {"local_TD", n, "TD", "C:\\KLEV_8\\TABDEF\\"},
        {"local_TB", n, "TB", "C:\\KLEV_8\\TABDEF\\"},
        {"local_EXE", n, "EXE", "C:\\KLEV_8\\"},
        {"local_photo_code_is_tabdef", n, "BF", "C:\\KLEV_8\\TABDEF\\"},
        {"local_BKA_is_tabdef", n, "BKA", "C:\\KLEV_8\\TABDEF\\"},
        {"local_BKT_is_tabdef", n, "BKT", "C:\\KLEV_8\\TABDEF\\"},
        {"local_unknown_is_tabdef", n, "XYZ", "C:\\KLEV_8\\TABDEF\\"},
        {"local_root_first_occurrence",
         com(n, [](auto& c) { c.caminhoBaseDados = "C:\\Klev_8\\Base\\Klev_8\\"; }), "TD",
         "C:\\KLEV_8\\TABDEF\\"},
        {"local_root_without_word", com(n, [](auto& c) { c.caminhoBaseDados = "D:\\Base\\"; }),
         "TD", "D:\\Base\\TABDEF\\"},
        {"local_empty_root_td", com(n, [](auto& c) { c.caminhoBaseDados = ""; }), "TD",
         "\\TABDEF\\"},
        {"local_empty_root_exe", com(n, [](auto& c) { c.caminhoBaseDados = ""; }), "EXE", "\\"},
        {"local_BS_bad_year", com(n, [](auto& c) { c.ano = "20x"; }), "BS", nullptr,
         "'20x' is not a valid integer value"},
        {"local_B2A_bad_year", com(n, [](auto& c) { c.ano = ""; }), "B2A", nullptr,
         "'' is not a valid integer value"},
        // --- no settings file at all: every key at its default
        {"missing_file_D", ChavesConfig{}, "D", "ARQ\\"},
        {"missing_file_B", ChavesConfig{}, "B", "ARQ\\"},
        {"missing_file_TD", ChavesConfig{}, "TD", "\\TABDEF\\"},
        {"missing_file_DS", ChavesConfig{}, "DS", nullptr, "'' is not a valid integer value"},
    };
}

// Shows both name and code so a failing row is easy to find.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome << " " << c.codigo;
}

class CodigoPasta : public ::testing::TestWithParam<Caso> {};

// In the error branch, a call that returns normally is a failure. Only platform::Error is caught,
// and its message must match character for character.
TEST_P(CodigoPasta, resolves_like_the_table_says) {
    const Caso& caso = GetParam();
    if (caso.esperado) {
        EXPECT_EQ(ResolveCaminho(caso.codigo, caso.chaves, barra), QString(caso.esperado));
    } else {
        try {
            // For code D a non-numeric year is used as text, but codes that shift the year or
            // parse it throw. When both year and suffix are bad, the year's error comes first.
            ResolveCaminho(caso.codigo, caso.chaves, barra);
            ADD_FAILURE() << "no error for " << caso.codigo;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), QString(caso.erro));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tabelas, CodigoPasta, ::testing::ValuesIn(casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// The result is cut just after the first "klev_8" in any case, and that part is upper-cased with
// no trailing separator. A path without it comes back unchanged.
TEST(RaizPasta, cuts_after_first_klev8_in_upper_case) {
    EXPECT_EQ(RaizPasta("C:\\Klev_8\\Dados\\"), "C:\\KLEV_8");
    EXPECT_EQ(RaizPasta("C:\\Klev_8\\Base\\klev_8\\"), "C:\\KLEV_8");
    EXPECT_EQ(RaizPasta("D:\\Base\\"), "D:\\Base\\");
    EXPECT_EQ(RaizPasta(""), "");
}

// With the default separator every part joins with "/". TD upper-cases the klev_8 root:
// "/srv/klev_8/" becomes "/srv/KLEV_8/TABDEF/".
TEST(CodigoPasta, native_separator_joins_workstation_folders) {
    ChavesConfig c = semServidor();
    c.caminhoBaseDados = "/srv/klev_8/";
    EXPECT_EQ(ResolveCaminho("D", c), "/srv/klev_8/ARQ2013/");
    EXPECT_EQ(ResolveCaminho("BS", c), "/srv/klev_8/ARQ2014/");
    EXPECT_EQ(ResolveCaminho("TD", c), "/srv/KLEV_8/TABDEF/");
}

// --- codes that create a folder, on real folders

class CriaPasta : public ::testing::Test {
protected:
    // Each test gets a fresh folder, which is removed when the fixture is destroyed.
    QTemporaryDir tmp;
    QString raiz() const { return tmp.path() + "/"; }
    // diretorioServidor points at the temporary root, so folders created on the workstation side
    // land inside it.
    ChavesConfig servidor() const {
        ChavesConfig c = servidorLinux();
        c.diretorioServidor = raiz();
        return c;
    }
    ChavesConfig local() const {
        ChavesConfig c = semServidor();
        c.caminhoBaseDados = raiz();
        return c;
    }
};

TEST_F(CriaPasta, server_backup_folder_is_created_under_an_existing_year_folder) {
    ASSERT_TRUE(QDir().mkdir(raiz() + "ARQ2013"));
    // BKAD creates BCK inside the year folder on the workstation side and returns that folder.
    EXPECT_EQ(ResolveCaminho("BKAD", servidor()), raiz() + "ARQ2013/BCK/");
    EXPECT_TRUE(QDir(raiz() + "ARQ2013/BCK").exists());
}

TEST_F(CriaPasta, server_side_result_with_the_workstation_folder_created) {
    ASSERT_TRUE(QDir().mkdir(raiz() + "ARQ2013"));
    // Server-side codes return the path on the data base without the "srv:" prefix, yet still
    // create the matching workstation folder.
    EXPECT_EQ(ResolveCaminho("BKAB", servidor()), "/dados/ARQ2013/BCK/");
    EXPECT_TRUE(QDir(raiz() + "ARQ2013/BCK").exists());
    EXPECT_EQ(ResolveCaminho("TPB", servidor()), "/dados/ARQ2013/TEMP/");
    EXPECT_TRUE(QDir(raiz() + "ARQ2013/TEMP").exists());
}

TEST_F(CriaPasta, only_the_last_level_is_created) {
    try {
        // ARQ2013 is missing here, so creating BCK fails with the full path in the message, and no
        // parent folder is made.
        ResolveCaminho("BKAD", servidor());
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Não é possível criar o diretório: " + raiz() + "ARQ2013/BCK/");
    }
    EXPECT_FALSE(QDir(raiz() + "ARQ2013").exists());
}

TEST_F(CriaPasta, local_codes_create_their_folders) {
    ASSERT_TRUE(QDir().mkdir(raiz() + "ARQ2013"));
    struct {
        const char* codigo;
        const char* pasta;
    } const linhas[] = {{"DE", "ARQ2013/EXPORTA/"},
                        {"DI", "ARQ2013/IMPORTA/"},
                        {"TPD", "ARQ2013/TEMP/"},
                        {"BKAB", "ARQ2013/BCK/"},
                        {"RTM", "RTM/"}};
    // Each local code creates its folder under caminhoBaseDados. RTM sits at the root rather than
    // under the year.
    for (const auto& l : linhas) {
        EXPECT_EQ(ResolveCaminho(l.codigo, local()), raiz() + l.pasta) << l.codigo;
        EXPECT_TRUE(QDir(raiz() + l.pasta).exists()) << l.codigo;
    }
}

TEST_F(CriaPasta, existing_folder_is_kept_and_system_codes_create_nothing) {
    ASSERT_TRUE(QDir().mkpath(raiz() + "RTM"));
    // An existing folder is returned as is, with no error.
    EXPECT_EQ(ResolveCaminho("RTM", servidor()), raiz() + "RTM/");
    for (const char* codigo : {"D", "TD", "B", "BS"})
        ResolveCaminho(codigo, local());
    // D, TD, B and BS only compute paths, so RTM must remain the only entry.
    EXPECT_EQ(QDir(raiz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"RTM"});
}

} // namespace
