#include "generation/ConfiguracaoGerador.h"

#include "platform/inifile/IniFile.h"
#include "settings/Configuracao.h"

namespace {

const QString secao = QStringLiteral("SIOPS");

// The keys in the order a first run writes them; null: the generator's version key.
struct Chave {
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
