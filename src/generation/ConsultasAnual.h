#pragma once
// The statements of the annual run: the probe that connects the next-year database, the relation
// checks of both years and the generation statements of each area for the exercise year and the
// year after it. Each is one line of text whose runs of blanks are part of it and are sent as
// they stand. The generation statements take the dates DATAINI and DATAFIM by name (the current
// year's revenue names each twice); the current-year ones run on Conexao, the next-year ones on
// ConexaoNext, through the data module's datasets (DadosGeracaoAnual).
#include "datapacket/TabelaParametroSIOPS.h"

#include <QString>

class Tdm;
namespace platform {
class ClientDataSet;
class Query;
} // namespace platform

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

// The generation statement of an area and year, for one entity (rows of every entity, the run
// filters them on EMPRESA) or consolidated (EMPRESA 0).
//   revenue:  EMPRESA, CODRE, ORCADA_INICIAL_ANTERIOR, REALIZADO_ANTERIOR (current year) or
//             ORCADA_INICIAL_ATUAL (next year)
//   expense:  EMPRESA, CATEC, and PREV_ATUAL, EMPENHADO, LIQUIDADO, PAGO or DOTACAO
//   by subfunction: EMPRESA, SUBFUNCAO, and the same values as expense
QString SqlGeracaoAnual(AreaSIOPS area, AnoGeracao anoGeracao, bool umaEntidade);

// The column of a generation statement that holds the SIOPS code: CODRE, CATEC or SUBFUNCAO.
QString ColunaChaveAnual(AreaSIOPS area);

// The data module's query and client dataset that a generation statement is set on.
struct DadosGeracao {
    platform::Query& sql;
    platform::ClientDataSet& cds;
};
DadosGeracao DadosGeracaoAnual(Tdm& modulo, AreaSIOPS area, AnoGeracao anoGeracao);

// The generation statements themselves; AreasGeracao says which area and pass each serves.
namespace SqlAnual {
extern const QString receitaAtualEntidade, receitaAtualConsolidada;
extern const QString receitaSeguinteEntidade, receitaSeguinteConsolidada;
extern const QString despesaAtualEntidade, despesaAtualConsolidada;
extern const QString despesaSeguinteEntidade, despesaSeguinteConsolidada;
extern const QString subAtualEntidade, subAtualConsolidada;
extern const QString subSeguinteEntidade, subSeguinteConsolidada;
} // namespace SqlAnual
