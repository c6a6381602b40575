// The program body: its order, and the start-up failure sequence.
#include "FixtureDatabase.h"
#include "ProcessState.h"
#include "ScriptedResponder.h"
#include "app/Programa.h"
#include "app/UImg.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translation.h"
#include "settings/Configuracao.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

// What the process writes to standard error while it lives.
class CapturaErros {
public:
    CapturaErros() {
        arquivo_.open();
        std::fflush(stderr);
        anterior_ = ::dup(STDERR_FILENO);
        ::dup2(arquivo_.handle(), STDERR_FILENO);
    }
    ~CapturaErros() { restaura(); }
    QByteArray texto() {
        restaura();
        arquivo_.seek(0);
        return arquivo_.readAll();
    }

private:
    void restaura() {
        if (anterior_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(anterior_, STDERR_FILENO);
        ::close(anterior_);
        anterior_ = -1;
    }
    QTemporaryFile arquivo_;
    int anterior_ = -1;
};

class Programa : public ::testing::Test {
public: // the cases of a table prepare the installation
    // The program sets the application title and loads Qt's translation.
    testsupport::ProcessStateGuard estado;
    QTemporaryDir tmp;
    QString programa, dados;

    void SetUp() override {
        programa = tmp.path() + "/prog/";
        dados = tmp.path() + "/dados/";
        QDir().mkpath(programa);
        QDir().mkpath(dados + "ARQ2025");
        DefinePastaPrograma(programa);
        klevIni("");
    }
    void klevIni(const QByteArray& extra) {
        QFile ini(programa + "KLEV.INI");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + dados.toUtf8() + "\r\n" + extra);
    }
    void TearDown() override {
        DefinePastaPrograma(QString());
        platform::ui::resetTerminateRequest();
    }
};

// The current year's database is missing: the first box is the only one that waits for the user;
// the program then ends at the first turn of the event loop.
TEST_F(Programa, current_database_missing_ends_after_the_first_box) {
    ScriptedResponder respostas;
    EXPECT_EQ(ExecutaPrograma({"xq", "ana"}), SaidaFalhaBase);

    const auto& mostrados = respostas.shown();
    ASSERT_GE(mostrados.size(), 2u);
    EXPECT_EQ(mostrados[0].text,
              "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    EXPECT_EQ(mostrados[0].caption, "Erro na Base de Dados");
    EXPECT_FALSE(mostrados[0].endRequested);
    // Then the driver's error through the default error handler, captioned with the title.
    EXPECT_EQ(mostrados[1].caption, "Gerador de Arquivos - SIOPS");
    EXPECT_EQ(mostrados[1].icon, platform::ui::Icon::Error);
    for (size_t i = 1; i < mostrados.size(); ++i)
        EXPECT_TRUE(mostrados[i].endRequested) << mostrados[i].text.toStdString();
    // The main window's show handler tried the database again, with the same box.
    int caixasBase = 0;
    for (const auto& m : mostrados)
        caixasBase += m.caption == "Erro na Base de Dados";
    EXPECT_EQ(caixasBase, 2);

    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(DMImg, nullptr);
    EXPECT_EQ(frmPrincipalSIOPS2013, nullptr);
}

// Each database problem at start ends the program with the same box; the database's own reason
// goes to standard error, naming the location, and the exit status says it failed.
TEST_F(Programa, database_failure_at_start_writes_the_reason_and_ends_with_a_failure_status) {
    struct Caso {
        const char* nome;
        std::function<void(Programa&)> prepara;
        const char* servidor; // before the location tested: none, or the server form's "host:"
        const char* motivo;   // part of the reason
    };
    const Caso casos[] = {
        {"missing file", [](Programa&) {}, "", "No such file or directory"},
        {"corrupt file",
         [](Programa& t) {
             QFile f(t.dados + "ARQ2025/KLEV2025.FDB");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(16384, 'x'));
         },
         "", "not a valid database"},
        {"missing client library",
         [](Programa& t) {
             testsupport::createProductDatabase(t.dados + "ARQ2025", 2025);
             t.klevIni("DLL=libfbclient-que-nao-existe.so\r\n");
         },
         "", "libfbclient-que-nao-existe.so"},
        // Nothing listens on port 1 of the loopback.
        {"stopped server",
         [](Programa& t) { t.klevIni("Servidor=127.0.0.1/1\r\nSO_Servidor=LINUX\r\n"); },
         "127.0.0.1/1:", "Unable to complete network request to host"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        klevIni("");
        QFile::remove(dados + "ARQ2025/KLEV2025.FDB");
        caso.prepara(*this);
        platform::ui::resetTerminateRequest();

        CapturaErros erros;
        int codigo = -1;
        {
            ScriptedResponder respostas;
            codigo = ExecutaPrograma({"xq", "ana"});
            ASSERT_FALSE(respostas.shown().empty());
            EXPECT_EQ(respostas.shown()[0].text,
                      "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
        }
        const QString texto = QString::fromLocal8Bit(erros.texto());
        EXPECT_NE(codigo, 0);
        EXPECT_TRUE(texto.contains("Erro na Base de Dados: " + QString(caso.servidor) + dados +
                                   "ARQ2025/KLEV2025.FDB: "))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(caso.motivo, Qt::CaseInsensitive)) << texto.toStdString();
    }
}

TEST_F(Programa, refused_launch_shows_one_box_and_ends) {
    testsupport::createProductDatabase(dados + "ARQ2025", 2025);
    ScriptedResponder respostas;
    EXPECT_EQ(ExecutaPrograma({}), 0);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text,
              "Este programa só pode ser executado pelo Módulo Principal !");
    EXPECT_EQ(platform::ui::applicationTitle(), "Gerador de Arquivos - SIOPS");
}

// Qt's own dialogs speak Portuguese from the start.
TEST_F(Programa, loads_qt_portuguese_translation) {
    testsupport::createProductDatabase(dados + "ARQ2025", 2025);
    ScriptedResponder respostas;
    EXPECT_EQ(platform::ui::qtTranslation(), "");
    ExecutaPrograma({});
    EXPECT_EQ(respostas.count(ShownKind::MessageBox), 1);
    EXPECT_EQ(platform::ui::qtTranslation(), "pt_BR");
    const QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text(), "Salvar");
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
}

} // namespace
