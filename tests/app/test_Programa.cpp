// The program body: its order, and the start-up failure sequence.
#include "FixtureDatabase.h"
#include "ProcessState.h"
#include "app/Programa.h"
#include "app/UImg.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Responder.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

class Programa : public ::testing::Test {
protected:
    testsupport::ProcessStateGuard estado; // the program sets the application title
    QTemporaryDir tmp;
    QString programa, dados;

    void SetUp() override {
        programa = tmp.path() + "/prog/";
        dados = tmp.path() + "/dados/";
        QDir().mkpath(programa);
        QDir().mkpath(dados + "ARQ2025");
        DefinePastaPrograma(programa);
        QFile ini(programa + "KLEV.INI");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + dados.toUtf8() + "\r\n");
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
    EXPECT_EQ(ExecutaPrograma({"xq", "ana"}), 0);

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

TEST_F(Programa, refused_launch_shows_one_box_and_ends) {
    testsupport::createProductDatabase(dados + "ARQ2025", 2025);
    ScriptedResponder respostas;
    EXPECT_EQ(ExecutaPrograma({}), 0);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text,
              "Este programa só pode ser executado pelo Módulo Principal !");
    EXPECT_EQ(platform::ui::applicationTitle(), "Gerador de Arquivos - SIOPS");
}

} // namespace
