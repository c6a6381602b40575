#pragma once
// What the relationship editor's rules ask the user or show while they work: the wait panel, the
// record count and years of the sheets, plain messages, the unsaved-changes question, the save's
// success and refusal, the lookup's pick list and refusals, the import's warning, the export's
// refusal of a name. The rules take this one interface, so tests drive them without a window;
// the editor's window passes the program's own (InteracaoPadrao.h).
#include <QString>
#include <optional>
#include <utility>

// The unsaved-changes question.
inline constexpr const char* MsgDadosSemGravar =
    "Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?";
// A save the database refused: how many rows and the reason for the first.
QString MsgGravacaoRecusada(int recusadas, const QString& motivo);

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

class InteracaoRelacionamento {
public:
    virtual ~InteracaoRelacionamento() = default;
    // The wait panel: shown around the work, freed also when the work fails
    // (EsperaRelacionamento).
    virtual void mostraEspera() = 0;
    virtual void liberaEspera() = 0;
    // The record count of the sheet just loaded.
    virtual void mostraContagem(int /*registros*/) {}
    // The opening's years and whether the next year's database opens, known before the
    // current-year sheet is loaded (sheet captions and tabs).
    virtual void mostraAnos(const QString& /*ano*/, const QString& /*anoSeguinte*/,
                            bool /*existeSeguinte*/) {}
    // A plain message, captioned with the application title.
    virtual void mensagem(const QString& texto) = 0;
    // The page's code-list file is missing (MsgListaAusente in the plain message dialog).
    virtual void avisaListaAusente() = 0;
    // "Existem Dados Sem Gravar...": true for Yes.
    virtual bool perguntaGravar() = 0;
    // The success text of a save.
    virtual void informaGravacao(const QString& texto) = 0;
    // A save the database refused, rolled back.
    virtual void avisaRecusa(int recusadas, const QString& motivo) = 0;
    // A refusal of the lookup: an information box captioned "Atenção".
    virtual void avisa(const QString& texto) = 0;
    // A warning box captioned "Atenção" (rows of a relation file left out).
    virtual void adverte(const QString& texto) = 0;
    // A refused file name: an information box captioned "Atenção".
    virtual void recusaNome(const QString& texto) = 0;
    // Loads the list file into a pick list, prepares it as asked and shows it modally. The row
    // current at OK, or nothing on Cancel. A file that cannot be loaded raises the reader's
    // error before anything is shown.
    virtual std::optional<EscolhaLista> escolhe(const PedidoLista& pedido) = 0;
};

// Shows the wait panel for its lifetime, or until `libera`.
class EsperaRelacionamento {
public:
    explicit EsperaRelacionamento(InteracaoRelacionamento& interacao) : interacao_(interacao) {
        interacao_.mostraEspera();
    }
    ~EsperaRelacionamento() { libera(); }
    EsperaRelacionamento(const EsperaRelacionamento&) = delete;
    EsperaRelacionamento& operator=(const EsperaRelacionamento&) = delete;
    void libera() {
        if (std::exchange(ativa_, false))
            interacao_.liberaEspera();
    }

private:
    InteracaoRelacionamento& interacao_;
    bool ativa_ = true;
};
