/*
 * Builds the data module behind the generators: two database connections, one to the current
 * exercise year's database and one to the following year's, each taking its file location and
 * client library from the settings file in a hook that runs just before it connects. Every dataset
 * reads through a query provider bound to one of the two connections, so which year a dataset
 * reads is fixed here. CriaDataModule must run before anything uses the global dm, and it opens
 * the customer query at once. The next-year hook records in ExisteBaseSeguinte whether that
 * database answered its test.
 */
#include "data/Udm.h"

#include "platform/Errors.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "settings/Configuracao.h"

#include <cstdio>

// Null until CriaDataModule runs; the main window checks it before reading the customer query.
Tdm* dm = nullptr;
// Written only by the next-year connection's hook: false when its database test fails, true once
// its settings are set.
bool ExisteBaseSeguinte = false;
platform::Transaction* Transacao = nullptr;

namespace {

// The two values read from the KLEV section of the settings file.
struct AnoDll {
    QString ano;
    QString dll;
};

// `ano` and `DLL` of the settings file, empty when missing; `nome` is the file name as each
// caller spells it (the file is matched without regard to letter case).
AnoDll leAnoDll(const QString& nome) {
    // The located folder is concatenated with nome as it stands; the code takes v[0] as ano and
    // v[1] as DLL, the order the keys are listed in.
    const platform::IniFile ini(LocalizaArquivoConfig(QStringLiteral("KLEV.INI"), false) + nome);
    const QStringList v =
        ini.readStrings(QStringLiteral("KLEV"),
                        {{QStringLiteral("ano"), QString()}, {QStringLiteral("DLL"), QString()}});
    return {v[0], v[1]};
}

// With ano "2013" the file name is KLEV2013.FDB.
QString arquivoBase(const QString& ano) {
    return QStringLiteral("KLEV") + ano + ".FDB";
}

using platform::ClientDataSet;
using platform::FieldDef;
using platform::FieldType;

// Field declarations: an integer, a string of the given width, and a floating value.
FieldDef inteiro(const char* nome) {
    return {QString::fromLatin1(nome), FieldType::Integer};
}
FieldDef texto(const char* nome, int largura) {
    return {QString::fromLatin1(nome), FieldType::String, largura};
}
FieldDef valor(const char* nome) {
    return {QString::fromLatin1(nome), FieldType::Float};
}

} // namespace

// Builds the settings for one database location, with the same fixed account, password and role
// constants for both connections.
platform::ConnectionSettings ConfiguracaoConexao(const QString& local, const QString& dll) {
    platform::ConnectionSettings s;
    s.database = local;
    s.user = QString::fromLatin1(UsuarioBanco);
    s.password = QString::fromLatin1(SenhaBanco);
    s.role = QString::fromLatin1(PapelBanco);
    // An empty DLL, or a Windows library name, means the platform's default client library.
    s.clientLibrary = dll;
    return s;
}

namespace {

// Tests a location without keeping a connection; motivo may be null, and on failure it receives
// the location, a colon and the error text.
bool testaLocal(const QString& local, const QString& dll, QString* motivo) {
    QString erro;
    if (platform::Connection::test(ConfiguracaoConexao(local, dll), &erro))
        return true;
    if (motivo)
        *motivo = local + QStringLiteral(": ") + erro;
    return false;
}

} // namespace

// Tests a database file in the folder named by codigo with its first D turned into B: "XD" becomes
// "XB", and a code without D is used unchanged. The client library comes from the settings file.
bool TestaConexaoBase(const QString& arquivo, const QString& codigo, QString* motivo) {
    const QString dll = leAnoDll(QStringLiteral("klev.ini")).dll;
    QString codigoBase = codigo;
    const int d = codigoBase.indexOf(QLatin1Char('D'));
    if (d >= 0)
        codigoBase[d] = QLatin1Char('B');
    return testaLocal(RetornaCaminho(codigoBase) + arquivo, dll, motivo);
}

// Each query is bound here to Conexao (current year) or ConexaoNext (the _NEXT sets), and each
// provider to its query.
Tdm::Tdm(QObject* parent)
    : QObject(parent), sqlCliente(Conexao), dspCliente(sqlCliente), qrCliente(),
      sqlRECEITAS(Conexao), dspRECEITAS(sqlRECEITAS), cdsRECEITAS(), sqlDESPESA(Conexao),
      dspDESPESA(sqlDESPESA), cdsDESPESA(), sqlSUB(Conexao), dspSUB(sqlSUB), cdsSUB(),
      sqlRECEITAS_NEXT(ConexaoNext), dspRECEITAS_NEXT(sqlRECEITAS_NEXT), cdsRECEITAS_NEXT(),
      sqlDESPESA_NEXT(ConexaoNext), dspDESPESA_NEXT(sqlDESPESA_NEXT), cdsDESPESA_NEXT(),
      sqlSUB_NEXT(ConexaoNext), dspSUB_NEXT(sqlSUB_NEXT), cdsSUB_NEXT(), sqlRECEITAS_BIM(Conexao),
      dspRECEITAS_BIM(sqlRECEITAS_BIM), cdsRECEITAS_BIM(), sqlDESPESA_BIM(Conexao),
      dspDESPESA_BIM(sqlDESPESA_BIM), cdsDESPESA_BIM(), sqlSUB_BIM(Conexao), dspSUB_BIM(sqlSUB_BIM),
      cdsSUB_BIM(), qrAux_Atual(Conexao), qrAux_Next(ConexaoNext) {
    setObjectName(QStringLiteral("dm"));
    // Settings with no location; the hooks set the real location just before each connection
    // opens.
    Conexao.setSettings(ConfiguracaoConexao(QString(), QString()));
    ConexaoNext.setSettings(ConfiguracaoConexao(QString(), QString()));
    Conexao.setBeforeConnect([this](platform::Connection&) { ConexaoBeforeConnect(); });
    ConexaoNext.setBeforeConnect([this](platform::Connection&) { ConexaoNextBeforeConnect(); });

    sqlCliente.setSql(QStringLiteral("SELECT * FROM CADCLI"));
    qrCliente.setObjectName(QStringLiteral("qrCliente"));
    qrCliente.setProvider(&dspCliente);

    // The fields each generator dataset must deliver, whatever statement the generator sets.
    const std::vector<FieldDef> receitaAnual = {inteiro("EMPRESA"), texto("CODRE", 15),
                                                valor("ORCADA_INICIAL_ANTERIOR"),
                                                valor("REALIZADO_ANTERIOR")};
    const std::vector<FieldDef> despesa = {inteiro("EMPRESA"),  texto("CATEC", 14),
                                           valor("PREV_ATUAL"), valor("EMPENHADO"),
                                           valor("LIQUIDADO"),  valor("PAGO")};
    const std::vector<FieldDef> sub = {inteiro("EMPRESA"),  texto("SUBFUNCAO", 3),
                                       valor("PREV_ATUAL"), valor("EMPENHADO"),
                                       valor("LIQUIDADO"),  valor("PAGO")};
    struct Conjunto {
        ClientDataSet& cds;
        platform::QueryProvider& dsp;
        const char* nome;
        std::vector<FieldDef> campos;
    };
    // The bimestral receipt set declares CODRE 25 characters wide against 15 in the annual ones,
    // and the _NEXT sets carry only next-year budget columns.
    const Conjunto conjuntos[] = {
        {cdsRECEITAS, dspRECEITAS, "cdsRECEITAS", receitaAnual},
        {cdsRECEITAS_NEXT,
         dspRECEITAS_NEXT,
         "cdsRECEITAS_NEXT",
         {inteiro("EMPRESA"), texto("CODRE", 15), valor("ORCADA_INICIAL_ATUAL")}},
        {cdsDESPESA, dspDESPESA, "cdsDESPESA", despesa},
        {cdsDESPESA_NEXT,
         dspDESPESA_NEXT,
         "cdsDESPESA_NEXT",
         {inteiro("EMPRESA"), texto("CATEC", 14), valor("DOTACAO")}},
        {cdsSUB, dspSUB, "cdsSUB", sub},
        {cdsSUB_NEXT,
         dspSUB_NEXT,
         "cdsSUB_NEXT",
         {inteiro("EMPRESA"), texto("SUBFUNCAO", 3), valor("DOTACAO")}},
        {cdsRECEITAS_BIM,
         dspRECEITAS_BIM,
         "cdsRECEITAS_BIM",
         {inteiro("EMPRESA"), texto("CODRE", 25), valor("ORCADA_ATUAL"), valor("REALIZADO")}},
        {cdsDESPESA_BIM, dspDESPESA_BIM, "cdsDESPESA_BIM", despesa},
        {cdsSUB_BIM, dspSUB_BIM, "cdsSUB_BIM", sub},
    };
    for (const Conjunto& c : conjuntos) {
        c.cds.setObjectName(QString::fromLatin1(c.nome));
        c.cds.setProvider(&c.dsp);
        c.cds.setDeclaredFields(c.campos);
    }
}

// Both connections are closed in the body, before the datasets that use them are destroyed.
Tdm::~Tdm() {
    DataModuleDestroy();
}

void Tdm::DataModuleCreate() {
    qrCliente.open();
}

void Tdm::DataModuleDestroy() {
    Conexao.disconnect();
    ConexaoNext.disconnect();
}

void Tdm::ConexaoBeforeConnect() {
    // One reading of each setting for the test and the connection alike.
    const AnoDll cfg = leAnoDll(QStringLiteral("Klev.ini"));
    // The current year's database lies in the folder for code B; with ano "2013" the location ends
    // in KLEV2013.FDB.
    const QString local = RetornaCaminho(QStringLiteral("B")) + arquivoBase(cfg.ano);
    QString motivo;
    if (!testaLocal(local, cfg.dll, &motivo)) {
        // The box names no cause; whoever installs or supports the program finds it here. Once:
        // with the box that waits for the user, not again with those of the end that follows.
        if (!platform::ui::terminateRequested()) {
            const QByteArray linha =
                (QString::fromUtf8(TituloErroBase) + QStringLiteral(": ") + motivo + '\n')
                    .toLocal8Bit();
            std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
            std::fflush(stderr);
        }
        platform::ui::messageBox(QString::fromUtf8(MsgBaseNaoEncontrada),
                                 QString::fromUtf8(TituloErroBase), platform::ui::Icon::Error,
                                 platform::ui::Button::Ok);
        // The end is requested with the exit code SaidaFalhaBase; the hook still goes on to set
        // the settings below.
        platform::ui::requestTerminate(SaidaFalhaBase);
    }
    // The connection is attempted all the same; its error goes to whoever opened the dataset.
    Conexao.setSettings(ConfiguracaoConexao(local, cfg.dll));
}

void Tdm::ConexaoNextBeforeConnect() {
    const AnoDll cfg = leAnoDll(QStringLiteral("Klev.ini"));
    // The following year's number is ano's value plus one, and its database lies in the folder for
    // code BS.
    const QString seguinte = QString::number(TextoParaInteiro(cfg.ano) + 1);
    const QString local = RetornaCaminho(QStringLiteral("BS")) + arquivoBase(seguinte);

    if (!testaLocal(local, cfg.dll, nullptr)) {
        platform::ui::messageDialog(QString::fromUtf8(MsgBaseSeguinteNaoEncontrada),
                                    platform::ui::DialogType::Information,
                                    platform::ui::Button::Ok);
        ExisteBaseSeguinte = false;
        // Thrown after the message, so the settings are left as they were and the connect that ran
        // this hook is left through the exception.
        throw platform::Abort();
    }
    ConexaoNext.setSettings(ConfiguracaoConexao(local, cfg.dll));
    // Set before the connection itself is made: a connection that then fails leaves it true.
    ExisteBaseSeguinte = true;
}

// Must run before dm is used; the customer query is opened right away, through the current-year
// connection and its hook.
void CriaDataModule() {
    dm = new Tdm();
    dm->DataModuleCreate();
}
