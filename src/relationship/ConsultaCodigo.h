#pragma once
// Relation by code lookup: F2 in an account grid of the relationship editor opens the SIOPS code
// pick list on the page's code list, narrowed to a prefix derived from the account under the
// cursor, and the code picked becomes the account's CONTA_SIOPS. On the revenue and expense pages
// the same code also fills the still-empty relations of the accounts whose code begins with the
// account's code; on the deduction pages only a deduction code ("49...") is accepted and only the
// account changes. Nothing reaches the database here: the changes are pending in the set until
// the sheet is saved.
//
// The rules take the sheet's set, its page and the code-list file; what they show (the pick list,
// the messages) goes through InteracaoRelacionamento, so tests drive them without a window. The
// editor passes its own, which shows the real pick list.
#include "relationship/ContasRelacionamento.h"
#include "relationship/InteracaoRelacionamento.h"

#include <QString>
#include <optional>

namespace platform {
class ClientDataSet;
}

inline constexpr const char* MsgContaTitulo = "A Conta Relacionada Não Pode Ser Título!";
inline constexpr const char* MsgContaNaoDeducao = "A Conta Relacionada Não é um Conta de Dedução!";

// The pick list's title: "Lista de Códigos da Receita do SIOPS" or "... da Despesa ...".
QString TituloListaConsulta(PaginaRelacionamento pagina);
// The account's name field (its code field: CampoCodigoConta): NOMRE, NOME, NOMRE.
QString CampoNomeConsulta(PaginaRelacionamento pagina);

// The pick list's starting prefix for an account code. Revenue: "49" for a code beginning "9",
// otherwise "4" + the first four characters; expense: "3" + the first six characters left after
// every "." is removed; deduction: always "49".
QString PrefixoInicialConsulta(PaginaRelacionamento pagina, const QString& codigoConta);

// The filter that reaches the accounts a pick on `codigoConta` propagates to: "CODRE LIKE '" or
// "CATEC LIKE '" + the code + "%'", a quote in the code doubled so that it stays literal.
QString FiltroPropagacao(PaginaRelacionamento pagina, const QString& codigoConta);

enum class ResultadoConsulta {
    ListaAusente, // the code-list file is missing: message, nothing shown
    Cancelada,    // Cancel, or a sheet without rows: nothing changes
    Titulo,       // a title row or no row picked: refused
    NaoDeducao,   // deduction page, a code not beginning "49": refused
    Relacionada,  // the account (and on revenue and expense pages its sub-accounts) related
};

// The lookup on the current row of `contas`, the set of a sheet of `pagina`, with the code list
// `arquivoLista`. On the revenue and expense pages the set's bound views are suspended while the
// propagation filters the set; afterwards the set is unfiltered and the edited account (by FICHA
// and CODRE, or by CATEC) is current again. Errors (a list that cannot be read, a dataset error)
// pass on to the caller's default error handler; the set is then unfiltered and its views resumed.
ResultadoConsulta ConsultaCodigo(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 const QString& arquivoLista, InteracaoRelacionamento& interacao);

// The key-down of an account grid: F2, whatever modifier keys are held, runs ConsultaCodigo and
// returns true; any other key (a Qt::Key value) does nothing and returns false.
bool TeclaConsultaCodigo(int tecla, platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                         const QString& arquivoLista, InteracaoRelacionamento& interacao);
