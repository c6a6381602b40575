/*
 * Finds, tests for and loads each area's SIOPS parameter file, and answers three questions about a
 * loaded table: whether a code is valid, whether the current record is a title row, and which row
 * first holds a line break. Both valid-code checks share one scan, ProcuraCodigosValidos. It skips
 * replaced and deleted records and compares CODIGO with padding removed when that field is
 * fixed-length. CodigoSIOPSValido stops at the first match, while CodigosSIOPSValidos gathers
 * every valid code into a set once, so each later test is a single hash lookup.
 */
#include "datapacket/TabelaParametroSIOPS.h"

#include "datapacket/ArquivoPacote.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/Padding.h"

#include <QFileInfo>

namespace {

// Padding is stripped only for fixed-length fields, so a variable-length value keeps its trailing
// blanks and is compared as stored.
QStringView semPreenchimento(QStringView texto, bool fixo) {
    return fixo ? platform::withoutPadding(texto) : texto;
}

// A missing field becomes an exception here rather than a negative index used to subscript a
// record's values.
int indiceCampo(const platform::ClientDataSet& tabela, const QString& nome) {
    const int i = tabela.fieldIndex(nome);
    if (i < 0)
        throw platform::Error(QStringLiteral("Field '%1' not found").arg(nome));
    return i;
}

} // namespace

QString NomeTabelaParametroSIOPS(AreaSIOPS area) {
    switch (area) {
    case AreaSIOPS::Receita:
        return QStringLiteral("SIOPS_RECEITA.XML");
    case AreaSIOPS::Despesa:
        return QStringLiteral("SIOPS_DESPESA.XML");
    case AreaSIOPS::DespesaSub:
        return QStringLiteral("SIOPS_DESPESA_SUB.XML");
    }
    // Reached only for a value outside the enum: the name is then empty and
    // CaminhoTabelaParametroSIOPS yields just the folder.
    return {};
}

QString CaminhoTabelaParametroSIOPS(const QString& pasta, AreaSIOPS area) {
    // An empty folder gives the bare file name, and a folder ending in either separator gets no
    // second one: "C:\TD\" gives "C:\TD\SIOPS_RECEITA.XML", "TD" gives "TD/SIOPS_RECEITA.XML".
    if (pasta.isEmpty() || pasta.endsWith(u'/') || pasta.endsWith(u'\\'))
        return pasta + NomeTabelaParametroSIOPS(area);
    return pasta + u'/' + NomeTabelaParametroSIOPS(area);
}

bool ExisteTabelaParametroSIOPS(const QString& pasta, AreaSIOPS area) {
    return QFileInfo(CaminhoTabelaParametroSIOPS(pasta, area)).isFile();
}

void CarregaTabelaParametroSIOPS(platform::ClientDataSet& tabela, const QString& pasta,
                                 AreaSIOPS area) {
    CarregaPacoteDadosXML(tabela, CaminhoTabelaParametroSIOPS(pasta, area));
}

namespace {

// The one test of a valid code: calls `cada` with the CODIGO (padding removed) of every current
// row whose CHAVE begins with "#", until it returns true. Returns whether it did; `fixo` tells
// whether CODIGO is fixed-length.
template <class Cada>
bool ProcuraCodigosValidos(const platform::ClientDataSet& tabela, bool& fixo, Cada cada) {
    const int iCodigo = indiceCampo(tabela, QStringLiteral("CODIGO"));
    const int iChave = indiceCampo(tabela, QStringLiteral("CHAVE"));
    // `fixo` is set before the loop, so a caller's callback that reads it sees the right value on
    // its first call.
    fixo = tabela.fieldDefs()[size_t(iCodigo)].fixedLength;
    for (const auto& r : tabela.storedRecords()) {
        if (r.status & (platform::StatusReplaced | platform::StatusDeleted))
            continue;
        // A value that is not a string, such as a null, gives a null pointer and the row is passed
        // over.
        const auto* c = std::get_if<QString>(&r.values[size_t(iCodigo)]);
        const auto* k = std::get_if<QString>(&r.values[size_t(iChave)]);
        if (c && k && k->startsWith(u'#') && cada(semPreenchimento(*c, fixo)))
            return true;
    }
    return false;
}

} // namespace

bool CodigoSIOPSValido(const platform::ClientDataSet& tabela, const QString& codigo) {
    bool fixo = false;
    // `fixo` is captured by reference and is already set when the lambda first runs, so the
    // searched code is stripped the same way as the table's.
    return ProcuraCodigosValidos(
        tabela, fixo, [&](QStringView c) { return c == semPreenchimento(codigo, fixo); });
}

CodigosSIOPSValidos::CodigosSIOPSValidos(const platform::ClientDataSet& tabela) {
    // One slot per stored record is an upper bound; deleted rows and rows whose CHAVE lacks "#"
    // leave part of it unused.
    codigos_.reserve(qsizetype(tabela.storedRecords().size()));
    ProcuraCodigosValidos(tabela, fixo_, [this](QStringView c) {
        codigos_.insert(c.toString());
        // Returning false keeps the scan going, so every valid row is collected.
        return false;
    });
}

bool CodigosSIOPSValidos::contem(const QString& codigo) const {
    // The set holds stripped codes, so a padded code must be stripped before the lookup; a code
    // with no trailing blank is looked up as it stands, without a copy.
    if (fixo_ && codigo.endsWith(u' '))
        return codigos_.contains(semPreenchimento(codigo, true).toString());
    return codigos_.contains(codigo);
}

bool TagDeTitulo(const QString& tag) {
    return tag.isEmpty();
}

bool LinhaTituloSIOPS(platform::ClientDataSet& tabela) {
    const platform::Field& tag = tabela.fieldByName(QStringLiteral("TAG"));
    // Padding is removed before the emptiness test, so a fixed-length TAG of blanks also counts as
    // a title.
    return TagDeTitulo(semPreenchimento(tag.asString(), tag.def().fixedLength).toString());
}

std::optional<QuebraDeLinhaSIOPS> ProcuraQuebraDeLinhaSIOPS(const platform::ClientDataSet& tabela) {
    static const char* const nomes[] = {"TIPO", "CODIGO", "CHAVE", "TAG"};
    // A field the table lacks gets a negative index and is skipped below.
    int indices[4];
    for (int i = 0; i < 4; ++i)
        indices[i] = tabela.fieldIndex(QLatin1String(nomes[i]));
    // Non-string values read as empty, so they can never hold a break.
    const auto texto = [](const platform::Value& v) {
        const auto* t = std::get_if<QString>(&v);
        return t ? *t : QString();
    };
    int linha = 0;
    for (const auto& r : tabela.storedRecords()) {
        if (r.status & (platform::StatusReplaced | platform::StatusDeleted))
            continue;
        // Only current rows are counted, from 1, so the number matches the row's place among the
        // live rows.
        ++linha;
        for (int i = 0; i < 4; ++i) {
            if (indices[i] < 0)
                continue;
            const QString valor = texto(r.values[size_t(indices[i])]);
            if (valor.contains(u'\r') || valor.contains(u'\n')) {
                // The reported CODIGO is empty when the table has no CODIGO field.
                const QString codigo =
                    indices[1] < 0 ? QString() : texto(r.values[size_t(indices[1])]);
                return QuebraDeLinhaSIOPS{linha, codigo, QLatin1String(nomes[i])};
            }
        }
    }
    return std::nullopt;
}
