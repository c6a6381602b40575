#pragma once
// The statements of the annual run: the probe that connects the next-year database, the relation
// checks of both years and the generation statements of each area for the exercise year and the
// year after it. Each is one line of text whose runs of blanks are part of it and are sent as
// they stand. The generation statements take the dates DATAINI and DATAFIM by name (the current
// year's revenue names each twice); the current-year ones run on Conexao, the next-year ones on
// ConexaoNext, through the data module's datasets (AreasGeracao).
#include "datapacket/TabelaParametroSIOPS.h"

#include <QString>

enum class AnoGeracao { Atual, Seguinte };

// Opened on qrAux_Next only to connect the next-year database; its rows are not read.
QString SqlSondaAnoSeguinte();

// Related revenue allocations of a year, not extra-budgetary (one row, integer TOT). The year
// text goes into the date literals as it stands. The current year counts only allocations whose
// MES is not 0; the next year counts them whatever their MES.
QString SqlContaReceitaRelacionadaAnual(const QString& ano, AnoGeracao anoGeracao);

// The related SIOPS code of the first expense category used by a health allocation or
// commitment whose EXTRA is other than 'S' (CONTA_SIOPS; no row when none). Both years.
QString SqlContaDespesaRelacionadaAnual();

// The generation statements themselves; AreasGeracao says which area and pass each serves.
namespace SqlAnual {
extern const QString receitaAtualEntidade, receitaAtualConsolidada;
extern const QString receitaSeguinteEntidade, receitaSeguinteConsolidada;
extern const QString despesaAtualEntidade, despesaAtualConsolidada;
extern const QString despesaSeguinteEntidade, despesaSeguinteConsolidada;
extern const QString subAtualEntidade, subAtualConsolidada;
extern const QString subSeguinteEntidade, subSeguinteConsolidada;
} // namespace SqlAnual
