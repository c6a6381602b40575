/*
 * Builds the collector import file of one area from its work table: each row becomes one line of
 * type, code, labelled amounts, key and tag, each followed by ";", and GRAVA_ARQUIVO_IMPT writes
 * all lines under the name NomeArquivoImpt forms. ContextoImpt carries the run's data, and its
 * gerador picks between the annual and bimonthly labels and value counts. Rows are read through
 * CamposLinha, whose columns are resolved once before the loop over the table. A failed read and
 * most failed replacements end in the same warning; a file that could not be started where nothing
 * stood throws instead.
 */
#include "generation/ArquivoImpt.h"

#include "data/Utilitarios.h"
#include "datapacket/ArquivoPacote.h"
#include "generation/AreasGeracao.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/ControlCharacters.h"
#include "platform/text/Regional.h"
#include "platform/text/Win1252.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace {

// Wraps one amount as "V<n>:[>" + amount + "<]:-(" + label + ")". For example, n = 2 with the
// label "Despesa Liquidada " + Y gives V2:[>, the formatted amount, <]:-(Despesa Liquidada Y).
QString campoValor(int n, const std::optional<double>& valor, const QString& rotulo) {
    return QStringLiteral("V%1:[>").arg(n) + FormataValorImpt(valor) + QStringLiteral("<]:-(") +
           rotulo + QLatin1Char(')');
}

// The one text shown for every failure of GRAVA_ARQUIVO_IMPT except the throw.
const QString avisoFalha =
    QStringLiteral("Não foi possivel inserir registro no arquivo de importação \"SIOPS\".\r\n"
                   "Se o aplicativo do \"SIOPS\" estiver em execução feche-o e tente novamente!");

} // namespace

QString CodigoPeriodoAnual(const QString& versao) {
    return QStringLiteral("_1302") + SoNumeros(versao) + QLatin1Char('_');
}

QString CodigoPeriodoBimestral(int ano, int indiceBimestre, const QString& versao) {
    // Index 0 to 4 picks the head of the code. An index outside that range, or any year after
    // 2013, gives the empty text, so from then on the file names carry no period part.
    static const char* const inicio[5] = {"_1312", "_1314", "_1301", "_1318", "_1320"};
    if (ano <= 2013 && indiceBimestre >= 0 && indiceBimestre < 5)
        return QLatin1String(inicio[indiceBimestre]) + SoNumeros(versao) + QLatin1Char('_');
    return {};
}

QString RotuloBimestre(const QString& textoBimestre) {
    return textoBimestre.left(6);
}

QString FormataValorImpt(std::optional<double> valor) {
    // value_or(0.0) makes a null amount print exactly as zero.
    return platform::Regional::formatFloat(valor.value_or(0.0), 2);
}

QString NomeArquivoImpt(AreaSIOPS area, const ContextoImpt& contexto) {
    const AreaGeracao& a = AreaDe(area);
    QString pasta = contexto.caminho;
    // Only "/" counts as an ending separator. An empty folder adds nothing, so the name stays
    // relative.
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta.append(QLatin1Char('/'));
    return pasta + QLatin1String(a.prefixoImpt) + contexto.ibge + contexto.codigoPeriodo +
           QLatin1String(a.sufixoImpt);
}

QString LinhaArquivoImpt(AreaSIOPS area, const ContextoImpt& contexto, const LinhaTrabalho& linha) {
    const QString& y = contexto.ano;
    // y1 is the year after the exercise, taken from the trimmed text. A year text that is not a
    // number reads as 0 and gives "1".
    const QString y1 = QString::number(contexto.ano.trimmed().toInt() + 1);
    const bool anual = contexto.gerador == GeradorImpt::Anual;
    const QString ate = QStringLiteral(" - Até ") + contexto.rotuloBimestre;

    QStringList campos;
    campos << PreencheZeros(linha.tipo, 2);
    // DespesaSub codes go out as read; every other area's code goes through FormataConta.
    campos << (area == AreaSIOPS::DespesaSub ? linha.codigo : FormataConta(linha.codigo));
    // Revenue writes V0 and V1, plus V2 for the next year's budget when annual. Expense writes V0
    // to V3, plus V4 when annual, so the bimonthly lines leave the last value unused.
    if (area == AreaSIOPS::Receita) {
        campos << campoValor(0, linha.valor[0], QStringLiteral("Previsão Atualizada ") + y);
        if (anual) {
            campos << campoValor(1, linha.valor[1], QStringLiteral("Receitas Realizadas ") + y);
            campos << campoValor(2, linha.valor[2], QStringLiteral("Receita Orçada ") + y1);
        } else {
            campos << campoValor(1, linha.valor[1],
                                 QStringLiteral("Receitas Realizadas") + ate + QLatin1Char(' ') +
                                     y);
        }
    } else {
        campos << campoValor(0, linha.valor[0], QStringLiteral("Dotação Atualizada ") + y);
        // Bimonthly labels insert " - Até " and the bimester label before the year, e.g. "Despesa
        // Paga - Até 2º Bim Y". Annual labels go straight to " Y".
        const QString periodo = anual ? QString() : ate;
        campos << campoValor(1, linha.valor[1],
                             QStringLiteral("Despesa Empenhada") + periodo + QLatin1Char(' ') + y);
        campos << campoValor(2, linha.valor[2],
                             QStringLiteral("Despesa Liquidada") + periodo + QLatin1Char(' ') + y);
        campos << campoValor(3, linha.valor[3],
                             QStringLiteral("Despesa Paga") + periodo + QLatin1Char(' ') + y);
        if (anual)
            campos << campoValor(4, linha.valor[4], QStringLiteral("Despesa Orçada ") + y1);
    }
    campos << linha.chave << linha.tag;

    QString texto;
    for (const QString& campo : campos)
        texto += campo + QLatin1Char(';');
    return texto;
}

namespace {

// The fields a line reads, looked up once per file; a missing one raises platform::Error.
struct CamposLinha {
    explicit CamposLinha(platform::ClientDataSet& tabela)
        : tipo(tabela.fieldByName(QStringLiteral("TIPO"))),
          codigo(tabela.fieldByName(QStringLiteral("CODIGO"))),
          chave(tabela.fieldByName(QStringLiteral("CHAVE"))),
          tag(tabela.fieldByName(QStringLiteral("TAG"))) {
        // The VALOR columns use findField, not fieldByName, so an absent column leaves a null
        // pointer instead of raising. For example, a revenue table with three columns leaves
        // entries 3 and 4 null.
        for (int i = 0; i < int(valor.size()); ++i)
            valor[i] = tabela.findField(QStringLiteral("VALOR%1").arg(i + 1));
    }
    platform::Field& tipo;
    platform::Field& codigo;
    platform::Field& chave;
    platform::Field& tag;
    std::array<const platform::Field*, 5> valor{}; // revenue has three
};

LinhaTrabalho lerLinha(const CamposLinha& campos) {
    LinhaTrabalho linha;
    linha.tipo = campos.tipo.asString();
    linha.codigo = campos.codigo.asString();
    for (int i = 0; i < int(linha.valor.size()); ++i) {
        const platform::Field* campo = campos.valor[i];
        // A null pointer or a null value leaves the amount empty, and it is later written as zero.
        if (campo && !campo->isNull())
            linha.valor[i] = campo->asDouble();
    }
    linha.chave = campos.chave.asString();
    linha.tag = campos.tag.asString();
    return linha;
}

void avisar() {
    platform::ui::messageDialog(avisoFalha, platform::ui::DialogType::Warning,
                                platform::ui::Button::Ok);
}

} // namespace

ResultadoImpt GRAVA_ARQUIVO_IMPT(AreaSIOPS area, const ContextoImpt& contexto,
                                 platform::ClientDataSet& tabela) {
    // Returns before any file is touched, so an older file stays as it was.
    if (!tabela.active() || tabela.isEmpty())
        return ResultadoImpt::NadaAGravar;

    // The whole file is made in memory and then put in place in one step.
    QString texto;
    // The index is set before first(), so the walk starts at the lowest CODIGO and lines come out
    // in ascending code order.
    tabela.setIndexFieldNames(QStringLiteral("CODIGO"));
    tabela.first();
    // A platform::Error from resolving the columns or reading a row drops the text built so far,
    // and nothing is written.
    try {
        const CamposLinha campos(tabela);
        while (!tabela.eof()) {
            texto += LinhaArquivoImpt(area, contexto, lerLinha(campos));
            texto += QStringLiteral("\r\n");
            tabela.next();
        }
    } catch (const platform::Error&) {
        avisar();
        return ResultadoImpt::Falhou;
    }

    const QString nome = NomeArquivoImpt(area, contexto);
    // An old file, or a folder in its way, that the file cannot replace.
    const QFileInfo antigo(nome);
    // Checked before the replacement is tried, so that NaoIniciada can be told apart: a name that
    // was free leads to the throw, an occupied one to the warning.
    const bool existia = antigo.isFile() || antigo.isDir();
    QString motivo;
    // The text goes out in Windows-1252. motivo receives the system's reason, used only in the
    // thrown message.
    const Substituicao r = SubstituiArquivo(nome, platform::toWin1252(texto), motivo);
    if (r == Substituicao::Feita)
        return ResultadoImpt::Gravado;
    // A file that could not even be started where none was: the folder is missing or closed, the
    // name is refused or taken by a pipe or a device.
    if (r == Substituicao::NaoIniciada && !existia)
        throw platform::Error(
            QStringLiteral("Cannot create file \"%1\". %2")
                .arg(platform::withControlsEscaped(QDir::toNativeSeparators(nome)), motivo));
    // Reached for NaoIniciada over an existing file or folder, and for every other result except
    // Feita.
    avisar();
    return ResultadoImpt::Falhou;
}
