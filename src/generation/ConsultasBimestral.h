#pragma once
// The statements of the bimonthly run, all on the current-year database. Each is one line of
// text whose runs of blanks are part of it and are sent as they stand. The block statements take
// the dates DATAINI and DATAFIM by name; the revenue ones name DATAFIM three times.
#include "datapacket/TabelaParametroSIOPS.h"

#include <QString>

// Revenue allocations of the whole exercise year related to a SIOPS code, not extra-budgetary,
// with postings (one row, integer TOT). The year text goes into the date literals as it stands;
// the run sends it only after reading it as a number.
QString SqlContaReceitaRelacionadaBim(const QString& ano);

// Expense categories related to a SIOPS code and used by a health allocation or commitment whose
// EXTRA is other than 'S' (one row, integer TOT).
QString SqlContaDespesaRelacionadaBim();

// The block statements themselves; AreasGeracao says which area each serves.
namespace SqlBimestral {
extern const QString receitaEntidade, receitaConsolidada;
extern const QString despesaEntidade, despesaConsolidada;
extern const QString subEntidade, subConsolidada;
} // namespace SqlBimestral
