#pragma once
// The annual run behind "Gerar Arquivos" of the annual generator window: for the exercise year of
// KLEV.INI and the year after it, the revenue, expense and expense-by-subfunction work files and
// collector files, for one entity or all entities consolidated. Each area has a current-year pass
// on Conexao and a next-year pass on ConexaoNext that adds the next year's budget to the same work
// table, so the run refuses to start without the next year's database.
#include <QString>

class JanelaGeracao;

// The whole run, in the GUI thread. Checks refuse with their messages; an error escaping a step
// (database, files, conversions) leaves after the clean-up, for the default error handler.
void GeraArquivosAnual(JanelaGeracao& janela);

// Texts of the run's messages.
namespace MsgAnual {
QString OperacaoCancelada();
QString ReceitaSeguinteNaoRelacionada();
QString DespesaSeguinteNaoRelacionada();
} // namespace MsgAnual
