/*
 * Holds the six account sets, one for each page and year, and runs the editor's rules on the
 * active sheet of the mode's page. abre reads the year through releAno, loads the current-year
 * sheet, and loads the code list into cdsXML, recording its file path for cores. trocaFolha and
 * fecha both go through verificaPendentes, which may call grava. grava delegates to GravaConjunto
 * on the sheet's connection. The shared state is folha_, ano_, arquivoLista_, PENDENTES and the
 * global Transacao.
 */
#include "relationship/EditorRelacionamento.h"

#include "data/Udm.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Transaction.h"
#include "relationship/RelacionamentoAutomatico.h"
#include "settings/Configuracao.h"

#include <QFileInfo>

using platform::ClientDataSet;

namespace {

const QColor corLinhaImpar(223, 223, 206);
const QColor corLinhaPar(249, 249, 247);
const QColor corCodigoInvalido(255, 128, 128);
const QColor corLinhaAtual(255, 177, 100);

// Y + 1; empty while the year is not known.
QString anoSeguinte(const QString& ano) {
    // A text of 7 gives "8". An empty or non-numeric year gives an empty string, so the next
    // sheet's year stays empty until releAno has run.
    bool ok = false;
    const int y = ano.toInt(&ok);
    return ok ? QString::number(y + 1) : QString();
}

} // namespace

// ---- saving a set

ResultadoGravacao GravaConjunto(ConjuntoContas& contas, platform::Connection& conexao,
                                int esperaBloqueio) {
    ClientDataSet& cds = contas.cds;
    ResultadoGravacao resultado;
    // Returns the set to browse mode so a row still being edited is settled before changeCount is
    // read.
    if (cds.active())
        cds.checkBrowseMode();

    conexao.connect();
    // propria is declared before the guard below. On return the guard clears Transacao first and
    // only then is the owned transaction destroyed, so the global never points at a freed object.
    std::unique_ptr<platform::Transaction> propria;
    platform::Transaction* transacao = Transacao;
    // The global transaction is reused only when it is active and on this same connection.
    // Otherwise a new one is started with the lock wait and installed in the global. A reused
    // transaction keeps its own lock setting.
    if (!transacao || &transacao->connection() != &conexao || !transacao->active()) {
        propria = std::make_unique<platform::Transaction>(conexao);
        propria->setLockTimeout(esperaBloqueio);
        propria->start();
        Transacao = propria.get();
        transacao = Transacao;
    }
    // The global holds the transaction only while the save runs.
    struct LiberaTransacao {
        ~LiberaTransacao() { Transacao = nullptr; }
    } libera;

    try {
        if (cds.active() && cds.changeCount() > 0) {
            // Refused rows come back as a count and a first reason rather than as an exception.
            // Only other errors reach the catch.
            const auto aplicado = contas.dsp.applyUpdates(cds, *transacao);
            resultado.recusadas = aplicado.refused;
            resultado.motivo = aplicado.firstError;
        }
    } catch (...) {
        // A failing rollback is swallowed so that the rethrow reports the original error.
        try {
            transacao->rollback();
        } catch (...) {
            // The connection may be gone with it; the first error is the one to report.
        }
        throw;
    }

    // The save is all or nothing: a single refusal rolls back every row. mergeChangeLog runs only
    // after the commit, which makes temPendentes false. After a rollback the change log stays, so
    // the rows can be corrected and saved again.
    if (resultado.recusadas == 0) {
        transacao->commit();
        resultado.confirmada = true;
        if (cds.active())
            cds.mergeChangeLog();
    } else {
        transacao->rollback();
    }
    if (cds.active())
        cds.first();
    return resultado;
}

// ---- cell colours

CoresCelula CoresGridRelacionamento(int recNo, bool colunaCodigo, const platform::Value& codigo,
                                    const ClientDataSet* lista, bool arquivoLista,
                                    EstadosCelula estado) {
    CoresCelula c;
    c.fonte = Qt::black;
    // Odd record numbers get the darker shade, so recNo 1 is dark and recNo 2 is light.
    c.fundo = recNo % 2 != 0 ? corLinhaImpar : corLinhaPar;
    if (colunaCodigo) {
        // A blank relation is always red. A non-blank one turns red only when the list is active,
        // the file exists and CodigoSIOPSValido rejects it, so without a list no filled code is
        // marked.
        if (RelacaoVazia(codigo))
            c.fundo = corCodigoInvalido;
        else if (lista && lista->active() && arquivoLista &&
                 !CodigoSIOPSValido(*lista, platform::valueText(codigo)))
            c.fundo = corCodigoInvalido;
    }
    if (CelulaDaLinhaAtual(estado)) {
        // The code cell keeps its own colour on the current row, so a red invalid code stays
        // visible there. Every cell of that row is bold.
        if (!colunaCodigo)
            c.fundo = corLinhaAtual;
        c.negrito = true;
    }
    return c;
}

// ---- the editor

EditorRelacionamento::EditorRelacionamento(PaginaRelacionamento pagina, platform::Connection& atual,
                                           platform::Connection& seguinte, ClientDataSet& cliente,
                                           InteracaoRelacionamento& interacao)
    : pagina_(pagina), atual_(atual), seguinte_(seguinte), cliente_(cliente), interacao_(interacao),
      RECEITA(atual, PaginaRelacionamento::Receita, QStringLiteral("cdsRECEITA")),
      RECEITA_A(seguinte, PaginaRelacionamento::Receita, QStringLiteral("cdsRECEITA_A")),
      DESPESA(atual, PaginaRelacionamento::Despesa, QStringLiteral("cdsDESPESA")),
      DESPESA_A(seguinte, PaginaRelacionamento::Despesa, QStringLiteral("cdsDESPESA_A")),
      DEDUZ(atual, PaginaRelacionamento::Deducao, QStringLiteral("cdsDEDUZ")),
      DEDUZ_A(seguinte, PaginaRelacionamento::Deducao, QStringLiteral("cdsDEDUZ_A")) {
    cdsXML.setObjectName(QStringLiteral("cdsXML"));
    // The code list is only declared here; abre loads it.
    PreparaListaCodigos(cdsXML);
}

EditorRelacionamento::~EditorRelacionamento() = default;

ConjuntoContas& EditorRelacionamento::conjunto(PaginaRelacionamento pagina,
                                               FolhaRelacionamento folha) {
    const bool atual = folha == FolhaRelacionamento::Atual;
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        return atual ? RECEITA : RECEITA_A;
    case PaginaRelacionamento::Despesa:
        return atual ? DESPESA : DESPESA_A;
    case PaginaRelacionamento::Deducao:
        // Deducao breaks out of the switch, so any value other than Receita or Despesa gets the
        // deduction set.
        break;
    }
    return atual ? DEDUZ : DEDUZ_A;
}

FolhaContas EditorRelacionamento::folha(FolhaRelacionamento qual) {
    const bool atual = qual == FolhaRelacionamento::Atual;
    const AreaSIOPS area = AreaListaContas(pagina_);
    // The list path is recomputed from the current "TD" folder on every call. The next sheet's
    // year is derived from ano_.
    return FolhaContas{
        pagina_,
        qual,
        conjunto(pagina_, qual),
        atual ? atual_ : seguinte_,
        atual ? ano_ : anoSeguinte(ano_),
        area,
        CaminhoTabelaParametroSIOPS(RetornaCaminho(QStringLiteral("TD")), area),
    };
}

void EditorRelacionamento::cria() {
    atual_.disconnect();
}

EditorRelacionamento::Abertura EditorRelacionamento::abre() {
    EsperaRelacionamento espera(interacao_);

    Abertura a;
    a.ano = releAno();
    a.anoSeguinte = QString::number(TextoParaInteiro(a.ano) + 1);
    a.existeSeguinte = TestaConexaoBase(
        QStringLiteral("KLEV") + a.anoSeguinte + QStringLiteral(".FDB"), QStringLiteral("DS"));
    interacao_.mostraAnos(a.ano, a.anoSeguinte, a.existeSeguinte);

    // Opening always returns to the current-year sheet, whichever sheet was active before.
    folha_ = FolhaRelacionamento::Atual;
    ConjuntoContas& contas = conjunto(pagina_, folha_);
    contas.recarrega();
    interacao_.mostraContagem(contas.cds.recordCount());

    const AreaSIOPS area = AreaListaContas(pagina_);
    const QString pasta = RetornaCaminho(QStringLiteral("TD"));
    arquivoLista_ = CaminhoTabelaParametroSIOPS(pasta, area);
    // cdsXML is closed and reloaded only when the file exists. When the file is missing, cdsXML is
    // not closed, so any list loaded earlier stays active.
    if (ExisteTabelaParametroSIOPS(pasta, area)) {
        cdsXML.close();
        CarregaTabelaParametroSIOPS(cdsXML, pasta, area);
    } else {
        interacao_.avisaListaAusente();
    }
    return a;
}

QString EditorRelacionamento::releAno() {
    cliente_.close();
    cliente_.open();
    ano_ = cliente_.fieldByName(QStringLiteral("mexer")).asString();
    return ano_;
}

bool EditorRelacionamento::grava() {
    // The guard clears PENDENTES on every exit from grava, including an exception or a refusal.
    struct LimpaPendentes {
        bool& p;
        ~LimpaPendentes() { p = false; }
    } limpa{PENDENTES};
    EsperaRelacionamento espera(interacao_);

    const bool atual = folha_ == FolhaRelacionamento::Atual;
    const ResultadoGravacao r =
        GravaConjunto(conjunto(pagina_, folha_), atual ? atual_ : seguinte_, esperaBloqueio);
    if (!r.confirmada) {
        interacao_.avisaRecusa(r.recusadas, r.motivo);
        return false;
    }
    // When grava is called from verificaPendentes, PENDENTES is still set, so no success text is
    // shown there; a direct save does show it.
    if (!PENDENTES)
        interacao_.informaGravacao(QString::fromUtf8(atual ? MsgSalvoAtual : MsgSalvoSeguinte));
    return true;
}

bool EditorRelacionamento::verificaPendentes() {
    PENDENTES = false;
    if (conjunto(pagina_, folha_).temPendentes())
        PENDENTES = true;
    if (!PENDENTES)
        return true;
    if (interacao_.perguntaGravar())
        return grava();
    // No keeps the changes in the set; a later save of this sheet shows its success text.
    PENDENTES = false;
    return true;
}

bool EditorRelacionamento::trocaFolha(FolhaRelacionamento nova) {
    // The check runs first, and returning false leaves folha_ untouched.
    if (!verificaPendentes())
        return false;
    EsperaRelacionamento espera(interacao_);
    ConjuntoContas& contas = conjunto(pagina_, nova);
    contas.recarrega();
    // folha_ changes only after the reload succeeds, so an error in recarrega leaves the previous
    // sheet active.
    folha_ = nova;
    interacao_.mostraContagem(contas.cds.recordCount());
    return true;
}

void EditorRelacionamento::limpaCampo() {
    ClientDataSet& cds = conjunto(pagina_, folha_).cds;
    if (!cds.active() || cds.isEmpty())
        return;
    // The post puts the null into the change log, so it stays pending until grava.
    cds.edit();
    cds.fieldByName(QStringLiteral("CONTA_SIOPS")).clear();
    cds.post();
}

int EditorRelacionamento::relacionaAutomatico() {
    // The client record is reread even on the deduction page, before that page is turned away with
    // -1.
    releAno();
    if (pagina_ == PaginaRelacionamento::Deducao)
        return -1;
    const FolhaContas f = folhaAtual();
    return ExecutaRelacionamentoAutomatico(f.contas.cds, f.pagina, f.conexao, f.ano, cdsXML,
                                           f.arquivoLista, interacao_);
}

CoresCelula EditorRelacionamento::cores(int recNo, bool colunaCodigo, const platform::Value& codigo,
                                        EstadosCelula estado) const {
    // Only the presence of the file is asked at each paint; validity is looked up in memory.
    const bool arquivo = colunaCodigo && !RelacaoVazia(codigo) && cdsXML.active() &&
                         QFileInfo::exists(arquivoLista_);
    return CoresGridRelacionamento(recNo, colunaCodigo, codigo, &cdsXML, arquivo, estado);
}
