#pragma once
// Collector import files (".IMPT"): the text files the SIOPS data collector imports, one per area
// and run, one line per row of a generator window's work table.
#include "datapacket/TabelaParametroSIOPS.h"

#include <QString>
#include <array>
#include <optional>

namespace platform {
class ClientDataSet;
}

enum class GeradorImpt { Anual, Bimestral };

// The period part of the file names for the annual run: "_1302" + the version's digits + "_".
QString CodigoPeriodoAnual(const QString& versao);

// The period part for the bimonthly run. Up to 2013 it depends on the position of the chosen
// bimester item (0..4) and carries the version's digits; from 2015 on it is empty. The run
// refuses 2014 and the sixth bimester up to 2013 before asking, so those give the empty text.
QString CodigoPeriodoBimestral(int ano, int indiceBimestre, const QString& versao);

// The first six characters of the bimester item's text ("1º Bim" .. "6º Bim").
QString RotuloBimestre(const QString& textoBimestre);

// Amount text in the pattern "###,##0.00" with the regional separators; a null value is zero.
// Rounded as Arredonda rounds (half away from zero from the 18-digit decimal form, so 1000.005
// is written 1.000,01); a value that rounds to zero is written without a sign.
QString FormataValorImpt(std::optional<double> valor);

// What one file needs besides its work table; every text is taken as the run holds it.
struct ContextoImpt {
    GeradorImpt gerador = GeradorImpt::Anual;
    QString caminho;        // output folder, as typed or chosen
    QString ibge;           // municipality code
    QString codigoPeriodo;  // CodigoPeriodo of the run
    QString ano;            // exercise year Y, as text
    QString rotuloBimestre; // RotuloBimestre (bimonthly only)
};

// The full file name: folder, the area's prefix (AreasGeracao), municipality code, period part
// and the area's suffix. The folder text is joined with one "/" when it does not already end in a
// separator, so a typed folder keeps the file inside it; an empty folder text stays relative.
QString NomeArquivoImpt(AreaSIOPS area, const ContextoImpt& contexto);

// One work row as the writer reads it.
struct LinhaTrabalho {
    QString tipo;
    QString codigo;
    std::array<std::optional<double>, 5> valor; // VALOR1..VALOR5; revenue has three
    QString chave;
    QString tag;
};

// The line of a work row: every field followed by ";", without the line end.
QString LinhaArquivoImpt(AreaSIOPS area, const ContextoImpt& contexto, const LinhaTrabalho& linha);

enum class ResultadoImpt { Gravado, NadaAGravar, Falhou };

// Writes the area's file from the work table, in ascending CODIGO order (the table is left in
// that order), Windows-1252, CR LF after every line. An empty table writes nothing and leaves an
// older file alone. The file is made whole in memory and replaces an older one in one step
// (SubstituiArquivo): whatever fails, the folder holds the old file as it was or the new one
// complete. Where no file (nor folder) was and none can be started (missing or closed folder, a
// name with a control character, a pipe or a device under the name, which is never opened) it
// throws platform::Error "Cannot create file "%s". %s" with the system's reason, for the default
// error handler; every other failure (an old file that cannot be replaced, a failed write, a
// field that cannot be read) shows the warning "Não foi possivel inserir registro ..." (caption
// "Aviso") and the result is Falhou.
ResultadoImpt GRAVA_ARQUIVO_IMPT(AreaSIOPS area, const ContextoImpt& contexto,
                                 platform::ClientDataSet& tabela);
