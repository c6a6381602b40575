#pragma once
// The packet as a whole model, for tests, the corpus check and the fuzz target: the program
// itself writes step by step (EscritorPacote), reads through a ReceptorPacote and goes between a
// table and its file without a model in between (ArquivoPacote.h). These take the other way,
// through a model, to compare with.
#include "datapacket/PacoteDadosXML.h"

#include <QByteArray>

namespace platform {
class ClientDataSet;
} // namespace platform

// The packet as one line of Windows-1252 text, exactly as the system's files carry it.
QByteArray EscrevePacote(const PacoteDadosXML& pacote);

// Reads a whole file's bytes, keeping every row as its texts. Raises platform::Error
// "Mismatch in datapacket.", "Invalid field type." or "Datapacket contains no meta data.".
PacoteDadosXML LePacote(const QByteArray& dados);
// The same, the bytes taken from `fonte` piece by piece: the outcome is the one of the whole
// bytes read at once, wherever the pieces end.
PacoteDadosXML LePacote(FontePacote& fonte);

// The packet that carries a table, as BytesDaTabela writes it: its fields; its change log; with
// an empty log its current records (status 0), otherwise every stored version with its status.
// A pending edit is posted.
PacoteDadosXML PacoteDaTabela(platform::ClientDataSet& tabela);

// Replaces the table's fields, stored versions and change log with the packet's and opens it,
// binding the table's declared fields as CarregaBytesPacote does (DefinicoesDoPacote). Every
// failure leaves the table closed.
void CarregaPacoteNaTabela(const PacoteDadosXML& pacote, platform::ClientDataSet& tabela);
