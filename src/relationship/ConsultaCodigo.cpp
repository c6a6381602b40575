/*
 * Lets the user pick a SIOPS code for the current account from a list file and writes it into
 * CONTA_SIOPS. On revenue and expense pages it also copies the code into the empty relations of
 * the accounts whose code begins with the current one. The interaction object shows the list and
 * the warnings. After the copy, the filter is lifted and the cursor goes back to the edited
 * account.
 */
#include "relationship/ConsultaCodigo.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/text/Padding.h"

#include <QFileInfo>
#include <Qt>

namespace {

const QString campoRelacao = QStringLiteral("CONTA_SIOPS");

// The text of a field of the current row; a fixed-length field without its padding. Empty on a
// set without rows.
QString texto(platform::ClientDataSet& contas, const QString& campo) {
    // This check lets the title and prompt be built even on an inactive or empty set.
    if (!contas.active() || contas.isEmpty())
        return {};
    const platform::Field& f = contas.fieldByName(campo);
    const QString s = f.asString();
    return f.def().fixedLength ? platform::withoutPadding(s).toString() : s;
}

// Fills the empty relations of the accounts that the filter reaches, then lifts the filter and
// returns to the edited account. The set's views see nothing of it.
void propaga(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
             const QString& codigoSiops) {
    const QString codigo = texto(contas, CampoCodigoConta(pagina));
    const bool receita = pagina == PaginaRelacionamento::Receita;
    // On revenue, FICHA is saved before filtering moves the cursor, so the edited account can be
    // found again by FICHA and CODRE.
    const QVariant ficha =
        receita ? contas.fieldByName(QStringLiteral("FICHA")).asVariant() : QVariant();

    // Every path pairs this with enableControls, including the one that rethrows.
    contas.disableControls();
    try {
        contas.setFilter(FiltroPropagacao(pagina, codigo));
        contas.setFiltered(true);
        platform::Field& relacao = contas.fieldByName(campoRelacao);
        for (contas.first(); !contas.eof(); contas.next()) {
            // Relations that are already set stay as they are. The edited account matches the
            // filter too, but it already holds the new code and is skipped.
            if (!relacao.asString().isEmpty())
                continue;
            contas.edit();
            relacao.setAsString(codigoSiops);
            contas.post();
        }
        contas.setFilter(QString());
        contas.setFiltered(false);
        if (receita)
            contas.locate({QStringLiteral("FICHA"), QStringLiteral("CODRE")}, {ficha, codigo});
        else
            contas.locate(QStringLiteral("CATEC"), codigo);
    } catch (...) {
        // The pending edit is cancelled and the filter lifted. An error while lifting the filter
        // is swallowed, so the original exception is the one rethrown.
        contas.cancel();
        try {
            contas.setFiltered(false);
            contas.setFilter(QString());
        } catch (...) {
            // the first error is the one to report
        }
        contas.enableControls();
        throw;
    }
    contas.enableControls();
}

} // namespace

QString TituloListaConsulta(PaginaRelacionamento pagina) {
    return pagina == PaginaRelacionamento::Despesa
               ? QStringLiteral("Lista de Códigos da Despesa do SIOPS")
               : QStringLiteral("Lista de Códigos da Receita do SIOPS");
}

QString CampoNomeConsulta(PaginaRelacionamento pagina) {
    return pagina == PaginaRelacionamento::Despesa ? QStringLiteral("NOME")
                                                   : QStringLiteral("NOMRE");
}

QString PrefixoInicialConsulta(PaginaRelacionamento pagina, const QString& codigoConta) {
    switch (pagina) {
    case PaginaRelacionamento::Receita:
        // Revenue "1112.01" gives "41112"; a code starting with 9 gives "49".
        if (codigoConta.startsWith(u'9'))
            return QStringLiteral("49");
        return u'4' + codigoConta.left(4);
    case PaginaRelacionamento::Despesa: {
        QString semPontos = codigoConta;
        semPontos.remove(u'.');
        return u'3' + semPontos.left(6);
    }
    case PaginaRelacionamento::Deducao:
        return QStringLiteral("49");
    }
    return {};
}

QString FiltroPropagacao(PaginaRelacionamento pagina, const QString& codigoConta) {
    // The code plus "%" goes through filterLiteral, so a quote in the code cannot break the
    // expression.
    return CampoCodigoConta(pagina) + QStringLiteral(" LIKE ") +
           platform::filterLiteral(codigoConta + u'%');
}

ResultadoConsulta ConsultaCodigo(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 const QString& arquivoLista, InteracaoRelacionamento& interacao) {
    // The list file must exist before anything is read or asked.
    if (!QFileInfo(arquivoLista).isFile()) {
        interacao.avisaListaAusente();
        return ResultadoConsulta::ListaAusente;
    }

    const QString codigoConta = texto(contas, CampoCodigoConta(pagina));
    const PedidoLista pedido{
        arquivoLista, TituloListaConsulta(pagina), PrefixoInicialConsulta(pagina, codigoConta),
        codigoConta + QStringLiteral(" - ") + texto(contas, CampoNomeConsulta(pagina))};
    const std::optional<EscolhaLista> escolha = interacao.escolhe(pedido);
    // The set may have closed or emptied while the list was open; that counts as a cancel.
    if (!escolha || !contas.active() || contas.isEmpty())
        return ResultadoConsulta::Cancelada;

    if (TagDeTitulo(escolha->tag)) {
        interacao.avisa(QString::fromUtf8(MsgContaTitulo));
        return ResultadoConsulta::Titulo;
    }
    // Deduction accepts only codes beginning with "49".
    if (pagina == PaginaRelacionamento::Deducao &&
        !escolha->codigo.startsWith(QStringLiteral("49"))) {
        interacao.avisa(QString::fromUtf8(MsgContaNaoDeducao));
        return ResultadoConsulta::NaoDeducao;
    }

    contas.edit();
    contas.fieldByName(campoRelacao).setAsString(escolha->codigo);
    contas.post();

    // Deduction relates only the current account; it never propagates.
    if (pagina != PaginaRelacionamento::Deducao)
        propaga(contas, pagina, escolha->codigo);
    return ResultadoConsulta::Relacionada;
}

bool TeclaConsultaCodigo(int tecla, platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                         const QString& arquivoLista, InteracaoRelacionamento& interacao) {
    // Returns true for F2 whatever the consultation's outcome, false for any other key.
    if (tecla != Qt::Key_F2)
        return false;
    ConsultaCodigo(contas, pagina, arquivoLista, interacao);
    return true;
}
