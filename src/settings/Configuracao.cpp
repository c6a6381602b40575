/*
 * Finds the KLEV.INI settings file and turns a short folder code into a path or database location.
 * LocalizaArquivoConfig picks the program folder, or a per-user folder filled by copying when the
 * program folder's file says TERMINAL_SERVICES=S. LeChavesConfig reads every key of section KLEV
 * from there at once. ResolveCaminho fills blank keys from their fallbacks and maps the
 * upper-cased code through one table when Servidor is set and a shorter one when it is not. Some
 * codes create their folder first. RetornaCaminho chains the reading and the resolving, so each
 * call reads the file again.
 */
#include "settings/Configuracao.h"

#include "platform/Errors.h"
#include "platform/inifile/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Holds the override set by DefinePastaPrograma; empty means no override, and PastaPrograma then
// uses the executable's folder.
QString& pastaProgramaDefinida() {
    static QString pasta;
    return pasta;
}

// Only "/" counts as a trailing separator: a value ending in a backslash still gets "/" appended.
QString comSeparadorFinal(const QString& pasta) {
    if (pasta.endsWith(QLatin1Char('/')))
        return pasta;
    return pasta + QLatin1Char('/');
}

// Blank means empty after trimming, so "   " is blank although isEmpty() is false for it.
bool emBranco(const QString& valor) {
    return valor.trimmed().isEmpty();
}

// The existing file of that name in the folder, whatever its letter case; empty when none.
QString arquivoExistente(const QString& caminho) {
    const platform::IniFile ini(caminho);
    return ini.exists() ? ini.path() : QString();
}

// Extension of a Windows file name: from the last "." after the last folder mark ("\\", "/" or ":").
QString extensao(const QString& caminho) {
    // Example: "C:\\a.b\\KLEV" gives dot 3 and mark 5, so no extension; "base/KLEVFOTOS.FDB" gives
    // ".FDB". Without any dot, ponto is -1, which is never greater than marca.
    const int ponto = caminho.lastIndexOf(QLatin1Char('.'));
    int marca = -1;
    for (QChar c : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        marca = std::max(marca, int(caminho.lastIndexOf(c)));
    return ponto > marca ? caminho.mid(ponto) : QString();
}

void garantePasta(const QString& pasta) {
    // An existing folder is accepted as is; only a missing one is created, and a failure throws.
    if (QFileInfo(pasta).isDir())
        return;
    // One level only: the parent must exist already.
    if (!QDir().mkdir(pasta))
        throw platform::Error(QStringLiteral("Não é possível criar o diretório: ") + pasta);
}

} // namespace

int TextoParaInteiro(const QString& texto) {
    bool ok = false;
    const int valor = texto.toInt(&ok);
    // Empty text fails too, giving "'' is not a valid integer value".
    if (!ok)
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return valor;
}

QString PastaPrograma() {
    if (!pastaProgramaDefinida().isEmpty())
        return pastaProgramaDefinida();
    // Without an override this is the executable's folder plus "/".
    return comSeparadorFinal(QCoreApplication::applicationDirPath());
}

void DefinePastaPrograma(const QString& pasta) {
    // Empty clears the override; any other value is stored with a trailing "/", so PastaPrograma
    // can join file names to it directly.
    pastaProgramaDefinida() = pasta.isEmpty() ? QString() : comSeparadorFinal(pasta);
}

QString LeVariavelAmbiente(const QString& nome) {
    // An unset variable and one set to empty text both give an empty string.
    return qEnvironmentVariable(nome.toLocal8Bit().constData());
}

QString MontaPastaUsuario(const QString& base, QChar separador) {
    if (emBranco(base))
        return base;
    const QChar sep = base.contains(QLatin1Char('/')) ? QLatin1Char('/') : separador;
    return base + sep + QStringLiteral("Travenor") + sep + QStringLiteral("KLEV_8") + sep;
}

QString PastaUsuario() {
    QString base = LeVariavelAmbiente(QStringLiteral("APPDATA"));
    if (emBranco(base))
        base = LeVariavelAmbiente(QStringLiteral("XDG_CONFIG_HOME"));
    // When every variable is blank, base ends as an empty string rather than blanks, so the result
    // is empty exactly when no variable yields a base.
    if (emBranco(base)) {
        const QString home = LeVariavelAmbiente(QStringLiteral("HOME"));
        base = emBranco(home) ? QString() : comSeparadorFinal(home) + QStringLiteral(".config");
    }
    return MontaPastaUsuario(base);
}

QString LocalizaArquivoConfig(const QString& nomeArquivo, bool forcaCopia) {
    const QString programa = PastaPrograma();
    const QString usuario = PastaUsuario();

    // TERMINAL_SERVICES always comes from the program folder's copy.
    const platform::IniFile iniPrograma(programa + QStringLiteral("KLEV.INI"));
    // Only "S" after trimming turns on the per-user copy: a missing key defaults to "N", and a
    // lower-case "s" does not count.
    if (iniPrograma
            .readString(QStringLiteral("KLEV"), QStringLiteral("TERMINAL_SERVICES"),
                        QStringLiteral("N"))
            .trimmed() != QStringLiteral("S"))
        return programa;

    // No per-user folder at all: only a settings file in the current folder can serve.
    if (usuario.isEmpty())
        return arquivoExistente(nomeArquivo).isEmpty() ? programa : QString();

    // A copy is tried when forced or when the per-user file is missing. Because QFile::copy does
    // not overwrite, a forced copy onto an existing per-user file fails and the program folder is
    // returned. mkpath creates the whole folder chain, and any failure falls back to the program
    // folder.
    if (forcaCopia || arquivoExistente(usuario + nomeArquivo).isEmpty()) {
        if (!QDir().mkpath(usuario))
            return programa;
        const QString origem = arquivoExistente(programa + nomeArquivo);
        // QFile::copy never replaces an existing file, which is what a per-user copy needs.
        if (origem.isEmpty() || !QFile::copy(origem, usuario + nomeArquivo))
            return programa;
    }
    // The per-user folder is returned only if its file is now found.
    return arquivoExistente(usuario + nomeArquivo).isEmpty() ? programa : usuario;
}

ChavesConfig LeChavesConfig() {
    const platform::IniFile ini(LocalizaArquivoConfig(QStringLiteral("KLEV.INI"), false) +
                                QStringLiteral("klev.ini"));
    auto chave = [](const char* nome, const QString& padrao = QString()) {
        return qMakePair(QString::fromLatin1(nome), padrao);
    };
    // One reading of the file for all the keys: every path asked for reads them all.
    const QStringList v =
        ini.readStrings(QStringLiteral("KLEV"),
                        {chave("Ano"), chave("Servidor"), chave("ServidorFOTOS"),
                         chave("ServidorTABDEF"), chave("SO_Servidor", QStringLiteral("WINDOWS")),
                         chave("Caminho_Base_Dados"), chave("Caminho_Base_Fotos"),
                         chave("Diretorio_Servidor"), chave("Caminho_Base_Dados_TABDEF"),
                         chave("Diretorio_Servidor_TABDEF"), chave("Diretorio_Servidor_FOTOS")});
    // The indices follow the order of the key list above; a new key must be added at the same
    // place in both lists. Missing keys come back empty, except SO_Servidor, which comes back as
    // "WINDOWS".
    ChavesConfig c;
    c.ano = v[0];
    c.servidor = v[1];
    c.servidorFotos = v[2];
    c.servidorTabdef = v[3];
    c.soServidor = v[4];
    c.caminhoBaseDados = v[5];
    c.caminhoBaseFotos = v[6];
    c.diretorioServidor = v[7];
    c.caminhoBaseDadosTabdef = v[8];
    c.diretorioServidorTabdef = v[9];
    c.diretorioServidorFotos = v[10];
    return c;
}

QString RaizPasta(const QString& valor) {
    const QString marca = QStringLiteral("KLEV_8");
    // Example: "C:\\Sist\\klev_8\\dados\\" gives "C:\\Sist\\KLEV_8", with no trailing separator.
    const int pos = valor.indexOf(marca, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return valor;
    return valor.left(pos) + marca;
}

QString ResolveCaminho(const QString& codigoInformado, const ChavesConfig& lidas, QChar separador) {
    // The fallbacks are applied to a copy, so the caller's keys stay as read.
    ChavesConfig c = lidas;
    // Replacements, in this order: "blank" covers a value of blanks, "empty" only "".
    if (emBranco(c.diretorioServidorTabdef))
        c.diretorioServidorTabdef = c.diretorioServidor;
    if (emBranco(c.diretorioServidorFotos))
        c.diretorioServidorFotos = c.diretorioServidor;
    if (c.caminhoBaseDadosTabdef.isEmpty())
        c.caminhoBaseDadosTabdef = RaizPasta(c.caminhoBaseDados);
    if (c.servidorTabdef.isEmpty())
        c.servidorTabdef = c.servidor;

    // The code is upper-cased here, so "bka" matches "BKA".
    const QString codigo = codigoInformado.toUpper();
    const QString ws = separador;
    // Only exactly "LINUX" gives "/"; any other value, including "linux", gives a backslash.
    const QString sep =
        c.soServidor == QStringLiteral("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
    const QString arq = QStringLiteral("ARQ");
    // The year text is used here as it stands; only the lambdas below parse it and throw when it
    // is not a whole number.
    const QString y = arq + c.ano;
    auto yAno = [&](int deslocamento) {
        return arq + QString::number(TextoParaInteiro(c.ano) + deslocamento);
    };
    // Previous or following year: one by default, or the code's suffix.
    auto ySufixo = [&](int sinal) {
        // Example with Ano "2024": "BA" gives ARQ2023, "BA3" gives ARQ2021, "DS2" gives ARQ2026,
        // and "BAX" throws because "X" is not a number.
        const int ano = TextoParaInteiro(c.ano);
        const QString sufixo = codigo.mid(2);
        const int n = sufixo.isEmpty() ? 1 : TextoParaInteiro(sufixo);
        return arq + QString::number(ano + sinal * n);
    };
    // The digit after "B" is the count of years back: "B3A" with Ano 2024 gives ARQ2021.
    auto anosAtras = [&]() { return -(codigo.at(1).digitValue()); }; // B2A, B3A, B4A
    auto ehAnosAtras = [&]() {
        return codigo.startsWith(QStringLiteral("B2A")) ||
               codigo.startsWith(QStringLiteral("B3A")) || codigo.startsWith(QStringLiteral("B4A"));
    };
    auto raizCom = [&](const QString& valor) {
        const QString raiz = RaizPasta(valor);
        return raiz.endsWith(ws) ? raiz : raiz + ws;
    };
    auto fotos = [&](const QString& prefixo) {
        // A value ending in ".FDB", in any case, is taken as the database file itself. Otherwise
        // it is treated as a folder: "D:\\base\\" gives "D:\\base\\FOTOS\\KLEVFOTOS.FDB".
        if (extensao(c.caminhoBaseFotos).trimmed().toUpper() == QStringLiteral(".FDB"))
            return prefixo + c.caminhoBaseFotos;
        return prefixo + c.caminhoBaseFotos + QStringLiteral("FOTOS") + sep +
               QStringLiteral("KLEVFOTOS.FDB");
    };
    // The created folder and the returned path may differ: BKAB and TPB create the
    // workstation-side folder but return the server-side location.
    auto criando = [&](const QString& pasta, const QString& resultado) {
        garantePasta(pasta);
        return resultado;
    };
    auto eh = [&](const char* nome) { return codigo == QLatin1String(nome); };
    auto comeca = [&](const char* prefixo) { return codigo.startsWith(QLatin1String(prefixo)); };

    // With a server, database locations are "server:" plus a server-side path joined with sep.
    // Folders seen from the workstation are joined with ws.
    if (!c.servidor.isEmpty()) {
        const QString base = c.servidor + QLatin1Char(':') + c.caminhoBaseDados;
        const QString dir = c.diretorioServidor;
        if (eh("D"))
            return dir + y + ws;
        if (eh("DF"))
            return c.diretorioServidorFotos + QStringLiteral("FOTOS") + ws;
        // Example: Servidor "srv", Caminho_Base_Dados "/dados/", Ano "2024" and SO_Servidor LINUX
        // give "srv:/dados/ARQ2024/".
        if (eh("B"))
            return base + y + sep;
        if (eh("BF"))
            return fotos(c.servidorFotos + QLatin1Char(':'));
        // The prefix tests come before the exact codes below, so any code starting with DA, DS, BA
        // or BS takes a year-suffix path.
        if (comeca("DA"))
            return dir + ySufixo(-1) + ws;
        if (comeca("DS"))
            return dir + ySufixo(+1) + ws;
        if (comeca("BA"))
            return base + ySufixo(-1) + sep;
        if (comeca("BS"))
            return base + ySufixo(+1) + sep;
        if (ehAnosAtras())
            return base + yAno(anosAtras()) + sep;
        if (eh("TD"))
            return raizCom(c.diretorioServidorTabdef) + QStringLiteral("TABDEF") + ws;
        if (eh("TB")) {
            const QString pasta = c.caminhoBaseDadosTabdef.endsWith(sep)
                                      ? c.caminhoBaseDadosTabdef
                                      : c.caminhoBaseDadosTabdef + sep;
            return c.servidorTabdef + QLatin1Char(':') + pasta + QStringLiteral("TABDEF") + sep;
        }
        if (eh("BK"))
            return c.caminhoBaseDados + y + sep;
        if (eh("BKF"))
            return fotos(QString());
        if (eh("BKA"))
            return c.caminhoBaseDados + yAno(-1) + sep;
        if (eh("BKT"))
            return c.caminhoBaseDados + y + sep + QStringLiteral("TEMP") + sep;
        if (eh("BKAD")) {
            const QString pasta = dir + y + ws + QStringLiteral("BCK") + ws;
            return criando(pasta, pasta);
        }
        if (eh("BKAB"))
            return criando(dir + y + ws + QStringLiteral("BCK") + ws,
                           c.caminhoBaseDados + y + sep + QStringLiteral("BCK") + sep);
        if (eh("AP"))
            return dir;
        if (eh("TPD")) {
            const QString pasta = dir + y + ws + QStringLiteral("TEMP") + ws;
            return criando(pasta, pasta);
        }
        if (eh("TPB"))
            return criando(dir + y + ws + QStringLiteral("TEMP") + ws,
                           c.caminhoBaseDados + y + sep + QStringLiteral("TEMP") + sep);
        if (eh("DE")) {
            const QString pasta = dir + y + ws + QStringLiteral("EXPORTA") + ws;
            return criando(pasta, pasta);
        }
        if (eh("DI")) {
            const QString pasta = dir + y + ws + QStringLiteral("IMPORTA") + ws;
            return criando(pasta, pasta);
        }
        if (eh("RTM")) {
            const QString pasta = dir + QStringLiteral("RTM") + ws;
            return criando(pasta, pasta);
        }
        if (eh("EXE"))
            return raizCom(dir);
        // With a server, an unknown code gives an empty location.
        return QString();
    }

    // Without a server the data folder and the database folder of a year are one folder.
    const QString dados = c.caminhoBaseDados;
    auto criaAqui = [&](const QString& pasta) { return criando(pasta, pasta); };
    // Example: Caminho_Base_Dados "/srv/klev_8/dados/" with Ano "2024" gives
    // "/srv/klev_8/dados/ARQ2024/" for B, D and BK alike.
    if (eh("B") || eh("D") || eh("BK"))
        return dados + y + ws;
    if (comeca("BA") || comeca("DA"))
        return dados + ySufixo(-1) + ws;
    if (comeca("BS") || comeca("DS"))
        return dados + ySufixo(+1) + ws;
    if (ehAnosAtras())
        return dados + yAno(anosAtras()) + ws;
    if (eh("AP"))
        return dados;
    if (eh("BKAD") || eh("BKAB"))
        return criaAqui(dados + y + ws + QStringLiteral("BCK") + ws);
    if (eh("TPB") || eh("TPD"))
        return criaAqui(dados + y + ws + QStringLiteral("TEMP") + ws);
    if (eh("DE"))
        return criaAqui(dados + y + ws + QStringLiteral("EXPORTA") + ws);
    if (eh("DI"))
        return criaAqui(dados + y + ws + QStringLiteral("IMPORTA") + ws);
    if (eh("RTM"))
        return criaAqui(dados + QStringLiteral("RTM") + ws);
    if (eh("EXE"))
        return raizCom(dados);
    // Every code not matched above, TD, TB and unknown codes included, gets the TABDEF folder
    // under the data root. Example: "/srv/klev_8/dados/" gives "/srv/KLEV_8/TABDEF/".
    return raizCom(dados) + QStringLiteral("TABDEF") + ws;
}

QString RetornaCaminho(const QString& codigo, QChar separador) {
    // The settings file is located and read anew on each call.
    return ResolveCaminho(codigo, LeChavesConfig(), separador);
}
