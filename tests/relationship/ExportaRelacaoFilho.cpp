// A relation file export in a process of its own, for the tests whose conditions must not reach
// the test program: another user, a file size limit. Loads a sheet saved as a data packet and
// exports it with the editor's rule.
//
//   exporta_relacao SHEET.xml TARGET [--nobody] [--limit BYTES]
//
// --nobody: runs as user and group 65534; --limit: the file size limit, SIGXFSZ ignored so that
// a write past it fails instead of ending the process.
// Exit: 0 exported; 1 the writer's "Cannot create file" error; 2 another error; 3 the user or
// the limit could not be set.
#include "ChildConditions.h"
#include "datapacket/ArquivoPacote.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "relationship/ArquivoRelacionamento.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3)
        return 3;
    const QString folhaArquivo = args[1];
    const QString destino = args[2];
    if (!testsupport::takeChildConditions(args))
        return 3;
    try {
        platform::ClientDataSet folha, dados;
        CarregaPacoteDadosXML(folha, folhaArquivo);
        folha.setIndexFieldNames(OrdemContas(PaginaRelacionamento::Receita));
        ExportaRelacionamento(folha, PaginaRelacionamento::Receita, dados, destino);
        return 0;
    } catch (const platform::Error& e) {
        return e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(destino))
                   ? 1
                   : 2;
    }
}
