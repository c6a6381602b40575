#pragma once
// The steps that fill relations into a sheet, shared by the automatic relation and the import of
// relation files: the sheet's rows by code prefix, the hold on its views, the filter taken off,
// the empty relations filled.
#include "relationship/ContasRelacionamento.h"

#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace platform {
class ClientDataSet;
}

// The visible rows of a sheet ordered by the account's own code (by character code; trailing
// blanks of a fixed-length code are padding), to find the accounts whose code begins with a
// prefix without looking at the others. A sheet ordered by its code (the revenue sheet's index)
// is searched as it stands; another gets a sorted copy of its codes. Rows are 0-based positions
// in the sheet's current order; they stay valid while only other fields than the code change.
class CodigosOrdenados {
public:
    CodigosOrdenados(const platform::ClientDataSet& contas, const QString& campoCodigo);
    // The rows whose code begins with `prefixo`, by code and then by row.
    std::vector<int> comPrefixo(const QString& prefixo) const;

private:
    QStringView codigo(int linha) const; // the sheet's own order only; empty view for null
    bool nulo(int linha) const;

    const platform::ClientDataSet& contas_;
    int campo_ = -1;
    bool fixo_ = false;
    bool ordemDaFolha_ = false;
    std::vector<std::pair<QString, int>> codigos_; // the sorted copy
};

// A filling step's hold on the sheet: its views stop updating for the time of the step. Whatever
// happens, the sheet ends on its first row with its views updating again; a half-made edit is
// dropped, posted relations stay pending.
class PreenchimentoFolha {
public:
    explicit PreenchimentoFolha(platform::ClientDataSet& contas);
    ~PreenchimentoFolha();
    PreenchimentoFolha(const PreenchimentoFolha&) = delete;
    PreenchimentoFolha& operator=(const PreenchimentoFolha&) = delete;

private:
    platform::ClientDataSet& contas_;
};

// Switches the sheet's filter off and clears it: the rows found in the sheet's order must not
// move when a relation is filled, and the filling steps leave the sheet unfiltered.
void TiraFiltro(platform::ClientDataSet& contas);

// Gives each of the rows whose CONTA_SIOPS is null or empty the code `siops`, posted one by one;
// returns how many it gave.
int PreencheVazias(platform::ClientDataSet& contas, const std::vector<int>& linhas,
                   const QString& siops);
