/*
 * Builds the annual generator window on the shared generator base. A profile supplies the window
 * name, the caption, the settings key and default for the SIOPS version, and the annual status
 * captions. A release label sits at the right of the title strip, and the run goes to
 * GeraArquivosAnual.
 */
#include "generation/UGeraAnual.h"

#include "generation/AreasGeracao.h"
#include "generation/ExecucaoAnual.h"

#include <QHBoxLayout>
#include <QLabel>

TfrmGerarAnual* frmGerarAnual = nullptr;

namespace {
PerfilGerador perfilAnual() {
    PerfilGerador p;
    p.nomeJanela = QStringLiteral("frmGerarAnual");
    p.titulo = QStringLiteral("SIOPS - ANUAL");
    p.chaveVersao = QStringLiteral("VERSAO_ANUAL");
    p.versaoPadrao = QStringLiteral("1.3.0");
    p.legenda = &AreaGeracao::legendaAnual;
    return p;
}
} // namespace

TfrmGerarAnual::TfrmGerarAnual(QWidget* parent) : TfrmGerador(perfilAnual(), parent) {
    RzLabel1 = new QLabel(QStringLiteral("Versão: 1.5.0 [05/02/2014]"), painelTitulo());
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setStyleSheet(QStringLiteral("color: white; font-size: 11px;"));
    layoutTitulo()->addWidget(RzLabel1, 0, Qt::AlignRight | Qt::AlignBottom);
}

TfrmGerarAnual::~TfrmGerarAnual() {
    if (frmGerarAnual == this)
        frmGerarAnual = nullptr;
}

void TfrmGerarAnual::btnGeraArqClick() {
    GeraArquivosAnual(*this);
}
