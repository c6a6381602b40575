#pragma once
// The data module: the connections to the current and the next fiscal year's databases, the
// client record and the datasets that the generators fill with SQL at run time.
//
// No code connects the connections explicitly: each connects when the first dataset bound to it
// opens, and its before-connect step reads the settings file, proves with TestaConexaoBase that
// the year's database opens, and only then sets the database location.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <QObject>
#include <QString>

// The product database user and its fixed password, the same for every installation.
inline constexpr const char* UsuarioBanco = "ZKMKLEV8";
inline constexpr const char* SenhaBanco = "klev";
inline constexpr const char* PapelBanco = "RoleName";

// The texts of the connect steps.
inline constexpr const char* MsgBaseNaoEncontrada =
    "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.";
inline constexpr const char* TituloErroBase = "Erro na Base de Dados";
// The program's exit status when the current year's database failed its test.
inline constexpr int SaidaFalhaBase = 1;
inline constexpr const char* MsgBaseSeguinteNaoEncontrada =
    "Não foi encontrada a Base de Dados do Exercício SEGUINTE ! Alguns Arquivos ficarão "
    "incompletos sem essas informações!";

class Tdm : public QObject {
    Q_OBJECT
public:
    // Builds the module disconnected; the program then calls DataModuleCreate.
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override; // DataModuleDestroy

    // Opens qrCliente, which connects Conexao: the program's first database access.
    void DataModuleCreate();
    // Disconnects Conexao, then ConexaoNext.
    void DataModuleDestroy();

    // Before every connection of Conexao: settings, database test, location. When the test
    // fails, the database's reason goes to standard error, the start-up box is shown and the
    // end of the program requested with exit status SaidaFalhaBase; the connection is then
    // attempted all the same.
    void ConexaoBeforeConnect();
    // Before every connection attempt of ConexaoNext: when the next year's database does not
    // open, the information dialog is shown, ExisteBaseSeguinte cleared and the connection
    // cancelled silently (platform::Abort).
    void ConexaoNextBeforeConnect();

    platform::Connection Conexao;
    platform::Connection ConexaoNext;

    // The municipality's own record: "SELECT * FROM CADCLI" on Conexao, read only.
    platform::Query sqlCliente;
    platform::QueryProvider dspCliente;
    platform::ClientDataSet qrCliente;

    // Generator datasets: each a query (sql*) on Conexao, or on ConexaoNext for the *_NEXT ones,
    // a provider (dsp*) and the client dataset (cds*) that the generators open. The generators
    // set the query's statement and date parameters and the dataset's filter before each open.
    platform::Query sqlRECEITAS;
    platform::QueryProvider dspRECEITAS;
    platform::ClientDataSet cdsRECEITAS;
    platform::Query sqlDESPESA;
    platform::QueryProvider dspDESPESA;
    platform::ClientDataSet cdsDESPESA;
    platform::Query sqlSUB;
    platform::QueryProvider dspSUB;
    platform::ClientDataSet cdsSUB;
    platform::Query sqlRECEITAS_NEXT;
    platform::QueryProvider dspRECEITAS_NEXT;
    platform::ClientDataSet cdsRECEITAS_NEXT;
    platform::Query sqlDESPESA_NEXT;
    platform::QueryProvider dspDESPESA_NEXT;
    platform::ClientDataSet cdsDESPESA_NEXT;
    platform::Query sqlSUB_NEXT;
    platform::QueryProvider dspSUB_NEXT;
    platform::ClientDataSet cdsSUB_NEXT;
    platform::Query sqlRECEITAS_BIM;
    platform::QueryProvider dspRECEITAS_BIM;
    platform::ClientDataSet cdsRECEITAS_BIM;
    platform::Query sqlDESPESA_BIM;
    platform::QueryProvider dspDESPESA_BIM;
    platform::ClientDataSet cdsDESPESA_BIM;
    platform::Query sqlSUB_BIM;
    platform::QueryProvider dspSUB_BIM;
    platform::ClientDataSet cdsSUB_BIM;

    // Free queries; their users set the statement before each open.
    platform::Query qrAux_Atual;
    platform::Query qrAux_Next;
};

// The single data module, set by the program before DataModuleCreate runs.
extern Tdm* dm;
// Set by the next-year connect step: true when it found the next year's database.
extern bool ExisteBaseSeguinte;
// The transaction in which the relationship editor applies a save; null otherwise.
extern platform::Transaction* Transacao;

// Can the database file `arquivo` under the folder code `codigo` be opened? The code's first
// "D" is turned into "B" ("D" tests the location of "B", "DS" that of "BS"). Shows no message;
// an error of the folder code (a year that is no number) passes to the caller. On false,
// *motivo (when given) receives the location tested and the database's own reason.
bool TestaConexaoBase(const QString& arquivo, const QString& codigo, QString* motivo = nullptr);

// The connection settings of the product user for a location and the settings file's DLL.
platform::ConnectionSettings ConfiguracaoConexao(const QString& local, const QString& dll);

// Creates the data module into `dm` and runs its creation step; an error of that step is
// passed on after `dm` is set.
void CriaDataModule();
