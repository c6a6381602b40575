// The annual run on real embedded databases of both years made from the fixtures, shown on a
// recording window (JanelaGravada): the checks and their messages, whole runs compared with
// expected files, the order of the parameter tables, skipped and failed blocks, and the clean-up.
// Two tests run it from the window's button.
#include "CampoJanela.h"
#include "InstalacaoAnual.h"
#include "JanelaGravada.h"

#include "ScriptedResponder.h"
#include "datapacket/ArquivoPacote.h"
#include "datapacket/TabelaParametroSIOPS.h"
#include "dialogs/UAguardeVista.h"
#include "generation/AreasGeracao.h"
#include "generation/ConsultasAnual.h"
#include "generation/PassoGeracao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using testsupport::campo;

namespace {

using platform::ui::Icon;
using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

QString fixtures(const QString& relativo) {
    return testsupport::fixturesDir() + "/" + relativo;
}

const QString kReceitaImpt = "EXP_03_M123456_1302130_Receita_Adm_Direta.IMPT";
const QString kDespesaImpt = "EXP_01_M123456_1302130_Despesa_Adm_Direta.IMPT";
const QString kSubImpt = "EXP_05_M123456_1302130_SubFuncao_Adm_Direta.IMPT";
const QString kReceitaXml = "IMPORTAR_RECEITA_SIOPS.XML";
const QString kDespesaXml = "IMPORTAR_DESPESA_SIOPS.XML";
const QString kSubXml = "IMPORTAR_DESPESA_SUB_SIOPS.XML";

// Records, at each message, the gauge over all passes (value and range).
class Respostas : public ScriptedResponder {
public:
    std::function<QString()> estado;
    std::vector<QString> estados;
    platform::ui::Button answerMessage(const platform::ui::Shown& shown) override {
        if (estado)
            estados.push_back(estado());
        return ScriptedResponder::answerMessage(shown);
    }
};

struct Status {
    QString legenda, ocorrencia;
    int estado;
    bool operator==(const Status&) const = default;
};
void PrintTo(const Status& s, std::ostream* os) {
    *os << s.legenda.toStdString() << " | " << s.ocorrencia.toStdString() << " | " << s.estado;
}

class ExecucaoAnual : public InstalacaoAnual {
protected:
    JanelaGravada gravada;

    // The data module and the recording window with the output folder, version and municipality
    // code; the entity blank (consolidated).
    JanelaGravada& entradas() {
        if (!modulo)
            conecta();
        gravada.caminho = saida;
        return gravada;
    }

    // The run as the button's handler runs it: an escaping error goes to the default handler.
    void gera() {
        platform::ui::guarded([&] { GeraArquivosAnual(gravada); })();
        EXPECT_EQ(gravada.execucoes, 0);
    }

    std::vector<Status> status() const {
        std::vector<Status> linhas;
        for (const JanelaGravada::Linha& l : gravada.linhas)
            linhas.push_back({l.legenda, l.ocorrencia, l.estado});
        return linhas;
    }

    // The messages shown, as "caption|text".
    static QStringList mensagens(const ScriptedResponder& r) {
        QStringList m;
        for (const auto& s : r.shown())
            m << s.caption + "|" + s.text;
        return m;
    }

    void esperaLimpa() {
        EXPECT_TRUE(gravada.gerarHabilitado);
        EXPECT_TRUE(gravada.visualizarHabilitado);
        EXPECT_EQ(gravada.parte.valor, 0);
        EXPECT_EQ(gravada.todos.valor, 0);
        EXPECT_EQ(gravada.rotulo, "");
    }

    // A parameter table in TABDEF with the fields of the fixture's and no rows.
    void tabelaVazia(AreaSIOPS area) {
        platform::ClientDataSet cheia, vazia;
        CarregaTabelaParametroSIOPS(cheia, tabdef, area);
        vazia.setFieldDefs(cheia.fieldDefs());
        vazia.createDataSet();
        SalvaPacoteDadosXML(vazia, CaminhoTabelaParametroSIOPS(tabdef, area));
    }

    platform::IniFile configuracao() const {
        return platform::IniFile(pastaAtual + "SIOPSKLEV.INI");
    }
};

const QString kSucesso = "Atenção|Arquivos Gerados Com Sucesso!";

// ---------------------------------------------------------------- whole runs

struct CasoCompleto {
    const char* pasta; // under tests/fixtures/expected/annual
    const char* entidade;
    int contagens[6];
};

void PrintTo(const CasoCompleto& c, std::ostream* os) {
    *os << c.pasta;
}

class RunAnualCompleto : public ExecucaoAnual,
                         public ::testing::WithParamInterface<CasoCompleto> {};

TEST_P(RunAnualCompleto, writes_the_expected_work_and_collector_files) {
    const CasoCompleto& caso = GetParam();
    monta();
    entradas();
    gravada.empresa = caso.entidade;
    gravada.nomeEmpresa = "Nome";

    Respostas respostas;
    respostas.estado = [&] {
        return QString("%1/%2").arg(gravada.todos.valor).arg(gravada.todos.maximo);
    };
    gera();

    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_EQ(respostas.estados, std::vector<QString>{"6/6"});
    const QString r = "Receita da Administração Direta - Exercicio ";
    const QString d = "Despeas da Administração Direta - Exercicio ";
    const QString s = "Despeas da Administração Direta - Por SubFunção - Exercicio ";
    const int* c = caso.contagens;
    const std::vector<Status> esperado{
        {r + "2025", QString::number(c[0]), 1}, {r + "2026", QString::number(c[1]), 1},
        {d + "2025", QString::number(c[2]), 1}, {d + "2026", QString::number(c[3]), 1},
        {s + "2025", QString::number(c[4]), 1}, {s + "2026", QString::number(c[5]), 1}};
    EXPECT_EQ(status(), esperado);
    // the status label as each pass moves its gauge
    EXPECT_EQ(gravada.rotulosParte, (QStringList{r + "2025", r + "2026", d + "2025", d + "2026",
                                                 s + "2025", s + "2026"}));
    esperaLimpa();

    const QString esperados = fixtures(QString("expected/annual/") + caso.pasta + "/");
    for (const QString& nome : {kReceitaXml, kDespesaXml, kSubXml})
        EXPECT_EQ(le(pastaAtual + nome), le(esperados + nome)) << nome.toStdString();
    for (const QString& nome : {kReceitaImpt, kDespesaImpt, kSubImpt})
        EXPECT_EQ(le(saida + nome), le(esperados + nome)) << nome.toStdString();
    EXPECT_EQ(QDir(saida).entryList(QDir::Files).size(), 3);
    // The next year's work files are never written: everything goes into the current year's.
    EXPECT_TRUE(QDir(pastaSeguinte).entryList({"*.XML"}, QDir::Files).isEmpty());

    const platform::IniFile ini = configuracao();
    EXPECT_EQ(ini.readString("SIOPS", "EMPRESA", "?"), caso.entidade);
    EXPECT_EQ(ini.readString("SIOPS", "NOME", "?"), "Nome");
    EXPECT_EQ(ini.readString("SIOPS", "CAMINHO", "?"), saida);
    EXPECT_EQ(ini.readString("SIOPS", "IBGE", "?"), "123456");
    EXPECT_EQ(ini.readString("SIOPS", "VERSAO_ANUAL", "?"), "1.3.0");
    EXPECT_EQ(gravada.estado().ano, "2025");
}

INSTANTIATE_TEST_SUITE_P(Fixture, RunAnualCompleto,
                         ::testing::Values(CasoCompleto{"consolidado", "", {7, 7, 5, 4, 6, 4}},
                                           CasoCompleto{"entidade2", "2", {2, 3, 5, 4, 5, 3}}),
                         [](const auto& info) { return std::string(info.param.pasta); });

// Amounts as the work tables hold them after a consolidated run.
TEST_F(ExecucaoAnual, revenue_stays_unrounded_expense_is_rounded_and_next_year_codes_get_rows) {
    monta();
    entradas();
    ScriptedResponder respostas;
    gera();
    ASSERT_EQ(mensagens(respostas), QStringList{kSucesso});

    platform::ClientDataSet& rec = gravada.estado().cdsGERAR_REC;
    ASSERT_TRUE(rec.locate("CODIGO", "411130501"));
    EXPECT_EQ(rec.fieldByName("VALOR2").asDouble(), 1234.5678);
    ASSERT_TRUE(rec.locate("CODIGO", "417213500")); // only in the next year
    EXPECT_TRUE(rec.fieldByName("VALOR1").isNull());
    EXPECT_TRUE(rec.fieldByName("VALOR2").isNull());
    EXPECT_EQ(rec.fieldByName("VALOR3").asDouble(), 100000.0);
    ASSERT_TRUE(rec.locate("CODIGO", "411125301")); // not in the next year
    EXPECT_TRUE(rec.fieldByName("VALOR3").isNull());

    platform::ClientDataSet& des = gravada.estado().cdsGERAR_DES;
    ASSERT_TRUE(des.locate("CODIGO", "333903000"));
    EXPECT_EQ(des.fieldByName("VALOR2").asDouble(), 9234.57);
    EXPECT_EQ(des.fieldByName("VALOR3").asDouble(), 9234.57);
    ASSERT_TRUE(des.locate("CODIGO", "344905100"));
    EXPECT_EQ(des.fieldByName("CATEC").asString(), "344905100");
    EXPECT_TRUE(des.fieldByName("VALOR1").isNull());

    platform::ClientDataSet& sub = gravada.estado().cdsGERAR_DES_SUB;
    ASSERT_TRUE(sub.locate("CODIGO", "122"));
    EXPECT_EQ(sub.fieldByName("VALOR2").asDouble(), 1234.57);
}

// The button runs it, and a second run on the same window gives the same files.
TEST_F(ExecucaoAnual, the_button_runs_it_again_on_the_same_window) {
    monta();
    abre();
    ScriptedResponder respostas;
    campo<QPushButton>(*janela, "btnGeraArq")->click();
    campo<QPushButton>(*janela, "btnGeraArq")->click();
    EXPECT_EQ(mensagens(respostas), (QStringList{kSucesso, kSucesso}));
    EXPECT_EQ(campo<QTreeWidget>(*janela, "lstStatus")->topLevelItemCount(), 6);
    const QString esperados = fixtures("expected/annual/consolidado/");
    for (const QString& nome : {kReceitaXml, kDespesaXml, kSubXml})
        EXPECT_EQ(le(pastaAtual + nome), le(esperados + nome)) << nome.toStdString();
    for (const QString& nome : {kReceitaImpt, kDespesaImpt, kSubImpt})
        EXPECT_EQ(le(saida + nome), le(esperados + nome)) << nome.toStdString();
}

// ---------------------------------------------------------------- checks

struct CasoCheck {
    const char* nome;
    const char* sqlAtual;    // varies the 2025 data; empty for none
    const char* sqlSeguinte; // varies the 2026 data
    const char* ibge;
    const char* versao;
    bool receitas, despesas;
    QString mensagem;                   // "caption|text" of the one message
    std::optional<EntradaGeracao> foco; // entry that gets the focus; none when none is asked
    bool gravaConfig;                   // the settings file is written
};

void PrintTo(const CasoCheck& c, std::ostream* os) {
    *os << c.nome;
}

class ChecagemAnual : public ExecucaoAnual, public ::testing::WithParamInterface<CasoCheck> {};

TEST_P(ChecagemAnual, stops_with_its_message_and_cleans_up) {
    const CasoCheck& caso = GetParam();
    monta();
    if (*caso.sqlAtual)
        sqlAtual(caso.sqlAtual);
    if (*caso.sqlSeguinte)
        sqlSeguinte(caso.sqlSeguinte);
    entradas();
    gravada.ibge = caso.ibge;
    gravada.versao = caso.versao;
    gravada.receitas = caso.receitas;
    gravada.despesas = caso.despesas;
    ScriptedResponder respostas;
    gera();

    EXPECT_EQ(mensagens(respostas), QStringList{caso.mensagem});
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Information);
    EXPECT_EQ(gravada.foco(), caso.foco);
    EXPECT_EQ(QFile::exists(pastaAtual + "SIOPSKLEV.INI"), caso.gravaConfig);
    EXPECT_TRUE(status().empty() || caso.mensagem == kSucesso);
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty() || caso.mensagem == kSucesso);
    esperaLimpa();
}

const char* const kSemRelacaoDespesa = "UPDATE TABCATEC SET CONTA_SIOPS = NULL";
const QString kRodapeDespesa = "\r\rNa Ultima versão mudamos a maneira de relacionar as contas de "
                               "Despesa, favor Relacionar novamente caso já tenha feito essa "
                               "operação";

// clang-format off
const CasoCheck kChecks[] = {
    {"municipio_em_branco", "", "", "   ", "1.3.0", true, true,
     "Atenção|Informe o Código do Municípo, Antes de Gerar o Arquivo!", EntradaGeracao::IBGE,
     false},
    {"versao_sem_digitos", "", "", "123456", "abc", true, true,
     "Atenção|Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!",
     EntradaGeracao::Versao, false},
    // 2025 without postings: every MES is 0, so the current-year count is 0.
    {"receita_atual_sem_movimento", "DELETE FROM RECEIT", "", "123456", "1.3.0", true, true,
     "Atenção|Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das Tabelas!",
     {}, false},
    {"despesa_atual_sem_relacao", kSemRelacaoDespesa, "", "123456", "1.3.0", true, true,
     "Atenção|Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!" +
         kRodapeDespesa, {}, false},
    // The first category found has an empty code: as good as none.
    {"despesa_atual_codigo_vazio", "UPDATE TABCATEC SET CONTA_SIOPS = '' WHERE CONTA_SIOPS IS NOT NULL",
     "", "123456", "1.3.0", true, true,
     "Atenção|Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!" +
         kRodapeDespesa, {}, false},
    {"receita_seguinte_sem_relacao", "", "UPDATE RECDIS SET CONTA_SIOPS = NULL", "123456", "1.3.0",
     true, true,
     "Atenção|Nenhuma Conta de Receita foi Relacionada para o ANO SEGUINTE! Acesse o Menu "
     "Relacionamento das Tabelas!", {}, false},
    {"despesa_seguinte_sem_relacao", "", kSemRelacaoDespesa, "123456", "1.3.0", true, true,
     "Atenção|Nenhuma Conta de Despesa foi Relacionada para o ANO SEGUINTE! Acesse o Menu "
     "Relacionamento das Tabelas!" + kRodapeDespesa, {}, false},
    // The next year counts its related allocations whatever their MES.
    {"receita_seguinte_sem_movimento_passa", "", "DELETE FROM RECEIT", "123456", "1.3.0", true,
     true, kSucesso, {}, true},
    // Checks of an unticked area are not made.
    {"receita_desmarcada_nao_checa", "DELETE FROM RECEIT", "", "123456", "1.3.0", false, true,
     kSucesso, {}, true},
    {"despesa_desmarcada_nao_checa", kSemRelacaoDespesa, kSemRelacaoDespesa, "123456", "1.3.0",
     true, false, kSucesso, {}, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casos, ChecagemAnual, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ExecucaoAnual, neither_box_ticked_probes_writes_the_settings_and_succeeds) {
    monta();
    entradas();
    gravada.receitas = false;
    gravada.despesas = false;
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_TRUE(ExisteBaseSeguinte);
    EXPECT_TRUE(modulo->ConexaoNext.connected());
    EXPECT_TRUE(status().empty());
    EXPECT_EQ(configuracao().readString("SIOPS", "VERSAO_ANUAL", "?"), "1.3.0");
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(pastaAtual).entryList({"IMPORTAR*"}, QDir::Files).isEmpty());
    esperaLimpa();
}

const QString kAvisoSeguinte = "Informações|Não foi encontrada a Base de Dados do Exercício "
                               "SEGUINTE ! Alguns Arquivos ficarão incompletos sem essas "
                               "informações!";
const QString kCancelada = "Aviso|Operação Cancelada!";

// Without the next year's database the connect step shows its notice at every run, and the run
// stops before writing anything.
TEST_F(ExecucaoAnual, next_year_missing_cancels_each_run_after_the_notice) {
    monta(false);
    entradas();
    ScriptedResponder respostas;
    gera();
    gera();
    EXPECT_EQ(mensagens(respostas),
              (QStringList{kAvisoSeguinte, kCancelada, kAvisoSeguinte, kCancelada}));
    EXPECT_EQ(respostas.shown()[1].kind, ShownKind::MessageDialog);
    EXPECT_EQ(respostas.shown()[1].icon, Icon::Warning);
    EXPECT_FALSE(ExisteBaseSeguinte);
    EXPECT_FALSE(QFile::exists(pastaAtual + "SIOPSKLEV.INI"));
    EXPECT_TRUE(status().empty());
    esperaLimpa();
}

// With neither box ticked the probe still runs and still stops the run.
TEST_F(ExecucaoAnual, next_year_missing_cancels_also_with_neither_box_ticked) {
    monta(false);
    entradas();
    gravada.receitas = false;
    gravada.despesas = false;
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), (QStringList{kAvisoSeguinte, kCancelada}));
    EXPECT_FALSE(QFile::exists(pastaAtual + "SIOPSKLEV.INI"));
    esperaLimpa();
}

TEST_F(ExecucaoAnual, version_digits_make_the_period_part) {
    monta();
    entradas();
    gravada.versao = "2.1.0 beta";
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_EQ(QDir(saida).entryList(QDir::Files, QDir::Name),
              (QStringList{"EXP_01_M123456_1302210_Despesa_Adm_Direta.IMPT",
                           "EXP_03_M123456_1302210_Receita_Adm_Direta.IMPT",
                           "EXP_05_M123456_1302210_SubFuncao_Adm_Direta.IMPT"}));
    EXPECT_EQ(configuracao().readString("SIOPS", "VERSAO_ANUAL", "?"), "2.1.0 beta");
}

// Counts the wait panels shown.
class ContaPaineis : public QObject {
public:
    int mostrados = 0;
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show && qobject_cast<TfrmAguardeVista*>(objeto))
            ++mostrados;
        return false;
    }
};

struct CasoPainel {
    bool receitas, despesas;
    int paineis;
};

class PainelAnual : public ExecucaoAnual, public ::testing::WithParamInterface<CasoPainel> {};

// The wait panel stands around each current-year relation check, not the next-year ones, and is
// freed afterwards.
TEST_P(PainelAnual, wait_panel_around_the_current_year_checks_only) {
    monta();
    entradas();
    gravada.receitas = GetParam().receitas;
    gravada.despesas = GetParam().despesas;
    ContaPaineis paineis;
    qApp->installEventFilter(&paineis);
    ScriptedResponder respostas;
    gera();
    qApp->removeEventFilter(&paineis);
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_EQ(paineis.mostrados, GetParam().paineis);
    EXPECT_EQ(frmAguardeVista, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Caixas, PainelAnual,
                         ::testing::Values(CasoPainel{true, true, 2}, CasoPainel{true, false, 1},
                                           CasoPainel{false, true, 1},
                                           CasoPainel{false, false, 0}));

// ---------------------------------------------------------------- entity

TEST_F(ExecucaoAnual, entity_of_blanks_is_consolidated) {
    monta();
    entradas();
    gravada.empresa = "   ";
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_FALSE(modulo->cdsSUB_NEXT.filtered());
    EXPECT_EQ(modulo->cdsSUB_NEXT.filter(), "");
    EXPECT_EQ(le(saida + kReceitaImpt),
              le(fixtures("expected/annual/consolidado/") + kReceitaImpt));
}

// Anything but a whole number in the entity box would go into the entity filter as an
// expression ("1 OR 1=1" lets every entity's rows through); a folder whose name the settings
// file's code page cannot hold would be stored with "?". Both stop the run with the other entry
// checks: after the municipality code and the version, before the next-year probe, so nothing is
// written.
struct CasoEntrada {
    const char* nome;
    QString empresa, caminho; // caminho empty: the output folder
    EntradaGeracao foco;      // entry that gets the focus
    QString ibge = "123456";
};

void PrintTo(const CasoEntrada& c, std::ostream* os) {
    *os << c.nome;
}

class EntradaRecusada : public ExecucaoAnual, public ::testing::WithParamInterface<CasoEntrada> {};

TEST_P(EntradaRecusada, stops_before_anything_is_written) {
    const CasoEntrada& caso = GetParam();
    monta();
    entradas();
    gravada.empresa = caso.empresa;
    if (!caso.caminho.isEmpty())
        gravada.caminho = caso.caminho;
    gravada.ibge = caso.ibge;
    ScriptedResponder respostas;
    gera();

    ASSERT_EQ(respostas.shown().size(), 1u);
    const EntradaGeracao foco = caso.foco;
    const QString esperado = foco == EntradaGeracao::Empresa ? MsgGerador::EntidadeInvalida()
                             : foco == EntradaGeracao::IBGE
                                 ? MsgGerador::MunicipioInvalido(caso.ibge, "日")
                                 : MsgGerador::PastaInvalida(caso.caminho, "日, 本");
    EXPECT_EQ(mensagens(respostas), QStringList{"Atenção|" + esperado});
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Information);
    if (foco == EntradaGeracao::Empresa) {
        EXPECT_TRUE(esperado.contains("Entidade Contábil"));
    }
    EXPECT_EQ(gravada.foco(), foco);
    EXPECT_FALSE(QFile::exists(pastaAtual + "SIOPSKLEV.INI"));
    EXPECT_FALSE(QFile::exists(pastaAtual + kReceitaXml));
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(status().empty());
    EXPECT_FALSE(ExisteBaseSeguinte); // the next year was not even probed
    esperaLimpa();
}

// clang-format off
const CasoEntrada kEntradas[] = {
    {"expressao_or", "1 OR 1=1", "", EntradaGeracao::Empresa},
    {"nome_da_coluna", "EMPRESA", "", EntradaGeracao::Empresa},
    {"decimal", "1.5", "", EntradaGeracao::Empresa},
    {"so_sinal", "-", "", EntradaGeracao::Empresa},
    {"negativo", "-1", "", EntradaGeracao::Empresa},
    {"dois_numeros", "1 2", "", EntradaGeracao::Empresa},
    {"digito_nao_latino", "\u0661", "", EntradaGeracao::Empresa}, // ARABIC-INDIC DIGIT ONE
    {"pasta_fora_do_codigo", "", "/tmp/saída/日本/", EntradaGeracao::Caminho},
    // the municipality code names the collector files and is stored
    {"municipio_fora_do_codigo", "", "", EntradaGeracao::IBGE, "351234日"},
    {"municipio_fora_do_codigo_repetido", "", "", EntradaGeracao::IBGE, "日351234日"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casos, EntradaRecusada, ::testing::ValuesIn(kEntradas),
                         [](const auto& info) { return std::string(info.param.nome); });

// Blanks around a code are allowed, as in the filter text, which keeps them.
TEST_F(ExecucaoAnual, entity_code_with_blanks_around_it_is_one_entity) {
    monta();
    entradas();
    gravada.empresa = " 2 ";
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_EQ(modulo->cdsSUB_NEXT.filter(), " EMPRESA =  2  ");
    EXPECT_EQ(le(saida + kReceitaImpt), le(fixtures("expected/annual/entidade2/") + kReceitaImpt));
}

// A municipality code pasted from a spreadsheet cell loses its line break on the way in, so the
// collector files and the settings file get the code alone.
TEST_F(ExecucaoAnual, pasted_line_break_reaches_neither_file_names_nor_settings) {
    monta();
    abre();
    campo<QLineEdit>(*janela, "edIBGE")->clear();
    campo<QLineEdit>(*janela, "edIBGE")->insert("123456\r\n");
    campo<QLineEdit>(*janela, "edEmpresa")->clear();
    campo<QLineEdit>(*janela, "edEmpresa")->insert("2\r\n[KLEV]\r\nano=1999");
    ScriptedResponder respostas;
    campo<QPushButton>(*janela, "btnGeraArq")->click();
    // The entity box now holds "2 [KLEV] ano=1999", which is no entity code.
    EXPECT_EQ(mensagens(respostas), QStringList{"Atenção|" + MsgGerador::EntidadeInvalida()});
    campo<QLineEdit>(*janela, "edEmpresa")->setText("");
    ScriptedResponder outra;
    campo<QPushButton>(*janela, "btnGeraArq")->click();
    EXPECT_EQ(mensagens(outra), QStringList{kSucesso});
    EXPECT_EQ(QDir(saida).entryList(QDir::Files, QDir::Name),
              (QStringList{kDespesaImpt, kReceitaImpt, kSubImpt}));
    const QByteArray ini = le(pastaAtual + "SIOPSKLEV.INI");
    EXPECT_EQ(ini.count('['), 1) << ini.constData();
    EXPECT_EQ(configuracao().readString("SIOPS", "IBGE", ""), "123456");
}

// "€" is in the code page: such a folder is stored as typed.
TEST_F(ExecucaoAnual, folder_with_characters_of_the_code_page_is_kept) {
    monta();
    const QString pasta = tmp.path() + "/saída €/";
    ASSERT_TRUE(QDir().mkpath(pasta));
    entradas();
    gravada.caminho = pasta;
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_EQ(configuracao().readString("SIOPS", "CAMINHO", ""), pasta);
    EXPECT_TRUE(QFile::exists(pasta + kReceitaImpt));
}

// Entity 5 has no rows: one-entity statements, filtered, every pass ends "nothing found".
TEST_F(ExecucaoAnual, entity_without_rows_finds_nothing_and_writes_no_collector_file) {
    monta();
    entradas();
    gravada.empresa = "5";
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    for (platform::ClientDataSet* cds :
         {&modulo->cdsRECEITAS, &modulo->cdsRECEITAS_NEXT, &modulo->cdsDESPESA,
          &modulo->cdsDESPESA_NEXT, &modulo->cdsSUB, &modulo->cdsSUB_NEXT}) {
        EXPECT_TRUE(cds->filtered());
        EXPECT_EQ(cds->filter(), " EMPRESA = 5 ");
    }
    EXPECT_EQ(modulo->sqlRECEITAS.sql(), AreaDe(AreaSIOPS::Receita).sqlAnualAtual.texto(true));
    const auto linhas = status();
    ASSERT_EQ(linhas.size(), 6u);
    for (const Status& s : linhas) {
        EXPECT_EQ(s.estado, 3) << s.legenda.toStdString();
        EXPECT_EQ(s.ocorrencia, "");
    }
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
    platform::ClientDataSet lido;
    CarregaPacoteDadosXML(lido, pastaAtual + kDespesaXml);
    EXPECT_EQ(lido.recordCount(), 0);
    EXPECT_EQ(lido.fieldCount(), 10);
}

// ---------------------------------------------------------------- parameter tables

// Without the revenue block the expense table keeps its file order: the long code 33390300001
// comes first and takes 333903000 as its CATEC, so the short code adds no current-year row;
// the next-year pass then inserts the short code's row of its own.
TEST_F(ExecucaoAnual, expense_in_file_order_skips_a_code_taken_as_catec) {
    monta();
    entradas();
    gravada.receitas = false;
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    const auto linhas = status();
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0].ocorrencia, "4"); // 331901100, 33390300001, 333903600, 344905200
    EXPECT_EQ(linhas[1].ocorrencia, "4");
    platform::ClientDataSet& des = gravada.estado().cdsGERAR_DES;
    des.setIndexFieldNames("");
    QStringList codigos;
    for (des.first(); !des.eof(); des.next())
        codigos << des.fieldByName("CODIGO").asString() + "/" +
                       des.fieldByName("CATEC").asString() + "/" +
                       (des.fieldByName("VALOR1").isNull() ? "-" : "v");
    EXPECT_EQ(codigos, (QStringList{"331901100/331901100/v", "33390300001/333903000/v",
                                    "333903600/333903600/v", "344905200/344905200/v",
                                    "333903000/333903000/-", "344905100/344905100/-"}));
    EXPECT_FALSE(QFile::exists(saida + kReceitaImpt));
}

TEST_F(ExecucaoAnual, empty_revenue_table_leaves_revenue_files_alone_and_stops_short_of_six) {
    monta();
    tabelaVazia(AreaSIOPS::Receita);
    escreve(pastaAtual + kReceitaXml, "antes");
    escreve(saida + kReceitaImpt, "antes");
    entradas();
    Respostas respostas;
    respostas.estado = [&] {
        return QString("%1/%2").arg(gravada.todos.valor).arg(gravada.todos.maximo);
    };
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    EXPECT_EQ(respostas.estados, std::vector<QString>{"4/6"});
    const auto linhas = status();
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_TRUE(linhas[0].legenda.startsWith("Despeas da Administração Direta - Exercicio "));
    EXPECT_EQ(le(pastaAtual + kReceitaXml), "antes");
    EXPECT_EQ(le(saida + kReceitaImpt), "antes");
    EXPECT_TRUE(QFile::exists(saida + kDespesaImpt));
    EXPECT_TRUE(QFile::exists(saida + kSubImpt));
}

TEST_F(ExecucaoAnual, empty_expense_table_goes_on_with_the_subfunction_area) {
    monta();
    tabelaVazia(AreaSIOPS::Despesa);
    entradas();
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{kSucesso});
    const auto linhas = status();
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_TRUE(linhas[2].legenda.startsWith("Despeas da Administração Direta - Por SubFunção"));
    EXPECT_FALSE(QFile::exists(saida + kDespesaImpt));
    EXPECT_FALSE(QFile::exists(pastaAtual + kDespesaXml));
    EXPECT_TRUE(QFile::exists(saida + kSubImpt));
}

TEST_F(ExecucaoAnual, missing_expense_table_stops_before_the_subfunction_area) {
    monta();
    QFile::remove(CaminhoTabelaParametroSIOPS(tabdef, AreaSIOPS::Despesa));
    entradas();
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas), QStringList{"Atenção|" + MsgParametroNaoEncontrado()});
    EXPECT_EQ(MsgParametroNaoEncontrado(), "Arquivo de Parametro Não Encontrado!\r\nFaça uma "
                                           "Atualização do Módulo \"Arquivos Auxiliares "
                                           "(Tabdef)\"");
    const auto linhas = status();
    ASSERT_EQ(linhas.size(), 2u); // the revenue area is complete
    EXPECT_EQ(linhas[1].estado, 1);
    EXPECT_EQ(le(saida + kReceitaImpt),
              le(fixtures("expected/annual/consolidado/") + kReceitaImpt));
    EXPECT_FALSE(QFile::exists(saida + kSubImpt));
    esperaLimpa();
}

// A parameter row whose CHAVE or TAG holds a line break would write a second physical line into
// the collector file: the table is refused at its load, with the row named, and nothing of the
// area is written.
struct CasoQuebra {
    const char* nome;
    const char* chave;
    const char* tag;
    const char* campo;
};

void PrintTo(const CasoQuebra& c, std::ostream* os) {
    *os << c.nome;
}

class ParametroComQuebra : public ExecucaoAnual,
                           public ::testing::WithParamInterface<CasoQuebra> {};

TEST_P(ParametroComQuebra, is_refused_at_its_load_and_nothing_is_written) {
    const CasoQuebra& caso = GetParam();
    monta();
    escreve(CaminhoTabelaParametroSIOPS(tabdef, AreaSIOPS::Receita),
            QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
                       "<METADATA><FIELDS>"
                       "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                       "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                       "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
                       "<FIELD attrname=\"CHAVE\" fieldtype=\"string\" WIDTH=\"30\"/>"
                       "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"30\"/>"
                       "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                       "<ROW TIPO=\"1\" CODIGO=\"4\" DESCRICAO=\"RECEITAS\" CHAVE=\"\" TAG=\"\"/>"
                       "<ROW TIPO=\"2\" CODIGO=\"411125001\" DESCRICAO=\"IPTU\" CHAVE=\"#1\" "
                       "TAG=\"1\"/>"
                       "<ROW TIPO=\"2\" CODIGO=\"417210102\" DESCRICAO=\"FPM\" CHAVE=\"") +
                caso.chave + "\" TAG=\"" + caso.tag + "\"/></ROWDATA></DATAPACKET>");
    entradas();
    ScriptedResponder respostas;
    gera();
    EXPECT_EQ(mensagens(respostas),
              QStringList{"Atenção|" + MsgParametroDesatualizado(AreaSIOPS::Receita,
                                                                 {3, "417210102", caso.campo})});
    EXPECT_EQ(MsgParametroDesatualizado(AreaSIOPS::Receita, {3, "417210102", caso.campo}),
              QString("Tabdef está desatualizado! Atualize o Modulo \"Arquivos Auxiliares "
                      "(Tabdef)\"!\r\nO seguinte erro ocorreu: SIOPS_RECEITA.XML, linha 3 "
                      "(código 417210102): quebra de linha no campo ") +
                  caso.campo);
    EXPECT_TRUE(status().empty());
    EXPECT_FALSE(QFile::exists(pastaAtual + kReceitaXml));
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
    esperaLimpa();
}

// clang-format off
const CasoQuebra kQuebras[] = {
    {"chave_cr_lf", "#2&#13;&#10;", "1", "CHAVE"},
    {"tag_cr_lf", "#2", "1&#13;&#10;", "TAG"},
    {"tag_so_lf", "#2", "&#10;1", "TAG"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casos, ParametroComQuebra, ::testing::ValuesIn(kQuebras),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- failures

// A statement the database refuses fails the first pass after its status row was added: the
// error reaches the default handler, the row keeps its gear, and the clean-up runs.
TEST_F(ExecucaoAnual, failure_inside_a_pass_keeps_the_gear_and_cleans_up) {
    monta();
    sqlAtual("ALTER TABLE RECORC_DEDUCOES DROP VALOR");
    entradas();
    gravada.empresa = "1";
    ScriptedResponder respostas;
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Error);
    EXPECT_EQ(respostas.shown()[0].caption, platform::ui::applicationTitle());
    const auto linhas = status();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].estado, 2);
    EXPECT_EQ(linhas[0].ocorrencia, "");
    // Written before the failure: the settings and the emptied revenue work file.
    EXPECT_EQ(configuracao().readString("SIOPS", "EMPRESA", "?"), "1");
    EXPECT_TRUE(QFile::exists(pastaAtual + kReceitaXml));
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
    esperaLimpa();
}

// A next-year pass that the database refuses: the current-year row is complete, the next-year
// row keeps its gear.
TEST_F(ExecucaoAnual, failure_in_the_next_year_pass_leaves_the_current_year_row_complete) {
    monta();
    sqlSeguinte("ALTER TABLE RECORC_DEDUCOES DROP VALOR");
    entradas();
    ScriptedResponder respostas;
    gera();
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Error);
    const auto linhas = status();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].estado, 1);
    EXPECT_EQ(linhas[0].ocorrencia, "7");
    EXPECT_EQ(linhas[1].estado, 2);
    EXPECT_FALSE(QFile::exists(saida + kReceitaImpt));
    esperaLimpa();
}

} // namespace
