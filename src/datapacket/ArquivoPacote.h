#pragma once
// Saving a table as a data packet file and loading one into a table: the only way the system
// writes or reads its XML files (work files, relation files, SIOPS parameter tables).
#include "datapacket/PacoteDadosXML.h"
#include "platform/dataset/Records.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {
class ClientDataSet;
} // namespace platform

// The packet that carries a table, as bytes written straight from it (what SalvaPacoteDadosXML
// writes): its fields; its change log; with an empty log its current records (status 0),
// otherwise every stored version with its status. A pending edit is posted.
QByteArray BytesDaTabela(platform::ClientDataSet& tabela);
// The same packet's fields and change log, without rows. A pending edit is posted.
PacoteDadosXML MetadadosDaTabela(platform::ClientDataSet& tabela);
// A value as the packet carries it: std::nullopt for a null.
std::optional<QString> TextoDoValor(const platform::Value& valor);

// The field list a packet loads into the table with: the packet's fields, the table's declared
// fields bound to them by name ("Field '%s' not found", "Type mismatch for field '%s',
// expecting: %s actual: %s"); a bound field takes the packet's width and properties, and the
// packet's other fields are loaded unbound. A table without declared fields takes the packet's
// field list.
std::vector<platform::FieldDef> DefinicoesDoPacote(const PacoteDadosXML& pacote,
                                                   const platform::ClientDataSet& tabela);
// A packet's text as the value of the field `campo` (a text longer than the field's width is
// cut). Raises platform::Error "Mismatch in datapacket." when it is not one.
platform::Value ValorDoTexto(const QString& texto, const platform::FieldDef& campo);

// How a whole-file replacement ended.
enum class Substituicao {
    Feita,
    NaoIniciada, // the new file could not be started: missing or read-only folder, a folder,
                 // pipe or device of that name, a name with a control character
    NaoGravada,  // writing the new bytes or putting them in place failed (disk full ...)
};

// Replaces the file at `caminho` with `dados` as a whole (platform::replaceFile): on any failure
// an old file stays exactly as it was and `motivo` gets the system's reason; a short write (a
// full disk) is a failure. An old file that is read-only to us is replaced too where the folder
// lets us, by a new file renamed over it that keeps its mode. A name holding a control
// character, or taken by a folder, a pipe or a device, is refused (NaoIniciada) and never opened.
Substituicao SubstituiArquivo(const QString& caminho, const QByteArray& dados, QString& motivo);

// Writes the table to `caminho` as a whole (SubstituiArquivo): a failed save leaves an old file
// as it was. Raises platform::Error "Cannot create file "%s". %s" with the path (control
// characters written as \xNN) and the system's reason.
void SalvaPacoteDadosXML(platform::ClientDataSet& tabela, const QString& caminho);

// Loads a whole file's bytes into the table (DefinicoesDoPacote), replacing its fields, stored
// versions and change log, and opens it; with the failures of CarregaPacoteDadosXML but the
// file's own. Every failure leaves the table closed.
void CarregaBytesPacote(platform::ClientDataSet& tabela, QByteArray dados);

// Reads `caminho` a piece at a time (BytesDoArquivo), up to its end or to a fault, and loads it
// into the table as CarregaBytesPacote loads the same bytes. Raises platform::Error "Cannot open file "%s". %s"
// (it cannot be opened or read, or its load needs more memory than the system gives: the reason
// is then the system's text for ENOMEM), a reader's message or a binding message; every failure
// leaves the table closed.
void CarregaPacoteDadosXML(platform::ClientDataSet& tabela, const QString& caminho);

// The packet type name under which a field definition is written ("string", "r8" ...).
QString TipoPacoteDoCampo(const platform::FieldDef& campo);
