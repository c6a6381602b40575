#pragma once
// The relationship editor's interaction answered in silence, for benchmarks: no wait panel, no
// box, "no" to the question, no pick.
#include "relationship/InteracaoRelacionamento.h"

class InteracaoSilenciosa : public InteracaoRelacionamento {
public:
    void mostraEspera() override {}
    void liberaEspera() override {}
    void mensagem(const QString&) override {}
    void avisaListaAusente() override {}
    bool perguntaGravar() override { return false; }
    void informaGravacao(const QString&) override {}
    void avisaRecusa(int, const QString&) override {}
    void avisa(const QString&) override {}
    void adverte(const QString&) override {}
    void recusaNome(const QString&) override {}
    std::optional<EscolhaLista> escolhe(const PedidoLista&) override { return std::nullopt; }
};
