/*
 * Turns a parameter row whose code the pass found into changes to the area's work table.
 * CamposPorNome caches field lookups for the thousands of rows a pass visits. ValorConsulta reads
 * one result value, rounding it only when asked. InsereLinhaTrabalho appends and posts a row that
 * carries the parameter row's keys. AplicaLinhaAnual and AplicaLinhaBimestral choose which values
 * go where, and whether a row is merged, appended or skipped. They return whether it counts toward
 * the pass's total.
 */
#include "generation/RegrasTrabalho.h"

#include "data/Utilitarios.h"

#include <cstring>

// A linear search of the few cached names. Pointer equality catches the same literal cheaply;
// strcmp catches equal text stored at another address. On a miss, fieldByName runs before anything
// is cached, so a name that raises leaves the cache unchanged.
platform::Field& CamposPorNome::operator[](const char* nome) {
    for (const auto& [n, campo] : campos_)
        if (n == nome || std::strcmp(n, nome) == 0)
            return *campo;
    platform::Field& campo = tabela_.fieldByName(QLatin1String(nome));
    campos_.emplace_back(nome, &campo);
    return campo;
}

double ValorConsulta(CamposPorNome& consulta, const char* campo, bool arredonda) {
    const double valor = consulta[campo].asDouble();
    return arredonda ? Arredonda(valor, 2) : valor;
}

void InsereLinhaTrabalho(CamposPorNome& trabalho, CamposPorNome& parametros,
                         std::initializer_list<std::pair<const char*, platform::Value>> campos) {
    // append puts the work table in insert state; nothing is kept until the post at the end.
    trabalho.tabela().append();
    // The four keys are copied first, so a field of the same name in `campos` would overwrite its
    // copied value.
    for (const char* nome : {"TIPO", "CODIGO", "CHAVE", "TAG"})
        trabalho[nome].setAsString(parametros[nome].asString());
    for (const auto& [nome, valor] : campos)
        trabalho[nome].setValue(valor);
    trabalho.tabela().post();
}

// The next year's pass merges into the work table, while the current year's pass appends to it.
// The two passes must therefore run in that order: current year first, then next year.
bool AplicaLinhaAnual(const AreaGeracao& b, CamposPorNome& t, AnoGeracao ano, CamposPorNome& q,
                      CamposPorNome& parametros) {
    const QString codigo = parametros["CODIGO"].asString();
    const bool despesa = b.area == AreaSIOPS::Despesa;

    if (ano == AnoGeracao::Seguinte) {
        // The next year's budget goes onto the current year's row of the same code, or into a
        // row of its own when the current year did not have the code.
        const char* campo = b.area == AreaSIOPS::Receita ? "VALOR3" : "VALOR5";
        // Only the revenue budget is left unrounded; DOTACAO is rounded to 2 decimals, like the
        // other expense values.
        const double valor = b.area == AreaSIOPS::Receita
                                 ? ValorConsulta(q, "ORCADA_INICIAL_ATUAL", false)
                                 : ValorConsulta(q, "DOTACAO", true);
        // locate also moves the work table to the matching row, which is the row edit then
        // changes. For example, revenue code "1112" already appended by the current year gets its
        // VALOR3 set in place.
        if (t.tabela().locate(QStringLiteral("CODIGO"), codigo)) {
            t.tabela().edit();
            t[campo].setAsDouble(valor);
            t.tabela().post();
        } else if (despesa) {
            InsereLinhaTrabalho(t, parametros, {{"CATEC", codigo.left(9)}, {"VALOR5", valor}});
        } else if (b.area == AreaSIOPS::Receita) {
            InsereLinhaTrabalho(t, parametros, {{"VALOR3", valor}});
        } else {
            InsereLinhaTrabalho(t, parametros, {{"VALOR5", valor}});
        }
        return true;
    }

    if (b.area == AreaSIOPS::Receita) {
        InsereLinhaTrabalho(t, parametros,
                            {{"VALOR1", ValorConsulta(q, "ORCADA_INICIAL_ANTERIOR", false)},
                             {"VALOR2", ValorConsulta(q, "REALIZADO_ANTERIOR", false)}});
        return true;
    }
    // A code already taken as the CATEC (first 9 characters) of an inserted row adds nothing.
    if (despesa && t.tabela().locate(QStringLiteral("CATEC"), codigo))
        return false;
    // All four values are read before the append, while `q` still stands on the found row.
    const double v1 = ValorConsulta(q, "PREV_ATUAL", true);
    const double v2 = ValorConsulta(q, "EMPENHADO", true);
    const double v3 = ValorConsulta(q, "LIQUIDADO", true);
    const double v4 = ValorConsulta(q, "PAGO", true);
    // Example: code "12345678901" appends a row with CATEC "123456789". A later parameter code
    // "123456789" then finds that CATEC and is skipped.
    if (despesa)
        InsereLinhaTrabalho(t, parametros,
                            {{"CATEC", codigo.left(9)},
                             {"VALOR1", v1},
                             {"VALOR2", v2},
                             {"VALOR3", v3},
                             {"VALOR4", v4}});
    else
        InsereLinhaTrabalho(t, parametros,
                            {{"VALOR1", v1}, {"VALOR2", v2}, {"VALOR3", v3}, {"VALOR4", v4}});
    return true;
}

bool AplicaLinhaBimestral(const AreaGeracao& b, CamposPorNome& trabalho, CamposPorNome& q,
                          CamposPorNome& parametros) {
    switch (b.area) {
    case AreaSIOPS::Receita:
        InsereLinhaTrabalho(trabalho, parametros,
                            {{"VALOR1", ValorConsulta(q, "ORCADA_ATUAL", false)},
                             {"VALOR2", ValorConsulta(q, "REALIZADO", false)}});
        return true;
    case AreaSIOPS::Despesa: {
        // A short code already taken as the CATEC of an inserted row adds nothing.
        const QString codigo = parametros["CODIGO"].asString();
        if (trabalho.tabela().locate(QStringLiteral("CATEC"), codigo))
            return false;
        // CATEC stores only the first 9 characters. Only a later code of exactly those 9
        // characters can therefore match it in the locate above.
        InsereLinhaTrabalho(trabalho, parametros,
                            {{"CATEC", codigo.left(9)},
                             {"VALOR1", ValorConsulta(q, "PREV_ATUAL", true)},
                             {"VALOR2", ValorConsulta(q, "EMPENHADO", true)},
                             {"VALOR3", ValorConsulta(q, "LIQUIDADO", true)},
                             {"VALOR4", ValorConsulta(q, "PAGO", true)}});
        return true;
    }
    case AreaSIOPS::DespesaSub:
        InsereLinhaTrabalho(trabalho, parametros,
                            {{"VALOR1", ValorConsulta(q, "PREV_ATUAL", true)},
                             {"VALOR2", ValorConsulta(q, "EMPENHADO", true)},
                             {"VALOR3", ValorConsulta(q, "LIQUIDADO", true)},
                             {"VALOR4", ValorConsulta(q, "PAGO", true)}});
        return true;
    }
    // Any area value not handled by the cases adds no row and does not count.
    return false;
}
