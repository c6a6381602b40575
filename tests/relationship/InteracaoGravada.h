#pragma once
// Records what the relationship editor's rules ask and show instead of showing it, and answers
// the question and the pick list from scripts.
#include "relationship/InteracaoRelacionamento.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

struct InteracaoGravada : InteracaoRelacionamento {
    int esperas = 0; // wait panels shown in all
    int abertas = 0; // wait panels shown and not yet freed
    QList<int> contagens;
    // The editor's boxes in order: "pergunta", a save's success text, "recusa N",
    // "lista ausente".
    QStringList mostrados;
    QStringList motivos;   // the reasons of refused saves
    QStringList mensagens; // plain messages
    QStringList avisos;    // the lookup's refusals
    QStringList advertencias;
    QStringList nomesRecusados; // the refusals of a chosen file name
    int listaAusente = 0;
    std::deque<bool> respostas; // the question's answers
    std::deque<std::optional<EscolhaLista>> escolhas;
    std::vector<PedidoLista> pedidos;

    void mostraEspera() override {
        ++esperas;
        ++abertas;
    }
    void liberaEspera() override { --abertas; }
    void mostraContagem(int n) override { contagens << n; }
    void mensagem(const QString& texto) override { mensagens << texto; }
    void avisaListaAusente() override {
        ++listaAusente;
        mostrados << "lista ausente";
    }
    bool perguntaGravar() override {
        mostrados << "pergunta";
        EXPECT_FALSE(respostas.empty()) << "question not scripted";
        if (respostas.empty())
            return false;
        const bool r = respostas.front();
        respostas.pop_front();
        return r;
    }
    void informaGravacao(const QString& texto) override { mostrados << texto; }
    void avisaRecusa(int n, const QString& motivo) override {
        mostrados << QStringLiteral("recusa %1").arg(n);
        motivos << motivo;
    }
    void avisa(const QString& texto) override { avisos << texto; }
    void adverte(const QString& texto) override { advertencias << texto; }
    void recusaNome(const QString& texto) override { nomesRecusados << texto; }
    std::optional<EscolhaLista> escolhe(const PedidoLista& pedido) override {
        pedidos.push_back(pedido);
        EXPECT_FALSE(escolhas.empty()) << "pick list shown without a scripted answer";
        if (escolhas.empty())
            return std::nullopt;
        auto r = escolhas.front();
        escolhas.pop_front();
        return r;
    }
};
