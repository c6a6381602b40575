#pragma once
// What the annual and the bimonthly runs do alike on a generator window (JanelaGeracao) and its
// run state (EstadoGeracao): the reset before the
// work and the clean-up after it, the loading of a SIOPS parameter table into QrAux1, the
// preparing of a data-module dataset, one pass over the parameter rows with its status row and
// gauges, and the insertion of a work row. The runs differ only in their checks, statements,
// periods and in what a found parameter row does to the work table (given to the pass).
//
// Painting: the window is not repainted as a whole during a pass. The status label is repainted
// at once where the runs repaint; GTodos repaints itself when it moves; GParte, which moves at
// every parameter row, is repainted during a pass only when the percentage it shows has changed
// and a frame's time has passed (see percorre), so a pass over thousands of codes does not spend
// its time painting.
#include "datapacket/TabelaParametroSIOPS.h"
#include "generation/JanelaGeracao.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
struct ContextoImpt;

namespace platform {
class Query;
}

// The information box of the runs: caption "Atenção", information icon, one OK button.
void AvisoAtencao(const QString& texto, QWidget* dono);

// Texts that both runs show.
namespace MsgGeracao {
QString ReceitaNaoRelacionada();
QString DespesaNaoRelacionada();
QString InformeMunicipio();
QString InformeVersao();
QString Sucesso();
} // namespace MsgGeracao

// Reset before the work: "Gerar Arquivos" disabled, status list cleared (no current row), gauges
// at 0, status label empty, repainted; error memo emptied and "Visualizar Erros" hidden.
void ReiniciaJanela(JanelaGeracao& janela);

// Municipality code and collector version must be filled, the entity code must pass
// EntidadeValida, and the municipality code and the output folder's name must fit the code page
// (they name files and are stored in the settings file); else the message (a box captioned
// "Atenção" owned by `principal`), the focus on that field, and false. Called before anything
// is written.
bool ConfereEntradasGerador(JanelaGeracao& janela, QWidget* principal);

// Saves the window's entries to "SIOPSKLEV.INI" of the data folder, as typed; the collector
// version goes under the generator's own key ("VERSAO_ANUAL" or "VERSAO"). Returns the folder
// stored before, for GravaArquivoColetor.
QString GravaEntradasGerador(JanelaGeracao& janela, const QString& chaveVersao);

// Writes the area's collector file from its work table (GRAVA_ARQUIVO_IMPT) and returns whether
// the run goes on. A file that could not be written (the warning shown, or the error on its way
// to the default handler, which is rethrown) must not look written: the area's status row gets
// the red flag, and the folder stored before the run (`caminhoAnterior`) goes back into the
// settings file, so a folder that could not be written is not offered next time.
bool GravaArquivoColetor(JanelaGeracao& janela, AreaSIOPS area, const ContextoImpt& contexto,
                         platform::ClientDataSet& trabalho, const QString& caminhoAnterior);

// Clean-up: gauges at 0, status label empty, repainted, "Gerar Arquivos" and "Visualizar Erros"
// enabled. Never throws.
void LimpaJanela(JanelaGeracao& janela) noexcept;

// Runs LimpaJanela when the run's scope ends, whether by a stop, an error or success. Declare it
// after the run's ExecucaoGerador, so that a deferred close happens after the clean-up.
class LimpezaGeracao {
public:
    explicit LimpezaGeracao(JanelaGeracao& janela) : janela_(janela) {}
    ~LimpezaGeracao() { LimpaJanela(janela_); }
    LimpezaGeracao(const LimpezaGeracao&) = delete;
    LimpezaGeracao& operator=(const LimpezaGeracao&) = delete;

private:
    JanelaGeracao& janela_;
};

// Repaints the status label at once (the gauges take care of themselves, see above).
void RepintaProgresso(JanelaGeracao& janela);

// "Arquivo de Parametro Não Encontrado!" ... (inner double quotes included).
QString MsgParametroNaoEncontrado();

// A parameter table refused because a row would break a collector line: the table's file, the
// row and the field.
QString MsgParametroDesatualizado(AreaSIOPS area, const QuebraDeLinhaSIOPS& quebra);

// Loads the area's parameter table from folder "TD" into QrAux1 and goes to its first row. When
// the file is missing it shows MsgParametroNaoEncontrado in a box without owner window and
// returns false; a table with a row that holds a line break (ProcuraQuebraDeLinhaSIOPS) is
// refused the same way with MsgParametroDesatualizado and left closed. `ordenaPorCodigo` sets the
// order by CODIGO; otherwise QrAux1 keeps the order in force (an order set by an earlier load
// stays).
bool CarregaParametros(JanelaGeracao& janela, AreaSIOPS area, bool ordenaPorCodigo);

// Prepares a data-module dataset for a pass: closes it; gives its query the one-entity statement
// when the entity text, trimmed, is not blank, else the consolidated one; binds DATAINI and
// DATAFIM; filters on " EMPRESA = " + the untrimmed entity text + " " for one entity, or switches
// the filter off; opens it and goes to its first row.
void PreparaConsulta(platform::Query& sql, platform::ClientDataSet& consulta,
                     const QString& textoEntidade, const QString& sqlUmaEntidade,
                     const QString& sqlConsolidado, const QDate& inicio, const QDate& fim);

// One pass over the parameter rows of QrAux1 against a prepared dataset.
//   inicia():   a status row begun with the caption (messages let through), status label :=
//               caption, repaint, count 0, GParte 0.
//   percorre(): from QrAux1's current row to its end: when the dataset holds a row whose key
//               column equals the parameter row's CODIGO exactly (among the filtered rows, the
//               first in its order), the dataset is left on it and `encontrado` is called; it
//               returns whether the row counts. In every case GParte advances by 1. The
//               dataset is left ordered by its key column (same first match, found faster).
//   termina():  saves the work table to its file, GTodos + 1, then the status row marked empty
//               when the table has no rows, else completed with the count and the green flag;
//               messages let through.
// A failure leaves the status row with its gear, as the runs expect.
class PassoGeracao {
public:
    PassoGeracao(JanelaGeracao& janela, const QString& legenda);

    void inicia();
    void percorre(platform::ClientDataSet& consulta, const QString& colunaChave,
                  const std::function<bool()>& encontrado);
    void termina(platform::ClientDataSet& trabalho, const QString& arquivo);

private:
    JanelaGeracao& janela_;
    QString legenda_;
    int contagem_ = 0;
};
