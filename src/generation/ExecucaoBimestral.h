#pragma once
// The bimonthly run behind "Gerar Arquivos" of the bimonthly generator window: for the exercise
// year of the client record and the chosen bimester, 1 January to the last day of the bimester, the
// revenue, expense and expense-by-subfunction work files and collector files, for one entity or all
// entities consolidated. Reads only the current-year database (Conexao of the data module).
#include <QDate>
#include <QString>

class JanelaGeracao;

// The bimester box of the bimonthly window.
class EscolhaBimestre {
public:
    virtual int indiceBimestre() const = 0;    // 0..5; -1 when none is chosen
    virtual QString textoBimestre() const = 0; // the box's text
    virtual void focaBimestre() = 0;

protected:
    ~EscolhaBimestre() = default;
};

// The period of a bimester (1..6): 1 January to the last day of month 2 x bimester.
struct PeriodoBimestral {
    QDate inicio;
    QDate fim;
};
PeriodoBimestral PeriodoDoBimestre(int ano, int bimestre);

// The whole run, in the GUI thread. Checks refuse with their messages; an error escaping a step
// (database, files, conversions) leaves after the clean-up, for the default error handler.
void GeraArquivosBimestral(JanelaGeracao& janela, EscolhaBimestre& escolha);

// Texts of the run's messages.
namespace MsgBimestral {
QString EscolhaBimestre();
QString SextoBimestre();
QString Ano2014();
} // namespace MsgBimestral
