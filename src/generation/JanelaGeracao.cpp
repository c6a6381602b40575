/*
 * Implements the run state's work tables. The area picks one of three client datasets. Its work
 * file name joins the D folder, the area's file stem, the window's suffix and ".XML". criaTrabalho
 * rebuilds the table from the area's field definitions and saves it empty.
 */
#include "generation/JanelaGeracao.h"

#include "datapacket/ArquivoPacote.h"
#include "generation/AreasGeracao.h"
#include "settings/Configuracao.h"

EstadoGeracao::EstadoGeracao(const QString& sufixoTrabalho) : sufixoTrabalho_(sufixoTrabalho) {
    cdsGERAR_REC.setObjectName(QStringLiteral("cdsGERAR_REC"));
    cdsGERAR_DES.setObjectName(QStringLiteral("cdsGERAR_DES"));
    cdsGERAR_DES_SUB.setObjectName(QStringLiteral("cdsGERAR_DES_SUB"));
    QrAux1.setObjectName(QStringLiteral("QrAux1"));
}

// Every value other than Receita and Despesa, DespesaSub included, gets the subfunction table.
platform::ClientDataSet& EstadoGeracao::trabalho(const AreaGeracao& area) {
    switch (area.area) {
    case AreaSIOPS::Receita:
        return cdsGERAR_REC;
    case AreaSIOPS::Despesa:
        return cdsGERAR_DES;
    case AreaSIOPS::DespesaSub:
        break;
    }
    return cdsGERAR_DES_SUB;
}

QString EstadoGeracao::arquivoTrabalho(const AreaGeracao& area) const {
    return RetornaCaminho(QStringLiteral("D")) + QLatin1String(area.arquivoTrabalho) +
           sufixoTrabalho_ + QStringLiteral(".XML");
}

void EstadoGeracao::criaTrabalho(const AreaGeracao& area) {
    platform::ClientDataSet& tabela = trabalho(area);
    const QString arquivo = arquivoTrabalho(area);
    // The save replaces an old file in one step; deleting it first would only lose it when
    // the save then fails.
    tabela.close();
    tabela.setFieldDefs(DefinicoesTrabalho(area));
    // The table is created empty and left open, ready for the pass to append rows.
    tabela.createDataSet();
    SalvaPacoteDadosXML(tabela, arquivo);
}
