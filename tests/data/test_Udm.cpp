// The data module's connect steps and the connection test, on real embedded databases.
#include "FixtureDatabase.h"
#include "ProcessState.h"
#include "ScriptedResponder.h"
#include "data/Udm.h"
#include "platform/Errors.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/ui/EventLoop.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

// Truncate drops any earlier content. ASSERT_TRUE in a void helper returns only from the helper,
// so the calling test goes on after a failed open.
void escreve(const QString& caminho, const QByteArray& texto) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// An installation in a temporary folder: program folder with KLEV.INI, data folder with the
// year folders. Databases are made only where a test asks for them.
class Instalacao : public ::testing::Test {
protected:
    testsupport::ProcessStateGuard estado; // ExisteBaseSeguinte, set by the next-year step
    // QTemporaryDir deletes the folder and everything in it when the fixture is destroyed, so each
    // test starts with a new installation.
    QTemporaryDir tmp;
    QString programa, dados;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // The trailing slashes matter: paths are joined by plain concatenation. For example, dados
        // + "ARQ2025/KLEV2025.FDB" is the path the tests expect the module to use.
        programa = tmp.path() + "/prog/";
        dados = tmp.path() + "/dados/";
        ASSERT_TRUE(QDir().mkpath(programa));
        ASSERT_TRUE(QDir().mkpath(dados));
        // Points the code under test at this program folder, so it reads the KLEV.INI written
        // below; TearDown clears it again.
        DefinePastaPrograma(programa);
        // A process-wide flag that the next-year step changes, and several tests check it.
        // Starting from false keeps one test's value out of the next.
        ExisteBaseSeguinte = false;
        // Default settings: year 2025, so the current-year database is expected at
        // ARQ2025/KLEV2025.FDB.
        settings("2025");
    }
    void TearDown() override {
        DefinePastaPrograma(QString());
        // The failing-connect tests request termination; without this reset, the request would
        // carry over into later tests.
        platform::ui::resetTerminateRequest();
    }

    void settings(const QByteArray& ano, const QByteArray& extra = {}) {
        // Lines end in CRLF, and extra is appended as given, so it must end with its own "\r\n".
        // For example, settings("2025", "DLL=x\r\n") gives [KLEV], ano=2025,
        // Caminho_Base_Dados=<dados> and DLL=x.
        escreve(programa + "KLEV.INI", "[KLEV]\r\nano=" + ano + "\r\nCaminho_Base_Dados=" +
                                           dados.toUtf8() + "\r\n" + extra);
    }
    // KLEV<year>.FDB in the year folder ARQ<year>.
    QString base(int ano) {
        const QString pasta = dados + "ARQ" + QString::number(ano);
        // mkpath's result is not checked. The database call below fails on its own if the folder
        // is missing.
        QDir().mkpath(pasta);
        return testsupport::createProductDatabase(pasta, ano);
    }
};

// Building a Tdm connects nothing; connecting happens only in DataModuleCreate.
TEST_F(Instalacao, globals_start_empty) {
    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(Transacao, nullptr);
    Tdm modulo;
    EXPECT_FALSE(modulo.Conexao.connected());
    EXPECT_FALSE(modulo.ConexaoNext.connected());
}

TEST_F(Instalacao, creation_opens_the_client_record_on_the_current_year) {
    base(2025);
    // respostas collects the boxes and dialogs the code would show, for the checks through shown()
    // and count().
    ScriptedResponder respostas;
    Tdm modulo;
    modulo.DataModuleCreate();
    EXPECT_TRUE(modulo.Conexao.connected());
    EXPECT_EQ(modulo.Conexao.settings().database, dados + "ARQ2025/KLEV2025.FDB");
    EXPECT_EQ(modulo.Conexao.settings().user, "ZKMKLEV8");
    ASSERT_TRUE(modulo.qrCliente.active());
    // In these fixture databases, MEXER of the client record holds the database's year: 2025 here,
    // 2026 in the next-year database.
    EXPECT_EQ(modulo.qrCliente.fieldByName("mexer").asString(), "2025");
    EXPECT_EQ(modulo.qrCliente.fieldByName("clnt1").asString(),
              "Prefeitura Municipal de São João da Várzea");
    // The next-year connection is not opened at creation, only when a next-year dataset is opened.
    EXPECT_FALSE(modulo.ConexaoNext.connected());
    EXPECT_TRUE(respostas.shown().empty());
    EXPECT_FALSE(platform::ui::terminateRequested());

    modulo.DataModuleDestroy();
    EXPECT_FALSE(modulo.Conexao.connected());
}

// No database is made here, so the connection to ARQ2025/KLEV2025.FDB fails. The module shows one
// error box, requests termination with SaidaFalhaBase and still throws to its caller.
TEST_F(Instalacao, current_year_missing_shows_the_box_requests_the_end_and_fails) {
    ScriptedResponder respostas;
    Tdm modulo;
    EXPECT_THROW(modulo.DataModuleCreate(), platform::DatabaseError);
    ASSERT_EQ(respostas.shown().size(), 1u);
    const auto& box = respostas.shown()[0];
    EXPECT_EQ(box.kind, ShownKind::MessageBox);
    EXPECT_EQ(box.text, "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    EXPECT_EQ(box.caption, "Erro na Base de Dados");
    EXPECT_EQ(box.icon, platform::ui::Icon::Error);
    EXPECT_EQ(box.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    EXPECT_TRUE(platform::ui::terminateRequested());
    EXPECT_EQ(platform::ui::terminateExitStatus(), SaidaFalhaBase);
    EXPECT_FALSE(modulo.Conexao.connected());
    // The connection was attempted at the location of the settings all the same.
    EXPECT_EQ(modulo.Conexao.settings().database, dados + "ARQ2025/KLEV2025.FDB");
}

TEST_F(Instalacao, a_file_that_is_no_database_fails_the_test) {
    QDir().mkpath(dados + "ARQ2025");
    // A file of 4096 'x' bytes exists at the expected path, so the failure comes from the database
    // layer and not from a missing file; the same box and termination path follow.
    escreve(dados + "ARQ2025/KLEV2025.FDB", QByteArray(4096, 'x'));
    ScriptedResponder respostas;
    Tdm modulo;
    EXPECT_THROW(modulo.DataModuleCreate(), platform::DatabaseError);
    EXPECT_EQ(respostas.count(ShownKind::MessageBox), 1);
    EXPECT_TRUE(platform::ui::terminateRequested());
}

TEST_F(Instalacao, next_year_missing_shows_the_notice_at_every_attempt) {
    base(2025);
    Tdm modulo;
    modulo.DataModuleCreate();
    ScriptedResponder respostas;
    // Set to true so the test can show that a failed next-year step resets it to false.
    ExisteBaseSeguinte = true;
    // Two attempts show that a failure is not remembered: each open retries the connection and
    // shows the notice again, so the dialog count equals the attempt number.
    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        modulo.qrAux_Next.setSql("SELECT EMPRESA FROM CADCLI");
        // The next-year failure cancels with platform::Abort, not DatabaseError, and requests no
        // termination.
        EXPECT_THROW(modulo.qrAux_Next.open(), platform::Abort);
        EXPECT_FALSE(ExisteBaseSeguinte);
        EXPECT_FALSE(modulo.ConexaoNext.connected());
        ASSERT_EQ(respostas.count(ShownKind::MessageDialog), tentativa);
    }
    const auto& aviso = respostas.shown().back();
    EXPECT_EQ(aviso.text, "Não foi encontrada a Base de Dados do Exercício SEGUINTE ! Alguns "
                          "Arquivos ficarão incompletos sem essas informações!");
    EXPECT_EQ(aviso.caption, "Informações");
    EXPECT_EQ(aviso.icon, platform::ui::Icon::Information);
    EXPECT_EQ(aviso.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    EXPECT_FALSE(platform::ui::terminateRequested());
}

// Opening the client dataset over sqlDESPESA_NEXT runs the same next-year step, with the same one
// notice and Abort.
TEST_F(Instalacao, next_year_dataset_cancels_silently_too) {
    base(2025);
    Tdm modulo;
    modulo.DataModuleCreate();
    ScriptedResponder respostas;
    modulo.sqlDESPESA_NEXT.setSql("SELECT EMPRESA, CAST('1' AS VARCHAR(14)) AS CATEC, "
                                  "CAST(0 AS DOUBLE PRECISION) AS DOTACAO FROM CADCLI");
    EXPECT_THROW(modulo.cdsDESPESA_NEXT.open(), platform::Abort);
    EXPECT_EQ(respostas.count(ShownKind::MessageDialog), 1);
}

TEST_F(Instalacao, next_year_present_connects_once) {
    base(2025);
    base(2026);
    Tdm modulo;
    modulo.DataModuleCreate();
    ScriptedResponder respostas;
    modulo.qrAux_Next.setSql("SELECT MEXER FROM CADCLI");
    // With ARQ2026/KLEV2026.FDB present, the query runs on the next-year database, and its MEXER
    // reads 2026.
    modulo.qrAux_Next.open();
    ASSERT_TRUE(modulo.qrAux_Next.next());
    EXPECT_EQ(modulo.qrAux_Next.value(0).toString(), "2026");
    modulo.qrAux_Next.close();
    EXPECT_TRUE(ExisteBaseSeguinte);
    EXPECT_EQ(modulo.ConexaoNext.settings().database, dados + "ARQ2026/KLEV2026.FDB");

    // Connected for good: a settings file that would now fail the step is not read again.
    settings("not a year");
    modulo.qrAux_Next.open();
    EXPECT_TRUE(modulo.qrAux_Next.next());
    EXPECT_TRUE(respostas.shown().empty());
}

TEST_F(Instalacao, empty_year_tests_klev_fdb_and_fails_the_next_year_step) {
    // An empty year joins to the folder "ARQ" and the file "KLEV.FDB". The next-year step then
    // fails when it turns '' into a number.
    settings("");
    QDir().mkpath(dados + "ARQ");
    testsupport::createProductDatabase(dados + "ARQ", 2025, "KLEV.FDB");
    ScriptedResponder respostas;
    Tdm modulo;
    modulo.DataModuleCreate();
    EXPECT_EQ(modulo.Conexao.settings().database, dados + "ARQ/KLEV.FDB");
    EXPECT_TRUE(respostas.shown().empty());

    ExisteBaseSeguinte = true;
    modulo.qrAux_Next.setSql("SELECT EMPRESA FROM CADCLI");
    try {
        modulo.qrAux_Next.open();
        // FAIL() only runs when open raises nothing. It ends the test and is not caught by the
        // platform::Error handler.
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "'' is not a valid integer value");
    }
    EXPECT_TRUE(ExisteBaseSeguinte); // unchanged: the step failed before any test
    EXPECT_TRUE(respostas.shown().empty());
}

struct CasoDll {
    // nome names the test instance, dll is the value written as DLL=, and conecta says whether the
    // module and TestaConexaoBase are expected to succeed.
    const char* nome;
    const char* dll;
    bool conecta;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const CasoDll& c, std::ostream* os) {
    *os << c.nome;
}

class ClienteDll : public Instalacao, public ::testing::WithParamInterface<CasoDll> {};

// The settings file's DLL names the client library of the test and of the connection alike; an
// empty value or a Windows library name means the platform's own.
TEST_P(ClienteDll, names_the_client_library_of_test_and_connection) {
    const CasoDll& c = GetParam();
    settings("2025", QByteArray("DLL=") + c.dll + "\r\n");
    base(2025);
    ScriptedResponder respostas;
    Tdm modulo;
    if (c.conecta) {
        modulo.DataModuleCreate();
        EXPECT_TRUE(respostas.shown().empty());
    } else {
        EXPECT_THROW(modulo.DataModuleCreate(), platform::DatabaseError);
        EXPECT_EQ(respostas.count(ShownKind::MessageBox), 1);
        EXPECT_TRUE(platform::ui::terminateRequested());
    }
    // The settings value is kept as written, even a Windows library name, whether connecting
    // succeeded or not.
    EXPECT_EQ(modulo.Conexao.settings().clientLibrary, QString(c.dll));
    // The connection test must agree with the module: true for every library that connects and
    // false for the missing path.
    EXPECT_EQ(TestaConexaoBase("KLEV2025.FDB", "D"), c.conecta);
}

// The fifth case names a path that does not exist, so loading the client library fails.
INSTANTIATE_TEST_SUITE_P(
    Valores, ClienteDll,
    ::testing::Values(CasoDll{"empty", "", true}, CasoDll{"windows_name", "gds32.DLL", true},
                      CasoDll{"windows_fbclient", "fbclient.dll", true},
                      CasoDll{"library_name", "libfbclient.so.2", true},
                      CasoDll{"missing_library", "/nonexistent/libfbclient.so", false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Only the 2026 database exists here. The second argument changes where the file is looked for, as
// the differing results for the same name show.
TEST_F(Instalacao, connection_test_turns_the_first_D_into_B) {
    base(2026);
    EXPECT_TRUE(TestaConexaoBase("KLEV2026.FDB", "DS"));
    EXPECT_TRUE(TestaConexaoBase("KLEV2026.FDB", "BS")); // no "D": passed unchanged
    EXPECT_FALSE(TestaConexaoBase("KLEV2026.FDB", "D"));
    // Fails because base(2025) is never made in this test.
    EXPECT_FALSE(TestaConexaoBase("KLEV2025.FDB", "D"));
    EXPECT_TRUE(TestaConexaoBase("ARQ2026/KLEV2026.FDB", "AP"));
}

TEST_F(Instalacao, a_failed_connection_test_gives_the_location_and_the_database_reason) {
    base(2026);
    QString motivo = "untouched";
    // On success, the reason pointer is left as it was.
    EXPECT_TRUE(TestaConexaoBase("KLEV2026.FDB", "DS", &motivo));
    EXPECT_EQ(motivo, "untouched");
    // On failure, the reason is the full path, ": " and the database error text.
    EXPECT_FALSE(TestaConexaoBase("KLEV2025.FDB", "D", &motivo));
    EXPECT_TRUE(motivo.startsWith(dados + "ARQ2025/KLEV2025.FDB: I/O error during \"open\""))
        << motivo.toStdString();
    EXPECT_TRUE(motivo.contains("No such file or directory")) << motivo.toStdString();
}

TEST_F(Instalacao, connection_test_passes_folder_code_errors_on) {
    // With ano=x, the folder code raises platform::Error, which TestaConexaoBase passes on instead
    // of returning false.
    settings("x");
    EXPECT_THROW(TestaConexaoBase("KLEV.FDB", "DS"), platform::Error);
}

TEST_F(Instalacao, settings_file_missing_fails_the_test_quietly) {
    QFile::remove(programa + "KLEV.INI");
    // A missing settings file gives false without throwing and without showing anything.
    EXPECT_FALSE(TestaConexaoBase("KLEV.FDB", "D"));
}

// The server form: databases reached as localhost:/path through the loopback server.
TEST_F(Instalacao, server_form_connects_both_years_through_the_server) {
    // The server address comes from the environment; without it the test is skipped.
    const QByteArray servidor = qgetenv("SIOPS_FB_SERVER");
    if (servidor.isEmpty())
        GTEST_SKIP() << "SIOPS_FB_SERVER not set";
    const QString atual = base(2025);
    const QString seguinte = base(2026);
    // The server runs as its own user: every folder on the way must let it through.
    for (const QString& pasta : {tmp.path(), dados})
        QFile::setPermissions(pasta, QFileDevice::Permissions(0x7777));
    testsupport::allowServerAccess(atual);
    testsupport::allowServerAccess(seguinte);
    // With Servidor set, the database name becomes "<server>:<path>", as checked below.
    settings("2025", "Servidor=" + servidor + "\r\nSO_Servidor=LINUX\r\n");

    ScriptedResponder respostas;
    Tdm modulo;
    modulo.DataModuleCreate();
    EXPECT_EQ(modulo.Conexao.settings().database,
              QString::fromLocal8Bit(servidor) + ":" + dados + "ARQ2025/KLEV2025.FDB");
    EXPECT_EQ(modulo.qrCliente.fieldByName("mexer").asString(), "2025");
    modulo.qrAux_Next.setSql("SELECT MEXER FROM CADCLI");
    modulo.qrAux_Next.open();
    ASSERT_TRUE(modulo.qrAux_Next.next());
    EXPECT_EQ(modulo.qrAux_Next.value(0).toString(), "2026");
    // The next-year step also reaches ARQ2026 through the server and sets the flag.
    EXPECT_TRUE(ExisteBaseSeguinte);
    EXPECT_TRUE(respostas.shown().empty());
}

} // namespace
