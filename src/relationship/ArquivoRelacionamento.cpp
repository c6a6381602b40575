/*
 * Exports a sheet's relations to a data packet file and imports such a file back into a sheet in
 * memory. The export builds the work set row by row from the sheet and saves it once. The import
 * loads the file into the work set and rereads the raw bytes only when a loaded code holds "?", to
 * learn which codes the reader changed. It then checks every row before applying any. The two
 * button handlers wrap these steps with the file dialogs, the interaction's messages and the wait
 * panel.
 */
#include "relationship/ArquivoRelacionamento.h"

#include "datapacket/ArquivoPacote.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/ControlCharacters.h"
#include "platform/text/Win1252.h"
#include "platform/ui/Dialogs.h"
#include "relationship/PreenchimentoFolha.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

const QString kContaSiops = QStringLiteral("CONTA_SIOPS");
const QString kCodigo = QStringLiteral("CODIGO");

// A string value is returned as it stands; any other kind of value goes through
// platform::valueText.
QString texto(const platform::Value& v) {
    const auto* t = std::get_if<QString>(&v);
    return t ? *t : platform::valueText(v);
}

// The code as a message can show it: control characters as \xNN, in capitals (unlike
// platform::withControlsEscaped).
QString visivel(const QString& codigo) {
    QString r;
    for (const QChar c : codigo) {
        if (platform::isControlCharacter(c))
            r += QStringLiteral("\\x") +
                 QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            r += c;
    }
    return r;
}

} // namespace

QString MotivoCodigoNaoImportado(const QString& codigo, int largura) {
    // The checks run in a fixed order and only the first failure is reported: a control character,
    // then a character that does not survive a round trip through Windows-1252, then length.
    if (platform::hasControlCharacter(codigo))
        return QStringLiteral("o código contém caractere de controle (quebra de linha, "
                              "tabulação)");
    if (platform::fromWin1252(platform::toWin1252(codigo)) != codigo)
        return QStringLiteral("o código contém caractere que o banco de dados não armazena");
    // With largura 30, a 31-character code gives "o código tem mais de 30 caracteres"; largura 0
    // or below skips this check.
    if (largura > 0 && codigo.size() > largura)
        return QStringLiteral("o código tem mais de %1 caracteres").arg(largura);
    return {};
}

namespace {

// Packet receiver that maps each CONTA_SIOPS value, as the reader converted it, to the full text
// the file holds.
class LeituraTrocada : public ReceptorPacote {
public:
    void metadados(const PacoteDadosXML& pacote) override {
        // Only the first field whose name matches CONTA_SIOPS, compared case-insensitively, is
        // used; the loop stops once campo_ is set.
        for (qsizetype i = 0; i < pacote.campos.size() && campo_ < 0; ++i)
            if (pacote.campos[i].nome.compare(kContaSiops, Qt::CaseInsensitive) == 0)
                campo_ = i;
    }
    void linha(const LinhaPacoteLida& linha) override {
        // A file without the field, and null values, record nothing.
        if (campo_ < 0 || linha.nulo(campo_))
            return;
        const QString lido = linha.texto(campo_);
        // Only a value holding "?" can be one the reader changed, so the others are skipped before
        // the full text is read.
        if (!lido.contains(u'?'))
            return;
        const QString doArquivo = linha.textoCompleto(campo_);
        // Equal texts are not recorded. If two different file values read as the same text,
        // QHash::insert keeps the later one.
        if (doArquivo != lido)
            trocados.insert(lido, doArquivo);
    }
    QHash<QString, QString> trocados;

private:
    qsizetype campo_ = -1;
};

// Whether a loaded relation file has a CONTA_SIOPS that may have been changed by the reader.
bool temInterrogacao(const platform::ClientDataSet& dados) {
    // A negative index (no such field) keeps the loop from running and gives false, so the file is
    // not reread.
    const int campo = dados.fieldIndex(kContaSiops);
    for (int l = 0; campo >= 0 && l < dados.recordCount(); ++l)
        if (texto(dados.valueAt(l, campo)).contains(u'?'))
            return true;
    return false;
}

} // namespace

// Parses the bytes a second time with the receiver above and moves its hash out.
QHash<QString, QString> CodigosTrocadosNaLeitura(const QByteArray& arquivo) {
    LeituraTrocada leitura;
    PacoteDadosXML::le(arquivo, leitura);
    return std::move(leitura.trocados);
}

QString MsgLinhasNaoImportadas(const ResultadoImportacao& r) {
    // One row gives the singular sentence; 3 rows give "3 linhas do arquivo não foram
    // importadas.". Either is followed by the first left-out code and its reason.
    return (r.ignoradas == 1
                ? QStringLiteral("1 linha do arquivo não foi importada.")
                : QStringLiteral("%1 linhas do arquivo não foram importadas.").arg(r.ignoradas)) +
           QStringLiteral("\nPrimeira linha não importada: código \"%1\": %2.")
               .arg(visivel(r.primeiraIgnorada), r.motivo);
}

QString NomeArquivoExportacao(const QString& nome) {
    // The test is case-insensitive and looks anywhere in the name: "contas.xml.bak" is kept as it
    // is, while "contas" becomes "contas.xml".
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
        // Rows are read by index rather than by moving the cursor; first() at the end sets the
        // sheet's current row.
        const platform::Value& relacao = contas.valueAt(linha, iConta);
        if (RelacaoVazia(relacao))
            continue;
        dados.append();
        // CONTA_SIOPS is written as text, while CODIGO receives the sheet's value as it is.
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

ResultadoImportacao AplicaArquivoRelacionamento(platform::ClientDataSet& dados,
                                                platform::ClientDataSet& contas,
                                                PaginaRelacionamento pagina,
                                                const QHash<QString, QString>& trocados) {
    // All field lookups happen here, before anything is changed, so a missing field raises with
    // the sheet untouched.
    const int fConta = dados.fieldByName(kContaSiops).index();
    const int fCodigo = dados.fieldByName(kCodigo).index();
    const QString campoCodigo = CampoCodigoConta(pagina);
    const int iConta = contas.fieldByName(kContaSiops).index();
    const int iCodigo = contas.fieldByName(campoCodigo).index();
    // The limit comes from the sheet's own CONTA_SIOPS column, not from the file's field.
    const int largura = contas.fieldDefs()[size_t(iConta)].size;
    contas.checkBrowseMode();

    const PreenchimentoFolha preenchimento(contas);
    TiraFiltro(contas);

    ResultadoImportacao resultado;
    // The rows to apply: a code the column cannot hold as it stands is left out.
    std::vector<int> linhas;
    const int linhasArquivo = dados.recordCount();
    for (int l = 0; l < linhasArquivo; ++l) {
        const platform::Value& relacao = dados.valueAt(l, fConta);
        if (RelacaoVazia(relacao))
            continue;
        // A value the reader changed is judged as the file holds it. If "12Ω" was read as "12?",
        // the code checked is "12Ω", and the row is left out instead of storing "12?".
        const QString codigo = trocados.value(texto(relacao), texto(relacao));
        const QString motivo = MotivoCodigoNaoImportado(codigo, largura);
        if (motivo.isEmpty()) {
            linhas.push_back(l);
        } else if (resultado.ignoradas++ == 0) {
            resultado.primeiraIgnorada = codigo;
            resultado.motivo = motivo;
        }
    }

    if (pagina == PaginaRelacionamento::Receita) {
        // The first account of each code in the sheet's order.
        const bool fixo = contas.fieldDefs()[size_t(iCodigo)].fixedLength;
        QHash<QString, int> primeira;
        // The loop scans backwards, so each insert overwrites with an earlier row. If a code sits
        // at rows 7 and 3, the hash ends holding 3. Codes that are not strings are skipped.
        for (int linha = contas.recordCount() - 1; linha >= 0; --linha)
            if (const auto* c = std::get_if<QString>(&contas.valueAt(linha, iCodigo)))
                primeira.insert(SemPreenchimento(*c, fixo).toString(), linha);
        for (const int l : linhas) {
            const platform::Value& relacao = dados.valueAt(l, fConta);
            const auto it = primeira.constFind(texto(dados.valueAt(l, fCodigo)));
            if (it == primeira.constEnd())
                continue;
            // Row indexes start at 0 and record numbers at 1: row 3 becomes RecNo 4.
            contas.setRecNo(*it + 1);
            contas.edit();
            contas.field(iConta).setAsString(texto(relacao));
            contas.post();
            // Each file row replaces the relation of at most one account. A CODIGO that matches no
            // account changes nothing and is not counted as left out.
            ++resultado.alteradas;
        }
    } else {
        const CodigosOrdenados codigos(contas, campoCodigo);
        for (const int l : linhas) {
            const platform::Value& relacao = dados.valueAt(l, fConta);
            // PreencheVazias returns how many accounts it filled. Because only empty relations are
            // filled, an earlier file row wins over a later one for the same account.
            resultado.alteradas += PreencheVazias(
                contas, codigos.comPrefixo(texto(dados.valueAt(l, fCodigo))), texto(relacao));
        }
    }
    return resultado;
}

bool BotaoExportarRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 platform::ClientDataSet& dados, InteracaoRelacionamento& interacao,
                                 QWidget* dono) {
    // The dialog starts with no folder; an empty answer is a cancel.
    const QString escolhido =
        platform::ui::saveFileName(dono, QString::fromUtf8(TituloExportarRelacionamento), {},
                                   QString::fromUtf8(FiltroArquivosRelacionamento));
    if (escolhido.isEmpty())
        return false;
    // The name is checked as chosen, before ".xml" is appended and before anything is written.
    if (platform::hasControlCharacter(escolhido)) {
        interacao.recusaNome(QString::fromUtf8(MsgNomeComControle));
        return false;
    }
    ExportaRelacionamento(contas, pagina, dados, NomeArquivoExportacao(escolhido));
    interacao.mensagem(QString::fromUtf8(MsgExportado));
    return true;
}

bool BotaoImportarRelacionamento(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                 platform::ClientDataSet& dados, InteracaoRelacionamento& interacao,
                                 QWidget* dono) {
    const QString arquivo =
        platform::ui::openFileName(dono, QString::fromUtf8(TituloImportarRelacionamento), {},
                                   QString::fromUtf8(FiltroArquivosRelacionamento), false);
    // A cancel, or a path that is not an existing regular file, ends the import silently.
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    dados.close();
    CarregaPacoteDadosXML(dados, arquivo);
    if (dados.isEmpty()) {
        interacao.mensagem(QString::fromUtf8(MsgArquivoSemContas));
        return false;
    }
    QHash<QString, QString> trocados;
    // If the raw file cannot be opened, platform::Error is raised with the path and Qt's error
    // text, before the sheet is touched.
    if (temInterrogacao(dados)) {
        QFile arquivoLido(arquivo);
        if (!arquivoLido.open(QIODevice::ReadOnly))
            throw platform::Error(QStringLiteral("Cannot open file \"%1\". %2")
                                      .arg(arquivo, arquivoLido.errorString()));
        trocados = CodigosTrocadosNaLeitura(arquivoLido.readAll());
    }
    ResultadoImportacao resultado;
    {
        // The scope ends before the warning and the success message, so the wait panel is gone by
        // then; it is also gone if the import raises.
        EsperaRelacionamento espera(interacao);
        resultado = AplicaArquivoRelacionamento(dados, contas, pagina, trocados);
    }
    if (resultado.ignoradas > 0)
        interacao.adverte(MsgLinhasNaoImportadas(resultado));
    interacao.mensagem(QString::fromUtf8(MsgImportado));
    return true;
}
