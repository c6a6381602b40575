// A collector file that cannot be written, through both generator windows on one installation
// (the annual one's: the bimonthly run reads the same year's database): the area's status row
// shows the red flag and the folder is not stored as the default.
#include "CampoJanela.h"
#include "InstalacaoAnual.h"

#include "ScriptedResponder.h"
#include "generation/IconesStatus.h"
#include "generation/UGeraBimestral.h"
#include "platform/inifile/IniFile.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::campo;

namespace {

using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

struct CasoFalha {
    const char* nome;
    bool bimestral;
    bool pastaInexistente;     // else the revenue file's name is taken by a folder
    bool configuracaoAnterior; // SIOPSKLEV.INI holds a folder from an earlier session
};

void PrintTo(const CasoFalha& c, std::ostream* os) {
    *os << c.nome;
}

class FalhaColetor : public InstalacaoAnual, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhaColetor, shows_the_red_flag_and_keeps_the_folder_out_of_the_settings) {
    const CasoFalha& caso = GetParam();
    monta();
    const QString anterior = tmp.path() + "/anterior/";
    if (caso.configuracaoAnterior)
        escreve(pastaAtual + "SIOPSKLEV.INI",
                "[SIOPS]\r\nCAMINHO=" + QFile::encodeName(anterior) + "\r\n");
    abre();
    std::unique_ptr<TfrmGerarBimestral> bimestral;
    TfrmGerador* gerador = janela.get();
    if (caso.bimestral) {
        janela.reset();
        bimestral = std::make_unique<TfrmGerarBimestral>();
        bimestral->setAttribute(Qt::WA_DeleteOnClose, false);
        bimestral->show();
        campo<QComboBox>(*bimestral, "cboReferencia")->setCurrentIndex(1);
        campo<QLineEdit>(*bimestral, "edVersao")->setText("1.3.0");
        campo<QLineEdit>(*bimestral, "edIBGE")->setText("123456");
        campo<QLineEdit>(*bimestral, "edEmpresa")->setText("");
        gerador = bimestral.get();
    }
    const QString pasta = caso.pastaInexistente ? tmp.path() + "/nao_existe/" : saida;
    campo<QLineEdit>(*gerador, "edCaminho")->setText(pasta);
    if (!caso.pastaInexistente) {
        const QString receita = caso.bimestral ? "EXP_03_M123456Receita_Adm_Direta.IMPT"
                                               : "EXP_03_M123456_1302130_Receita_Adm_Direta.IMPT";
        ASSERT_TRUE(QDir().mkpath(saida + receita));
    }

    ScriptedResponder respostas;
    campo<QPushButton>(*gerador, "btnGeraArq")->click();

    // One box: the error through the default handler, or the writer's warning.
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].kind,
              caso.pastaInexistente ? ShownKind::MessageBox : ShownKind::MessageDialog);
    // The revenue area's rows: every pass but the last complete, the last one red.
    QTreeWidget* lista = campo<QTreeWidget>(*gerador, "lstStatus");
    const int linhas = caso.bimestral ? 1 : 2;
    ASSERT_EQ(lista->topLevelItemCount(), linhas);
    for (int i = 0; i < linhas; ++i) {
        const int estado = lista->topLevelItem(i)->data(0, TfrmGerador::PapelEstado).toInt();
        EXPECT_EQ(estado, i == linhas - 1 ? EstadoErro : EstadoGerado) << i;
    }
    EXPECT_FALSE(lista->topLevelItem(linhas - 1)->text(1).isEmpty()); // its count stays

    const platform::IniFile ini(pastaAtual + "SIOPSKLEV.INI");
    EXPECT_EQ(ini.readString("SIOPS", "CAMINHO", "?"),
              caso.configuracaoAnterior ? anterior : QString());
    EXPECT_EQ(ini.readString("SIOPS", "IBGE", "?"), "123456"); // the other entries are stored
    EXPECT_EQ(campo<QLineEdit>(*gerador, "edCaminho")->text(),
              pasta); // and the box keeps it for a retry
}

// clang-format off
const CasoFalha kFalhas[] = {
    {"anual_pasta_inexistente", false, true, false},
    {"anual_nome_ocupado_com_pasta_anterior", false, false, true},
    {"bimestral_pasta_inexistente_com_pasta_anterior", true, true, true},
    {"bimestral_nome_ocupado", true, false, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casos, FalhaColetor, ::testing::ValuesIn(kFalhas),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
