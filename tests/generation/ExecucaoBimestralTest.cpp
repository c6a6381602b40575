// The bimonthly run on real embedded databases made from the fixtures, with the message responder
// recording every box. Whole runs are compared byte for byte with the files under
// tests/fixtures/expected/bimestral (README there: how each figure was obtained). The whole runs
// and the refusals run on a recording window (JanelaGravada); the other tests through the window.
#include "CampoJanela.h"
#include "InstalacaoBimestral.h"
#include "JanelaGravada.h"

#include "ScriptedResponder.h"
#include "dialogs/UAguardeVista.h"
#include "generation/AreasGeracao.h"
#include "generation/ConsultasBimestral.h"
#include "generation/ExecucaoBimestral.h"
#include "generation/IconesStatus.h"
#include "generation/PassoGeracao.h"
#include "generation/RegrasTrabalho.h"
#include "platform/Errors.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::campo;

namespace {

using platform::ui::Button;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::ScriptedResponder;
using platform::ui::Shown;
using platform::ui::ShownKind;

QByteArray le(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void grava(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

QString esperado(const QString& caso) {
    return testsupport::fixturesDir() + "/expected/bimestral/" + caso + "/";
}

const char* const kReceitaImpt = "EXP_03_M123456Receita_Adm_Direta.IMPT";
const char* const kDespesaImpt = "EXP_01_M123456Despesa_Adm_Direta.IMPT";
const char* const kSubImpt = "EXP_05_M123456SubFuncao_Adm_Direta.IMPT";
const char* const kReceitaXml = "IMPORTAR_RECEITA_SIOPS_BIM.XML";
const char* const kDespesaXml = "IMPORTAR_DESPESA_SIOPS_BIM.XML";
const char* const kSubXml = "IMPORTAR_DESPESA_SUB_SIOPS_BIM.XML";

const QString kLegendaReceita =
    QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio 2025");
const QString kLegendaDespesa =
    QStringLiteral("Despeas da Administração Direta - Bimestral - Exercicio 2025");
const QString kLegendaSub =
    QStringLiteral("Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio 2025");

// A box of the run: "Atenção", information icon, OK.
void esperaAtencao(const Shown& s, const QString& texto) {
    EXPECT_EQ(s.kind, ShownKind::MessageBox);
    EXPECT_EQ(s.text, texto);
    EXPECT_EQ(s.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(s.icon, Icon::Information);
    EXPECT_EQ(s.buttons, Buttons(Button::Ok));
}

struct LinhaStatus {
    QString legenda;
    int estado;
    QString ocorrencia;
};

std::vector<LinhaStatus> status(const TfrmGerador& janela) {
    std::vector<LinhaStatus> linhas;
    for (int i = 0; i < campo<QTreeWidget>(janela, "lstStatus")->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = campo<QTreeWidget>(janela, "lstStatus")->topLevelItem(i);
        linhas.push_back(
            {item->text(0), item->data(0, TfrmGerador::PapelEstado).toInt(), item->text(1)});
    }
    return linhas;
}

// The run's clean-up: gauges at 0, label empty, buttons enabled.
void esperaLimpeza(const TfrmGerador& janela) {
    EXPECT_EQ(campo<QProgressBar>(janela, "GParte")->value(), 0);
    EXPECT_EQ(campo<QProgressBar>(janela, "GTodos")->value(), 0);
    EXPECT_EQ(campo<QLabel>(janela, "lblStatus")->text(), "");
    EXPECT_TRUE(campo<QPushButton>(janela, "btnGeraArq")->isEnabled());
    EXPECT_TRUE(campo<QPushButton>(janela, "btnVisualizar")->isEnabled());
    EXPECT_EQ(frmAguardeVista, nullptr);
}

// A status row left by an earlier run, to see whether the reset cleared the list.
void linhaAnterior(JanelaGeracao& janela) {
    janela.iniciaLinhaStatus("anterior");
}

class Bimestral : public ::testing::Test {
protected:
    InstalacaoBimestral inst;
    QWidget principal; // stands in for the application window
    JanelaGravada gravada{QStringLiteral("_BIM")};
    BimestreGravado bimestre;
    void SetUp() override { platform::ui::setApplicationWindow(&principal); }
    void TearDown() override { platform::ui::setApplicationWindow(nullptr); }

    // The data module and the recording window with the output folder, version, municipality
    // code and bimester (index 0..5, -1 for none); the entity blank (consolidated).
    JanelaGravada& entradas(int indice = 1) {
        if (!inst.modulo)
            inst.conecta();
        gravada.caminho = inst.saida;
        bimestre.escolhe(indice);
        return gravada;
    }

    // The run as the button's handler runs it: an escaping error goes to the default handler.
    void gera() {
        platform::ui::guarded([&] { GeraArquivosBimestral(gravada, bimestre); })();
        EXPECT_EQ(gravada.execucoes, 0);
    }

    std::vector<LinhaStatus> statusGravado() const {
        std::vector<LinhaStatus> linhas;
        for (const JanelaGravada::Linha& l : gravada.linhas)
            linhas.push_back({l.legenda, l.estado, l.ocorrencia});
        return linhas;
    }

    void esperaLimpezaGravada() const {
        EXPECT_EQ(gravada.parte.valor, 0);
        EXPECT_EQ(gravada.todos.valor, 0);
        EXPECT_EQ(gravada.rotulo, "");
        EXPECT_TRUE(gravada.gerarHabilitado);
        EXPECT_TRUE(gravada.visualizarHabilitado);
        EXPECT_EQ(frmAguardeVista, nullptr);
    }

    QString configuracao() const { return inst.pastaD + "SIOPSKLEV.INI"; }
};

// ---------------------------------------------------------------- whole runs

TEST_F(Bimestral, consolidated_sixth_bimester_writes_the_expected_files) {
    ScriptedResponder respostas;
    entradas(5);
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    esperaAtencao(respostas.shown()[0], "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(respostas.shown()[0].owner, &principal);

    const QString pasta = esperado("consolidado_6bim");
    for (const char* nome : {kReceitaImpt, kDespesaImpt, kSubImpt})
        EXPECT_EQ(le(inst.saida + nome), le(pasta + nome)) << nome;
    for (const char* nome : {kReceitaXml, kDespesaXml, kSubXml})
        EXPECT_EQ(le(inst.pastaD + nome), le(pasta + nome)) << nome;
    EXPECT_EQ(QDir(inst.saida).entryList(QDir::Files).size(), 3);

    const auto linhas = statusGravado();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].legenda,
              QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio 2025"));
    EXPECT_EQ(linhas[1].legenda, kLegendaDespesa);
    EXPECT_EQ(linhas[2].legenda, kLegendaSub);
    for (const auto& [l, n] : {std::pair{linhas[0], "7"}, {linhas[1], "5"}, {linhas[2], "6"}}) {
        EXPECT_EQ(l.estado, EstadoGerado);
        EXPECT_EQ(l.ocorrencia, n);
    }
    esperaLimpezaGravada();
    EXPECT_EQ(gravada.todos.maximo, 3);
    EXPECT_EQ(gravada.estado().ano, "2025");
    EXPECT_FALSE(dm->qrCliente.active());
}

TEST_F(Bimestral, one_entity_second_bimester_writes_the_expected_files) {
    // Postings on the last day of the period and on the day after it.
    inst.sql("INSERT INTO RECEIT VALUES (18, 1, '2025-04-30', 700, NULL);"
             "INSERT INTO RECEIT VALUES (19, 1, '2025-05-01', 300, NULL);"
             "INSERT INTO DESPES VALUES (18, 102, '3.1.90.11', '2025-04-30', 1000, 1000, 1000);"
             "INSERT INTO DESPES VALUES (19, 102, '3.1.90.11', '2025-05-01', 500, 500, 500);");
    ScriptedResponder respostas;
    entradas(1).empresa = "1";
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    const QString pasta = esperado("entidade1_2bim");
    for (const char* nome : {kReceitaImpt, kDespesaImpt, kSubImpt})
        EXPECT_EQ(le(inst.saida + nome), le(pasta + nome)) << nome;
    for (const char* nome : {kReceitaXml, kDespesaXml, kSubXml})
        EXPECT_EQ(le(inst.pastaD + nome), le(pasta + nome)) << nome;
}

// ---------------------------------------------------------------- refusals

// A run refused before it writes anything: one box, the focus where the user must act, the
// settings file untouched and the clean-up done. The checks before the reset leave the previous
// run's status list; the entry checks after it find the list cleared.
struct CasoRecusa {
    const char* nome;
    const char* sql; // varies the data; empty for none
    int bimestre;    // index in the box, -1 for none
    const char* ibge;
    const char* versao;
    bool dialogo; // the information dialog "Informações" instead of the box "Atenção"
    QString texto;
    bool focaBimestre;                  // the focus goes to the bimester box
    std::optional<EntradaGeracao> foco; // else the entry that gets it; none: it stays where it was
    int linhas;                         // status rows after the run: the previous run's row or none
    const char* ano;                    // exercise year the run read
};

void PrintTo(const CasoRecusa& c, std::ostream* os) {
    *os << c.nome;
}

class Recusa : public Bimestral, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(Recusa, shows_its_message_and_writes_nothing) {
    const CasoRecusa& caso = GetParam();
    if (*caso.sql)
        inst.sql(caso.sql);
    ScriptedResponder respostas;
    entradas(caso.bimestre);
    gravada.ibge = caso.ibge;
    gravada.versao = caso.versao;
    linhaAnterior(gravada);
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    const Shown& s = respostas.shown()[0];
    if (caso.dialogo) {
        EXPECT_EQ(s.kind, ShownKind::MessageDialog);
        EXPECT_EQ(s.caption, "Informações");
        EXPECT_EQ(s.icon, Icon::Information);
        EXPECT_EQ(s.buttons, Buttons(Button::Ok));
        EXPECT_EQ(s.text, caso.texto);
    } else {
        esperaAtencao(s, caso.texto);
    }
    // The focus goes to the one control named, or nowhere.
    EXPECT_EQ(bimestre.focos, caso.focaBimestre ? 1 : 0);
    EXPECT_EQ(gravada.foco(), caso.foco);
    EXPECT_EQ(gravada.focos.size(), caso.foco ? 1u : 0u);
    EXPECT_EQ(int(gravada.linhas.size()), caso.linhas);
    EXPECT_EQ(gravada.linhaAtual, caso.linhas - 1); // the previous run's row, or none
    EXPECT_EQ(gravada.estado().ano, caso.ano);
    EXPECT_FALSE(QFile::exists(configuracao()));
    EXPECT_TRUE(QDir(inst.saida).entryList(QDir::Files).isEmpty());
    esperaLimpezaGravada();
}

const char* const kAno2013 = "UPDATE CADCLI SET MEXER = '2013';";
const char* const kAno2014 = "UPDATE CADCLI SET MEXER = '2014';";
const char* const kBimestreEscolhido = "Escolha o Bimestre de Referência !";
const char* const kNenhumEm2014 = "Nenhum Bimestre Liberado para o SIOPS 2014 !";

// clang-format off
const CasoRecusa kRecusas[] = {
    // ---- before the reset: the previous status list stays
    {"sem_bimestre", "", -1, "123456", "1.3.0", false, kBimestreEscolhido, true, {}, 1, "2025"},
    {"ano_2013_sexto_bimestre", kAno2013, 5, "123456", "1.3.0", true,
     "Disponível Somente até o Quinto Bimestre para o SIOPS !\r\n\r\n"
     "Para gerar o arquivo do 6º Bimetre, use a opção ANUAL\r\n"
     "acessando o menu lateral desse módulo.\r\n\r\n"
     "para o 6º Bimetre é necessário informações do Orçamento\r\n"
     "presentes no Exercício seguinte.", true, {}, 1, "2013"},
    {"ano_2014_primeiro_bimestre", kAno2014, 0, "123456", "1.3.0", false, kNenhumEm2014,
     true, {}, 1, "2014"},
    {"ano_2014_quarto_bimestre", kAno2014, 3, "123456", "1.3.0", false, kNenhumEm2014,
     true, {}, 1, "2014"},
    {"ano_2014_sexto_bimestre", kAno2014, 5, "123456", "1.3.0", false, kNenhumEm2014,
     true, {}, 1, "2014"},
    {"receita_sem_relacao", "UPDATE RECDIS SET CONTA_SIOPS = NULL;", 1, "123456", "1.3.0", false,
     "Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das Tabelas!",
     false, {}, 1, "2025"},
    {"despesa_sem_relacao", "UPDATE TABCATEC SET CONTA_SIOPS = NULL;", 1, "123456", "1.3.0",
     false,
     "Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!\r\r"
     "Na Ultima versão mudamos a maneira de relacionar as contas de Despesa, favor Relacionar "
     "novamente caso já tenha feito essa operação", false, {}, 1, "2025"},
    // ---- after the reset: the list is cleared first
    {"municipio_em_branco", "", 1, "   ", "1.3.0", false,
     "Informe o Código do Municípo, Antes de Gerar o Arquivo!", false, EntradaGeracao::IBGE, 0,
     "2025"},
    {"versao_sem_digitos", "", 1, "123456", "abc", false,
     "Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!", false,
     EntradaGeracao::Versao, 0, "2025"},
    {"municipio_fora_do_codigo", "", 1, "351234日", "1.3.0", false,
     MsgGerador::MunicipioInvalido("351234日", "日"), false, EntradaGeracao::IBGE, 0, "2025"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casos, Recusa, ::testing::ValuesIn(kRecusas),
                         [](const auto& info) { return std::string(info.param.nome); });

// Through the window: the button's run without a bimester puts the focus on the box and leaves
// the previous run's row; without a municipality code, on its box, with the list cleared.
TEST_F(Bimestral, window_refusals_focus_the_box_named_and_keep_or_clear_the_list) {
    ScriptedResponder respostas;
    TfrmGerarBimestral& janela = inst.abre(-1);
    QApplication::setActiveWindow(&janela);
    linhaAnterior(janela);
    inst.gera();
    ASSERT_NE(janela.focusWidget(), nullptr);
    EXPECT_EQ(janela.focusWidget()->objectName(), "cboReferencia");
    EXPECT_EQ(campo<QTreeWidget>(janela, "lstStatus")->topLevelItemCount(), 1);
    EXPECT_NO_THROW(janela.ESCREVE_ESTATUS("", "3", 0, 0)); // still in progress

    campo<QComboBox>(janela, "cboReferencia")->setCurrentIndex(1);
    campo<QLineEdit>(janela, "edIBGE")->setText("   ");
    inst.gera();
    ASSERT_NE(janela.focusWidget(), nullptr);
    EXPECT_EQ(janela.focusWidget()->objectName(), "edIBGE");
    EXPECT_EQ(campo<QTreeWidget>(janela, "lstStatus")->topLevelItemCount(), 0);
    EXPECT_THROW(janela.ESCREVE_ESTATUS("", "3", 0, 0), platform::Error);
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[0].text, kBimestreEscolhido);
    EXPECT_EQ(respostas.shown()[1].text, MsgGeracao::InformeMunicipio());
    esperaLimpeza(janela);
}

// ---------------------------------------------------------------- bimester and year rules

// Every date of 2025 moved back twelve years: 2013 holds the fixture's postings.
const char* const kDatasDe2013 = "UPDATE CADCLI SET MEXER = '2013';"
                                 "UPDATE RECEIT SET DTLAN = DATEADD(-12 YEAR TO DTLAN);"
                                 "UPDATE RECALP SET DTLAN = DATEADD(-12 YEAR TO DTLAN);"
                                 "UPDATE DESPES SET DTEMP = DATEADD(-12 YEAR TO DTEMP);";

TEST_F(Bimestral, year_2013_fifth_bimester_names_the_files_with_the_period_and_version) {
    inst.sql(kDatasDe2013);
    ScriptedResponder respostas;
    entradas(4);
    gravada.versao = " 1.3.0 "; // blanks around it pass; digits 130
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(QDir(inst.saida).entryList(QDir::Files),
              QStringList({"EXP_01_M123456_1320130_Despesa_Adm_Direta.IMPT",
                           "EXP_03_M123456_1320130_Receita_Adm_Direta.IMPT",
                           "EXP_05_M123456_1320130_SubFuncao_Adm_Direta.IMPT"}));
    // 1 January to 31 October 2013: the SUS posting of 05.09 is in, the IPTU change of 01.08
    // too; the deduction change of 15.11 and the IPTU posting of 31.12 are out.
    const QByteArray receita = le(inst.saida + "EXP_03_M123456_1320130_Receita_Adm_Direta.IMPT");
    EXPECT_TRUE(receita.contains(QString("02;4.1.1.12.50.01.;V0:[>157.500,00<]:-(Previsão "
                                         "Atualizada 2013);V1:[>50.000,00<]:-(Receitas "
                                         "Realizadas - Até 5º Bim 2013);#1;1;\r\n")
                                     .toLatin1()))
        << receita.constData();
    EXPECT_TRUE(receita.contains("02;4.1.7.21.33.00.;V0:[>350.000,00<]"
                                 ":-(Previs\xe3o Atualizada 2013);V1:[>102.000,00<]"));
    EXPECT_TRUE(receita.contains("02;4.9.7.21.01.02.00;V0:[>-165.500,00<]"));
    // The expense commitment of 30.09 is in.
    EXPECT_TRUE(le(inst.saida + "EXP_01_M123456_1320130_Despesa_Adm_Direta.IMPT")
                    .contains("02;3.4.4.90.52.00.;V0:[>50.000,00<]:-(Dota\xe7\xe3o Atualizada "
                              "2013);V1:[>45.000,00<]"));
    EXPECT_EQ(platform::IniFile(configuracao()).readString("SIOPS", "VERSAO", "?"), " 1.3.0 ");
}

TEST_F(Bimestral, year_2016_first_bimester_ends_on_29_february_without_period_part) {
    inst.sql("UPDATE CADCLI SET MEXER = '2016';"
             "INSERT INTO RECEIT VALUES (18, 1, '2016-02-29', 1000, NULL);"
             "INSERT INTO RECEIT VALUES (19, 2, '2016-03-01', 500, NULL);");
    ScriptedResponder respostas;
    entradas(0);
    gravada.despesas = false;
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(QDir(inst.saida).entryList(QDir::Files), QStringList({kReceitaImpt}));
    // The fixture's 2025 postings and changes lie after the period; 29.02.2016 is in, 01.03.2016
    // out.
    const QByteArray receita = le(inst.saida + kReceitaImpt);
    EXPECT_TRUE(receita.contains("02;4.1.1.12.50.01.;V0:[>150.000,00<]:-(Previs\xe3o Atualizada "
                                 "2016);V1:[>1.000,00<]:-(Receitas Realizadas - At\xe9 1\xba Bim "
                                 "2016);#1;1;\r\n"))
        << receita.constData();
    EXPECT_TRUE(receita.contains("02;4.1.1.13.05.01.;V0:[>200.000,00<]:-(Previs\xe3o Atualizada "
                                 "2016);V1:[>0,00<]"));
}

struct CasoPeriodo {
    int ano, bimestre;
    QDate fim;
};

class Periodo : public ::testing::TestWithParam<CasoPeriodo> {};

TEST_P(Periodo, runs_from_1_january_to_the_last_day_of_the_bimester) {
    const CasoPeriodo& c = GetParam();
    const PeriodoBimestral p = PeriodoDoBimestre(c.ano, c.bimestre);
    EXPECT_EQ(p.inicio, QDate(c.ano, 1, 1));
    EXPECT_EQ(p.fim, c.fim);
}

INSTANTIATE_TEST_SUITE_P(Bimestres, Periodo,
                         ::testing::Values(CasoPeriodo{2015, 1, QDate(2015, 2, 28)},
                                           CasoPeriodo{2016, 1, QDate(2016, 2, 29)},
                                           CasoPeriodo{2000, 1, QDate(2000, 2, 29)},
                                           CasoPeriodo{1900, 1, QDate(1900, 2, 28)},
                                           CasoPeriodo{2025, 2, QDate(2025, 4, 30)},
                                           CasoPeriodo{2025, 3, QDate(2025, 6, 30)},
                                           CasoPeriodo{2025, 4, QDate(2025, 8, 31)},
                                           CasoPeriodo{2013, 5, QDate(2013, 10, 31)},
                                           CasoPeriodo{2025, 6, QDate(2025, 12, 31)}));

// A result value: a null reads as 0; only the expense values are rounded.
TEST(ValorConsulta, null_reads_as_zero_and_rounding_is_asked_for) {
    platform::ClientDataSet consulta;
    platform::FieldDef valor;
    valor.name = "PAGO";
    valor.type = platform::FieldType::Float;
    consulta.setFieldDefs({valor});
    consulta.createDataSet();
    consulta.append();
    consulta.post();
    consulta.append();
    consulta.fieldByName("PAGO").setAsDouble(1234.5678);
    consulta.post();

    consulta.first();
    CamposPorNome campos(consulta); // looked up once, read at the current row
    EXPECT_EQ(ValorConsulta(campos, "PAGO", true), 0.0);
    EXPECT_EQ(ValorConsulta(campos, "PAGO", false), 0.0);
    consulta.next();
    EXPECT_EQ(ValorConsulta(campos, "PAGO", true), 1234.57);
    EXPECT_EQ(ValorConsulta(campos, "PAGO", false), 1234.5678);
}

// ---------------------------------------------------------------- relation checks

// Counts the wait panels shown.
class ContaPaineis : public QObject {
public:
    int mostrados = 0;
    ContaPaineis() { qApp->installEventFilter(this); }
    ~ContaPaineis() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && qobject_cast<TfrmAguardeVista*>(o))
            ++mostrados;
        return false;
    }
};

TEST_F(Bimestral, the_wait_panel_shows_around_each_relation_check_only) {
    ScriptedResponder respostas;
    entradas(1);
    {
        ContaPaineis paineis;
        gera();
        EXPECT_EQ(paineis.mostrados, 2);
    }
    gravada.despesas = false;
    {
        ContaPaineis paineis;
        gera();
        EXPECT_EQ(paineis.mostrados, 1);
    }
    EXPECT_EQ(frmAguardeVista, nullptr);
    EXPECT_EQ(respostas.shown().size(), 2u);
}

TEST_F(Bimestral, unticked_area_is_not_checked) {
    // Nothing related in revenue; with revenue unticked the run goes on.
    inst.sql("UPDATE RECDIS SET CONTA_SIOPS = NULL;");
    ScriptedResponder respostas;
    entradas(1);
    gravada.receitas = false;
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(statusGravado().size(), 2u);
}

TEST(ConsultasBimestral, revenue_count_carries_the_whole_year_in_its_text) {
    EXPECT_EQ(SqlContaReceitaRelacionadaBim("2015"),
              "SELECT   COUNT(R.CONTA_SIOPS) AS TOT  FROM RECEITA_NIVEL('01.01.2015','31.12.2015') "
              "A  INNER JOIN RECDIS R ON R.FICHA = A.FICHA  WHERE      (R.EXTRA = 'N')  AND "
              "(A.MES <> 0)  AND (NOT R.CONTA_SIOPS IS NULL)");
}

// The consolidated texts differ from the one-entity texts only where the entity is taken.
TEST(ConsultasBimestral, consolidated_statements_replace_only_the_entity) {
    QString receita = AreaDe(AreaSIOPS::Receita).sqlBimestral.texto(true);
    receita.replace("SELECT    R.EMPRESA,", "SELECT    CAST('0' AS INTEGER) AS EMPRESA,");
    receita.replace("GROUP BY R.EMPRESA, R.CONTA_SIOPS", "GROUP BY R.CONTA_SIOPS");
    const qsizetype a = receita.indexOf("(SELECT FIRST 1 X.EMPRESA");
    const qsizetype b = receita.indexOf(" AS EMPRESA,", a);
    ASSERT_GT(a, 0);
    receita.replace(a, b - a, "CAST('0' AS INTEGER)");
    EXPECT_EQ(receita, AreaDe(AreaSIOPS::Receita).sqlBimestral.texto(false));

    for (AreaSIOPS area : {AreaSIOPS::Despesa, AreaSIOPS::DespesaSub}) {
        QString texto = AreaDe(area).sqlBimestral.texto(true);
        ASSERT_TRUE(texto.startsWith("SELECT   D.EMPRESA,"));
        texto.replace(0, 19, "SELECT   CAST('0' AS INTEGER) AS EMPRESA,");
        EXPECT_EQ(texto, AreaDe(area).sqlBimestral.texto(false));
        EXPECT_TRUE(texto.endsWith("GROUP BY 1,2"));
    }
    // DATAFIM three times in the revenue texts; no line breaks anywhere.
    for (bool uma : {true, false}) {
        EXPECT_EQ(AreaDe(AreaSIOPS::Receita).sqlBimestral.texto(uma).count(":DATAFIM"), 3);
        for (AreaSIOPS area : {AreaSIOPS::Receita, AreaSIOPS::Despesa, AreaSIOPS::DespesaSub})
            EXPECT_FALSE(AreaDe(area).sqlBimestral.texto(uma).contains('\n'));
    }
}

// ---------------------------------------------------------------- entry checks

TEST_F(Bimestral, both_boxes_unticked_writes_the_settings_untrimmed_and_succeeds) {
    // No relation check: nothing related at all and the run still succeeds.
    inst.sql("UPDATE RECDIS SET CONTA_SIOPS = NULL; UPDATE TABCATEC SET CONTA_SIOPS = NULL;");
    ScriptedResponder respostas;
    entradas(2);
    gravada.receitas = false;
    gravada.despesas = false;
    gravada.empresa = " 2 ";
    gravada.nomeEmpresa = "Fundo Municipal de Saúde ";
    gravada.caminho = inst.saida + " ";
    gravada.ibge = " 123456";
    gravada.versao = "v 2.0.1 ";
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    esperaAtencao(respostas.shown()[0], "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(respostas.shown()[0].owner, &principal);
    EXPECT_EQ(int(gravada.linhas.size()), 0);
    EXPECT_EQ(QDir(inst.saida).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(QDir(inst.pastaD).entryList({"*.XML"}, QDir::Files).size(), 0);

    const platform::IniFile ini(configuracao());
    EXPECT_EQ(ini.readString("SIOPS", "EMPRESA", "?"), " 2 ");
    EXPECT_EQ(ini.readString("SIOPS", "NOME", "?"), "Fundo Municipal de Saúde ");
    EXPECT_EQ(ini.readString("SIOPS", "CAMINHO", "?"), inst.saida + " ");
    EXPECT_EQ(ini.readString("SIOPS", "IBGE", "?"), " 123456");
    EXPECT_EQ(ini.readString("SIOPS", "VERSAO", "?"), "v 2.0.1 ");
    esperaLimpezaGravada();
}

// ---------------------------------------------------------------- entity and look-ups

TEST_F(Bimestral, entity_selects_the_one_entity_statements_and_the_filter) {
    ScriptedResponder respostas;
    entradas(1);
    gravada.empresa = "2";
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    struct {
        platform::Query& sql;
        platform::ClientDataSet& cds;
        AreaSIOPS area;
    } conjuntos[] = {{dm->sqlRECEITAS_BIM, dm->cdsRECEITAS_BIM, AreaSIOPS::Receita},
                     {dm->sqlDESPESA_BIM, dm->cdsDESPESA_BIM, AreaSIOPS::Despesa},
                     {dm->sqlSUB_BIM, dm->cdsSUB_BIM, AreaSIOPS::DespesaSub}};
    for (auto& c : conjuntos) {
        EXPECT_EQ(c.sql.sql(), AreaDe(c.area).sqlBimestral.texto(true));
        EXPECT_EQ(c.cds.filter(), " EMPRESA = 2 ");
        EXPECT_TRUE(c.cds.filtered());
        EXPECT_TRUE(c.cds.active());
    }
    // Entity 2's rows only: SUS of the Fund and the deduction of entity 2.
    const QByteArray receita = le(inst.saida + kReceitaImpt);
    EXPECT_TRUE(receita.startsWith("02;4.1.7.21.33.00.;V0:[>300.000,00<]")) << receita.data();
    EXPECT_EQ(receita.count("\r\n"), 2);

    // Blank entity: consolidated statements, no filter.
    gravada.empresa = "   ";
    respostas.clear();
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    for (auto& c : conjuntos) {
        EXPECT_EQ(c.sql.sql(), AreaDe(c.area).sqlBimestral.texto(false));
        EXPECT_EQ(c.cds.filter(), "");
        EXPECT_FALSE(c.cds.filtered());
    }
}

TEST_F(Bimestral, every_parameter_row_advances_the_gauge_found_or_not) {
    ScriptedResponder respostas;
    entradas(1);
    gravada.despesas = false;
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    // 16 parameter rows (7 found): 1..16, then the clean-up's 0.
    std::vector<int> esperados;
    for (int i = 1; i <= 16; ++i)
        esperados.push_back(i);
    esperados.push_back(0);
    EXPECT_EQ(gravada.parte.valores, esperados);
    EXPECT_EQ(gravada.parte.maximo, 16);
    EXPECT_EQ(gravada.estado().cdsGERAR_REC.recordCount(), 7);
}

// In file order (the revenue pass has not ordered the table holder) the long code comes first:
// its CATEC, the short code, makes the short code add nothing. The code listed twice adds once.
TEST_F(Bimestral, expense_duplicate_rule_in_file_order) {
    ScriptedResponder respostas;
    entradas(5);
    gravada.receitas = false;
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);

    QStringList codigos, catecs;
    platform::ClientDataSet& des = gravada.estado().cdsGERAR_DES;
    des.setIndexFieldNames(QString());
    for (des.first(); !des.eof(); des.next()) {
        codigos << des.fieldByName("CODIGO").asString();
        catecs << des.fieldByName("CATEC").asString();
    }
    EXPECT_EQ(codigos, QStringList({"331901100", "33390300001", "333903600", "344905200"}));
    EXPECT_EQ(catecs, QStringList({"331901100", "333903000", "333903600", "344905200"}));
    // The subfunction code listed twice gives two rows.
    EXPECT_EQ(gravada.estado().cdsGERAR_DES_SUB.recordCount(), 6);
}

// The CODIGO order set by an earlier revenue pass of the same window stays on the table holder:
// with revenue unticked the expense pass then visits the short code first and both codes add.
TEST_F(Bimestral, order_set_by_an_earlier_revenue_pass_stays_for_the_expense_pass) {
    ScriptedResponder respostas;
    entradas(5);
    gravada.despesas = false;
    gera();
    gravada.despesas = true;
    gravada.receitas = false;
    gera();
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(le(inst.saida + kDespesaImpt), le(esperado("consolidado_6bim") + kDespesaImpt));
}

TEST_F(Bimestral, revenue_rows_without_a_found_code_save_an_empty_file_and_no_collector_file) {
    inst.sql("UPDATE RECDIS SET CONTA_SIOPS = '9' || CONTA_SIOPS;"
             "UPDATE RECORC_DEDUCOES SET CONTA_SIOPS = NULL;");
    grava(inst.saida + kReceitaImpt, "older file\r\n");
    ScriptedResponder respostas;
    entradas(1);
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    const auto linhas = statusGravado();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].legenda, kLegendaReceita);
    EXPECT_EQ(linhas[0].estado, EstadoVazio);
    EXPECT_EQ(linhas[0].ocorrencia, "");
    EXPECT_EQ(linhas[1].estado, EstadoGerado);
    EXPECT_EQ(le(inst.saida + kReceitaImpt), "older file\r\n");
    const QByteArray xml = le(inst.pastaD + kReceitaXml);
    EXPECT_TRUE(xml.contains("<PARAMS/></METADATA><ROWDATA></ROWDATA>")) << xml.constData();
}

// ---------------------------------------------------------------- parameter tables

TEST_F(Bimestral, missing_expense_table_stops_after_the_revenue_block_with_an_unowned_box) {
    QFile::remove(inst.tabdef + "SIOPS_DESPESA.XML");
    ScriptedResponder respostas;
    entradas(5);
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    esperaAtencao(respostas.shown()[0],
                  "Arquivo de Parametro Não Encontrado!\r\nFaça uma Atualização do Módulo "
                  "\"Arquivos Auxiliares (Tabdef)\"");
    EXPECT_EQ(respostas.shown()[0].owner, nullptr);
    const QString pasta = esperado("consolidado_6bim");
    EXPECT_EQ(le(inst.saida + kReceitaImpt), le(pasta + kReceitaImpt));
    EXPECT_EQ(le(inst.pastaD + kReceitaXml), le(pasta + kReceitaXml));
    EXPECT_EQ(QDir(inst.saida).entryList(QDir::Files), QStringList({kReceitaImpt}));
    EXPECT_EQ(statusGravado().size(), 1u);
    esperaLimpezaGravada();
}

TEST_F(Bimestral, empty_parameter_tables_skip_their_blocks) {
    // The revenue table without rows: no status row, its work file left as it was.
    QByteArray vazia = le(inst.tabdef + "SIOPS_RECEITA.XML");
    vazia = vazia.left(vazia.indexOf("<ROWDATA>") + 9) + "</ROWDATA></DATAPACKET>";
    grava(inst.tabdef + "SIOPS_RECEITA.XML", vazia);
    grava(inst.pastaD + kReceitaXml, "earlier work file");
    ScriptedResponder respostas;
    entradas(5);
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    const auto linhas = statusGravado();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].legenda, kLegendaDespesa);
    EXPECT_EQ(linhas[1].legenda, kLegendaSub);
    EXPECT_EQ(le(inst.pastaD + kReceitaXml), "earlier work file");
    EXPECT_FALSE(QFile::exists(inst.saida + kReceitaImpt));
    // GTodos reached 2 of 3 before the clean-up.
    EXPECT_EQ(gravada.todos.valores, std::vector<int>({1, 2, 0}));
}

// ---------------------------------------------------------------- failures

TEST_F(Bimestral, database_error_in_the_last_block_leaves_the_earlier_files_and_cleans_up) {
    // The subfunction statement names a column that is no longer there.
    inst.sql("ALTER TABLE DESDIS ALTER COLUMN SUBFUNCAO TO SUBFUNCAO_X;");
    ScriptedResponder respostas;
    entradas(5);
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    const Shown& erro = respostas.shown()[0];
    EXPECT_EQ(erro.icon, Icon::Error);
    EXPECT_EQ(erro.caption, platform::ui::applicationTitle());
    EXPECT_TRUE(erro.text.contains("SUBFUNCAO")) << erro.text.toStdString();

    const QString pasta = esperado("consolidado_6bim");
    for (const char* nome : {kReceitaImpt, kDespesaImpt})
        EXPECT_EQ(le(inst.saida + nome), le(pasta + nome)) << nome;
    for (const char* nome : {kReceitaXml, kDespesaXml})
        EXPECT_EQ(le(inst.pastaD + nome), le(pasta + nome)) << nome;
    EXPECT_FALSE(QFile::exists(inst.saida + kSubImpt));
    const auto linhas = statusGravado();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[2].estado, EstadoPreenchendo); // the interrupted pass keeps its gear
    esperaLimpezaGravada();
}

TEST_F(Bimestral, collector_file_that_cannot_be_created_stops_the_run) {
    ScriptedResponder respostas;
    entradas(5);
    gravada.caminho = inst.tmp.path() + "/no/such/folder/";
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Error);
    EXPECT_TRUE(respostas.shown()[0].text.startsWith("Cannot create file"));
    // The revenue work file and status row are complete, the row with the red flag of a file
    // not written; nothing after.
    EXPECT_EQ(le(inst.pastaD + kReceitaXml), le(esperado("consolidado_6bim") + kReceitaXml));
    const auto linhas = statusGravado();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].estado, EstadoErro);
    EXPECT_EQ(linhas[0].ocorrencia, "7");
    EXPECT_FALSE(QFile::exists(inst.pastaD + kDespesaXml));
    esperaLimpezaGravada();
}

TEST_F(Bimestral, collector_file_that_cannot_be_written_warns_and_stops_without_success) {
    // A folder in the place of the expense file: it can be neither replaced nor written.
    ASSERT_TRUE(QDir().mkpath(inst.saida + kDespesaImpt));
    ScriptedResponder respostas;
    entradas(5);
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    const Shown& aviso = respostas.shown()[0];
    EXPECT_EQ(aviso.kind, ShownKind::MessageDialog);
    EXPECT_EQ(aviso.caption, "Aviso");
    EXPECT_TRUE(aviso.text.startsWith("Não foi possivel inserir registro"))
        << aviso.text.toStdString();
    const QString pasta = esperado("consolidado_6bim");
    EXPECT_EQ(le(inst.saida + kReceitaImpt), le(pasta + kReceitaImpt));
    EXPECT_EQ(le(inst.pastaD + kDespesaXml), le(pasta + kDespesaXml));
    EXPECT_FALSE(QFile::exists(inst.saida + kSubImpt));
    const auto linhas = statusGravado();
    ASSERT_EQ(linhas.size(), 2u); // the subfunction block did not run
    EXPECT_EQ(linhas[0].estado, EstadoGerado);
    EXPECT_EQ(linhas[1].estado, EstadoErro);
    esperaLimpezaGravada();
}

// An entity code that is not a whole number is an entry check of its own, beside the
// municipality code and the version: after the reset, before the settings file and every pass.
TEST_F(Bimestral, entity_that_is_no_number_is_refused_before_anything_is_written) {
    ScriptedResponder respostas;
    TfrmGerarBimestral& janela = inst.abre(1);
    linhaAnterior(janela);
    campo<QLineEdit>(janela, "edEmpresa")->setText("1 OR 1=1");
    inst.gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    esperaAtencao(respostas.shown()[0], MsgGerador::EntidadeInvalida());
    EXPECT_EQ(respostas.shown()[0].owner, &principal);
    EXPECT_EQ(janela.focusWidget(), campo<QLineEdit>(janela, "edEmpresa"));
    EXPECT_EQ(campo<QTreeWidget>(janela, "lstStatus")->topLevelItemCount(), 0);
    EXPECT_FALSE(QFile::exists(configuracao()));
    EXPECT_FALSE(QFile::exists(inst.pastaD + "IMPORTAR_RECEITA_SIOPS_BIM.XML"));
    EXPECT_TRUE(QDir(inst.saida).entryList(QDir::Files).isEmpty());
    esperaLimpeza(janela);
}

// The municipality code comes first.
TEST_F(Bimestral, blank_municipality_code_is_told_before_a_bad_entity) {
    ScriptedResponder respostas;
    entradas(1);
    gravada.empresa = "EMPRESA";
    gravada.ibge = "";
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    esperaAtencao(respostas.shown()[0], "Informe o Código do Municípo, Antes de Gerar o Arquivo!");
}

TEST_F(Bimestral, year_that_is_no_number_fails_with_the_conversion_error) {
    inst.sql("UPDATE CADCLI SET MEXER = '20x5';");
    ScriptedResponder respostas;
    entradas(1);
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "'20x5' is not a valid integer value");
    esperaLimpezaGravada();
}

// ---------------------------------------------------------------- closing during the run

TEST_F(Bimestral, close_asked_for_during_the_run_waits_for_its_end) {
    ScriptedResponder respostas;
    TfrmGerarBimestral& janela = inst.abre(5);
    // Delivered when the run first lets messages through (its first status row).
    QMetaObject::invokeMethod(
        &janela, [&janela] { janela.close(); }, Qt::QueuedConnection);
    bool fechadaDurante = false;
    QObject::connect(campo<QTreeWidget>(janela, "lstStatus")->model(),
                     &QAbstractItemModel::rowsInserted, &janela,
                     [&] { fechadaDurante = fechadaDurante || !janela.isVisible(); });
    inst.gera();

    EXPECT_FALSE(fechadaDurante);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].text, "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(status(janela).size(), 3u);
    EXPECT_FALSE(janela.isVisible()); // closed once the run had ended
}

} // namespace
