#pragma once
// The relationship editor's interaction as the program shows it, above the rules that take it.
#include "relationship/InteracaoRelacionamento.h"

#include <memory>

class AguardeVista;
class QWidget;

// The program's own: the wait panel, the platform's boxes and the real pick list, owned by
// `dono` where the box has no owner of its own (the question: none; the save's texts and the
// lookup's refusals: the application window). The editor's window overrides what it shows
// itself (count, years).
class InteracaoPadrao : public InteracaoRelacionamento {
public:
    explicit InteracaoPadrao(QWidget* dono = nullptr);
    ~InteracaoPadrao() override;
    void mostraEspera() override;
    void liberaEspera() override;
    void mensagem(const QString& texto) override;
    void avisaListaAusente() override;
    bool perguntaGravar() override;
    void informaGravacao(const QString& texto) override;
    void avisaRecusa(int recusadas, const QString& motivo) override;
    void avisa(const QString& texto) override;
    void adverte(const QString& texto) override;
    void recusaNome(const QString& texto) override;
    std::optional<EscolhaLista> escolhe(const PedidoLista& pedido) override;

private:
    QWidget* dono_;
    std::unique_ptr<AguardeVista> espera_;
};
