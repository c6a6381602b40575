#pragma once
// The product settings file "KLEV.INI" (section KLEV), shared by the product family's modules,
// and the folder codes that turn its keys into folders and database locations. This module only
// reads the file; it is located and read anew at every call, so an edit takes effect at once.
#include <QChar>
#include <QString>

// Separator of folders seen from this workstation: the native one. The resolver takes it as a
// parameter so that a Windows-style layout ("\") can be checked too.
inline constexpr QChar SeparadorEstacao = QLatin1Char('/');

// A year or a code suffix read as a whole number; throws platform::Error with the platform's
// conversion message ("'x' is not a valid integer value") when it is not one.
int TextoParaInteiro(const QString& texto);

// The program folder, with its trailing separator: the running executable's folder, unless a
// test has set another one.
QString PastaPrograma();
// Sets the program folder for this process (tests); an empty text restores the executable's.
void DefinePastaPrograma(const QString& pasta);

// The value of an environment variable; empty when it is not set.
QString LeVariavelAmbiente(const QString& nome);

// The per-user folder built on a base folder: base + "Travenor" + "KLEV_8", each followed by a
// separator, which is "/" when the base holds one and `separador` otherwise. A base that is
// blank is returned as it stands.
QString MontaPastaUsuario(const QString& base, QChar separador = SeparadorEstacao);
// The per-user folder of this process: built on $APPDATA when set, else on $XDG_CONFIG_HOME,
// else on $HOME/.config; empty when none of them is set.
QString PastaUsuario();

// The folder, with its trailing separator, that holds the settings file `nomeArquivo`: the
// program folder, or, when the program folder's file says TERMINAL_SERVICES=S, the per-user
// folder, where the file is copied from the program folder the first time. Shows no message.
QString LocalizaArquivoConfig(const QString& nomeArquivo, bool forcaCopia);

// The keys of section KLEV that the folder codes use, as read.
struct ChavesConfig {
    QString ano;
    QString servidor;
    QString servidorFotos;
    QString servidorTabdef;
    QString soServidor = QStringLiteral("WINDOWS");
    QString caminhoBaseDados;
    QString caminhoBaseFotos;
    QString diretorioServidor;
    QString caminhoBaseDadosTabdef;
    QString diretorioServidorTabdef;
    QString diretorioServidorFotos;
};

// Reads the keys from the settings file found by LocalizaArquivoConfig (defaults when missing).
ChavesConfig LeChavesConfig();

// The root of a folder value: the value cut right after its first "KLEV_8" (any letter case,
// written upper case); the whole value when it holds none.
QString RaizPasta(const QString& valor);

// Location of a folder code (any letter case) from the given keys. `separador` joins folders
// seen from this workstation; server-side paths use "/" when SO_Servidor is "LINUX", else "\".
// Throws platform::Error when a year cannot be computed (not a whole number) or when a folder
// that the code creates cannot be created ("Não é possível criar o diretório: " + folder).
QString ResolveCaminho(const QString& codigo, const ChavesConfig& chaves,
                       QChar separador = SeparadorEstacao);

// Location of a folder code from the current settings file.
QString RetornaCaminho(const QString& codigo, QChar separador = SeparadorEstacao);
