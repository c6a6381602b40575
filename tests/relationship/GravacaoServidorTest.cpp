// Saving relations through the Firebird server on loopback ("host:path" locations from the
// settings file), so that the save's transaction is proven on the server as on the embedded
// engine. Runs only when SIOPS_FB_SERVER names the server's host.
#include "CampoJanela.h"
#include "InstalacaoRelacionamento.h"
#include "ScriptedResponder.h"
#include "platform/firebird/Transaction.h"

#include <QPushButton>
#include <QTabBar>

using testsupport::campo;

namespace {

using platform::ui::Button;
using platform::ui::ScriptedResponder;

class GravacaoServidor : public InstalacaoRelacionamento {
protected:
    QString host;
    std::unique_ptr<TFRelacionar> janela;

    void SetUp() override {
        host = qEnvironmentVariable("SIOPS_FB_SERVER");
        if (host.isEmpty())
            GTEST_SKIP() << "SIOPS_FB_SERVER is not set";
        monta(true, "KLEV2026.FDB", host);
        // The server runs as its own user: every folder on the way and both files open to it.
        for (const QString& p : {tmp.path(), dados})
            QFile::setPermissions(p, QFileDevice::Permissions(0x7777));
        testsupport::allowServerAccess(baseAtual());
        testsupport::allowServerAccess(baseSeguinte());
    }
    void TearDown() override {
        janela.reset();
        InstalacaoRelacionamento::TearDown();
    }
    QString remoto(const QString& base) const { return host + ':' + base; }
};

TEST_F(GravacaoServidor, both_years_save_through_the_server_and_a_refusal_rolls_back) {
    janela = abre(PaginaRelacionamento::Deducao);
    ASSERT_TRUE(dm->Conexao.settings().database.startsWith(host + ':'))
        << dm->Conexao.settings().database.toStdString();
    ScriptedResponder respostas;

    // Current year: one cleared relation, saved.
    ASSERT_TRUE(janela->cdsDEDUZ.locate("FICHA", 16));
    campo<QAction>(*janela, "LimparaCampo1")->trigger();
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(*janela, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, QString::fromUtf8(MsgSalvoAtual));
    EXPECT_EQ(consulta(remoto(baseAtual()),
                       "SELECT COALESCE(CONTA_SIOPS, '<null>') FROM RECORC_DEDUCOES WHERE FICHA = "
                       "16"),
              QStringList{"<null>"});

    // Next year: a refused row among two changes leaves the database as it was.
    campo<PaginaFolhas>(*janela, "RzPageControlA")->mudaPara(1);
    ASSERT_EQ(campo<PaginaFolhas>(*janela, "RzPageControlA")->currentIndex(), 1);
    ASSERT_TRUE(dm->ConexaoNext.settings().database.startsWith(host + ':'));
    executa(remoto(baseSeguinte()),
            "ALTER TABLE RECORC_DEDUCOES ADD CONSTRAINT CK_TESTE_RECUSA CHECK (FICHA <> 14 OR "
            "CONTA_SIOPS IS NOT NULL)");
    for (int ficha : {13, 14}) {
        ASSERT_TRUE(janela->cdsDEDUZ_A.locate("FICHA", ficha));
        campo<QAction>(*janela, "LimparaCampo1")->trigger();
    }
    respostas.clear();
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(*janela, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_TRUE(respostas.shown()[0].text.contains("CK_TESTE_RECUSA"));
    EXPECT_EQ(consulta(remoto(baseSeguinte()),
                       "SELECT COALESCE(CONTA_SIOPS, '<null>') FROM RECORC_DEDUCOES ORDER BY "
                       "FICHA"),
              (QStringList{"49721010200", "49721330000"}));
    EXPECT_FALSE(dm->ConexaoNext.inTransaction());
    EXPECT_EQ(Transacao, nullptr);

    // Corrected: the same sheet saves on the next year's database with its own text.
    ASSERT_TRUE(janela->cdsDEDUZ_A.locate("FICHA", 14));
    janela->cdsDEDUZ_A.edit();
    janela->cdsDEDUZ_A.fieldByName("CONTA_SIOPS").setAsString("49721330000");
    janela->cdsDEDUZ_A.post();
    respostas.clear();
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(*janela, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, QString::fromUtf8(MsgSalvoSeguinte));
    EXPECT_EQ(consulta(remoto(baseSeguinte()),
                       "SELECT COALESCE(CONTA_SIOPS, '<null>') FROM RECORC_DEDUCOES ORDER BY "
                       "FICHA"),
              (QStringList{"<null>", "49721330000"}));
}

// Another session holds the row the save updates: the save waits its lock timeout, then is
// refused like any other refusal, with the database's reason; nothing is written and the change
// stays pending, so that a later save stores it.
TEST_F(GravacaoServidor, a_row_held_by_another_session_refuses_the_save_after_the_lock_timeout) {
    janela = abre(PaginaRelacionamento::Receita);
    janela->editor().esperaBloqueio = 1;
    platform::ClientDataSet& cds = janela->cdsRECEITA;
    for (cds.first(); !cds.eof() && cds.fieldByName("CONTA_SIOPS").asString().isEmpty();)
        cds.next();
    ASSERT_FALSE(cds.eof());
    const QString ficha = cds.fieldByName("FICHA").asString();
    const QString codigo = cds.fieldByName("CONTA_SIOPS").asString();
    const QString sqlCodigo =
        "SELECT COALESCE(CONTA_SIOPS, '<null>') FROM RECDIS WHERE FICHA = " + ficha;
    campo<QAction>(*janela, "LimparaCampo1")->trigger();
    ScriptedResponder respostas;
    {
        platform::Connection outra(ConfiguracaoConexao(remoto(baseAtual()), QString()));
        platform::Transaction segura(outra);
        segura.start();
        platform::Query update(outra);
        update.setTransaction(&segura);
        update.setSql("UPDATE RECDIS SET CONTA_SIOPS = '4999' WHERE FICHA = " + ficha);
        update.execute();

        respostas.answerMessage(Button::Ok);
        campo<QPushButton>(*janela, "btnOK")->click();
        segura.rollback();
    }
    ASSERT_EQ(respostas.shown().size(), 1u);
    const platform::ui::Shown& aviso = respostas.shown()[0];
    EXPECT_EQ(aviso.icon, platform::ui::Icon::Warning);
    EXPECT_TRUE(aviso.text.startsWith(MsgGravacaoRecusada(1, {}).section('\n', 0, 0)))
        << aviso.text.toStdString();
    EXPECT_TRUE(aviso.text.contains("update conflicts with concurrent update"))
        << aviso.text.toStdString();
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_EQ(Transacao, nullptr);
    EXPECT_EQ(consulta(remoto(baseAtual()), sqlCodigo), QStringList{codigo});

    // The row free again: the pending change saves.
    respostas.clear();
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(*janela, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, QString::fromUtf8(MsgSalvoAtual));
    EXPECT_EQ(consulta(remoto(baseAtual()), sqlCodigo), QStringList{"<null>"});
}

} // namespace
