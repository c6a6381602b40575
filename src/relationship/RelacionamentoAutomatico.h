#pragma once
// The automatic relation of a revenue or expense sheet: the year's own records, read through a
// statement on that year's database, give pairs of a local account code and a candidate SIOPS
// code; a candidate that the code list holds as valid fills the empty CONTA_SIOPS of every
// account whose code begins with the pair's code. Filled relations are never changed and nothing
// is written to the database: the filled codes are pending changes of the sheet.
//
// Pairs are applied longest CODIGO first, then by ascending CODIGO and SIOPS, so an account takes
// the candidate of its own code before that of a shorter prefix, whatever order the database
// returns them in. Each pair finds its accounts by the sheet's codes in sorted order (a binary
// search for the prefix), not by a filter over the whole sheet, so codes are compared as plain
// text and a quote in a code is an ordinary character.
#include "relationship/ContasRelacionamento.h"
#include "relationship/InteracaoRelacionamento.h"

#include <QString>
#include <vector>

class CodigosSIOPSValidos;

namespace platform {
class ClientDataSet;
class Connection;
} // namespace platform

// Relations are filled, exported and imported on the revenue and expense pages only
// (PaginaRelacionamento::Receita or Despesa); the account's own code is CampoCodigoConta.

// The candidate statements, with the year's digits in their date literals.
QString SqlCandidatosReceita(const QString& ano);
QString SqlCandidatosDespesa(const QString& ano);
QString SqlCandidatos(PaginaRelacionamento pagina, const QString& ano);

struct ParCandidato {
    QString codigo; // the local account code
    QString siops;  // the candidate SIOPS code
    bool operator==(const ParCandidato&) const = default;
};

// Longest codigo first, then ascending codigo, then ascending siops (by character code).
void OrdenaCandidatos(std::vector<ParCandidato>& pares);

// Runs the page's statement for the year on `conexao` and returns its pairs, sorted.
// Raises the database's error.
std::vector<ParCandidato> LeCandidatos(platform::Connection& conexao, PaginaRelacionamento pagina,
                                       const QString& ano);

inline constexpr const char* MsgAutomaticoSucesso =
    "Relacionamento Automático Executado com Sucesso!";

// Fills the sheet's empty relations from valid pairs. `contas`: the open sheet (revenue fields
// CODRE, expense CATEC, both CONTA_SIOPS), whose order stays and whose filter is taken off; the
// first row is current afterwards and its views are updated once at the end. Returns how many
// accounts were filled. An error stops the run there: the accounts filled until then stay
// filled, as pending changes.
int PreencheRelacoes(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                     const std::vector<ParCandidato>& pares, const CodigosSIOPSValidos& validos);

// The whole run of the editor's button on one sheet: the code list `lista` (the editor's code
// list, whose declared fields stay) is reloaded from `arquivoLista`, or, when that file is
// missing, the missing-file message ends the run with nothing else shown or changed; then, with
// the wait panel shown, the page's statement for `ano` runs on `conexao` and its valid pairs fill
// the sheet; the success message follows. Errors pass to the caller (the default error handler),
// the wait panel freed and no success message shown. Returns the accounts filled, -1 when the
// file was missing.
int ExecutaRelacionamentoAutomatico(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                    platform::Connection& conexao, const QString& ano,
                                    platform::ClientDataSet& lista, const QString& arquivoLista,
                                    InteracaoRelacionamento& interacao);
