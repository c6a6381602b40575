#include "relationship/RelacionamentoAutomatico.h"

#include "datapacket/ArquivoPacote.h"
#include "datapacket/TabelaParametroSIOPS.h"
#include "dialogs/UAguardeVista.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/Query.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kContaSiops = QStringLiteral("CONTA_SIOPS");

} // namespace

QString SqlCandidatosReceita(const QString& ano) {
    return QStringLiteral("SELECT    TRIM(R.CODRE) AS CODIGO,    REPLACE(('4.'||TRIM(SUBSTRING("
                          "COALESCE(A.N7, '') FROM 1 FOR 13))), '.', '') AS SIOPS  FROM "
                          "RECEITA_NIVEL('01.01.") +
           ano + QStringLiteral("','31.12.") + ano + QStringLiteral("') A ") +
           QStringLiteral(" INNER JOIN RECDIS R ON R.FICHA = A.FICHA ") +
           QStringLiteral(" WHERE ") + QStringLiteral("     (R.EXTRA = 'N') ") +
           QStringLiteral(" AND (A.MES <> 0) ") +
           QStringLiteral(" AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') ") +
           QStringLiteral("GROUP BY R.CODRE, SUBSTRING(COALESCE(A.N7, '') FROM 1 FOR 13) ") +
           QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
           QStringLiteral("   TRIM(R.CODRE) AS CODIGO, ") +
           QStringLiteral("   REPLACE(('4.'||CAST('9'||TRIM(SUBSTRING(D.CODRE FROM 2 FOR 14)) AS "
                          "VARCHAR(15))), '.', '') AS SIOPS ") +
           QStringLiteral("FROM RECEIT A ") +
           QStringLiteral("INNER JOIN RECORC_DEDUCOES D ON D.FICHA = A.FICHADEDUZ ") +
           QStringLiteral("INNER JOIN RECDIS R ON R.FICHA  = D.FICHA ") +
           QStringLiteral("INNER JOIN RECTAB T ON T.CODRE  = D.CODRE ") + QStringLiteral("WHERE ") +
           QStringLiteral("    (R.EXTRA = 'N') ") +
           QStringLiteral("AND (SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510') ") +
           QStringLiteral("AND (T.VALIDO = 'S') ") + QStringLiteral("AND (A.DTLAN >= '01.01.") +
           ano + QStringLiteral("' AND A.DTLAN <= '31.12.") + ano + QStringLiteral("') ") +
           QStringLiteral("GROUP BY R.CODRE, ('4.'||CAST('9'||TRIM(SUBSTRING(D.CODRE FROM 2 FOR "
                          "14)) AS VARCHAR(15)))");
}

QString SqlCandidatosDespesa(const QString& ano) {
    return QStringLiteral("SELECT   DISTINCT   TRIM(A.CATEC) AS CODIGO,   "
                          "REPLACE(('3.'||TRIM(A.CATEC)||'00'), '.', '') AS SIOPS from "
                          "DESPESA_NIVEL('01.01.") +
           ano + QStringLiteral("','31.12.") + ano + QStringLiteral("') AS A ") +
           QStringLiteral("INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA ") + QStringLiteral("WHERE ") +
           QStringLiteral("    (NOT D.EXTRA = 'S') ") + QStringLiteral("AND (D.FUNCAO LIKE '10%')");
}

QString SqlCandidatos(PaginaRelacionamento pagina, const QString& ano) {
    return pagina == PaginaRelacionamento::Receita ? SqlCandidatosReceita(ano)
                                                   : SqlCandidatosDespesa(ano);
}

void OrdenaCandidatos(std::vector<ParCandidato>& pares) {
    std::sort(pares.begin(), pares.end(), [](const ParCandidato& a, const ParCandidato& b) {
        if (a.codigo.size() != b.codigo.size())
            return a.codigo.size() > b.codigo.size();
        if (a.codigo != b.codigo)
            return a.codigo < b.codigo;
        return a.siops < b.siops;
    });
}

std::vector<ParCandidato> LeCandidatos(platform::Connection& conexao, PaginaRelacionamento pagina,
                                       const QString& ano) {
    platform::Query consulta(conexao);
    consulta.setSql(SqlCandidatos(pagina, ano));
    consulta.open();
    const int iCodigo = consulta.columnIndex(QStringLiteral("CODIGO"));
    const int iSiops = consulta.columnIndex(QStringLiteral("SIOPS"));
    std::vector<ParCandidato> pares;
    while (consulta.next())
        pares.push_back({consulta.value(iCodigo).toString(), consulta.value(iSiops).toString()});
    consulta.close();
    OrdenaCandidatos(pares);
    return pares;
}

CodigosOrdenados::CodigosOrdenados(const platform::ClientDataSet& contas,
                                   const QString& campoCodigo)
    : contas_(contas) {
    campo_ = contas.fieldIndex(campoCodigo);
    if (campo_ < 0)
        throw platform::Error(QStringLiteral("Field '%1' not found").arg(campoCodigo));
    fixo_ = contas.fieldDefs()[size_t(campo_)].fixedLength;
    ordemDaFolha_ = contas.fieldIndex(contas.indexFieldNames().trimmed()) == campo_;
    if (ordemDaFolha_)
        return;
    const int linhas = contas.recordCount();
    codigos_.reserve(size_t(linhas));
    for (int linha = 0; linha < linhas; ++linha) {
        const auto* codigo = std::get_if<QString>(&contas.valueAt(linha, campo_));
        if (codigo) // an account without a code matches no prefix
            codigos_.emplace_back(SemPreenchimento(*codigo, fixo_).toString(), linha);
    }
    std::sort(codigos_.begin(), codigos_.end());
}

bool CodigosOrdenados::nulo(int linha) const {
    return !std::holds_alternative<QString>(contas_.valueAt(linha, campo_));
}

QStringView CodigosOrdenados::codigo(int linha) const {
    const auto* texto = std::get_if<QString>(&contas_.valueAt(linha, campo_));
    return texto ? SemPreenchimento(*texto, fixo_) : QStringView();
}

std::vector<int> CodigosOrdenados::comPrefixo(const QString& prefixo) const {
    std::vector<int> linhas;
    if (ordemDaFolha_) {
        // Nulls come first in the sheet's order, then the codes by character code.
        int baixo = 0, alto = contas_.recordCount();
        while (baixo < alto) {
            const int meio = baixo + (alto - baixo) / 2;
            if (nulo(meio) || codigo(meio) < QStringView(prefixo))
                baixo = meio + 1;
            else
                alto = meio;
        }
        for (int l = baixo; l < contas_.recordCount() && codigo(l).startsWith(prefixo); ++l)
            linhas.push_back(l);
        return linhas;
    }
    auto it = std::lower_bound(
        codigos_.begin(), codigos_.end(), prefixo,
        [](const std::pair<QString, int>& e, const QString& p) { return e.first < p; });
    for (; it != codigos_.end() && it->first.startsWith(prefixo); ++it)
        linhas.push_back(it->second);
    return linhas;
}

PreenchimentoFolha::PreenchimentoFolha(platform::ClientDataSet& contas) : contas_(contas) {
    contas_.disableControls();
}

PreenchimentoFolha::~PreenchimentoFolha() {
    contas_.cancel();
    if (contas_.active())
        contas_.first();
    contas_.enableControls();
}

void TiraFiltro(platform::ClientDataSet& contas) {
    contas.setFiltered(false);
    contas.setFilter(QString());
}

int PreencheVazias(platform::ClientDataSet& contas, const std::vector<int>& linhas,
                   const QString& siops) {
    const int campo = contas.fieldByName(kContaSiops).index();
    int preenchidas = 0;
    for (const int linha : linhas) {
        if (!RelacaoVazia(contas.valueAt(linha, campo)))
            continue;
        contas.setRecNo(linha + 1);
        contas.edit();
        contas.field(campo).setAsString(siops);
        contas.post();
        ++preenchidas;
    }
    return preenchidas;
}

int PreencheRelacoes(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                     const std::vector<ParCandidato>& pares, const CodigosSIOPSValidos& validos) {
    contas.first();
    const PreenchimentoFolha preenchimento(contas);
    TiraFiltro(contas);

    const CodigosOrdenados codigos(contas, CampoCodigoConta(pagina));
    contas.fieldByName(kContaSiops); // a sheet without the relation fails before any pair
    int preenchidas = 0;
    for (const ParCandidato& par : pares) {
        if (!validos.contem(par.siops))
            continue;
        preenchidas += PreencheVazias(contas, codigos.comPrefixo(par.codigo), par.siops);
    }
    return preenchidas;
}

int ExecutaRelacionamentoAutomatico(platform::ClientDataSet& contas, PaginaRelacionamento pagina,
                                    platform::Connection& conexao, const QString& ano,
                                    platform::ClientDataSet& lista, const QString& arquivoLista,
                                    AvisosRelacionamento& avisos) {
    if (!QFileInfo(arquivoLista).isFile()) {
        avisos.mensagem(MsgListaAusente());
        return -1;
    }
    lista.close();
    CarregaPacoteDadosXML(lista, arquivoLista);

    EsperaAvisos espera(avisos);
    const std::vector<ParCandidato> pares = LeCandidatos(conexao, pagina, ano);
    const int preenchidas = PreencheRelacoes(contas, pagina, pares, CodigosSIOPSValidos(lista));
    espera.libera();
    avisos.mensagem(QString::fromUtf8(MsgAutomaticoSucesso));
    return preenchidas;
}

AvisosPadrao::AvisosPadrao(QWidget* dono) : dono_(dono) {}

AvisosPadrao::~AvisosPadrao() = default;

void AvisosPadrao::mostraEspera() {
    espera_ = std::make_unique<AguardeVista>(dono_);
}

void AvisosPadrao::liberaEspera() {
    espera_.reset();
}

void AvisosPadrao::mensagem(const QString& texto) {
    platform::ui::showMessage(texto, dono_);
}

void AvisosPadrao::aviso(const QString& texto) {
    platform::ui::messageBox(texto, QString::fromUtf8(TituloAtencao), platform::ui::Icon::Warning,
                             platform::ui::Button::Ok, dono_);
}
