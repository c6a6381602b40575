#pragma once
// The rules of the relationship editor, apart from its window: which set, connection, year and
// code list a sheet means; opening; saving a sheet in one transaction; the unsaved-changes
// question on a sheet change or on closing; clearing a relation; the colour of a grid cell.
//
// The editor shows one page (its mode) with two sheets, the current year's and the next year's.
// Every operation acts on the active sheet of that page. What the rules must ask or show goes
// through InteracaoRelacionamento, so tests drive them without a window.
#include "dialogs/CelulaGrid.h"
#include "relationship/ContasRelacionamento.h"
#include "relationship/InteracaoRelacionamento.h"

#include <QColor>
#include <QString>
#include <memory>

namespace platform {
class ClientDataSet;
class Connection;
class Transaction;
} // namespace platform

inline constexpr const char* MsgRegistrosEncontrados = " Registro Encontrados...";
inline constexpr const char* MsgSalvoAtual =
    "Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]";
inline constexpr const char* MsgSalvoSeguinte =
    "Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]";

// What a sheet means: the one answer every operation of the editor asks for.
struct FolhaContas {
    PaginaRelacionamento pagina;
    FolhaRelacionamento folha;
    ConjuntoContas& contas;        // set, provider and statement of the sheet
    platform::Connection& conexao; // the sheet's database
    QString ano;                   // the sheet's exercise year: Y or Y + 1
    AreaSIOPS areaLista;           // the page's code list
    QString arquivoLista;          // the code-list file, in the "TD" folder as it is now
};

// The result of a save.
struct ResultadoGravacao {
    bool confirmada = false; // committed
    int recusadas = 0;       // rows the database refused
    QString motivo;          // the database's reason for the first refusal
};

// Seconds a save waits for a row that another session holds before the row counts as refused.
inline constexpr int EsperaBloqueioGravacao = 5;

// Saves a set's pending changes in one transaction on `conexao`, held in `Transacao` while it
// runs: all changes applied, committed when none was refused (the changes then stop being
// pending), otherwise rolled back with the changes still pending; the set's first row is then
// current. A row another session holds is waited for at most `esperaBloqueio` seconds, then
// refused with the database's lock error. An error while applying rolls the transaction back
// and passes on, the changes still pending.
ResultadoGravacao GravaConjunto(ConjuntoContas& contas, platform::Connection& conexao,
                                int esperaBloqueio = EsperaBloqueioGravacao);

// The colour of a data cell of an account grid. `recNo`: the row's 1-based record number;
// `colunaCodigo`: the cell is in the CONTA_SIOPS column; `codigo`: the row's CONTA_SIOPS;
// `lista`: the loaded code list, or null; `arquivoLista`: the code-list file exists now.
CoresCelula CoresGridRelacionamento(int recNo, bool colunaCodigo, const platform::Value& codigo,
                                    const platform::ClientDataSet* lista, bool arquivoLista,
                                    EstadosCelula estado);

class EditorRelacionamento {
public:
    // `cliente`: the client record (its `mexer` is the exercise year).
    EditorRelacionamento(PaginaRelacionamento pagina, platform::Connection& atual,
                         platform::Connection& seguinte, platform::ClientDataSet& cliente,
                         InteracaoRelacionamento& interacao);
    ~EditorRelacionamento();

    // The mode: the page the editor shows, set before it opens.
    PaginaRelacionamento pagina() const { return pagina_; }
    void definePagina(PaginaRelacionamento pagina) { pagina_ = pagina; }
    FolhaRelacionamento folhaAtiva() const { return folha_; }

    // The set of a page and sheet (the six sets; only the mode's page is ever opened).
    ConjuntoContas& conjunto(PaginaRelacionamento pagina, FolhaRelacionamento folha);
    // What a sheet of the mode's page means; the active one.
    FolhaContas folha(FolhaRelacionamento folha);
    FolhaContas folhaAtual() { return folha(folha_); }

    // Creation: disconnects the current-year connection; the client record connects it again.
    void cria();

    struct Abertura {
        QString ano;         // Y
        QString anoSeguinte; // Y + 1
        bool existeSeguinte; // the next year's database opens
    };
    // Opening: wait panel; client record read afresh; the years and the next year's database
    // test shown; the current-year sheet made active and loaded, its count shown; the code list
    // loaded, or the missing-list message. Errors pass on; the wait panel is freed in every case.
    Abertura abre();

    // Save of the active sheet. Returns whether it committed. PENDENTES is clear afterwards.
    bool grava();
    // The unsaved-changes check: asks when the active sheet has pending changes; Yes saves it.
    // Returns whether the sheet change or the close goes on: not after a save that the
    // database refused, so that the changes stay to be corrected.
    bool verificaPendentes();
    // Sheet change: the check, then the sheet turned to is reloaded and its count shown.
    // Returns false, the active sheet unchanged, when the check stops it; errors (the next
    // year's database missing: the silent cancellation) pass on, the sheet unchanged.
    bool trocaFolha(FolhaRelacionamento nova);
    // Close: the check. Returns whether the editor may close.
    bool fecha() { return verificaPendentes(); }
    // Clears the relation of the active sheet's current row (null); nothing on an empty sheet.
    void limpaCampo();
    // The automatic relation of the active sheet: the client record read afresh gives the year,
    // then ExecutaRelacionamentoAutomatico runs on the sheet with the code list. The deduction
    // page has none: nothing more happens there. Returns the accounts filled, -1 when the run
    // did not take place.
    int relacionaAutomatico();

    // Set by the check when it finds pending changes; a save shows no success text while set.
    bool PENDENTES = false;
    // How long a save waits for a row another session holds (GravaConjunto).
    int esperaBloqueio = EsperaBloqueioGravacao;

    // The colour of a cell of the given sheet's grid.
    CoresCelula cores(int recNo, bool colunaCodigo, const platform::Value& codigo,
                      EstadosCelula estado) const;

private:
    // The client record read afresh; its year becomes Y of the sheets. Returns Y.
    QString releAno();

    PaginaRelacionamento pagina_;
    FolhaRelacionamento folha_ = FolhaRelacionamento::Atual;
    platform::Connection& atual_;
    platform::Connection& seguinte_;
    platform::ClientDataSet& cliente_;
    InteracaoRelacionamento& interacao_;
    QString ano_;
    QString arquivoLista_;

public:
    // The six sets and the code list (loaded by the opening when its file exists), named as the
    // window names them.
    ConjuntoContas RECEITA, RECEITA_A, DESPESA, DESPESA_A, DEDUZ, DEDUZ_A;
    platform::ClientDataSet cdsXML;
};
