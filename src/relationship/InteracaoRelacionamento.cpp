/*
 * Builds the refused-save text from the count, a singular or plural noun chosen by that count, and
 * the first refusal's reason.
 */
#include "relationship/InteracaoRelacionamento.h"

QString MsgGravacaoRecusada(int recusadas, const QString& motivo) {
    return QStringLiteral("Nada foi gravado: o banco de dados recusou %1 %2.\n"
                          "Motivo da primeira recusa: %3\n"
                          "As alterações continuam pendentes; corrija-as e grave novamente.")
        .arg(recusadas)
        .arg(recusadas == 1 ? QStringLiteral("alteração") : QStringLiteral("alterações"), motivo);
}
