// The program binary in an installation like the demo's, on the offscreen platform: how it ends
// on termination signals and on a database that fails at start.
#include "FixtureDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <unistd.h>

namespace {

constexpr int Prazo = 30000;    // ms: generous; only a hang or a lost signal reaches it
constexpr uint Ninguem = 65534; // the unprivileged "nobody" user and group

void sinaisPadrao() {
    for (int sinal : {SIGTERM, SIGINT, SIGHUP})
        signal(sinal, SIG_DFL);
}

void escreve(const QString& caminho, const QByteArray& texto) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(texto);
}

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// programa/ (the binary and KLEV.INI), KLEV_8/ARQ2025 and ARQ2026 with their databases and the
// module settings, KLEV_8/TABDEF, saida/: as scripts/demo lays it out.
class ProgramaInstalado : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString programa, base, saida;
    QString pastaTravas; // the embedded engine's lock folder; empty: its default
    QString idioma;      // LANG and LC_ALL of the program; empty: the test's own

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        programa = tmp.path() + "/programa/";
        base = tmp.path() + "/KLEV_8/";
        saida = tmp.path() + "/saida/";
        for (const QString& pasta : {programa, base + "ARQ2025", base + "ARQ2026", saida})
            ASSERT_TRUE(QDir().mkpath(pasta));
        klevIni("");
        escreve(base + "ARQ2025/SIOPSKLEV.INI",
                "[SIOPS]\r\nEMPRESA=\r\nNOME=\r\nCAMINHO=" + saida.toUtf8() +
                    "\r\nIBGE=351234\r\nVERSAO_ANUAL=1.3.0\r\n");
        testsupport::copyParameterTables(base + "TABDEF");
    }

    void klevIni(const QByteArray& extra) {
        escreve(programa + "KLEV.INI",
                "[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n" + extra);
    }
    void bases() {
        testsupport::createProductDatabase(base + "ARQ2025", 2025);
        testsupport::createProductDatabase(base + "ARQ2026", 2026);
    }

    // The binary is copied: its own folder is the program folder. The program starts with the
    // termination signals at their defaults, as from a terminal or a desktop session (a test
    // runner may have them ignored, and an ignored signal stays ignored in the program).
    // `antes`: arguments of a test program before the program's own command line.
    void inicia(QProcess& processo, const char* binario, const QStringList& antes = {}) {
        const QString destino = programa + QFileInfo(QString::fromUtf8(binario)).fileName();
        if (!QFile::exists(destino)) {
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(binario), destino));
        }
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        ambiente.insert("XDG_CONFIG_HOME", tmp.path() + "/config"); // no per-user settings
        ambiente.remove("APPDATA");
        if (!pastaTravas.isEmpty())
            ambiente.insert("FIREBIRD_LOCK", pastaTravas);
        if (!idioma.isEmpty()) {
            ambiente.insert("LANG", idioma);
            ambiente.insert("LC_ALL", idioma);
            ambiente.remove("LANGUAGE");
        }
        processo.setProcessEnvironment(ambiente);
        processo.setWorkingDirectory(programa);
        if (!processo.childProcessModifier())
            processo.setChildProcessModifier(sinaisPadrao);
        processo.start(destino, antes + QStringList{"xq", "ana"});
        ASSERT_TRUE(processo.waitForStarted(Prazo));
    }

    // The program is up and idle once the embedded engine holds the current year's file open.
    bool baseAberta(const QProcess& processo) {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(processo.processId());
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget().endsWith("KLEV2025.FDB"))
                return true;
        return false;
    }
    void esperaBaseAberta(QProcess& processo) {
        for (int espera = 0; espera < Prazo && !baseAberta(processo); espera += 50) {
            ASSERT_EQ(processo.state(), QProcess::Running)
                << processo.readAllStandardError().toStdString();
            QThread::msleep(50);
        }
        ASSERT_TRUE(baseAberta(processo));
    }

    // Reads standard output until a line equal to `linha` arrives.
    void esperaLinha(QProcess& processo, const QByteArray& linha, QByteArray& lido) {
        while (!lido.split('\n').contains(linha)) {
            ASSERT_TRUE(processo.waitForReadyRead(Prazo))
                << "no \"" << linha.toStdString() << "\"; so far:\n"
                << lido.toStdString() << processo.readAllStandardError().toStdString();
            lido += processo.readAllStandardOutput();
        }
    }

    // Starts the program on an installation whose database fails, waits for the reason on
    // standard error, then signals the program while its box waits for the user.
    void baseFalha(bool comoNinguem, const QByteArray& motivo) {
        QProcess processo;
        if (comoNinguem)
            processo.setChildProcessModifier([] {
                sinaisPadrao();
                if (setgroups(0, nullptr) != 0 || setgid(Ninguem) != 0 || setuid(Ninguem) != 0)
                    _exit(99);
            });
        ASSERT_NO_FATAL_FAILURE(inicia(processo, SIOPS_PROGRAMA));
        processo.setReadChannel(QProcess::StandardError);
        QByteArray erros;
        while (!erros.contains(motivo)) {
            ASSERT_TRUE(processo.waitForReadyRead(Prazo)) << erros.toStdString();
            erros += processo.readAllStandardError();
        }
        ASSERT_NO_FATAL_FAILURE(sinaliza(processo, SIGTERM));
        ASSERT_NO_FATAL_FAILURE(esperaFim(processo));
        erros += processo.readAllStandardError();
        EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(processo.exitCode(), 0);
        EXPECT_TRUE(
            erros.contains("Erro na Base de Dados: " + base.toUtf8() + "ARQ2025/KLEV2025.FDB: "))
            << erros.toStdString();
    }

    void sinaliza(QProcess& processo, int sinal) {
        ASSERT_EQ(::kill(pid_t(processo.processId()), sinal), 0);
    }

    void esperaFim(QProcess& processo) {
        ASSERT_TRUE(processo.waitForFinished(Prazo))
            << "still running; stderr:\n"
            << processo.readAllStandardError().toStdString();
    }

    QMap<QString, QByteArray> arquivosGerados() {
        QMap<QString, QByteArray> arquivos;
        for (const QString& nome : QDir(saida).entryList(QDir::Files))
            arquivos.insert("saida/" + nome, conteudo(saida + nome));
        for (const QString& nome : QDir(base + "ARQ2025").entryList({"IMPORTAR_*"}, QDir::Files))
            arquivos.insert("ARQ2025/" + nome, conteudo(base + "ARQ2025/" + nome));
        return arquivos;
    }
    void apagaGerados() {
        for (const QString& nome : arquivosGerados().keys())
            QFile::remove(tmp.path() + (nome.startsWith("saida") ? "/" : "/KLEV_8/") + nome);
    }
};

// SIGTERM (kill, logout, shutdown), SIGINT (Ctrl-C) and SIGHUP (the terminal goes): each ends
// the idle program as closing its main window does, with status 0.
TEST_F(ProgramaInstalado, a_termination_signal_ends_the_idle_program_with_status_0) {
    bases();
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sinal));
        QProcess processo;
        ASSERT_NO_FATAL_FAILURE(inicia(processo, SIOPS_PROGRAMA));
        ASSERT_NO_FATAL_FAILURE(esperaBaseAberta(processo));
        ASSERT_NO_FATAL_FAILURE(sinaliza(processo, sinal));
        ASSERT_NO_FATAL_FAILURE(esperaFim(processo));
        EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    }
}

// A signal in the middle of a run: the run goes on to its end and writes every file whole, as
// an undisturbed run does, and the program then ends with status 0.
TEST_F(ProgramaInstalado, sigterm_during_a_run_lets_the_run_finish_then_ends_with_status_0) {
    bases();
    QMap<QString, QByteArray> esperados;
    {
        QProcess processo;
        ASSERT_NO_FATAL_FAILURE(inicia(processo, SIOPS_PROGRAMA_COM_GERACAO));
        QByteArray lido;
        ASSERT_NO_FATAL_FAILURE(esperaLinha(processo, "GERADO", lido));
        EXPECT_TRUE(lido.contains("CAIXA Arquivos Gerados Com Sucesso!")) << lido.toStdString();
        ASSERT_NO_FATAL_FAILURE(sinaliza(processo, SIGTERM));
        ASSERT_NO_FATAL_FAILURE(esperaFim(processo));
        EXPECT_EQ(processo.exitCode(), 0);
        esperados = arquivosGerados();
        ASSERT_EQ(esperados.size(), 6) << QStringList(esperados.keys()).join(' ').toStdString();
        apagaGerados();
    }

    QProcess processo;
    ASSERT_NO_FATAL_FAILURE(inicia(processo, SIOPS_PROGRAMA_COM_GERACAO));
    QByteArray lido;
    ASSERT_NO_FATAL_FAILURE(esperaLinha(processo, "GERANDO", lido));
    ASSERT_NO_FATAL_FAILURE(sinaliza(processo, SIGTERM));
    ASSERT_NO_FATAL_FAILURE(esperaFim(processo));
    lido += processo.readAllStandardOutput();
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    // The run reached its end: its closing message, then the button's handler returned.
    EXPECT_TRUE(lido.contains("CAIXA Arquivos Gerados Com Sucesso!\nGERADO\n"))
        << lido.toStdString();
    const QMap<QString, QByteArray> gerados = arquivosGerados();
    EXPECT_EQ(gerados.keys(), esperados.keys());
    for (const QString& nome : esperados.keys())
        EXPECT_TRUE(gerados.value(nome) == esperados.value(nome)) << nome.toStdString();
}

// A signal while a modal window waits for the user, opened from a generator window or from the
// main window: the modal loops end first and the windows close only after, so that no window is
// freed under the handler that opened the modal; the program ends with status 0.
TEST_F(ProgramaInstalado, a_termination_signal_with_a_modal_window_open_ends_with_status_0) {
    bases();
    const struct {
        const char* caso;
        QByteArray janela;
        int sinal;
    } casos[] = {
        {"empresa", "TFrmPesquisaEmpresa", SIGTERM}, {"empresa", "TFrmPesquisaEmpresa", SIGINT},
        {"empresa", "TFrmPesquisaEmpresa", SIGHUP},  {"ajuda", "TfrmHelp", SIGTERM},
        {"pasta", "QFileDialog", SIGTERM},           {"caixa", "QMessageBox", SIGTERM},
        {"relatorio", "TFrmErros", SIGTERM},         {"previa", "QPrintPreviewDialog", SIGTERM},
        {"impressao", "QPrintDialog", SIGTERM},      {"relacao", "TFRelacionar", SIGTERM},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + " " + strsignal(c.sinal));
        QProcess processo;
        ASSERT_NO_FATAL_FAILURE(inicia(processo, SIOPS_PROGRAMA_COM_DIALOGO, {c.caso}));
        QByteArray lido;
        ASSERT_NO_FATAL_FAILURE(esperaLinha(processo, "ABERTO " + c.janela, lido));
        ASSERT_NO_FATAL_FAILURE(sinaliza(processo, c.sinal));
        ASSERT_NO_FATAL_FAILURE(esperaFim(processo));
        EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    }
}

// A database that fails at start: the reason goes to standard error while the box waits for the
// user; a SIGTERM then ends the program, still with a failure status.
TEST_F(ProgramaInstalado, a_signal_during_the_database_box_keeps_the_failure_status) {
    EXPECT_NO_FATAL_FAILURE(baseFalha(false, "No such file or directory"));
}

// The reason on standard error is written once, though the start-up tries the database twice,
// and in the system's encoding: the operating system's part of it comes in the user's language.
TEST_F(ProgramaInstalado, the_database_reason_is_written_once_in_the_users_language) {
    locale_t brasil = newlocale(LC_ALL_MASK, "pt_BR.UTF-8", locale_t(0));
    if (!brasil)
        GTEST_SKIP() << "needs the pt_BR.UTF-8 locale";
    const QByteArray inexistente = strerror_l(ENOENT, brasil); // "Arquivo ou diretório ..."
    freelocale(brasil);
    idioma = "pt_BR.UTF-8";
    QProcess processo;
    ASSERT_NO_FATAL_FAILURE(inicia(processo, SIOPS_PROGRAMA));
    processo.setReadChannel(QProcess::StandardError);
    QByteArray erros;
    while (!erros.contains("Erro na Base de Dados: ") || !erros.endsWith('\n')) {
        ASSERT_TRUE(processo.waitForReadyRead(Prazo)) << erros.toStdString();
        erros += processo.readAllStandardError();
    }
    ASSERT_NO_FATAL_FAILURE(sinaliza(processo, SIGTERM));
    ASSERT_NO_FATAL_FAILURE(esperaFim(processo));
    erros += processo.readAllStandardError();
    EXPECT_NE(processo.exitCode(), 0);
    EXPECT_EQ(erros.count("Erro na Base de Dados: "), 1) << erros.toStdString();
    EXPECT_EQ(erros.count(inexistente), 1) << erros.toStdString();
}

// The embedded engine keeps its lock files in /tmp/firebird, which the Firebird packages make
// writable for the firebird group only: any other user gets this box, and standard error says
// why. Run as "nobody", which only the superuser can become.
TEST_F(ProgramaInstalado, an_unwritable_lock_folder_is_named_on_standard_error) {
    QFileInfo travas("/tmp/firebird");
    if (geteuid() != 0 || !travas.isDir() || (travas.permissions() & QFile::WriteOther) ||
        travas.ownerId() == Ninguem || travas.groupId() == Ninguem)
        GTEST_SKIP() << "needs the superuser and a lock folder closed to other users";
    bases();
    // Everything of the installation readable and writable by that user, but not the lock folder.
    ASSERT_EQ(QProcess::execute("chmod", {"-R", "a+rwX", tmp.path()}), 0);
    EXPECT_NO_FATAL_FAILURE(baseFalha(true, "/tmp/firebird"));
}

// A database file the user may only read: the embedded engine refuses it, and standard error
// says so. Run as "nobody" with a lock folder of its own, so that only the file's mode is in
// the way.
TEST_F(ProgramaInstalado, a_read_only_database_is_named_on_standard_error) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser";
    bases();
    pastaTravas = tmp.path() + "/travas";
    ASSERT_TRUE(QDir().mkpath(pastaTravas));
    ASSERT_EQ(QProcess::execute("chmod", {"-R", "a+rwX", tmp.path()}), 0);
    ASSERT_TRUE(QFile::setPermissions(base + "ARQ2025/KLEV2025.FDB",
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_NO_FATAL_FAILURE(baseFalha(true, "no permission for read-write access"));
}

} // namespace
