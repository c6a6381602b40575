// Locating the settings file: program folder, per-user copy on terminal servers.
#include "settings/Configuracao.h"

#include "ProcessState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opens with Truncate, so each call replaces any earlier contents. A failed open records a fatal
// failure and returns from this helper only, so the calling test goes on to its next check.
void escreve(const QString& caminho, const QByteArray& texto) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// A file that cannot be opened reads as an empty array, so two missing files compare as equal.
QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder and an APPDATA folder of its own in a temporary folder.
class Localizador : public ::testing::Test {
protected:
    // Declared before tmp, so it is destroyed after the temporary folder is removed.
    testsupport::ProcessStateGuard estado; // APPDATA and the program folder
    QTemporaryDir tmp;
    // Every folder ends in "/" because the functions under test return folders with a trailing
    // separator and the tests compare whole strings.
    QString programa, appdata, usuario;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        programa = tmp.path() + "/prog/";
        appdata = tmp.path() + "/appdata";
        // Expected per-user folder under APPDATA. Only the code under test creates it, except
        // where a test makes it itself to plant a copy.
        usuario = appdata + "/Travenor/KLEV_8/";
        ASSERT_TRUE(QDir().mkpath(programa));
        ASSERT_TRUE(QDir().mkpath(appdata));
        // Both the program folder and APPDATA point inside tmp, so no real installation or user
        // profile is read or written.
        DefinePastaPrograma(programa);
        qputenv("APPDATA", appdata.toLocal8Bit());
    }
    // An empty value restores the default, as the PastaPrograma test shows: the executable's
    // folder.
    void TearDown() override { DefinePastaPrograma(QString()); }

    // A null terminal leaves the key out, while any other value is written. For example, ("S",
    // "2026") writes "[KLEV]\r\nano=2026\r\nTERMINAL_SERVICES=S\r\n".
    void iniPrograma(const QByteArray& terminal, const QByteArray& ano = "2025") {
        QByteArray texto = "[KLEV]\r\nano=" + ano + "\r\n";
        if (!terminal.isNull())
            texto += "TERMINAL_SERVICES=" + terminal + "\r\n";
        escreve(programa + "KLEV.INI", texto);
    }
};

struct CasoTerminal {
    const char* nome;
    const char* valor; // nullptr: key missing
    // Whether the per-user folder is both the expected result and the place where a copy of the
    // file must now exist.
    bool usaCopia;
};

// Lets gtest show the case name in failure output instead of raw bytes.
void PrintTo(const CasoTerminal& c, std::ostream* os) {
    *os << c.nome;
}

class TerminalServices : public Localizador, public ::testing::WithParamInterface<CasoTerminal> {};

// Blanks around "S" are ignored, but the match is exact otherwise: "s", "SIM", "N" and a missing
// key all keep the program folder.
TEST_P(TerminalServices, selects_the_per_user_copy_only_for_S) {
    const CasoTerminal& c = GetParam();
    // nullptr becomes a null QByteArray, so iniPrograma omits the key entirely.
    iniPrograma(c.valor ? QByteArray(c.valor) : QByteArray());
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), c.usaCopia ? usuario : programa);
    EXPECT_EQ(QFileInfo::exists(usuario + "KLEV.INI"), c.usaCopia);
}

INSTANTIATE_TEST_SUITE_P(Valores, TerminalServices,
                         ::testing::Values(CasoTerminal{"S", "S", true},
                                           CasoTerminal{"S_with_blanks", "  S  ", true},
                                           CasoTerminal{"lower_s", "s", false},
                                           CasoTerminal{"longer_word", "SIM", false},
                                           CasoTerminal{"N", "N", false},
                                           CasoTerminal{"missing_key", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Localizador, missing_settings_file_gives_the_program_folder) {
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), programa);
}

TEST_F(Localizador, per_user_copy_is_made_once_and_never_refreshed) {
    iniPrograma("S", "2025");
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), usuario);
    EXPECT_EQ(conteudo(usuario + "KLEV.INI"), conteudo(programa + "KLEV.INI"));
    // The year read here comes from the copy, which proves the copy is the file being read.
    EXPECT_EQ(RetornaCaminho("D"), "ARQ2025/");

    // A later edit of the program folder's copy does not reach the user's copy...
    iniPrograma("S", "2026");
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), usuario);
    // The copy is not overwritten when the program folder's file changes, so the year stays 2025.
    EXPECT_EQ(RetornaCaminho("D"), "ARQ2025/");
    // ...but TERMINAL_SERVICES is always read from the program folder.
    iniPrograma("N", "2026");
    // With "N" in the program folder, the program folder's file is read again and gives 2026.
    EXPECT_EQ(RetornaCaminho("D"), "ARQ2026/");
}

TEST_F(Localizador, per_user_copy_own_terminal_services_is_not_consulted) {
    iniPrograma("S");
    ASSERT_TRUE(QDir().mkpath(usuario));
    // The copy says N and 1999. The user folder is still chosen, since only the program folder's
    // key counts, and the year comes from the copy.
    escreve(usuario + "KLEV.INI", "[KLEV]\r\nTERMINAL_SERVICES=N\r\nano=1999\r\n");
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), usuario);
    EXPECT_EQ(RetornaCaminho("B"), "ARQ1999/");
}

TEST_F(Localizador, file_names_match_in_any_letter_case) {
    // The file name, section name and key names are all in a different letter case here and still
    // match.
    escreve(programa + "klev.ini", "[klev]\r\nterminal_services=S\r\nANO=2024\r\n");
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), usuario);
    EXPECT_EQ(RetornaCaminho("d"), "ARQ2024/");
}

TEST_F(Localizador, per_user_folder_impossible_gives_the_program_folder) {
    iniPrograma("S");
    // APPDATA names a file: the per-user folder cannot be created under it.
    escreve(tmp.path() + "/arquivo", "x");
    qputenv("APPDATA", (tmp.path() + "/arquivo").toLocal8Bit());
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), programa);
}

TEST_F(Localizador, forced_copy_over_an_existing_copy_gives_the_program_folder) {
    iniPrograma("S");
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", false), usuario);
    // Asking for a forced copy when a copy already exists yields the program folder instead of the
    // user folder.
    EXPECT_EQ(LocalizaArquivoConfig("KLEV.INI", true), programa);
}

TEST_F(Localizador, settings_are_read_anew_at_every_call) {
    escreve(programa + "KLEV.INI", "[KLEV]\r\nano=2013\r\nCaminho_Base_Dados=/b/\r\n");
    // Year 2013 with BS gives 2014. With no Servidor key there is no "srv:" prefix; the second
    // write adds one, and year 2020 becomes 2021.
    EXPECT_EQ(RetornaCaminho("BS"), "/b/ARQ2014/");
    escreve(programa + "KLEV.INI",
            "[KLEV]\r\nano=2020\r\nCaminho_Base_Dados=/b/\r\nServidor=srv\r\n"
            "SO_Servidor=LINUX\r\n");
    EXPECT_EQ(RetornaCaminho("BS"), "srv:/b/ARQ2021/");
}

// A base with only backslashes takes the given separator. A base that also contains "/" gets "/"
// even when "\\" is passed. Empty and blank bases come back unchanged.
TEST(PastaUsuario, separator_follows_the_base_value) {
    EXPECT_EQ(MontaPastaUsuario("C:\\Users\\ana\\AppData\\Roaming", QLatin1Char('\\')),
              "C:\\Users\\ana\\AppData\\Roaming\\Travenor\\KLEV_8\\");
    EXPECT_EQ(MontaPastaUsuario("C:/Users\\ana", QLatin1Char('\\')),
              "C:/Users\\ana/Travenor/KLEV_8/");
    EXPECT_EQ(MontaPastaUsuario("/home/ana/.config"), "/home/ana/.config/Travenor/KLEV_8/");
    EXPECT_EQ(MontaPastaUsuario(""), "");
    EXPECT_EQ(MontaPastaUsuario("  "), "  ");
}

// The lookup order is APPDATA, then XDG_CONFIG_HOME, then HOME plus "/.config". Setting APPDATA at
// the end wins even though HOME is still set.
TEST(PastaUsuario, falls_back_to_the_user_configuration_folder) {
    testsupport::ProcessStateGuard ambiente;
    qunsetenv("APPDATA");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(PastaUsuario(), "/tmp/xdg/Travenor/KLEV_8/");
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", "/home/ana");
    EXPECT_EQ(PastaUsuario(), "/home/ana/.config/Travenor/KLEV_8/");
    qputenv("APPDATA", "/mnt/appdata");
    EXPECT_EQ(PastaUsuario(), "/mnt/appdata/Travenor/KLEV_8/");
}

TEST(LeVariavelAmbiente, empty_when_not_set) {
    qputenv("SIOPS_TESTE_VAR", "valor");
    EXPECT_EQ(LeVariavelAmbiente("SIOPS_TESTE_VAR"), "valor");
    qunsetenv("SIOPS_TESTE_VAR");
    // An unset variable reads as an empty string rather than an error.
    EXPECT_EQ(LeVariavelAmbiente("SIOPS_TESTE_VAR"), "");
}

TEST(PastaPrograma, is_the_executable_folder_unless_set) {
    EXPECT_EQ(PastaPrograma(), QCoreApplication::applicationDirPath() + "/");
    // A trailing "/" is appended to a folder set without one.
    DefinePastaPrograma("/opt/x");
    EXPECT_EQ(PastaPrograma(), "/opt/x/");
    DefinePastaPrograma(QString());
    EXPECT_EQ(PastaPrograma(), QCoreApplication::applicationDirPath() + "/");
}

} // namespace
