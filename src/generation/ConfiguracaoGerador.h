#pragma once
// The module settings file "SIOPSKLEV.INI" in the year's data folder (folder code "D"): the
// entries of a generator window, section "SIOPS", read when the window shows and written by a
// run before its passes. Each entry's key is listed once, for both directions.
#include <QString>

struct EntradasGerador {
    QString empresa; // EMPRESA: entity code, blank for all entities consolidated
    QString nome;    // NOME: the entity's name as shown
    QString caminho; // CAMINHO: output folder of the collector files
    QString ibge;    // IBGE: municipality code
    QString versao;  // collector version, under the generator's own key
};

// The file's full name.
QString ArquivoConfiguracaoGerador();

// Every entry; a missing file or key reads as empty. `chaveVersao` is "VERSAO_ANUAL" or "VERSAO".
EntradasGerador LeConfiguracaoGerador(const QString& chaveVersao);

// Writes every entry as given, in the order of the list; every other line of the file stays.
void GravaConfiguracaoGerador(const EntradasGerador& entradas, const QString& chaveVersao);

// Writes the output folder alone.
void GravaCaminhoConfiguracao(const QString& caminho);

// ---- typed entries, checked by both runs with the other entry fields and by the folder dialog

namespace MsgGerador {
QString EntidadeInvalida();
// The folder and the characters of its name that the code page cannot hold.
QString PastaInvalida(const QString& pasta, const QString& caracteres);
// The same for the municipality code, which names the collector files and is stored too.
QString MunicipioInvalido(const QString& codigo, const QString& caracteres);
} // namespace MsgGerador

// An entity code is blank (all entities consolidated) or a whole number of the digits 0 to 9,
// blanks around it allowed. Anything else would go into the entity filter as an expression.
bool EntidadeValida(const QString& texto);

// The characters of the text that Windows-1252, the code page of the settings file, cannot
// hold, each once, joined by ", "; empty when it holds them all. Such a folder would be stored
// with "?" in their place.
QString ForaDoCodigoDaPagina(const QString& texto);
