#pragma once
// The work-row rules of the runs: what a parameter row whose code the pass found in its result
// rows does to the area's work table, and the tools they use. Plain datasets in, no window, so
// the rules are tested on tables in memory.
#include "generation/AreasGeracao.h"
#include "generation/ConsultasAnual.h"
#include "platform/dataset/ClientDataSet.h"

#include <initializer_list>
#include <utility>
#include <vector>

// The fields of an open dataset by name, each looked up once: a pass asks for the same few
// fields at every one of thousands of rows. The names are literals that outlive it.
class CamposPorNome {
public:
    explicit CamposPorNome(platform::ClientDataSet& tabela) : tabela_(tabela) {}
    platform::ClientDataSet& tabela() const { return tabela_; }
    // Raises platform::Error "Field '%s' not found" as fieldByName does.
    platform::Field& operator[](const char* nome);

private:
    platform::ClientDataSet& tabela_;
    std::vector<std::pair<const char*, platform::Field*>> campos_;
};

// A value of the found result row as the work table stores it: a null reads as 0; expense
// values are rounded to 2 decimals (Arredonda), revenue values are not.
double ValorConsulta(CamposPorNome& consulta, const char* campo, bool arredonda);

// Appends a work row with TIPO, CODIGO, CHAVE and TAG of the parameter table's current row (as
// text) and the given fields (text or values), and posts it. Fields not given stay null.
void InsereLinhaTrabalho(CamposPorNome& trabalho, CamposPorNome& parametros,
                         std::initializer_list<std::pair<const char*, platform::Value>> campos);

// The annual run. The current year's pass appends a row with the found values (revenue:
// VALOR1, VALOR2; expense and subfunction: VALOR1..VALOR4, expense also CATEC, the code's first
// 9 characters), except that an expense code already taken as the CATEC of an earlier row adds
// nothing and does not count. The next year's pass puts the budget (revenue: VALOR3 from
// ORCADA_INICIAL_ATUAL; else VALOR5 from DOTACAO) onto the row of the same code, or into a row of
// its own when the current year had none. Returns whether the row counts; `consulta` stands on
// the found row, `parametros` on the parameter row.
bool AplicaLinhaAnual(const AreaGeracao& area, CamposPorNome& trabalho, AnoGeracao ano,
                      CamposPorNome& consulta, CamposPorNome& parametros);

// The bimonthly run: revenue appends VALOR1, VALOR2 (ORCADA_ATUAL, REALIZADO); expense and
// subfunction VALOR1..VALOR4, expense with CATEC and the same rule for a code already taken.
bool AplicaLinhaBimestral(const AreaGeracao& area, CamposPorNome& trabalho, CamposPorNome& consulta,
                          CamposPorNome& parametros);
