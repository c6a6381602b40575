#pragma once
// The packet as a whole model, for tests, the corpus check and the fuzz target: the program
// itself writes step by step (EscritorPacote) and reads through a ReceptorPacote.
#include "datapacket/PacoteDadosXML.h"

#include <QByteArray>

// The packet as one line of Windows-1252 text, exactly as the system's files carry it.
QByteArray EscrevePacote(const PacoteDadosXML& pacote);

// Reads a whole file's bytes, keeping every row as its texts. Raises platform::Error
// "Mismatch in datapacket.", "Invalid field type." or "Datapacket contains no meta data.".
PacoteDadosXML LePacote(const QByteArray& dados);
// The same, the bytes taken from `fonte` piece by piece: the outcome is the one of the whole
// bytes read at once, wherever the pieces end.
PacoteDadosXML LePacote(FontePacote& fonte);
