#pragma once
// The link groups chosen for the client record, column SIOPS_VINCULO of CADCLI: the rules of the
// stored text and the statements that read and write it. The link-group dialog (UVinculo) is the
// only reader and writer of the column.
//
// The stored text is the first three characters of each chosen list item, concatenated without a
// separator in list order; NULL when nothing is chosen. A list item reads code + " - " + name, so
// a code shorter than three characters stores part of the separator ("7 -"), which still picks
// the same item out again.
#include "platform/firebird/Query.h"

#include <QString>
#include <QStringList>

namespace platform {
class Connection;
}

// The text of a list item.
QString TextoItemVinculo(const QString& codigo, const QString& nome);

// The stored text cut into groups of three characters; a last group of one or two characters is
// ignored. Empty for an empty text.
QStringList GruposVinculo(const QString& armazenado);

// Whether a list item is one of the stored groups: its first three characters equal a group.
bool ItemVinculoEscolhido(const QString& textoItem, const QStringList& grupos);

// The text to store for the chosen items, in the order given: the first three characters of
// each. Empty when none is chosen.
QString TextoVinculosEscolhidos(const QStringList& itensEscolhidos);

// The statements, on one connection. Each update runs in a transaction of its own, committed as
// soon as it ends (no transaction of the caller is open while the dialog works). Every failure
// throws platform::DatabaseError with Firebird's text and leaves the stored value as it was.
class VinculosCliente {
public:
    explicit VinculosCliente(platform::Connection& conexao);

    static const QString SqlGrupos;
    static const QString SqlEscolha;
    static const QString SqlGrava;
    static const QString SqlApaga;

    // The item texts of the link groups that some revenue allocation uses, by code.
    QStringList grupos();
    // The stored text of the first client row; empty for NULL or no row.
    QString escolha();
    // Stores the text in every client row; an empty text stores NULL.
    void grava(const QString& texto);
    // Stores NULL in every client row.
    void apaga();

    platform::Query qrVINCULO; // the list
    platform::Query qrAux;     // the stored choice
    platform::Query qrExecute; // the updates
};
