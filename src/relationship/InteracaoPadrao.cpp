/*
 * Implements the relationship editor's interaction with the program's own dialogs. Messages go to
 * platform boxes, and the wait panel is an AguardeVista kept while it is shown. The pick list is
 * EscolheNaLista. The boxes captioned "Atenção" share one helper, and each method picks their
 * owner: either `dono_` or the application window.
 */
#include "relationship/InteracaoPadrao.h"

#include "dialogs/UAguardeVista.h"
#include "platform/ui/Messages.h"
#include "relationship/ContasRelacionamento.h"
#include "relationship/ULista.h"

namespace {

QString atencao() {
    return QString::fromUtf8(TituloAtencao);
}

// A box captioned "Atenção" with OK.
void caixaAtencao(const QString& texto, platform::ui::Icon icone, QWidget* dono) {
    platform::ui::messageBox(texto, atencao(), icone, platform::ui::Button::Ok, dono);
}

} // namespace

InteracaoPadrao::InteracaoPadrao(QWidget* dono) : dono_(dono) {}

InteracaoPadrao::~InteracaoPadrao() = default;

void InteracaoPadrao::mostraEspera() {
    // The new panel is built before the old one is freed, so a second call without liberaEspera
    // replaces the panel it held.
    espera_ = std::make_unique<AguardeVista>(dono_);
}

void InteracaoPadrao::liberaEspera() {
    // Resetting an empty pointer does nothing, so freeing twice has no effect.
    espera_.reset();
}

void InteracaoPadrao::mensagem(const QString& texto) {
    platform::ui::showMessage(texto, dono_);
}

void InteracaoPadrao::avisaListaAusente() {
    mensagem(MsgListaAusente());
}

bool InteracaoPadrao::perguntaGravar() {
    // Unlike the other boxes, this one passes no owner. Only Yes gives true, so closing the box
    // any other way counts as No.
    return platform::ui::messageBox(
               QString::fromUtf8(MsgDadosSemGravar), atencao(), platform::ui::Icon::Question,
               platform::ui::Button::Yes | platform::ui::Button::No) == platform::ui::Button::Yes;
}

void InteracaoPadrao::informaGravacao(const QString& texto) {
    caixaAtencao(texto, platform::ui::Icon::Information, platform::ui::applicationWindow());
}

void InteracaoPadrao::avisaRecusa(int recusadas, const QString& motivo) {
    caixaAtencao(MsgGravacaoRecusada(recusadas, motivo), platform::ui::Icon::Warning,
                 platform::ui::applicationWindow());
}

void InteracaoPadrao::avisa(const QString& texto) {
    caixaAtencao(texto, platform::ui::Icon::Information, platform::ui::applicationWindow());
}

void InteracaoPadrao::adverte(const QString& texto) {
    // Warnings and name refusals belong to `dono_`; the save's texts and the lookup's refusals
    // belong to the application window.
    caixaAtencao(texto, platform::ui::Icon::Warning, dono_);
}

void InteracaoPadrao::recusaNome(const QString& texto) {
    caixaAtencao(texto, platform::ui::Icon::Information, dono_);
}

std::optional<EscolhaLista> InteracaoPadrao::escolhe(const PedidoLista& pedido) {
    return EscolheNaLista(pedido, dono_);
}
