#include "OraculoPacote.h"

#include <algorithm>

QByteArray EscrevePacote(const PacoteDadosXML& pacote) {
    EscritorPacote e;
    e.inicio(pacote.campos, pacote.log, pacote.linhas.size());
    for (const PacoteDadosXML::Linha& linha : pacote.linhas) {
        e.inicioLinha(linha.estado);
        const qsizetype n = std::min(linha.valores.size(), pacote.campos.size());
        for (qsizetype i = 0; i < n; ++i)
            if (linha.valores[i])
                e.valor(i, *linha.valores[i]);
        e.fimLinha();
    }
    return e.fim();
}

namespace {

// Keeps every row as text.
struct Modelo : ReceptorPacote {
    PacoteDadosXML pacote;
    void metadados(const PacoteDadosXML& p) override { pacote = p; }
    void linha(const LinhaPacoteLida& l) override {
        PacoteDadosXML::Linha linha;
        linha.estado = l.estado();
        const qsizetype n = pacote.campos.size();
        linha.valores.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            linha.valores.append(l.nulo(i) ? std::nullopt : std::optional<QString>(l.texto(i)));
        pacote.linhas.append(std::move(linha));
    }
};

} // namespace

PacoteDadosXML LePacote(const QByteArray& dados) {
    Modelo modelo;
    PacoteDadosXML::le(dados, modelo);
    return std::move(modelo.pacote);
}

PacoteDadosXML LePacote(FontePacote& fonte) {
    Modelo modelo;
    PacoteDadosXML::le(fonte, modelo);
    return std::move(modelo.pacote);
}
