/*
 * Finds a sheet's rows by code prefix and holds the sheet while relations are filled into it.
 * CodigosOrdenados either binary-searches the sheet itself, when its index is the code field, or
 * searches a sorted copy of (code, row) pairs built once. PreencheVazias then edits those rows by
 * position. The filter must therefore be off before the rows are taken, and a PreenchimentoFolha
 * should span the whole step.
 */
#include "relationship/PreenchimentoFolha.h"

#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

CodigosOrdenados::CodigosOrdenados(const platform::ClientDataSet& contas,
                                   const QString& campoCodigo)
    : contas_(contas) {
    // A missing code field fails here, before any row is read.
    campo_ = contas.fieldIndex(campoCodigo);
    if (campo_ < 0)
        throw platform::Error(QStringLiteral("Field '%1' not found").arg(campoCodigo));
    fixo_ = contas.fieldDefs()[size_t(campo_)].fixedLength;
    // The sheet's own order is used only when its trimmed index field names resolve to the code
    // field itself.
    ordemDaFolha_ = contas.fieldIndex(contas.indexFieldNames().trimmed()) == campo_;
    if (ordemDaFolha_)
        return;
    const int linhas = contas.recordCount();
    codigos_.reserve(size_t(linhas));
    for (int linha = 0; linha < linhas; ++linha) {
        const auto* codigo = std::get_if<QString>(&contas.valueAt(linha, campo_));
        if (codigo) // an account without a code matches no prefix
            codigos_.emplace_back(SemPreenchimento(*codigo, fixo_).toString(), linha);
    }
    // Pairs sort by code text first and then by row, which gives comPrefixo its order.
    std::sort(codigos_.begin(), codigos_.end());
}

bool CodigosOrdenados::nulo(int linha) const {
    return !std::holds_alternative<QString>(contas_.valueAt(linha, campo_));
}

QStringView CodigosOrdenados::codigo(int linha) const {
    const auto* texto = std::get_if<QString>(&contas_.valueAt(linha, campo_));
    return texto ? SemPreenchimento(*texto, fixo_) : QStringView();
}

std::vector<int> CodigosOrdenados::comPrefixo(const QString& prefixo) const {
    std::vector<int> linhas;
    if (ordemDaFolha_) {
        // Nulls come first in the sheet's order, then the codes by character code.
        int baixo = 0, alto = contas_.recordCount();
        // Lower bound: the first row that is not null and whose code is not less than the prefix.
        // Example: prefix "12" over "11","12","123","13" stops at "12".
        while (baixo < alto) {
            const int meio = baixo + (alto - baixo) / 2;
            if (nulo(meio) || codigo(meio) < QStringView(prefixo))
                baixo = meio + 1;
            else
                alto = meio;
        }
        // Codes with the prefix are contiguous from the bound, so the scan stops at the first one
        // that does not start with it; "13" ends the example.
        for (int l = baixo; l < contas_.recordCount() && codigo(l).startsWith(prefixo); ++l)
            linhas.push_back(l);
        return linhas;
    }
    // The same lower bound over the copy, which relies on the constructor's sort.
    auto it = std::lower_bound(
        codigos_.begin(), codigos_.end(), prefixo,
        [](const std::pair<QString, int>& e, const QString& p) { return e.first < p; });
    for (; it != codigos_.end() && it->first.startsWith(prefixo); ++it)
        linhas.push_back(it->second);
    return linhas;
}

PreenchimentoFolha::PreenchimentoFolha(platform::ClientDataSet& contas) : contas_(contas) {
    contas_.disableControls();
}

PreenchimentoFolha::~PreenchimentoFolha() {
    // Cancel drops an unposted edit before the sheet moves. first() runs only on an open sheet,
    // while enableControls runs in either case.
    contas_.cancel();
    if (contas_.active())
        contas_.first();
    contas_.enableControls();
}

void TiraFiltro(platform::ClientDataSet& contas) {
    contas.setFiltered(false);
    contas.setFilter(QString());
}

int PreencheVazias(platform::ClientDataSet& contas, const std::vector<int>& linhas,
                   const QString& siops) {
    const int campo = contas.fieldByName(QStringLiteral("CONTA_SIOPS")).index();
    int preenchidas = 0;
    for (const int linha : linhas) {
        // Rows that already hold a relation are skipped, so a filled code is never overwritten.
        if (!RelacaoVazia(contas.valueAt(linha, campo)))
            continue;
        // setRecNo is 1-based, while the rows are 0-based positions.
        contas.setRecNo(linha + 1);
        contas.edit();
        contas.field(campo).setAsString(siops);
        contas.post();
        ++preenchidas;
    }
    return preenchidas;
}
