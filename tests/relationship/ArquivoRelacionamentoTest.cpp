// Relation files: the export's name rule and bytes, the import's rules on revenue and expense
// sheets of the fixture database, the dialogs, the messages and the failures.
#include "relationship/ArquivoRelacionamento.h"
#include "ChildProcess.h"
#include "FolhasTeste.h"
#include "RealModal.h"
#include "datapacket/ArquivoPacote.h"
#include "platform/Errors.h"
#include "platform/files/SystemError.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "relationship/InteracaoPadrao.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace folhas;
using platform::ClientDataSet;
using platform::ui::ShownKind;

namespace {

QByteArray esperado(const char* nome) {
    return leArquivo(testsupport::fixturesDir() + "/relationship/" + nome);
}

// A relation file with the given (CONTA_SIOPS, CODIGO) rows; "<null>" is a null value.
void arquivoRelacao(const QString& caminho,
                    const QList<std::pair<const char*, const char*>>& linhas) {
    ClientDataSet dados;
    PreparaArquivoRelacionamento(dados);
    for (const auto& [conta, codigo] : linhas) {
        dados.append();
        if (QLatin1StringView(conta) != QLatin1StringView("<null>"))
            dados.fieldByName("CONTA_SIOPS").setAsString(QString::fromUtf8(conta));
        dados.fieldByName("CODIGO").setAsString(QString::fromUtf8(codigo));
        dados.post();
    }
    SalvaPacoteDadosXML(dados, caminho);
}

// The rows of `depois` that differ from `antes`, in order.
QStringList mudancas(const QStringList& antes, const QStringList& depois) {
    QStringList r;
    for (int i = 0; i < depois.size(); ++i)
        if (i >= antes.size() || antes[i] != depois[i])
            r << depois[i];
    return r;
}

// ---- the name rule

struct CasoNome {
    const char* escolhido;
    const char* gravado;
};

class ExportName : public ::testing::TestWithParam<CasoNome> {};

TEST_P(ExportName, gets_xml_only_when_no_dot_xml_appears_anywhere) {
    EXPECT_EQ(NomeArquivoExportacao(QString::fromUtf8(GetParam().escolhido)),
              QString::fromUtf8(GetParam().gravado));
}

INSTANTIATE_TEST_SUITE_P(Casos, ExportName,
                         ::testing::Values(
                             // no ".XML": appended, whatever else the name holds
                             CasoNome{"/tmp/relacoes", "/tmp/relacoes.xml"},
                             CasoNome{"/tmp/relacoes.txt", "/tmp/relacoes.txt.xml"},
                             CasoNome{"/tmp/relacoesxml", "/tmp/relacoesxml.xml"},
                             CasoNome{"/tmp/relações", "/tmp/relações.xml"},
                             // ".XML" at the end, in any letter case: as typed
                             CasoNome{"/tmp/relacoes.XML", "/tmp/relacoes.XML"},
                             CasoNome{"/tmp/relacoes.xml", "/tmp/relacoes.xml"},
                             CasoNome{"/tmp/relacoes.XmL", "/tmp/relacoes.XmL"},
                             // ".xml" before a further extension, or in a folder's name: as typed
                             CasoNome{"/tmp/relacoes.xml.bak", "/tmp/relacoes.xml.bak"},
                             CasoNome{"/tmp/copia.XML/relacoes", "/tmp/copia.XML/relacoes"}));

// ---- export

// Exports the sheet in a process of its own (ExportaRelacaoFilho.cpp), which loads it from a
// packet saved in `pasta`: the user and the file size limit it takes on stay there. Its exit
// code: 0 exported, 1 the writer's "Cannot create file" error, 2 another error, 3 the user or the
// limit not set; -1 when it did not end normally. A child that has not ended within a minute
// fails the test and is killed.
int exportaEmOutroProcesso(ClientDataSet& folha, const QString& pasta, const QString& destino,
                           const QStringList& opcoes) {
    const QString arquivoFolha = pasta + "/folha_exportada.xml";
    SalvaPacoteDadosXML(folha, arquivoFolha);
    return testsupport::runChild(QStringLiteral(SIOPS_EXPORTA_RELACAO),
                                 QStringList{arquivoFolha, destino} + opcoes)
        .exitCode;
}

class Exportacao : public ::testing::Test {
protected:
    void SetUp() override {
        // Five revenue accounts: three related, two not.
        testsupport::executeSql(
            inst.banco2025, "UPDATE RECDIS SET EXTRA = 'S' WHERE FICHA IN (10, 4, 5, 18, 7, 9)");
        folha = std::make_unique<Folha>(inst.banco2025, PaginaRelacionamento::Receita);
    }
    Instalacao inst;
    std::unique_ptr<Folha> folha;
    ClientDataSet dados;
    AvisosGravados avisos;
};

TEST_F(Exportacao, writes_related_accounts_in_code_order_byte_for_byte) {
    platform::ui::ScriptedResponder respostas;
    const QString caminho = inst.dir.path() + "/relacoes";
    respostas.answerFile(caminho);
    folha->cds.last();
    EXPECT_TRUE(
        BotaoExportarRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados, avisos));
    EXPECT_EQ(leArquivo(caminho + ".xml"), esperado("exportacao_receita.xml"));
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_EQ(avisos.mensagens, QStringList{MsgExportado});
    EXPECT_EQ(avisos.esperas, 0);
    EXPECT_EQ(folha->cds.recNo(), 1);
    EXPECT_EQ(folha->cds.changeCount(), 0);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].kind, ShownKind::SaveFile);
    EXPECT_EQ(respostas.shown()[0].caption, QString::fromUtf8(TituloExportarRelacionamento));
    EXPECT_EQ(respostas.shown()[0].filter, QString::fromUtf8("Arquivos de Exportação (*.xml)"));
}

// The name typed into the real save dialog is the file written, quotes and all: Qt's dialog
// reads a name with double quotes as a list of quoted names.
TEST_F(Exportacao, the_name_typed_into_the_real_dialog_is_the_file_written) {
    const QString nome = QString::fromUtf8("rel 'x' \"y\" ; %_.xml");
    bool exportou = false;
    testsupport::driveRealModal<QFileDialog>(
        [&] {
            exportou = BotaoExportarRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados,
                                                   avisos);
        },
        [&](QFileDialog& dialogo) {
            dialogo.setDirectory(inst.dir.path());
            auto* caixa = dialogo.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(caixa, nullptr);
            dialogo.activateWindow();
            caixa->setFocus();
            QCoreApplication::processEvents();
            caixa->setText(nome);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(caixa, &enter);
        });
    EXPECT_TRUE(exportou);
    EXPECT_EQ(QDir(inst.dir.path()).entryList({"*.xml"}, QDir::Files), QStringList{nome});
    EXPECT_EQ(leArquivo(inst.dir.path() + "/" + nome), esperado("exportacao_receita.xml"));
    EXPECT_EQ(avisos.mensagens, QStringList{MsgExportado});
}

TEST(ExportacaoDespesa, writes_categories_with_codes_and_leaves_empty_ones_out) {
    Instalacao inst;
    Folha folha(inst.banco2025, PaginaRelacionamento::Despesa);
    ClientDataSet dados;
    const QString caminho = inst.dir.path() + "/despesa.xml";
    EXPECT_EQ(ExportaRelacionamento(folha.cds, PaginaRelacionamento::Despesa, dados, caminho), 6);
    EXPECT_EQ(leArquivo(caminho), esperado("exportacao_despesa.xml"));
}

TEST_F(Exportacao, an_existing_file_is_replaced_without_a_question) {
    platform::ui::ScriptedResponder respostas;
    const QString caminho = inst.dir.path() + "/antigo.XML";
    gravaArquivo(caminho, "older content that is longer than the new file, so nothing of it may "
                          "remain after the new one is written over it ......................."
                          "...................................................................."
                          "...................................................................."
                          "....................................................................");
    respostas.answerFile(caminho);
    EXPECT_TRUE(
        BotaoExportarRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados, avisos));
    EXPECT_EQ(leArquivo(caminho), esperado("exportacao_receita.xml"));
}

TEST_F(Exportacao, cancel_writes_nothing_and_shows_nothing) {
    platform::ui::ScriptedResponder respostas; // the dialog is cancelled
    EXPECT_FALSE(
        BotaoExportarRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados, avisos));
    EXPECT_TRUE(avisos.mensagens.isEmpty());
    EXPECT_EQ(QDir(inst.dir.path()).entryList({"*.xml"}, QDir::Files), QStringList{});
    EXPECT_EQ(respostas.count(ShownKind::SaveFile), 1);
}

TEST_F(Exportacao, a_sheet_without_relations_gives_a_file_without_rows) {
    folha->conexao.disconnect(); // the embedded engine holds the file while connected
    testsupport::executeSql(inst.banco2025, "UPDATE RECDIS SET CONTA_SIOPS = NULL");
    folha->cds.close();
    folha->cds.open();
    const QString caminho = inst.dir.path() + "/vazio.xml";
    EXPECT_EQ(ExportaRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados, caminho), 0);
    EXPECT_EQ(leArquivo(caminho), esperado("exportacao_vazia.xml"));
}

TEST_F(Exportacao, a_missing_folder_shows_the_writers_error_and_no_success) {
    platform::ui::ScriptedResponder respostas;
    const QString caminho = inst.dir.path() + "/nao/existe.xml";
    respostas.answerFile(caminho);
    platform::ui::guarded([&] {
        BotaoExportarRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados, avisos);
    })();
    EXPECT_TRUE(avisos.mensagens.isEmpty());
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[1].icon, platform::ui::Icon::Error);
    EXPECT_TRUE(respostas.shown()[1].text.startsWith(
        QStringLiteral("Cannot create file \"%1\". ").arg(caminho)));
}

// Names the export refuses: a control character in the chosen name (the interaction's refusal
// of a name, before anything is written), a pipe or a folder under the name (the writer's error,
// which says so). Nothing is written, no success. A reader holds the pipe open, so that a writer
// that opened it would not wait, and what reached the pipe is read back.
struct CasoNomeRecusado {
    const char* caso;
    QString nome;      // in the installation's folder
    bool pipe, pasta;  // made under the name first
    const char* texto; // the refusal's text; %1: the chosen path, %2: the reason "is a directory"
};

class ExportacaoRecusada : public Exportacao,
                           public ::testing::WithParamInterface<CasoNomeRecusado> {};

TEST_P(ExportacaoRecusada, writes_nothing_and_says_why) {
    const CasoNomeRecusado& c = GetParam();
    const QString caminho = inst.dir.path() + "/" + c.nome;
    int leitor = -1;
    if (c.pipe) {
        ASSERT_EQ(mkfifo(QFile::encodeName(caminho).constData(), 0666), 0);
        leitor = open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(leitor, 0);
    }
    if (c.pasta) {
        ASSERT_TRUE(QDir().mkpath(caminho));
    }
    const QStringList antes = QDir(inst.dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    platform::ui::ScriptedResponder respostas;
    respostas.answerFile(caminho);
    bool exportou = true;
    platform::ui::guarded([&] {
        exportou =
            BotaoExportarRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados, avisos);
    })();
    EXPECT_TRUE(avisos.mensagens.isEmpty());
    QString texto = QString::fromUtf8(c.texto);
    texto.replace("%1", caminho).replace("%2", platform::systemReason(EISDIR));
    if (c.pipe || c.pasta) {
        EXPECT_TRUE(avisos.nomesRecusados.isEmpty());
        ASSERT_EQ(respostas.shown().size(), 2u);
        EXPECT_EQ(respostas.shown()[1].text, texto);
        EXPECT_EQ(respostas.shown()[1].icon, platform::ui::Icon::Error);
    } else {
        EXPECT_FALSE(exportou);
        EXPECT_EQ(avisos.nomesRecusados, QStringList{texto});
        EXPECT_EQ(respostas.shown().size(), 1u); // the save dialog only
    }
    if (leitor >= 0) {
        char lido[8];
        EXPECT_EQ(read(leitor, lido, sizeof lido), 0); // no writer ever opened it
        close(leitor);
    }
    EXPECT_EQ(QDir(inst.dir.path()).entryList(QDir::AllEntries | QDir::Hidden), antes);
}

const char* const TextoNomeComControle =
    "O nome escolhido contém uma quebra de linha ou outro caractere de controle.\n"
    "Nenhum arquivo foi gravado: escolha outro nome.";

INSTANTIATE_TEST_SUITE_P(
    Casos, ExportacaoRecusada,
    ::testing::Values(
        CasoNomeRecusado{"quebra_de_linha", "rel\nlinha2.xml", false, false, TextoNomeComControle},
        CasoNomeRecusado{"quebra_de_linha_sem_extensao", "rel\r\nlinha2", false, false,
                         TextoNomeComControle},
        CasoNomeRecusado{"tabulacao", "rel\tx.xml", false, false, TextoNomeComControle},
        CasoNomeRecusado{"pipe", "fila.xml", true, false,
                         "Cannot create file \"%1\". É um pipe (FIFO), não um arquivo comum"},
        CasoNomeRecusado{"pasta", "pasta.xml", false, true, "Cannot create file \"%1\". %2"}),
    [](const auto& info) { return std::string(info.param.caso); });

// The program's own interaction shows the refusal as an information box "Atenção" with OK,
// owned by the window it belongs to.
TEST_F(Exportacao, the_programs_own_refusal_of_a_name_is_the_box_atencao_over_the_window) {
    QWidget janela;
    InteracaoPadrao interacao(&janela);
    platform::ui::ScriptedResponder respostas;
    respostas.answerFile(inst.dir.path() + "/rel\nlinha2.xml");
    EXPECT_FALSE(
        BotaoExportarRelacionamento(folha->cds, PaginaRelacionamento::Receita, dados, interacao));
    ASSERT_EQ(respostas.shown().size(), 2u);
    const auto& caixa = respostas.shown()[1];
    EXPECT_EQ(caixa.kind, ShownKind::MessageBox);
    EXPECT_EQ(caixa.text, TextoNomeComControle);
    EXPECT_EQ(caixa.caption, "Atenção");
    EXPECT_EQ(caixa.icon, platform::ui::Icon::Information);
    EXPECT_EQ(caixa.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    EXPECT_EQ(caixa.owner, &janela);
    EXPECT_EQ(QDir(inst.dir.path()).entryList({"rel*"}, QDir::AllEntries), QStringList{});
}

// A target that cannot be replaced (a closed folder, a read-only old file, another user): the
// writer's error, and the old file byte for byte.
TEST_F(Exportacao, an_unwritable_target_keeps_the_old_file) {
    const QString caminho = inst.dir.path() + "/fechada/antigo.xml";
    ASSERT_TRUE(QDir().mkpath(inst.dir.path() + "/fechada"));
    gravaArquivo(caminho, "old relations");
    chmod(QFile::encodeName(caminho).constData(), 0444);
    chmod(QFile::encodeName(inst.dir.path() + "/fechada").constData(), 0555);
    chmod(QFile::encodeName(inst.dir.path()).constData(), 0755);
    // Permissions do not bind the superuser: the export then runs as "nobody".
    const int resultado =
        exportaEmOutroProcesso(folha->cds, inst.dir.path(), caminho,
                               geteuid() == 0 ? QStringList{"--nobody"} : QStringList{});
    chmod(QFile::encodeName(inst.dir.path() + "/fechada").constData(), 0755);
    EXPECT_EQ(resultado, 1);
    EXPECT_EQ(leArquivo(caminho), QByteArray("old relations"));
}

// A write that fails half way (here: the file size limit, as a full disk would) over an old
// file that we may write, or over one that is read-only to us in a folder open to us: the
// writer's error, the old file byte for byte, nothing left beside it. Run in a process of its
// own, so that the limit stays there; as "nobody" when the test runs as the superuser, whom
// permissions do not bind.
struct CasoGravacaoFalha {
    const char* caso;
    bool antigoGravavel; // the old file may be written by the exporting user (else 0444)
};

class ExportFailsHalfWay : public ::testing::TestWithParam<CasoGravacaoFalha> {};

TEST_P(ExportFailsHalfWay, keeps_the_old_file_and_leaves_nothing_beside_it) {
    const bool superusuario = geteuid() == 0;
    Instalacao inst;
    Folha folha(inst.banco2025, PaginaRelacionamento::Receita);
    const QString pasta = inst.dir.path() + "/aberta";
    const QString caminho = pasta + "/antigo.xml";
    ASSERT_TRUE(QDir().mkpath(pasta));
    gravaArquivo(caminho, "old relations");
    const QByteArray nomeArquivo = QFile::encodeName(caminho);
    if (GetParam().antigoGravavel && superusuario) {
        ASSERT_EQ(chown(nomeArquivo.constData(), 65534, 65534), 0);
    }
    chmod(nomeArquivo.constData(), GetParam().antigoGravavel ? 0644 : 0444);
    chmod(QFile::encodeName(pasta).constData(), 0777);
    chmod(QFile::encodeName(inst.dir.path()).constData(), 0755);

    QStringList opcoes{"--limit", "64"};
    if (superusuario)
        opcoes << "--nobody";
    EXPECT_EQ(exportaEmOutroProcesso(folha.cds, inst.dir.path(), caminho, opcoes), 1);
    EXPECT_EQ(leArquivo(caminho), QByteArray("old relations"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"antigo.xml"});
}

INSTANTIATE_TEST_SUITE_P(Casos, ExportFailsHalfWay,
                         ::testing::Values(CasoGravacaoFalha{"antigo_gravavel", true},
                                           CasoGravacaoFalha{"antigo_somente_leitura", false}),
                         [](const auto& info) { return info.param.caso; });

// ---- import

struct CasoImportacao {
    const char* caso;
    PaginaRelacionamento pagina;
    QList<std::pair<const char*, const char*>> linhas; // CONTA_SIOPS, CODIGO
    QStringList mudancas;                              // rows of the sheet that change
};

// The installation an import runs in: one more empty category under 3.3.90.3, beside 3.3.90.39;
// the sheet of the page as it stands before the import; where the file to import goes.
struct AntesDaImportacao {
    explicit AntesDaImportacao(PaginaRelacionamento pagina) {
        testsupport::executeSql(
            inst.banco2025, "UPDATE TABCATEC SET CONTA_SIOPS = NULL WHERE CATEC = '3.3.90.30.01'");
        folha = std::make_unique<Folha>(inst.banco2025, pagina);
        antes = folha->linhas();
    }
    Instalacao inst;
    std::unique_ptr<Folha> folha;
    QStringList antes;
    const QString caminho = inst.dir.path() + "/importar.xml";
};

class Import : public ::testing::TestWithParam<CasoImportacao> {};

TEST_P(Import, applies_the_file_to_the_sheet) {
    const CasoImportacao& c = GetParam();
    AntesDaImportacao inicio(c.pagina);
    Folha& folha = *inicio.folha;
    arquivoRelacao(inicio.caminho, c.linhas);
    platform::ui::ScriptedResponder respostas;
    respostas.answerFile(inicio.caminho);
    ClientDataSet dados;
    AvisosGravados avisos;
    folha.cds.last();

    EXPECT_TRUE(BotaoImportarRelacionamento(folha.cds, c.pagina, dados, avisos));
    EXPECT_EQ(mudancas(inicio.antes, folha.linhas()), c.mudancas);
    EXPECT_EQ(avisos.mensagens, QStringList{MsgImportado});
    EXPECT_EQ(avisos.esperas, 1);
    EXPECT_EQ(avisos.abertas, 0);
    EXPECT_EQ(folha.cds.recNo(), 1);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].kind, ShownKind::OpenFile);
    EXPECT_EQ(respostas.shown()[0].caption, QString::fromUtf8(TituloImportarRelacionamento));
    EXPECT_EQ(respostas.shown()[0].filter, QString::fromUtf8("Arquivos de Exportação (*.xml)"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Import,
    ::testing::Values(
        // revenue: the account of that exact code gets the file's code, replacing its own
        CasoImportacao{"receita_substitui",
                       PaginaRelacionamento::Receita,
                       {{"499999999", "1112500100"}, {"4111", "1321000000"}},
                       {"1112500100=499999999", "1321000000=4111"}},
        // two accounts of one code: only the first in the sheet's order; later rows land there too
        CasoImportacao{"receita_mesmo_codre",
                       PaginaRelacionamento::Receita,
                       {{"41A", "1721330100"}, {"41B", "1721330100"}},
                       {"1721330100=41B"}},
        // exact code only: no prefix, no longer code; empty file codes are skipped
        CasoImportacao{"receita_exato",
                       PaginaRelacionamento::Receita,
                       {{"41C", "17213301"}, {"", "1112500100"}, {"<null>", "1113050100"}},
                       {}},
        CasoImportacao{
            "receita_aspas", PaginaRelacionamento::Receita, {{"41D", "1112500100'"}}, {}},
        // expense: only empty codes are filled ("" counts as empty), by prefix
        CasoImportacao{"despesa_preenche",
                       PaginaRelacionamento::Despesa,
                       {{"X1", "3.3.90.14"}, {"X2", "3.3.90.30"}, {"X3", "3.1.90.11"}},
                       {"3.3.90.14=X1", "3.3.90.30.01=X2"}},
        // a prefix row fills every empty category under it; the later full code changes nothing
        CasoImportacao{"despesa_prefixo_depois_codigo",
                       PaginaRelacionamento::Despesa,
                       {{"P", "3.3.90.3"}, {"F", "3.3.90.39"}},
                       {"3.3.90.30.01=P", "3.3.90.39=P"}},
        CasoImportacao{"despesa_aspas",
                       PaginaRelacionamento::Despesa,
                       {{"Q", "3.3.90.3' OR CATEC LIKE '"}},
                       {}},
        // a revenue file on the expense page: its codes are taken as category codes
        CasoImportacao{"receita_na_despesa",
                       PaginaRelacionamento::Despesa,
                       {{"411125001", "1112500100"}, {"417213301", "3"}},
                       {"3.3.90.14=417213301", "3.3.90.30.01=417213301", "3.3.90.39=417213301"}}),
    [](const auto& info) { return info.param.caso; });

// ---- codes an import must not change

// A relation file written by hand: `utf8` gives a UTF-8 file, otherwise the system's single-byte
// form; each row's values are the attribute texts as they stand in the file.
QByteArray arquivoBruto(bool utf8, const QList<std::pair<const char*, const char*>>& linhas) {
    QByteArray x = utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                        : "<?xml version=\"1.0\" standalone=\"yes\"?>";
    x += "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"CONTA_SIOPS\" "
         "fieldtype=\"string\" WIDTH=\"30\"/><FIELD attrname=\"CODIGO\" fieldtype=\"string\" "
         "WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const auto& [conta, codigo] : linhas)
        x += QByteArray("<ROW CONTA_SIOPS=\"") + conta + "\" CODIGO=\"" + codigo + "\"/>";
    return x + "</ROWDATA></DATAPACKET>";
}

struct CasoCodigoIntacto {
    const char* caso;
    PaginaRelacionamento pagina;
    bool utf8;
    QList<std::pair<const char*, const char*>> linhas; // CONTA_SIOPS, CODIGO, as in the file
    QStringList gravadas; // rows of the sheet that change, as saved and read back
    const char* aviso;    // the warning on rows left out; empty: none
};

class ImportKeepsCodes : public ::testing::TestWithParam<CasoCodigoIntacto> {};

// Import, then save and read the sheet back from the database: every code is stored exactly as
// the file holds it, or its row is left out and reported.
TEST_P(ImportKeepsCodes, stores_each_code_as_the_file_holds_it_or_leaves_the_row_out) {
    const CasoCodigoIntacto& c = GetParam();
    AntesDaImportacao inicio(c.pagina);
    std::unique_ptr<Folha>& folha = inicio.folha;
    gravaArquivo(inicio.caminho, arquivoBruto(c.utf8, c.linhas));

    platform::ui::ScriptedResponder respostas;
    respostas.answerFile(inicio.caminho);
    ClientDataSet dados;
    InteracaoPadrao avisos;
    EXPECT_TRUE(BotaoImportarRelacionamento(folha->cds, c.pagina, dados, avisos));
    const QString aviso = QString::fromUtf8(c.aviso);
    ASSERT_EQ(respostas.shown().size(), aviso.isEmpty() ? 2u : 3u);
    if (!aviso.isEmpty()) {
        EXPECT_EQ(respostas.shown()[1].text, aviso);
        EXPECT_EQ(respostas.shown()[1].caption, QString::fromUtf8("Atenção"));
        EXPECT_EQ(respostas.shown()[1].icon, platform::ui::Icon::Warning);
    }
    EXPECT_EQ(respostas.shown().back().kind, ShownKind::PlainMessage);
    EXPECT_EQ(respostas.shown().back().text, QString::fromUtf8(MsgImportado));

    platform::Transaction transacao(folha->conexao);
    transacao.start();
    EXPECT_EQ(folha->dsp.applyUpdates(folha->cds, transacao).refused, 0);
    transacao.commit();
    folha = std::make_unique<Folha>(inicio.inst.banco2025, c.pagina);
    EXPECT_EQ(mudancas(inicio.antes, folha->linhas()), c.gravadas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImportKeepsCodes,
    ::testing::Values(
        // longer than the column (25): left out, the rest applied; 25 exactly is stored whole
        CasoCodigoIntacto{"mais_longo_que_a_coluna",
                          PaginaRelacionamento::Receita,
                          false,
                          {{"41721330112345678901234567", "1112500100"},
                           {"417213301123456789012345678901", "1113050100"},
                           {"4172133011234567890123456", "1321000000"}},
                          {"1321000000=4172133011234567890123456"},
                          "2 linhas do arquivo não foram importadas.\nPrimeira linha não "
                          "importada: código \"41721330112345678901234567\": o código tem mais "
                          "de 25 caracteres."},
        // line breaks and tabs: every row left out, the import still ends in its message
        CasoCodigoIntacto{
            "caracteres_de_controle",
            PaginaRelacionamento::Receita,
            false,
            {{"41&#013;", "1112500100"}, {"4&#010;1", "1113050100"}, {"&#009;41", "1321000000"}},
            {},
            "3 linhas do arquivo não foram importadas.\nPrimeira linha não "
            "importada: código \"41\\x0D\": o código contém caractere de controle "
            "(quebra de linha, tabulação)."},
        // outside Windows-1252, as a reference in the single-byte file: left out, though the
        // reader turned it into "?"; a "?" of the file itself is a code like any other
        CasoCodigoIntacto{"fora_do_codigo_referencia",
                          PaginaRelacionamento::Receita,
                          false,
                          {{"4&#x65E5;1", "1112500100"}, {"4?2", "1321000000"}},
                          {"1321000000=4?2"},
                          "1 linha do arquivo não foi importada.\nPrimeira linha não importada: "
                          "código \"4日1\": o código contém caractere que o banco de dados não "
                          "armazena."},
        // the same character in a UTF-8 file; Windows-1252 letters beyond ASCII are stored
        CasoCodigoIntacto{"fora_do_codigo_utf8",
                          PaginaRelacionamento::Receita,
                          true,
                          {{"4日1", "1112500100"}, {"4Ç€", "1321000000"}},
                          {"1321000000=4Ç€"},
                          "1 linha do arquivo não foi importada.\nPrimeira linha não importada: "
                          "código \"4日1\": o código contém caractere que o banco de dados não "
                          "armazena."},
        // expense: a row left out fills nothing, the next one fills as usual
        CasoCodigoIntacto{"despesa",
                          PaginaRelacionamento::Despesa,
                          false,
                          {{"33390300123456789012345678", "3.3.90.3"}, {"X2", "3.3.90.30"}},
                          {"3.3.90.30.01=X2"},
                          "1 linha do arquivo não foi importada.\nPrimeira linha não importada: "
                          "código \"33390300123456789012345678\": o código tem mais de 25 "
                          "caracteres."},
        // nothing to leave out: no warning
        CasoCodigoIntacto{"sem_recusa",
                          PaginaRelacionamento::Receita,
                          false,
                          {{"4111", "1321000000"}},
                          {"1321000000=4111"},
                          ""}),
    [](const auto& info) { return info.param.caso; });

// A sheet filtered on its relations: every row of the file lands where it belongs, and the
// sheet ends unfiltered.
TEST(ImportFiltered, revenue_and_expense_sheets_are_applied_whole) {
    for (const PaginaRelacionamento pagina :
         {PaginaRelacionamento::Receita, PaginaRelacionamento::Despesa}) {
        ClientDataSet contas, dados;
        std::vector<platform::StoredRecord> linhas;
        for (const char* codigo : {"1", "11", "2", "3"})
            linhas.push_back({0, pagina == PaginaRelacionamento::Receita
                                     ? std::vector<platform::Value>{platform::Value{}, qint64(1),
                                                                    QString(codigo), QString("N")}
                                     : std::vector<platform::Value>{
                                           platform::Value{}, QString(codigo), QString("N")}});
        contas.loadData(CamposContas(pagina), std::move(linhas), {});
        contas.setFilter("CONTA_SIOPS IS NULL");
        contas.setFiltered(true);
        PreparaArquivoRelacionamento(dados);
        for (const char* codigo : {"1", "2", "3"}) {
            dados.append();
            dados.fieldByName("CONTA_SIOPS").setAsString(QString("S") + codigo);
            dados.fieldByName("CODIGO").setAsString(codigo);
            dados.post();
        }
        AplicaArquivoRelacionamento(dados, contas, pagina);
        EXPECT_FALSE(contas.filtered());
        QStringList codigos;
        for (int i = 0; i < contas.recordCount(); ++i)
            codigos << platform::valueText(contas.valueAt(i, 0));
        EXPECT_EQ(codigos, pagina == PaginaRelacionamento::Receita
                               ? QStringList({"S1", "", "S2", "S3"})
                               : QStringList({"S1", "S1", "S2", "S3"}));
    }
}

class Importacao : public ::testing::Test {
protected:
    Instalacao inst;
    ClientDataSet dados;
    AvisosGravados avisos;
    const QString caminho = inst.dir.path() + "/importar.xml";

    // Imports `caminho` into the sheet through the default error handler; returns what it
    // showed besides the open dialog.
    std::vector<platform::ui::Shown> importa(Folha& folha) {
        platform::ui::ScriptedResponder respostas;
        respostas.answerFile(caminho);
        platform::ui::guarded(
            [&] { BotaoImportarRelacionamento(folha.cds, folha.pagina, dados, avisos); })();
        std::vector<platform::ui::Shown> vistos(respostas.shown().begin() + 1,
                                                respostas.shown().end());
        return vistos;
    }
};

TEST_F(Importacao, a_file_without_rows_shows_its_message_and_changes_nothing) {
    arquivoRelacao(caminho, {});
    Folha folha(inst.banco2025, PaginaRelacionamento::Receita);
    EXPECT_TRUE(importa(folha).empty());
    EXPECT_EQ(avisos.mensagens, QStringList{MsgArquivoSemContas});
    EXPECT_EQ(avisos.esperas, 0);
    EXPECT_EQ(folha.cds.changeCount(), 0);
}

TEST_F(Importacao, cancel_or_a_name_of_no_file_ends_silently) {
    Folha folha(inst.banco2025, PaginaRelacionamento::Receita);
    for (const QString& escolha : {QString(), inst.dir.path() + "/nao_existe.xml"}) {
        platform::ui::ScriptedResponder respostas;
        respostas.answerFile(escolha);
        EXPECT_FALSE(BotaoImportarRelacionamento(folha.cds, folha.pagina, dados, avisos));
        EXPECT_EQ(respostas.shown().size(), 1u);
    }
    EXPECT_TRUE(avisos.mensagens.isEmpty());
    EXPECT_EQ(avisos.esperas, 0);
}

struct CasoArquivoRuim {
    const char* caso;
    QByteArray conteudo;
    const char* erro;
    int esperas; // the wait panel was shown (and freed)
};

class BadFile : public ::testing::TestWithParam<CasoArquivoRuim> {};

TEST_P(BadFile, reaches_the_default_error_handler_and_applies_nothing) {
    Instalacao inst;
    const QString caminho = inst.dir.path() + "/ruim.xml";
    gravaArquivo(caminho, GetParam().conteudo);
    Folha folha(inst.banco2025, PaginaRelacionamento::Despesa);
    platform::ui::ScriptedResponder respostas;
    respostas.answerFile(caminho);
    ClientDataSet dados;
    AvisosGravados avisos;
    platform::ui::guarded(
        [&] { BotaoImportarRelacionamento(folha.cds, folha.pagina, dados, avisos); })();
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[1].text, QString::fromUtf8(GetParam().erro));
    EXPECT_EQ(respostas.shown()[1].icon, platform::ui::Icon::Error);
    EXPECT_EQ(respostas.shown()[1].caption, platform::ui::applicationTitle());
    EXPECT_TRUE(avisos.mensagens.isEmpty());
    EXPECT_EQ(avisos.esperas, GetParam().esperas);
    EXPECT_EQ(avisos.abertas, 0);
    EXPECT_EQ(folha.cds.changeCount(), 0);
}

const QByteArray kSemContaSiops =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"SIOPS\" fieldtype=\"string\" WIDTH=\"30\"/><FIELD attrname=\"CODIGO\" "
    "fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW SIOPS=\"X\" "
    "CODIGO=\"3\"/></ROWDATA></DATAPACKET>";
const QByteArray kSemCodigo =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"CONTA_SIOPS\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/>"
    "</METADATA><ROWDATA><ROW CONTA_SIOPS=\"X\"/></ROWDATA></DATAPACKET>";

INSTANTIATE_TEST_SUITE_P(
    Casos, BadFile,
    ::testing::Values(CasoArquivoRuim{"sem_conta_siops", kSemContaSiops,
                                      "Field 'CONTA_SIOPS' not found", 1},
                      CasoArquivoRuim{"sem_codigo", kSemCodigo, "Field 'CODIGO' not found", 1},
                      // cut in the middle of its rows
                      CasoArquivoRuim{"truncado", kSemContaSiops.left(kSemContaSiops.size() - 40),
                                      "Mismatch in datapacket.", 0},
                      CasoArquivoRuim{"nao_e_pacote", "CONTA_SIOPS;CODIGO\r\nX;3\r\n",
                                      "Mismatch in datapacket.", 0}),
    [](const auto& info) { return info.param.caso; });

// Export, clear, import: the codes come back, pending, and the sheet's write-back stores them.
TEST_F(Importacao, export_clear_import_restores_the_codes_and_a_save_stores_them) {
    Folha folha(inst.banco2025, PaginaRelacionamento::Receita);
    const QStringList original = folha.linhas();
    ExportaRelacionamento(folha.cds, PaginaRelacionamento::Receita, dados, caminho);

    folha.conexao.disconnect(); // the embedded engine holds the file while connected
    testsupport::executeSql(inst.banco2025, "UPDATE RECDIS SET CONTA_SIOPS = NULL");
    folha.cds.close();
    folha.cds.open();
    EXPECT_TRUE(importa(folha).empty());
    // Fichas 4 and 5 share a code: the file's two rows for it land on the first.
    QStringList restaurada = original;
    restaurada[6] = "1721330000=<null>";
    EXPECT_EQ(folha.linhas(), restaurada);
    EXPECT_EQ(folha.cds.changeCount(), 7);

    platform::Transaction transacao(folha.conexao);
    transacao.start();
    EXPECT_EQ(folha.dsp.applyUpdates(folha.cds, transacao).refused, 0);
    transacao.commit();
    folha.conexao.disconnect();
    const auto gravadas = testsupport::queryRows(
        inst.banco2025, "SELECT COUNT(*) AS N FROM RECDIS WHERE CONTA_SIOPS IS NOT NULL");
    ASSERT_EQ(gravadas.size(), 1);
    EXPECT_EQ(gravadas[0]["N"].toString(), "6"); // six accounts: the shared code once
}

} // namespace
