/*
 * Implements the rules of the stored link-choice text and the four statements on CADCLI. The free
 * functions turn item texts into the stored text and back, always cutting by TamanhoGrupo
 * characters. The class keeps one query per role and sets its SQL before each use, so one object
 * serves repeated calls.
 */
#include "dialogs/VinculosCliente.h"

#include "platform/firebird/Connection.h"

namespace {
// Shared by the cutting of the stored text and the matching of items, so the two always agree.
constexpr int TamanhoGrupo = 3;
}

QString TextoItemVinculo(const QString& codigo, const QString& nome) {
    return codigo + QStringLiteral(" - ") + nome;
}

QStringList GruposVinculo(const QString& armazenado) {
    QStringList grupos;
    // The condition i + 3 <= size drops a trailing partial group: "10171" (size 5) yields only
    // "101".
    for (qsizetype i = 0; i + TamanhoGrupo <= armazenado.size(); i += TamanhoGrupo)
        grupos.append(armazenado.mid(i, TamanhoGrupo));
    return grupos;
}

bool ItemVinculoEscolhido(const QString& textoItem, const QStringList& grupos) {
    const QString inicio = textoItem.left(TamanhoGrupo);
    // The match is exact on the first three characters; "7 - Outros" matches the group "7 -".
    return grupos.contains(inicio);
}

QString TextoVinculosEscolhidos(const QStringList& itensEscolhidos) {
    QString texto;
    for (const QString& item : itensEscolhidos)
        texto += item.left(TamanhoGrupo);
    return texto;
}

const QString VinculosCliente::SqlGrupos = QStringLiteral(
    "SELECT DISTINCT RECDIS.VINGRUPO, VINGRUPO.VINGRUPONOME FROM RECDIS INNER JOIN VINGRUPO ON "
    "VINGRUPO.VINGRUPO = RECDIS.VINGRUPO ORDER BY RECDIS.VINGRUPO");
const QString VinculosCliente::SqlEscolha =
    QStringLiteral("SELECT COALESCE(CADCLI.SIOPS_VINCULO,'') AS SIOPS_VINCULO FROM CADCLI");
// The choice is bound, never put into the statement's text.
const QString VinculosCliente::SqlGrava =
    QStringLiteral("UPDATE CADCLI SET SIOPS_VINCULO = :SIOPS_VINCULO");
const QString VinculosCliente::SqlApaga = QStringLiteral("UPDATE CADCLI SET SIOPS_VINCULO = NULL");

VinculosCliente::VinculosCliente(platform::Connection& conexao)
    : qrVINCULO(conexao), qrAux(conexao), qrExecute(conexao) {}

QStringList VinculosCliente::grupos() {
    qrVINCULO.setSql(SqlGrupos);
    qrVINCULO.open();
    QStringList itens;
    while (qrVINCULO.next())
        itens.append(
            TextoItemVinculo(qrVINCULO.value(0).toString(), qrVINCULO.value(1).toString()));
    qrVINCULO.close();
    return itens;
}

QString VinculosCliente::escolha() {
    qrAux.setSql(SqlEscolha);
    qrAux.open();
    // With no client row the result is an empty text, the same as NULL after the COALESCE.
    const QString texto = qrAux.next() ? qrAux.value(0).toString() : QString();
    qrAux.close();
    return texto;
}

void VinculosCliente::grava(const QString& texto) {
    // An empty choice is written as NULL rather than as an empty text.
    if (texto.isEmpty()) {
        apaga();
        return;
    }
    qrExecute.setSql(SqlGrava);
    qrExecute.setText(QStringLiteral("SIOPS_VINCULO"), texto);
    qrExecute.execute();
}

void VinculosCliente::apaga() {
    qrExecute.setSql(SqlApaga);
    qrExecute.execute();
}
