// A collector file or a work file written in a process of its own, for the tests whose conditions
// must not reach the test program: another user, a file size limit. Loads the work table from a
// data packet and writes it as a bimonthly run of 2015 writes it, municipality "123456", with
// Brazilian separators; every box is recorded and answered with its default button.
//
//   grava_impt coletor TABLE.xml FOLDER [--nobody] [--limit BYTES]
//   grava_impt trabalho TABLE.xml WORKFILE [--nobody] [--limit BYTES]
//
// --nobody: runs as user and group 65534; --limit: the file size limit, SIGXFSZ ignored so that
// a write past it fails instead of ending the process.
// Exit, "coletor": GRAVA_ARQUIVO_IMPT's result plus 10 for each box shown (the writer's warning,
// captioned "Aviso"), 50 for another box. "trabalho": 0 saved without a box, 1 the default error
// handler showed the save's "Cannot create file" error, 50 to 52 anything else. Both: 100 the
// user or the limit could not be set, 101 an error left the writer.
#include "ChildConditions.h"
#include "ScriptedResponder.h"
#include "datapacket/ArquivoPacote.h"
#include "generation/ArquivoImpt.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/Regional.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Responder.h"

#include <QApplication>
#include <QStringList>

namespace {

const QString avisoEsperado =
    QStringLiteral("Não foi possivel inserir registro no arquivo de importação \"SIOPS\".\r\n"
                   "Se o aplicativo do \"SIOPS\" estiver em execução feche-o e tente novamente!");

int gravaColetor(platform::ClientDataSet& tabela, const QString& pasta) {
    ContextoImpt ctx;
    ctx.gerador = GeradorImpt::Bimestral;
    ctx.caminho = pasta;
    ctx.ibge = QStringLiteral("123456");
    ctx.ano = QStringLiteral("2015");
    ctx.rotuloBimestre = QString::fromUtf8("2º Bim");
    platform::ui::ScriptedResponder respostas;
    const ResultadoImpt r = GRAVA_ARQUIVO_IMPT(AreaSIOPS::Receita, ctx, tabela);
    for (const auto& v : respostas.shown())
        if (v.text != avisoEsperado || v.caption != QLatin1String("Aviso"))
            return 50;
    return int(r) + 10 * int(respostas.shown().size());
}

int gravaTrabalho(platform::ClientDataSet& tabela, const QString& arquivo) {
    platform::ui::ScriptedResponder respostas;
    bool salvo = false;
    platform::ui::guarded([&] {
        SalvaPacoteDadosXML(tabela, arquivo);
        salvo = true;
    })();
    if (salvo)
        return respostas.shown().empty() ? 0 : 50;
    if (respostas.shown().size() != 1)
        return 51;
    const auto& v = respostas.shown()[0];
    const bool esperada =
        v.caption == platform::ui::applicationTitle() && v.icon == platform::ui::Icon::Error &&
        v.text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(arquivo));
    return esperada ? 1 : 52;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 4)
        return 100;
    platform::Regional::setDecimalSeparator(QLatin1Char(','));
    platform::Regional::setThousandSeparator(QLatin1Char('.'));
    platform::ClientDataSet tabela;
    try {
        // Read before the user changes: the packet lies in a folder of the test's user.
        CarregaPacoteDadosXML(tabela, args[2]);
    } catch (...) {
        return 101;
    }
    if (!testsupport::takeChildConditions(args) || args.size() != 4)
        return 100;
    try {
        if (args[1] == QStringLiteral("coletor"))
            return gravaColetor(tabela, args[3]);
        if (args[1] == QStringLiteral("trabalho"))
            return gravaTrabalho(tabela, args[3]);
        return 100;
    } catch (...) {
        return 101;
    }
}
