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

#include <QString>
#include <QStringView>
#include <memory>
#include <utility>
#include <vector>

class AguardeVista;
class CodigosSIOPSValidos;
class QWidget;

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

// What a run or a relation file shows while it works.
class AvisosRelacionamento {
public:
    virtual ~AvisosRelacionamento() = default;
    // The wait panel: shown around the work, freed also when the work fails.
    virtual void mostraEspera() = 0;
    virtual void liberaEspera() = 0;
    // A plain message, captioned with the application title.
    virtual void mensagem(const QString& texto) = 0;
    // A warning box captioned "Atenção".
    virtual void aviso(const QString& texto) = 0;
};

// Shows the wait panel for its lifetime, or until `libera`.
class EsperaAvisos {
public:
    explicit EsperaAvisos(AvisosRelacionamento& avisos) : avisos_(avisos) {
        avisos_.mostraEspera();
    }
    ~EsperaAvisos() { libera(); }
    EsperaAvisos(const EsperaAvisos&) = delete;
    EsperaAvisos& operator=(const EsperaAvisos&) = delete;
    void libera() {
        if (std::exchange(ativa_, false))
            avisos_.liberaEspera();
    }

private:
    AvisosRelacionamento& avisos_;
    bool ativa_ = true;
};

// The program's wait panel and plain message dialog.
class AvisosPadrao : public AvisosRelacionamento {
public:
    explicit AvisosPadrao(QWidget* dono = nullptr);
    ~AvisosPadrao() override;
    void mostraEspera() override;
    void liberaEspera() override;
    void mensagem(const QString& texto) override;
    void aviso(const QString& texto) override;

private:
    QWidget* dono_;
    std::unique_ptr<AguardeVista> espera_;
};

// The visible rows of a sheet ordered by the account's own code (by character code; trailing
// blanks of a fixed-length code are padding), to find the accounts whose code begins with a
// prefix without looking at the others. A sheet ordered by its code (the revenue sheet's index)
// is searched as it stands; another gets a sorted copy of its codes. Rows are 0-based positions
// in the sheet's current order; they stay valid while only other fields than the code change.
class CodigosOrdenados {
public:
    CodigosOrdenados(const platform::ClientDataSet& contas, const QString& campoCodigo);
    // The rows whose code begins with `prefixo`, by code and then by row.
    std::vector<int> comPrefixo(const QString& prefixo) const;

private:
    QStringView codigo(int linha) const; // the sheet's own order only; empty view for null
    bool nulo(int linha) const;

    const platform::ClientDataSet& contas_;
    int campo_ = -1;
    bool fixo_ = false;
    bool ordemDaFolha_ = false;
    std::vector<std::pair<QString, int>> codigos_; // the sorted copy
};

// A filling step's hold on the sheet: its views stop updating for the time of the step. Whatever
// happens, the sheet ends on its first row with its views updating again; a half-made edit is
// dropped, posted relations stay pending.
class PreenchimentoFolha {
public:
    explicit PreenchimentoFolha(platform::ClientDataSet& contas);
    ~PreenchimentoFolha();
    PreenchimentoFolha(const PreenchimentoFolha&) = delete;
    PreenchimentoFolha& operator=(const PreenchimentoFolha&) = delete;

private:
    platform::ClientDataSet& contas_;
};

// Switches the sheet's filter off and clears it: the rows found in the sheet's order must not
// move when a relation is filled, and the filling steps leave the sheet unfiltered.
void TiraFiltro(platform::ClientDataSet& contas);

// Gives each of the rows whose CONTA_SIOPS is null or empty the code `siops`, posted one by one;
// returns how many it gave.
int PreencheVazias(platform::ClientDataSet& contas, const std::vector<int>& linhas,
                   const QString& siops);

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
                                    AvisosRelacionamento& avisos);
