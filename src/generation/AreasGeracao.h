#pragma once
// The three areas of the generators (revenue, expense, expense by subfunction) and what makes up
// each of them, described once: its work table with the fields and the work file, its parameter
// table, its statements with the data-module datasets they run on, its status captions and the
// parts of its collector file name. Both runs, the window, the collector file writer and the
// tests read this table; what an area does with a found row stays in each run.
#include "datapacket/TabelaParametroSIOPS.h"

#include <QString>
#include <span>
#include <vector>

class Tdm;

namespace platform {
class ClientDataSet;
class Query;
struct FieldDef;
} // namespace platform

// A field of a work table: single-byte text of 30 characters, or an 8-byte value.
struct CampoTrabalho {
    const char* nome;
    bool valor;
};

// A generation statement in its two forms: one entity (every entity's rows, filtered by the run
// on EMPRESA) and consolidated.
struct SqlGeracao {
    const QString* umaEntidade;
    const QString* consolidado;
    const QString& texto(bool uma) const { return uma ? *umaEntidade : *consolidado; }
};

// The data module's query and the client dataset over it that a statement runs on.
struct ConsultaModulo {
    platform::Query Tdm::*sql;
    platform::ClientDataSet Tdm::*cds;
};

struct AreaGeracao {
    AreaSIOPS area;        // its parameter table is NomeTabelaParametroSIOPS(area)
    bool ordenaParametros; // the run orders the parameter rows by CODIGO; else QrAux1's order

    // Its work table's fields in order, and its work file in folder "D": the name followed by
    // the generator's suffix ("" or "_BIM") and ".XML".
    std::span<const CampoTrabalho> campos;
    const char* arquivoTrabalho;

    // Status captions, followed by the pass's year.
    const char* legendaAnual;
    const char* legendaBimestral;

    // Statements: the column that holds the SIOPS code, and for each pass its statement and
    // the data-module dataset it runs on.
    const char* chave;
    SqlGeracao sqlAnualAtual, sqlAnualSeguinte, sqlBimestral;
    ConsultaModulo anualAtual, anualSeguinte, bimestral;

    // Collector file name: folder + prefix + municipality code + period part + suffix.
    const char* prefixoImpt;
    const char* sufixoImpt;
};

// Revenue, expense, expense by subfunction: the order in which the runs go through them.
extern const AreaGeracao AreasGeracao[3];

const AreaGeracao& AreaDe(AreaSIOPS area);

// The field definitions of the area's work table.
std::vector<platform::FieldDef> DefinicoesTrabalho(const AreaGeracao& area);
