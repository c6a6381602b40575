/*
 * Builds the statement, declared fields, key columns, code column and row order of each page's
 * account sets, and wires them into a ConjuntoContas. The query feeds the provider, and the
 * provider feeds the in-memory set that the grid shows. Each function switches on
 * PaginaRelacionamento, so a new page needs a case in every one of them. A value outside the enum
 * falls past the switch and gets an empty result. The constructor only configures the set, and
 * recarrega is what opens it.
 */
#include "relationship/ContasRelacionamento.h"

#include "platform/Errors.h"

using platform::FieldDef;
using platform::FieldType;

namespace {

// A text field of width `largura`, with readOnly and required set as given.
FieldDef texto(const char* nome, int largura, bool somenteLeitura, bool obrigatorio) {
    FieldDef d(QString::fromLatin1(nome), FieldType::String, largura);
    d.readOnly = somenteLeitura;
    d.required = obrigatorio;
    return d;
}

// FICHA, the integer key column of the revenue and deduction sets.
FieldDef ficha() {
    FieldDef d(QStringLiteral("FICHA"), FieldType::Integer);
    d.readOnly = true;
    d.required = true;
    return d;
}

// Before-insert step of the revenue and deduction sets: the insertion is abandoned silently.
void cdsRECEITABeforeInsert(platform::ClientDataSet&) {
    // Only the revenue and deduction sets register this step (see the constructor), so the expense
    // set still accepts an insertion.
    throw platform::Abort();
}

} // namespace

QString MsgListaAusente() {
    return QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                          "Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não Encontrado");
}

void PreparaListaCodigos(platform::ClientDataSet& lista) {
    std::vector<FieldDef> campos;
    for (const auto& [nome, largura] :
         {std::pair{"TIPO", 30}, std::pair{"CODIGO", 30}, std::pair{"DESCRICAO", 255},
          std::pair{"CHAVE", 30}, std::pair{"TAG", 30}})
        campos.emplace_back(QString::fromLatin1(nome), FieldType::String, largura, true);
    // The index is set after the fields are declared, so it names a field the set already has.
    lista.setDeclaredFields(campos);
    lista.setIndexFieldNames(QStringLiteral("CODIGO"));
}

// Revenue and deduction split RECDIS-based rows on one prefix. Revenue takes the non-extra
// allocations whose CODRE does not begin with 9510, and deduction takes those whose CODRE_REF
// does. Expense takes the categories used by a non-extra allocation with FUNCAO beginning with 10,
// either directly in DESDIS or through a DESPES row joined by FICHA.
QString SqlContas(PaginaRelacionamento pagina) {
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        return QStringLiteral(
            "SELECT RECDIS.CONTA_SIOPS, RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE FROM RECDIS "
            "INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE WHERE (RECDIS.EXTRA='N') AND "
            "(SUBSTRING(RECDIS.CODRE FROM 1 FOR 4) <> '9510') order by RECDIS.CODRE");
    case PaginaRelacionamento::Despesa:
        return QStringLiteral(
            "SELECT T.CONTA_SIOPS, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC AS T WHERE ( "
            "(EXISTS (SELECT Z.CATEC FROM DESDIS Z WHERE (Z.CATEC = T.CATEC) AND (NOT Z.EXTRA = "
            "'S') AND (Z.FUNCAO LIKE '10%'))) or (EXISTS (SELECT Z.CATEC FROM DESPES Z INNER "
            "JOIN DESDIS D ON D.FICHA = Z.FICHA WHERE (Z.CATEC = T.CATEC) AND (NOT D.EXTRA = "
            "'S') AND (D.FUNCAO LIKE '10%'))) ) ORDER BY T.CATEC");
    case PaginaRelacionamento::Deducao:
        return QStringLiteral(
            "SELECT D.CONTA_SIOPS, D.FICHA, D.CODRE_REF, T.NOMRE FROM RECORC_DEDUCOES D INNER "
            "JOIN RECDIS R ON R.FICHA  = D.FICHA INNER JOIN RECTAB T ON T.CODRE  = D.CODRE "
            "WHERE (R.EXTRA = 'N') AND (SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510')");
    }
    return {};
}

// CONTA_SIOPS comes first on every page and is writable and optional. The codes are read-only on
// revenue and deduction, while CATEC and NOME stay writable on expense.
std::vector<FieldDef> CamposContas(PaginaRelacionamento pagina) {
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        return {texto("CONTA_SIOPS", 25, false, false), ficha(), texto("CODRE", 25, true, true),
                texto("NOMRE", 60, true, true)};
    case PaginaRelacionamento::Despesa:
        return {texto("CONTA_SIOPS", 25, false, false), texto("CATEC", 12, false, false),
                texto("NOME", 60, false, true)};
    case PaginaRelacionamento::Deducao:
        return {texto("CONTA_SIOPS", 25, false, false), ficha(), texto("CODRE_REF", 25, true, true),
                texto("NOMRE", 60, true, true)};
    }
    return {};
}

// The provider finds a row for its UPDATE by these columns, so a deduction row needs both FICHA
// and CODRE_REF.
QStringList ChavesContas(PaginaRelacionamento pagina) {
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        return {QStringLiteral("FICHA")};
    case PaginaRelacionamento::Despesa:
        return {QStringLiteral("CATEC")};
    case PaginaRelacionamento::Deducao:
        return {QStringLiteral("FICHA"), QStringLiteral("CODRE_REF")};
    }
    return {};
}

QString CampoCodigoConta(PaginaRelacionamento pagina) {
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        return QStringLiteral("CODRE");
    case PaginaRelacionamento::Despesa:
        return QStringLiteral("CATEC");
    case PaginaRelacionamento::Deducao:
        return QStringLiteral("CODRE_REF");
    }
    return {};
}

QString OrdemContas(PaginaRelacionamento pagina) {
    // The expense statement already ends with ORDER BY T.CATEC, so no index is needed there. The
    // deduction statement has no ORDER BY, so the CODRE_REF index alone gives its order.
    return pagina == PaginaRelacionamento::Despesa ? QString() : CampoCodigoConta(pagina);
}

AreaSIOPS AreaListaContas(PaginaRelacionamento pagina) {
    return pagina == PaginaRelacionamento::Despesa ? AreaSIOPS::Despesa : AreaSIOPS::Receita;
}

ConjuntoContas::ConjuntoContas(platform::Connection& conexao, PaginaRelacionamento pagina,
                               const QString& nome)
    : sql(conexao), dsp(sql), pagina_(pagina) {
    sql.setSql(SqlContas(pagina));
    dsp.setKeyFields(ChavesContas(pagina));
    cds.setObjectName(nome);
    cds.setProvider(&dsp);
    cds.setDeclaredFields(CamposContas(pagina));
    cds.setIndexFieldNames(OrdemContas(pagina));
    if (pagina != PaginaRelacionamento::Despesa)
        cds.setBeforeInsert(cdsRECEITABeforeInsert);
}

void ConjuntoContas::recarrega() {
    cds.close();
    cds.open();
}

bool ConjuntoContas::temPendentes() const {
    using State = platform::ClientDataSet::State;
    // A row still in Edit or Insert and not yet posted is not counted by changeCount, so the state
    // is checked as well.
    return cds.changeCount() > 0 || cds.state() == State::Edit || cds.state() == State::Insert;
}
