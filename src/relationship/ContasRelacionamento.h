#pragma once
// The account sets of the relationship editor: revenue allocations (RECDIS), expense categories
// (TABCATEC) and revenue deductions (RECORC_DEDUCOES), each for the current year (on the data
// module's current-year connection) and for the next year (on the next-year connection).
//
// A relation is the account's CONTA_SIOPS. Each set is filled by its statement and writes its
// changes back as one UPDATE per changed row of the table named first in the statement, setting
// CONTA_SIOPS and finding the row by the key columns alone, with bound values. The revenue and
// deduction sets refuse an insertion silently; no set is ever given a row or loses one.
#include "datapacket/TabelaParametroSIOPS.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Query.h"
#include "platform/text/Padding.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace platform {
class Connection;
}

// The caption of the editor's boxes.
inline constexpr const char* TituloAtencao = "Atenção";
// The page's code-list file is missing (the editor's opening, the lookup, the automatic
// relation): two lines separated by a carriage return.
QString MsgListaAusente();

// A relation or code left blank: null or an empty string.
inline bool RelacaoVazia(const platform::Value& v) {
    const auto* texto = std::get_if<QString>(&v);
    return platform::isNull(v) || (texto && texto->isEmpty());
}

// Trailing blanks of a fixed-length code are padding.
inline QStringView SemPreenchimento(QStringView texto, bool fixo) {
    return fixo ? platform::withoutPadding(texto) : texto;
}

// The code list's declared fields (TIPO, CODIGO, DESCRICAO, CHAVE, TAG: fixed-length text of 30,
// 30, 255, 30 and 30) and its order by CODIGO, as the editor and the pick list load it.
void PreparaListaCodigos(platform::ClientDataSet& lista);

// The editor's mode: the page it shows.
enum class PaginaRelacionamento { Receita, Despesa, Deducao };
// The sheet of a page: 0 the current year, 1 the next year (the sub page control's indexes).
enum class FolhaRelacionamento { Atual = 0, Seguinte = 1 };

// The statement of a page's sets (both years run the same one).
QString SqlContas(PaginaRelacionamento pagina);
// The fields the page's sets declare, with their types and flags.
std::vector<platform::FieldDef> CamposContas(PaginaRelacionamento pagina);
// The columns that find an account row: FICHA; CATEC; FICHA and CODRE_REF.
QStringList ChavesContas(PaginaRelacionamento pagina);
// The account's own code: CODRE, CATEC or CODRE_REF.
QString CampoCodigoConta(PaginaRelacionamento pagina);
// The order of the rows: CODRE and CODRE_REF by index; the expense set as the statement
// returns it (empty).
QString OrdemContas(PaginaRelacionamento pagina);
// The code list of a page: revenue for the revenue and deduction pages, expense for the expense
// page.
AreaSIOPS AreaListaContas(PaginaRelacionamento pagina);

// One account set: the statement on its connection, the provider over it and the in-memory set
// the grid shows.
class ConjuntoContas {
public:
    ConjuntoContas(platform::Connection& conexao, PaginaRelacionamento pagina, const QString& nome);
    ConjuntoContas(const ConjuntoContas&) = delete;
    ConjuntoContas& operator=(const ConjuntoContas&) = delete;

    PaginaRelacionamento pagina() const { return pagina_; }
    platform::Connection& conexao() const { return sql.connection(); }

    // Closes and opens the set: the rows read afresh, pending changes dropped.
    void recarrega();
    // The set holds changes not yet saved (a row in edit counts).
    bool temPendentes() const;

    platform::Query sql;
    platform::QueryProvider dsp;
    platform::ClientDataSet cds;

private:
    PaginaRelacionamento pagina_;
};
