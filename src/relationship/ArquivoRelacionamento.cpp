#include "relationship/ArquivoRelacionamento.h"

#include "datapacket/ArquivoPacote.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/ControlCharacters.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <QHash>

namespace {

const QString kContaSiops = QStringLiteral("CONTA_SIOPS");
const QString kCodigo = QStringLiteral("CODIGO");

QString texto(const platform::Value& v) {
    const auto* t = std::get_if<QString>(&v);
    return t ? *t : platform::valueText(v);
}

} // namespace

QString NomeArquivoExportacao(const QString& nome) {
    if (nome.toUpper().contains(QStringLiteral(".XML")))
        return nome;
    return nome + QStringLiteral(".xml");
}

void PreparaArquivoRelacionamento(platform::ClientDataSet& dados) {
    dados.close();
    dados.setFieldDefs({platform::FieldDef(kContaSiops, platform::FieldType::String, 30),
                        platform::FieldDef(kCodigo, platform::FieldType::String, 30)});
    dados.createDataSet();
}

int MontaArquivoRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                               platform::ClientDataSet& dados) {
    PreparaArquivoRelacionamento(dados);
    contas.checkBrowseMode();
    const int iConta = contas.fieldByName(kContaSiops).index();
    const int iCodigo = contas.fieldByName(CampoCodigoConta(pagina)).index();
    platform::Field& conta = dados.fieldByName(kContaSiops);
    platform::Field& codigo = dados.fieldByName(kCodigo);
    const int linhas = contas.recordCount();
    for (int linha = 0; linha < linhas; ++linha) {
        const platform::Value& relacao = contas.valueAt(linha, iConta);
        if (RelacaoVazia(relacao))
            continue;
        dados.append();
        conta.setAsString(texto(relacao));
        codigo.setValue(contas.valueAt(linha, iCodigo));
        dados.post();
    }
    contas.first();
    return dados.recordCount();
}

int ExportaRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                          platform::ClientDataSet& dados, const QString& caminho) {
    const int linhas = MontaArquivoRelacionamento(contas, pagina, dados);
    SalvaPacoteDadosXML(dados, caminho);
    return linhas;
}

int AplicaArquivoRelacionamento(platform::ClientDataSet& dados, platform::ClientDataSet& contas,
                                PaginaRelacionamento pagina) {
    const int fConta = dados.fieldByName(kContaSiops).index();
    const int fCodigo = dados.fieldByName(kCodigo).index();
    const QString campoCodigo = CampoCodigoConta(pagina);
    const int iConta = contas.fieldByName(kContaSiops).index();
    const int iCodigo = contas.fieldByName(campoCodigo).index();
    contas.checkBrowseMode();

    const PreenchimentoFolha preenchimento(contas);
    TiraFiltro(contas);

    int alteradas = 0;
    const int linhasArquivo = dados.recordCount();
    if (pagina == PaginaRelacionamento::Receita) {
        // The first account of each code in the sheet's order.
        const bool fixo = contas.fieldDefs()[size_t(iCodigo)].fixedLength;
        QHash<QString, int> primeira;
        for (int linha = contas.recordCount() - 1; linha >= 0; --linha)
            if (const auto* c = std::get_if<QString>(&contas.valueAt(linha, iCodigo)))
                primeira.insert(SemPreenchimento(*c, fixo).toString(), linha);
        for (int l = 0; l < linhasArquivo; ++l) {
            const platform::Value& relacao = dados.valueAt(l, fConta);
            if (RelacaoVazia(relacao))
                continue;
            const auto it = primeira.constFind(texto(dados.valueAt(l, fCodigo)));
            if (it == primeira.constEnd())
                continue;
            contas.setRecNo(*it + 1);
            contas.edit();
            contas.field(iConta).setAsString(texto(relacao));
            contas.post();
            ++alteradas;
        }
    } else {
        const CodigosOrdenados codigos(contas, campoCodigo);
        for (int l = 0; l < linhasArquivo; ++l) {
            const platform::Value& relacao = dados.valueAt(l, fConta);
            if (RelacaoVazia(relacao))
                continue;
            alteradas += PreencheVazias(
                contas, codigos.comPrefixo(texto(dados.valueAt(l, fCodigo))), texto(relacao));
        }
    }
    return alteradas;
}

bool BotaoExportarRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 platform::ClientDataSet& dados, AvisosRelacionamento& avisos,
                                 QWidget* dono) {
    const QString escolhido =
        platform::ui::saveFileName(dono, QString::fromUtf8(TituloExportarRelacionamento), {},
                                   QString::fromUtf8(FiltroArquivosRelacionamento));
    if (escolhido.isEmpty())
        return false;
    if (platform::hasControlCharacter(escolhido)) {
        platform::ui::messageBox(QString::fromUtf8(MsgNomeComControle), QStringLiteral("Atenção"),
                                 platform::ui::Icon::Information, platform::ui::Button::Ok, dono);
        return false;
    }
    ExportaRelacionamento(contas, pagina, dados, NomeArquivoExportacao(escolhido));
    avisos.mensagem(QString::fromUtf8(MsgExportado));
    return true;
}

bool BotaoImportarRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 platform::ClientDataSet& dados, AvisosRelacionamento& avisos,
                                 QWidget* dono) {
    const QString arquivo =
        platform::ui::openFileName(dono, QString::fromUtf8(TituloImportarRelacionamento), {},
                                   QString::fromUtf8(FiltroArquivosRelacionamento), false);
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    dados.close();
    CarregaPacoteDadosXML(dados, arquivo);
    if (dados.isEmpty()) {
        avisos.mensagem(QString::fromUtf8(MsgArquivoSemContas));
        return false;
    }
    {
        EsperaAvisos espera(avisos);
        AplicaArquivoRelacionamento(dados, contas, pagina);
    }
    avisos.mensagem(QString::fromUtf8(MsgImportado));
    return true;
}
