#pragma once
// Relation files: the relations of one sheet as a data packet file with two text fields of 30,
// CONTA_SIOPS (the SIOPS code) and CODIGO (the account's own code: CODRE or CATEC), one inserted
// row per related account. The file carries no sign of the page or year it came from, so a
// file exported from any sheet can be imported into any revenue or expense sheet.
//
// The export builds the whole file in memory first and writes it once, through the packet
// writer's save: a failed write raises the writer's error and the old file keeps its content.
// The import applies a file to the sheet in memory; the codes are pending changes until the
// sheet is saved. Codes are compared as plain text, never put into a filter expression, so a
// quote in a file's code is an ordinary character. An import never changes a code: a file row
// whose code the sheet's column cannot hold as it stands (too long, a control character, a
// character outside the database's code page) is left out and reported.
#include "relationship/ContasRelacionamento.h"
#include "relationship/InteracaoRelacionamento.h"

#include <QHash>
#include <QString>

class QWidget;

namespace platform {
class ClientDataSet;
}

inline constexpr const char* TituloExportarRelacionamento = "Exportar Arquivos de Relacionamento";
inline constexpr const char* TituloImportarRelacionamento = "Importar Arquivos de Relacionamento";
// One entry: the description and the pattern *.xml (Qt's notation).
inline constexpr const char* FiltroArquivosRelacionamento = "Arquivos de Exportação (*.xml)";
inline constexpr const char* MsgExportado = "Exportado Com Sucesso!";
inline constexpr const char* MsgArquivoSemContas =
    "Nenhuma Conta Encontrada para Relacionamento no Arquivo!";
inline constexpr const char* MsgImportado = "Arquivo Importado Com Sucesso!";
// A chosen name that holds a line break, a tab or another control character is refused.
inline constexpr const char* MsgNomeComControle =
    "O nome escolhido contém uma quebra de linha ou outro caractere de controle.\n"
    "Nenhum arquivo foi gravado: escolha outro nome.";

// Why a file's code cannot be imported into a relation column of `largura` characters (0: no
// limit), or empty when it can: a control character, a character outside Windows-1252 (the
// database would store "?"), more characters than the column holds (it would be cut).
QString MotivoCodigoNaoImportado(const QString& codigo, int largura);

// What an import did.
struct ResultadoImportacao {
    int alteradas = 0;        // accounts changed
    int ignoradas = 0;        // file rows left out for their code
    QString primeiraIgnorada; // the code of the first row left out
    QString motivo;           // and why
};

// The CONTA_SIOPS values of a relation file's bytes that the reader changes on the way in (a
// character outside the code page in a single-byte field becomes "?"): the value as loaded to
// the value as the file holds it. Raises the reader's error.
QHash<QString, QString> CodigosTrocadosNaLeitura(const QByteArray& arquivo);

// The warning after an import that left rows out: how many, the first one's code (control
// characters written as \xNN) and reason.
QString MsgLinhasNaoImportadas(const ResultadoImportacao& resultado);

// The name the export writes: ".xml" appended when the upper-case form holds ".XML" nowhere.
QString NomeArquivoExportacao(const QString& nome);

// Closes the work set and makes it an empty relation file: CONTA_SIOPS and CODIGO, text of 30,
// not required.
void PreparaArquivoRelacionamento(platform::ClientDataSet& dados);

// Makes the work set the relation file of the sheet: one row for each account whose CONTA_SIOPS
// is not empty, in the sheet's order. The sheet's first row is current afterwards. Returns the
// rows.
int MontaArquivoRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                               platform::ClientDataSet& dados);

// Builds the work set (MontaArquivoRelacionamento) and writes it to `caminho` as it is named.
// Raises the writer's error ("Cannot create file ...") with the old file intact.
int ExportaRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                          platform::ClientDataSet& dados, const QString& caminho);

// Applies the loaded work set to the sheet, file rows in file order, rows with an empty
// CONTA_SIOPS skipped, rows whose CONTA_SIOPS the sheet's column cannot hold as it stands left
// out (MotivoCodigoNaoImportado) and counted; `trocados` (CodigosTrocadosNaLeitura) gives the
// file's own code of a value the reader changed. Revenue: the first account in the sheet's order
// whose CODRE equals the row's CODIGO gets the row's code, replacing its own. Expense: every
// account whose CATEC begins with the row's CODIGO and whose code is empty gets the row's code.
// Raises "Field 'CONTA_SIOPS' not found" (or 'CODIGO') before changing anything. The sheet ends
// unfiltered on its first row.
ResultadoImportacao AplicaArquivoRelacionamento(platform::ClientDataSet& dados,
                                                platform::ClientDataSet& contas,
                                                PaginaRelacionamento pagina,
                                                const QHash<QString, QString>& trocados = {});

// The editor's buttons, whole. Export: the save dialog (cancel: nothing written or shown), the
// name rule, the file, "Exportado Com Sucesso!". Import: the open dialog (cancel or a name of no
// file: silent end), the file loaded into the work set ("Nenhuma Conta ..." for a file without
// rows), the rows applied with the wait panel shown, the warning on rows left out (captioned
// "Atenção"), "Arquivo Importado Com Sucesso!". Errors
// (writer, reader, a missing field) pass to the caller, for the default error handler, with the
// wait panel freed and no success message. Both return whether they got to their success
// message.
// A chosen export name that holds a control character is refused before anything is written
// (MsgNomeComControle, through the interaction's refusal of a name).
bool BotaoExportarRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 platform::ClientDataSet& dados, InteracaoRelacionamento& interacao,
                                 QWidget* dono = nullptr);
bool BotaoImportarRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 platform::ClientDataSet& dados, InteracaoRelacionamento& interacao,
                                 QWidget* dono = nullptr);
