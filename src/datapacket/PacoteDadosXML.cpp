// The packet as a plain model: its field types, its exact writer and its reader that keeps the
// rows as texts.
#include "datapacket/PacoteDadosXML.h"

#include <algorithm>

namespace {

// Every type name the format defines, in its canonical spelling.
const char16_t* const TiposConhecidos[] = {
    u"string",    u"string.uni", u"r8",       u"r4",          u"i1",
    u"i2",        u"i4",         u"i8",       u"ui1",         u"ui2",
    u"ui4",       u"ui8",        u"int",      u"uint",        u"boolean",
    u"date",      u"time",       u"dateTime", u"SQLdateTime", u"SQLdateTimeOffset",
    u"fixed",     u"fixedFMT",   u"bin.hex",  u"nested",      u"IntArray",
    u"UIntArray",
};

} // namespace

std::optional<QString> PacoteDadosXML::Campo::propriedade(QStringView nome) const {
    for (const auto& p : propriedades)
        if (p.nome == nome)
            return p.valor;
    return std::nullopt;
}

QString TipoCampoPacote(QStringView nome) {
    for (const char16_t* t : TiposConhecidos) {
        const QStringView tipo(t);
        if (tipo.compare(nome, Qt::CaseInsensitive) == 0)
            return tipo.toString();
    }
    return {};
}

QByteArray PacoteDadosXML::escreve() const {
    EscritorPacote e;
    e.inicio(campos, log, linhas.size());
    for (const Linha& linha : linhas) {
        e.inicioLinha(linha.estado);
        const qsizetype n = std::min(linha.valores.size(), campos.size());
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

PacoteDadosXML PacoteDadosXML::le(const QByteArray& dados) {
    Modelo modelo;
    le(dados, modelo);
    return std::move(modelo.pacote);
}

PacoteDadosXML PacoteDadosXML::le(FontePacote& fonte) {
    Modelo modelo;
    le(fonte, modelo);
    return std::move(modelo.pacote);
}
