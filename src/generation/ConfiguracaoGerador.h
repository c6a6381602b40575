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
