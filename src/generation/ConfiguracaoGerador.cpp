/*
 * Reads and writes the generator entries in section SIOPS of the settings file through one key
 * table. The table pairs each key name with an EntradasGerador member, so reading, writing and the
 * folder-only write walk the same list. The version key alone comes from the caller. The file also
 * holds the entry messages and the checks for an entity code and for characters that Windows-1252
 * cannot store.
 */
#include "generation/ConfiguracaoGerador.h"

#include "platform/inifile/IniFile.h"
#include "platform/text/Win1252.h"
#include "settings/Configuracao.h"

#include <QStringList>

namespace {

const QString secao = QStringLiteral("SIOPS");

// The keys in the order a first run writes them; null: the generator's version key.
struct Chave {
    // A null name stands for the version key, which nomeChave replaces with the caller's
    // chaveVersao.
    const char* nome;
    QString EntradasGerador::*campo;
};
constexpr Chave chaves[] = {
    {"EMPRESA", &EntradasGerador::empresa}, {"NOME", &EntradasGerador::nome},
    {"CAMINHO", &EntradasGerador::caminho}, {"IBGE", &EntradasGerador::ibge},
    {nullptr, &EntradasGerador::versao},
};

QString nomeChave(const Chave& c, const QString& chaveVersao) {
    return c.nome ? QLatin1String(c.nome) : chaveVersao;
}

} // namespace

QString ArquivoConfiguracaoGerador() {
    return RetornaCaminho(QStringLiteral("D")) + QStringLiteral("SIOPSKLEV.INI");
}

EntradasGerador LeConfiguracaoGerador(const QString& chaveVersao) {
    const platform::IniFile ini(ArquivoConfiguracaoGerador());
    EntradasGerador e;
    for (const Chave& c : chaves)
        e.*c.campo = ini.readString(secao, nomeChave(c, chaveVersao), QString());
    return e;
}

void GravaConfiguracaoGerador(const EntradasGerador& entradas, const QString& chaveVersao) {
    platform::IniFile ini(ArquivoConfiguracaoGerador());
    for (const Chave& c : chaves)
        ini.writeString(secao, nomeChave(c, chaveVersao), entradas.*c.campo);
}

void GravaCaminhoConfiguracao(const QString& caminho) {
    platform::IniFile ini(ArquivoConfiguracaoGerador());
    for (const Chave& c : chaves)
        if (c.campo == &EntradasGerador::caminho)
            ini.writeString(secao, QLatin1String(c.nome), caminho);
}

namespace MsgGerador {
QString EntidadeInvalida() {
    return QStringLiteral("Código da Entidade Contábil inválido! Informe somente o número da "
                          "entidade, ou deixe o campo sem preencher para Exportar os Dados "
                          "Consolidados.");
}
QString PastaInvalida(const QString& pasta, const QString& caracteres) {
    return QStringLiteral("A pasta \"%1\" não pode ser usada: seu nome contém caracteres que "
                          "o sistema não consegue gravar (%2).\r\nEscolha ou crie uma pasta com "
                          "outro nome.")
        .arg(pasta, caracteres);
}
QString MunicipioInvalido(const QString& codigo, const QString& caracteres) {
    return QStringLiteral("O código do município \"%1\" não pode ser usado: contém caracteres "
                          "que o sistema não consegue gravar (%2).\r\nInforme o código somente "
                          "com os caracteres do sistema.")
        .arg(codigo, caracteres);
}
} // namespace MsgGerador

bool EntidadeValida(const QString& texto) {
    const QString codigo = texto.trimmed();
    // The test runs on the trimmed text, so " 12 " passes. Blank text passes because the loop
    // never runs, and a sign or a decimal point fails.
    for (const QChar c : codigo) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true; // blank too: all entities consolidated
}

QString ForaDoCodigoDaPagina(const QString& texto) {
    QStringList fora;
    // Going through UCS-4 tests a character outside the basic plane whole instead of as two
    // halves. A character is kept when the Win1252 round trip changes it, and contains() lists
    // each one only once.
    for (const char32_t ponto : texto.toUcs4()) {
        const QString c = QString::fromUcs4(&ponto, 1);
        if (platform::fromWin1252(platform::toWin1252(c)) != c && !fora.contains(c))
            fora << c;
    }
    return fora.join(QStringLiteral(", "));
}
