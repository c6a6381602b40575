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
// the messages) goes through InteracaoConsulta, so tests drive them without a window. The editor
// passes EscolhaPelaLista (ULista.h), which shows the real pick list.
#include "relationship/ContasRelacionamento.h"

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

// What the lookup asks of the pick list.
struct PedidoLista {
    QString arquivo; // the code-list file to load
    QString titulo;  // the title panel's caption
    QString prefixo; // put into the code box, which narrows the list at once
    QString status;  // the status label: account code + " - " + account name
};

// The row current in the pick list when it closed with OK (both empty on an empty list).
struct EscolhaLista {
    QString codigo; // CODIGO, without the padding of a fixed-length field
    QString tag;    // TAG, likewise; empty on a title row
};

// What the lookup shows.
class InteracaoConsulta {
public:
    virtual ~InteracaoConsulta() = default;
    // Loads the list file into a pick list, prepares it as asked and shows it modally. The row
    // current at OK, or nothing on Cancel. A file that cannot be loaded raises the reader's
    // error before anything is shown.
    virtual std::optional<EscolhaLista> escolhe(const PedidoLista& pedido) = 0;
    // The code-list file is missing (MsgListaAusente in the plain message dialog).
    virtual void avisaListaAusente() = 0;
    // A refusal: an information box captioned "Atenção", owned by the application window.
    virtual void avisa(const QString& texto) = 0;
};

// The messages through the platform's boxes; the pick list is left to a subclass.
class MensagensConsulta : public InteracaoConsulta {
public:
    void avisaListaAusente() override;
    void avisa(const QString& texto) override;
};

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
                                 const QString& arquivoLista, InteracaoConsulta& interacao);

// The key-down of an account grid: F2, whatever modifier keys are held, runs ConsultaCodigo and
// returns true; any other key (a Qt::Key value) does nothing and returns false.
bool TeclaConsultaCodigo(int tecla, platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                         const QString& arquivoLista, InteracaoConsulta& interacao);
