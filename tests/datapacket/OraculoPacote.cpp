/*
 * Builds and reads whole-packet models as a second route beside the program's step-by-step writer
 * and reader, so that tests can compare the two routes byte for byte and record for record.
 * EscrevePacote replays a model row by row into EscritorPacote. Both LePacote forms hand the
 * parsed packet to a local receiver: it copies the metadata first and then each row's texts, or
 * nothing for a null. PacoteDaTabela and CarregaPacoteNaTabela convert between a ClientDataSet and
 * the model. They rely on the conversions MetadadosDaTabela, TextoDoValor, DefinicoesDoPacote and
 * ValorDoTexto, which the direct route is compared against.
 */
#include "OraculoPacote.h"

#include "datapacket/ArquivoPacote.h"
#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

QByteArray EscrevePacote(const PacoteDadosXML& pacote) {
    EscritorPacote e;
    // The row count goes to the writer before any row is given, so it must match the number of
    // inicioLinha/fimLinha pairs that follow.
    e.inicio(pacote.campos, pacote.log, pacote.linhas.size());
    for (const PacoteDadosXML::Linha& linha : pacote.linhas) {
        e.inicioLinha(linha.estado);
        // A row with more values than fields has the extra values dropped; a shorter row ends
        // early, and its missing trailing values are written like nulls.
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
    // metadados must come before any linha, because linha sizes each row by pacote.campos; any
    // rows already kept are replaced along with the fields.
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
    // A member of a local is not moved implicitly on return, so std::move avoids copying every
    // row.
    return std::move(modelo.pacote);
}

PacoteDadosXML LePacote(FontePacote& fonte) {
    Modelo modelo;
    PacoteDadosXML::le(fonte, modelo);
    return std::move(modelo.pacote);
}

PacoteDadosXML PacoteDaTabela(platform::ClientDataSet& tabela) {
    PacoteDadosXML p = MetadadosDaTabela(tabela);
    // A non-empty change log selects the form in which every stored version is written with its
    // status.
    const bool comLog = !p.log.isEmpty();
    for (const auto& r : tabela.storedRecords()) {
        // Without a log, replaced and deleted versions are skipped and each record is written with
        // status 0. Example: three appends, the first deleted, then mergeChangeLog: only records 1
        // and 3 are written.
        if (!comLog && (r.status & (platform::StatusReplaced | platform::StatusDeleted)))
            continue;
        PacoteDadosXML::Linha linha;
        linha.estado = comLog ? int(r.status) : 0;
        linha.valores.reserve(qsizetype(r.values.size()));
        for (const platform::Value& v : r.values)
            linha.valores.append(TextoDoValor(v));
        p.linhas.append(std::move(linha));
    }
    return p;
}

void CarregaPacoteNaTabela(const PacoteDadosXML& pacote, platform::ClientDataSet& tabela) {
    try {
        // The table is closed first, so any failure after this point leaves it closed and not half
        // loaded.
        tabela.close();
        std::vector<platform::FieldDef> defs = DefinicoesDoPacote(pacote, tabela);
        std::vector<platform::StoredRecord> registros;
        registros.reserve(size_t(pacote.linhas.size()));
        for (const auto& linha : pacote.linhas) {
            platform::StoredRecord r;
            r.status = std::uint8_t(linha.estado);
            // Each record gets exactly one value per definition. Packet values past the last
            // definition are ignored, and fields the row lacks keep a default-constructed Value.
            r.values.resize(defs.size());
            for (size_t i = 0; i < defs.size() && qsizetype(i) < linha.valores.size(); ++i)
                if (const auto& v = linha.valores[qsizetype(i)])
                    r.values[i] = ValorDoTexto(*v, defs[i]);
            registros.push_back(std::move(r));
        }
        std::vector<platform::ChangeLogEntry> log;
        for (const auto& e : pacote.log)
            log.push_back({e.registro, e.substituido, e.tipo});
        tabela.loadData(std::move(defs), std::move(registros), std::move(log));
    } catch (...) {
        // Closes again before rethrowing, because loadData or a value conversion may fail after
        // the table was reopened or partly set.
        tabela.close();
        throw;
    }
}
