#pragma once
// The rows the annual run's statements return from the fixture databases, bound to their year
// (1 January to 31 December of 2025 on KLEV2025.FDB, of 2026 on KLEV2026.FDB): one table for the
// tests that run them straight on the database and through the data module. A row is
// EMPRESA|key|values, NULL as "NULL", amounts with four decimals, rows in any order. Figures:
// the fixture data (tests/fixtures/README.md) summed by hand per code and entity.
#include "datapacket/TabelaParametroSIOPS.h"
#include "generation/ConsultasAnual.h"

#include <QStringList>
#include <ostream>
#include <string>
#include <vector>

struct LinhasAnuais {
    AreaSIOPS area;
    AnoGeracao ano;
    bool umaEntidade; // one row per entity, else consolidated on entity 0
    QStringList linhas;
};

// clang-format off
inline const std::vector<LinhasAnuais>& linhasAnuais() {
    static const std::vector<LinhasAnuais> tabela = {
    // ---- current year 2025
    {AreaSIOPS::Receita, AnoGeracao::Atual, true, {
        "NULL|NULL|-1000.0000|0.0000",          // unrelated deduction (ficha 15): null code and entity
        "1|NULL|5000.0000|300.0000",            // unrelated allocation of entity 1 (ficha 8)
        "2|NULL|0.0000|8000.0000",              // unrelated allocation of entity 2 (ficha 6)
        "1|411125001|150000.0000|60000.0000",   // IPTU: 20000 + 30000 + 10000; posting of 31.12 in, extra-budgetary out
        "1|411125301|40000.0000|0.0000",        // ITBI allocation, MES 0 but budget kept
        "1|411125301|-2000.0000|0.0000",        // same code on a deduction: a second row
        "1|411130501|200000.0000|1234.5678",    // ISS: 01.01 posting, unrounded; EXTRA null out
        "1|417210102|800000.0000|200000.0000",  // FPM; the 9510 allocation with its code left out
        "1|417213300|50000.0000|12000.0000",    // SUS in entity 1 ...
        "2|417213300|300000.0000|90000.0000",   // ... and in entity 2
        "1|49721010200|-160500.0000|-40100.0000", // deductions 13 and 17 of one code, 31.12 posting in
        "2|49721330000|0.0000|0.0000",          // deduction group with zero sums is kept
        // 419229900 (budget and MES 0) is left out
    }},
    {AreaSIOPS::Receita, AnoGeracao::Atual, false, {
        "0|NULL|-1000.0000|0.0000",
        "0|NULL|5000.0000|8300.0000",
        "0|411125001|150000.0000|60000.0000",
        "0|411125301|40000.0000|0.0000",
        "0|411125301|-2000.0000|0.0000",
        "0|411130501|200000.0000|1234.5678",
        "0|417210102|800000.0000|200000.0000",
        "0|417213300|350000.0000|102000.0000",  // both entities summed
        "0|49721010200|-160500.0000|-40100.0000",
        "0|49721330000|0.0000|0.0000",
    }},
    {AreaSIOPS::Despesa, AnoGeracao::Atual, true, {
        "1|331901100|210000.0000|150000.0000|150000.0000|140000.0000", // function 04 and 09 out
        "2|331901100|280000.0000|170000.0000|150000.0000|150000.0000", // 01.01 and 31.12 in
        "1|333903000|20000.0000|1234.5678|1234.5678|1000.0000",         // function 103; EXTRA 'X' out
        "2|333903000|60000.0000|8000.0000|8000.0000|8000.0000",
        "2|33390300001|125000.0000|40000.0000|35000.0000|30000.0000",   // long code
        "2|333903600|10000.0000|2000.0000|2000.0000|2000.0000",
        "2|344905200|50000.0000|45000.0000|0.0000|0.0000",              // EXTRA null (107) out
        "2||5000.0000|0.0000|0.0000|0.0000",                            // category related to ''
        "2|NULL|90000.0000|12000.0000|12000.0000|6000.0000",            // unrelated category
    }},
    {AreaSIOPS::Despesa, AnoGeracao::Atual, false, {
        "0|331901100|490000.0000|320000.0000|300000.0000|290000.0000",
        "0|333903000|80000.0000|9234.5678|9234.5678|9000.0000",
        "0|33390300001|125000.0000|40000.0000|35000.0000|30000.0000",
        "0|333903600|10000.0000|2000.0000|2000.0000|2000.0000",
        "0|344905200|50000.0000|45000.0000|0.0000|0.0000",
        "0||5000.0000|0.0000|0.0000|0.0000",
        "0|NULL|90000.0000|12000.0000|12000.0000|6000.0000",
    }},
    {AreaSIOPS::DespesaSub, AnoGeracao::Atual, true, {
        "1|122|20000.0000|1234.5678|1234.5678|1000.0000",
        "1|301|210000.0000|150000.0000|150000.0000|140000.0000",
        "1|302|15000.0000|5000.0000|5000.0000|5000.0000",   // EXTRA 'X' counts here
        "2|301|420000.0000|227000.0000|162000.0000|156000.0000",
        "2|302|185000.0000|48000.0000|43000.0000|38000.0000",
        "2|304|5000.0000|0.0000|0.0000|0.0000",
        "2|305|10000.0000|2000.0000|2000.0000|2000.0000",
    }},
    {AreaSIOPS::DespesaSub, AnoGeracao::Atual, false, {
        "0|122|20000.0000|1234.5678|1234.5678|1000.0000",
        "0|301|630000.0000|377000.0000|312000.0000|296000.0000",
        "0|302|200000.0000|53000.0000|48000.0000|43000.0000",
        "0|304|5000.0000|0.0000|0.0000|0.0000",
        "0|305|10000.0000|2000.0000|2000.0000|2000.0000",
    }},

    // ---- next year 2026
    {AreaSIOPS::Receita, AnoGeracao::Seguinte, true, {
        "1|411125001|160000.0000",
        "1|411130501|210000.0000",
        "1|417210102|850000.0000",
        "1|417213300|55000.0000",
        "2|417213300|320000.0000",
        "2|417213500|100000.0000",             // code found only in the next year
        "2|NULL|40000.0000",
        "1|49721010200|-170000.0000",
        "2|49721330000|-1500.0000",
        // 411125301 has a zero budget: left out
    }},
    {AreaSIOPS::Receita, AnoGeracao::Seguinte, false, {
        "0|411125001|160000.0000",
        "0|411130501|210000.0000",
        "0|417210102|850000.0000",
        "0|417213300|375000.0000",
        "0|417213500|100000.0000",
        "0|NULL|40000.0000",
        "0|49721010200|-170000.0000",
        "0|49721330000|-1500.0000",
    }},
    {AreaSIOPS::Despesa, AnoGeracao::Seguinte, true, {
        "1|331901100|210000.0000",
        "1|333903000|38000.0000",              // function 103 and EXTRA 'X'
        "2|331901100|310000.0000",
        "2|333903000|62000.0000",
        "2|33390300001|125000.0000",
        "2|344905100|70000.0000",              // code found only in the next year
        "2|NULL|95000.0000",
    }},
    {AreaSIOPS::Despesa, AnoGeracao::Seguinte, false, {
        "0|331901100|520000.0000",
        "0|333903000|100000.0000",
        "0|33390300001|125000.0000",
        "0|344905100|70000.0000",
        "0|NULL|95000.0000",
    }},
    {AreaSIOPS::DespesaSub, AnoGeracao::Seguinte, true, {
        "1|122|22000.0000",
        "1|301|210000.0000",
        "1|302|16000.0000",
        "2|301|405000.0000",
        "2|302|257000.0000",
    }},
    {AreaSIOPS::DespesaSub, AnoGeracao::Seguinte, false, {
        "0|122|22000.0000",
        "0|301|615000.0000",
        "0|302|273000.0000",
    }},
    };
    return tabela;
}
// clang-format on

// The case's name: area, year and form, as "receita_seguinte_por_entidade"; `atual` names the
// current year.
inline std::string nomeLinhasAnuais(const LinhasAnuais& c, const char* atual) {
    const char* area = c.area == AreaSIOPS::Receita   ? "receita"
                       : c.area == AreaSIOPS::Despesa ? "despesa"
                                                      : "subfuncao";
    return std::string(area) + "_" + (c.ano == AnoGeracao::Atual ? atual : "seguinte") +
           (c.umaEntidade ? "_por_entidade" : "_consolidada");
}

inline void PrintTo(const LinhasAnuais& c, std::ostream* os) {
    *os << nomeLinhasAnuais(c, "atual");
}
