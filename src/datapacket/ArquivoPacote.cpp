/*
 * Moves tables to and from XML data packets. Loading reads the packet's field list, binds the
 * table's declared fields to it, then fills records row by row as PacoteDadosXML::le hands them to
 * ReceptorTabela. Saving writes the fields, the change log and each stored version through
 * EscritorPacote, then replaces the file as a whole. Values pass through fixed text forms
 * (yyyyMMdd dates, hh:mm:sszzz times, base64 binaries, TRUE/FALSE), and every malformed value or
 * failed bind throws platform::Error. Every load path leaves the table closed on failure.
 */
#include "datapacket/ArquivoPacote.h"

#include "datapacket/BytesDoArquivo.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/files/FileReplacement.h"
#include "platform/text/ControlCharacters.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <charconv>
#include <new>
#include <optional>
#include <type_traits>

#include <unistd.h>

using platform::FieldDef;
using platform::FieldType;
using platform::Value;

namespace {

// Every malformed value in a packet ends here, so all value failures share this one message.
[[noreturn]] void falhaValor() {
    throw platform::Error(QStringLiteral("Mismatch in datapacket."));
}

// How each packet type is held in a table, and its kind: fields of one kind bind to each
// other ("string" with or without SUBTYPE FixedChar is one kind, "string.uni" another).
struct TipoNaTabela {
    // The packet type name, compared exactly and case-sensitively by tipoNaTabela.
    const char16_t* nome;
    FieldType tipo;
    // Fields with equal numbers bind to each other; a declared field and a packet field of
    // different kinds raise the type mismatch in ligaCampoDeclarado.
    int especie;
};

// The lookup scans this list in order. Several names map to one FieldType, so nomePadrao decides
// which name a FieldType is written under when no typeName is kept.
const TipoNaTabela TiposNaTabela[] = {
    {u"string", FieldType::String, 1},
    {u"string.uni", FieldType::String, 2},
    {u"r8", FieldType::Float, 3},
    {u"r4", FieldType::Float, 3},
    {u"fixed", FieldType::Float, 3},
    {u"fixedFMT", FieldType::Float, 3},
    {u"i1", FieldType::Integer, 4},
    {u"i2", FieldType::Integer, 4},
    {u"i4", FieldType::Integer, 4},
    {u"i8", FieldType::Integer, 4},
    {u"ui1", FieldType::Integer, 4},
    {u"ui2", FieldType::Integer, 4},
    {u"ui4", FieldType::Integer, 4},
    {u"ui8", FieldType::Integer, 4},
    {u"int", FieldType::Integer, 4},
    {u"uint", FieldType::Integer, 4},
    {u"boolean", FieldType::Boolean, 5},
    {u"date", FieldType::Date, 6},
    {u"time", FieldType::Time, 7},
    {u"dateTime", FieldType::DateTime, 8},
    {u"SQLdateTime", FieldType::DateTime, 8},
    {u"SQLdateTimeOffset", FieldType::DateTime, 8},
    {u"bin.hex", FieldType::Binary, 9},
    // Kept as their text: no table of the system holds them.
    {u"nested", FieldType::String, 10},
    {u"IntArray", FieldType::String, 11},
    {u"UIntArray", FieldType::String, 12},
};

// Only an exact match counts; an unknown type name raises "Invalid field type.".
const TipoNaTabela& tipoNaTabela(const QString& tipoPacote) {
    for (const auto& t : TiposNaTabela)
        if (tipoPacote == QStringView(t.nome))
            return t;
    throw platform::Error(QStringLiteral("Invalid field type."));
}

// The name written for a type whose definition keeps no typeName. The final return covers a
// FieldType value outside the switch.
QString nomePadrao(FieldType tipo) {
    switch (tipo) {
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Integer:
        return QStringLiteral("i4");
    case FieldType::Float:
        return QStringLiteral("r8");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Time:
        return QStringLiteral("time");
    case FieldType::DateTime:
        return QStringLiteral("dateTime");
    case FieldType::Binary:
        return QStringLiteral("bin.hex");
    }
    return QStringLiteral("string");
}

FieldDef definicaoDoCampo(const PacoteDadosXML::Campo& campo) {
    const TipoNaTabela& t = tipoNaTabela(campo.tipo);
    FieldDef d;
    d.name = campo.nome;
    d.type = t.tipo;
    // The typeName is kept only when it differs from the default name. So "i2" is written back as
    // "i2", while "i4" is stored empty and comes back through nomePadrao.
    d.typeName = campo.tipo == nomePadrao(t.tipo) ? QString() : campo.tipo;
    d.readOnly = campo.somenteLeitura;
    d.required = campo.obrigatorio;
    d.hidden = campo.oculto;
    d.linkField = campo.ligacao;
    const bool texto = t.tipo == FieldType::String;
    for (const auto& p : campo.propriedades) {
        // WIDTH sets the size of text fields only; on other types it stays an ordinary property.
        // Blanks around the number are allowed, but a non-number or a negative width fails.
        if (texto && p.nome == u"WIDTH") {
            bool ok = false;
            const int largura = p.valor.trimmed().toInt(&ok);
            if (!ok || largura < 0)
                falhaValor();
            d.size = largura;
        } else if (campo.tipo == u"string" && p.nome == u"SUBTYPE" && p.valor == u"FixedChar") {
            d.fixedLength = true;
        } else {
            d.properties.append({p.nome, p.valor});
        }
    }
    return d;
}

// A decimal without exponent of at most 15 digits ("1234567.89", "-0.5"), the usual number of a
// packet: its digits and the power of ten are both exact doubles, so one division gives the
// correctly rounded value, the one from_chars gives. nullopt for any other form.
std::optional<double> leDecimalCurto(QByteArrayView b) {
    // Every power up to 1e15 is an exact double, which matches the cap of 15 digits.
    static constexpr double Potencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = b.data();
    const char* const fim = p + b.size();
    const bool negativo = p < fim && *p == '-';
    if (negativo)
        ++p;
    quint64 m = 0;
    int digitos = 0;
    int decimais = 0;
    const char* const inicio = p;
    // Digits past the fifteenth may wrap m, which is unsigned, but the digit cap below then
    // rejects the text anyway.
    for (; p < fim && *p >= '0' && *p <= '9'; ++p, ++digitos)
        m = m * 10 + quint64(*p - '0');
    // A text with no digit before the point (".5", "-", empty) falls back to from_chars, as a
    // leading '+' does.
    if (p == inicio)
        return std::nullopt;
    if (p < fim && *p == '.') {
        const char* const ponto = ++p;
        for (; p < fim && *p >= '0' && *p <= '9'; ++p, ++digitos)
            m = m * 10 + quint64(*p - '0');
        decimais = int(p - ponto);
        // A point with no digits after it ("5.") also falls back.
        if (decimais == 0)
            return std::nullopt;
    }
    // Any trailing character, an exponent included, and more than 15 digits in all make the text
    // fall back.
    if (p != fim || digitos > 15)
        return std::nullopt;
    // Example: "-12.50" gives m = 1250 and decimais = 2, so 1250 / 1e2 = 12.5, negated to -12.5.
    const double x = double(m) / Potencias[decimais];
    return negativo ? -x : x;
}

// Numbers as the packet writes them; blanks around them are tolerated.
template <typename T> T leNumero(QByteArrayView b) {
    // Only a number with blanks around it pays for trimmed().
    const auto branco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (!b.isEmpty() && (branco(b.front()) || branco(b.back())))
        b = b.trimmed();
    if constexpr (std::is_same_v<T, double>) {
        if (const auto x = leDecimalCurto(b))
            return *x;
    }
    // from_chars does not accept a leading '+', so one '+' is dropped. A lone "+" is then empty
    // and fails below.
    if (b.startsWith('+'))
        b = b.sliced(1);
    T n{};
    const auto res = std::from_chars(b.data(), b.data() + b.size(), n);
    // An empty text, a value out of range for T, or characters left after the number all raise the
    // packet mismatch.
    if (b.isEmpty() || res.ec != std::errc() || res.ptr != b.data() + b.size())
        falhaValor();
    return n;
}

template <typename T> T leNumero(const QString& texto) {
    // toLatin1 turns characters outside Latin-1 into '?', which then fails the parse.
    return leNumero<T>(QByteArrayView(texto.toLatin1()));
}

// "HH:MM:SS" followed by an optional three-digit millisecond part.
QTime leHora(QStringView t) {
    QTime h;
    // Only lengths 8 and 11 are tried, and any other length fails. The milliseconds follow the
    // seconds with no separator: "08:15:30123" is 08:15:30 and 123 ms.
    if (t.size() == 8)
        h = QTime::fromString(t.toString(), QStringLiteral("hh:mm:ss"));
    else if (t.size() == 11)
        h = QTime::fromString(t.toString(), QStringLiteral("hh:mm:sszzz"));
    if (!h.isValid())
        falhaValor();
    return h;
}

QDate leData(QStringView t) {
    const QDate d =
        t.size() == 8 ? QDate::fromString(t.toString(), QStringLiteral("yyyyMMdd")) : QDate();
    if (!d.isValid())
        falhaValor();
    return d;
}

QString textoHora(const QTime& h) {
    // Milliseconds are always written, giving the 11-character form that leHora reads back.
    return h.toString(QStringLiteral("hh:mm:sszzz"));
}

// A declared field bound to the packet's field of its name: the declared definition, with the
// packet's width (narrower or wider) and properties.
FieldDef ligaCampoDeclarado(const FieldDef& declarado, const FieldDef& doPacote,
                            const QString& tipoPacote) {
    // Kinds are compared, not exact names. A declared "i4" field binds to a packet's "i2", and a
    // fixed-length string binds to a plain "string", but not to "string.uni".
    const int especieDeclarada = tipoNaTabela(TipoPacoteDoCampo(declarado)).especie;
    if (especieDeclarada != tipoNaTabela(tipoPacote).especie)
        throw platform::Error(
            QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                .arg(declarado.name, TipoPacoteDoCampo(declarado), tipoPacote));
    // The declared definition keeps its name, type, flags and type name; only the size and the
    // properties come from the packet.
    FieldDef d = declarado;
    d.size = doPacote.size;
    d.properties = doPacote.properties;
    return d;
}

std::vector<platform::ChangeLogEntry> logDoPacote(const PacoteDadosXML& pacote) {
    std::vector<platform::ChangeLogEntry> log;
    log.reserve(size_t(pacote.log.size()));
    for (const auto& e : pacote.log)
        log.push_back({e.registro, e.substituido, e.tipo});
    return log;
}

// Fills a table's records straight from the rows as the reader meets them: each record is built
// in place, numbers are read from the file's bytes and texts are moved in as the reader hands
// them over (sharing the storage of the first of their kind).
class ReceptorTabela : public ReceptorPacote {
public:
    ReceptorTabela(platform::ClientDataSet& tabela, qsizetype tamanhoArquivo)
        : tabela_(tabela), tamanhoArquivo_(tamanhoArquivo) {}

    void metadados(const PacoteDadosXML& pacote) override {
        // The bound field list sets the number of values in every record built after it.
        defs_ = DefinicoesDoPacote(pacote, tabela_);
        log_ = logDoPacote(pacote);
        // Rows are rarely shorter than this: a generous guess saves copying the list as it grows,
        // and the room no row takes is never touched.
        registros_ = platform::RecordStore(defs_.size());
        // Example: a 1048576-byte file with 10 fields reserves 1048576 / 96 = 10922 records. A
        // size of 0 reserves nothing.
        registros_.reserve(size_t(tamanhoArquivo_ / (16 + 8 * qsizetype(defs_.size()))));
    }

    void linha(const LinhaPacoteLida& linha) override {
        // Each row appends one record with the row's status byte. Fields the row marks null are
        // skipped and stay as append created them.
        const std::span<Value> valores = registros_.append(std::uint8_t(linha.estado()));
        for (size_t i = 0; i < defs_.size(); ++i) {
            const auto campo = qsizetype(i);
            if (linha.nulo(campo))
                continue;
            const FieldDef& d = defs_[i];
            Value& v = valores[i];
            // Texts are taken from the reader and cut only to a positive width; a width of 0
            // leaves them whole.
            if (d.type == FieldType::String) {
                QString& t = v.emplace<QString>(linha.texto(campo));
                if (d.size > 0 && t.size() > d.size)
                    t.truncate(d.size);
            } else if (const auto bytes = linha.bytes(campo); bytes && d.type == FieldType::Float) {
                v.emplace<double>(leNumero<double>(*bytes));
            } else if (bytes && d.type == FieldType::Integer) {
                v.emplace<qint64>(leNumero<qint64>(*bytes));
            } else {
                v = ValorDoTexto(linha.texto(campo), d);
            }
        }
    }

    // Moves the field list, records and log into the table in one step. The receptor must not be
    // used after this call.
    void conclui() {
        tabela_.loadRecords(std::move(defs_), std::move(registros_), std::move(log_));
    }

private:
    // This reference must outlive the receptor, which leNaTabela ensures by keeping both in one
    // scope.
    platform::ClientDataSet& tabela_;
    qsizetype tamanhoArquivo_;
    std::vector<FieldDef> defs_;
    std::vector<platform::ChangeLogEntry> log_;
    platform::RecordStore registros_;
};

} // namespace

// The reverse of the typeName rule in definicaoDoCampo.
QString TipoPacoteDoCampo(const FieldDef& campo) {
    return campo.typeName.isEmpty() ? nomePadrao(campo.type) : campo.typeName;
}

std::vector<FieldDef> DefinicoesDoPacote(const PacoteDadosXML& pacote,
                                         const platform::ClientDataSet& tabela) {
    std::vector<FieldDef> defs;
    defs.reserve(size_t(pacote.campos.size()));
    for (const auto& campo : pacote.campos)
        defs.push_back(definicaoDoCampo(campo));
    // Each declared field is found by name, case-insensitively, at the first match. Its bound
    // definition replaces the packet's one at the same position, so the columns keep the packet's
    // order.
    for (const FieldDef& declarado : tabela.declaredFields()) {
        qsizetype i = 0;
        while (i < pacote.campos.size() &&
               pacote.campos[i].nome.compare(declarado.name, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == pacote.campos.size())
            throw platform::Error(QStringLiteral("Field '%1' not found").arg(declarado.name));
        defs[size_t(i)] = ligaCampoDeclarado(declarado, defs[size_t(i)], pacote.campos[i].tipo);
    }
    return defs;
}

Value ValorDoTexto(const QString& texto, const FieldDef& d) {
    switch (d.type) {
    case FieldType::String:
        // The same cut that ReceptorTabela applies to texts.
        return d.size > 0 && texto.size() > d.size ? texto.left(d.size) : texto;
    case FieldType::Float:
        return leNumero<double>(texto);
    case FieldType::Integer:
        return leNumero<qint64>(texto);
    case FieldType::Boolean:
        // Only TRUE or FALSE in any letter case are accepted; "1" or "0" fail.
        if (texto.compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (texto.compare(QLatin1StringView("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
        falhaValor();
    case FieldType::Date:
        return leData(texto);
    case FieldType::Time:
        return leHora(texto);
    case FieldType::DateTime: {
        const QStringView t(texto);
        // Eight characters are a date alone at midnight. Otherwise the ninth character must be
        // 'T', followed by an 8- or 11-character time that leHora checks.
        if (t.size() == 8)
            return QDateTime(leData(t), QTime(0, 0));
        if (t.size() < 10 || t[8] != u'T')
            falhaValor();
        return QDateTime(leData(t.left(8)), leHora(t.sliced(9)));
    }
    case FieldType::Binary: {
        // Any invalid base64 character makes the decoding fail instead of being skipped.
        auto r = QByteArray::fromBase64Encoding(texto.toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            falhaValor();
        return *r;
    }
    }
    // Reached only for a FieldType value outside the switch.
    falhaValor();
}

std::optional<QString> TextoDoValor(const Value& v) {
    struct Visitante {
        // A null has no text, so BytesDaTabela writes nothing for that field.
        std::optional<QString> operator()(std::monostate) const { return std::nullopt; }
        std::optional<QString> operator()(const QString& s) const { return s; }
        std::optional<QString> operator()(qint64 n) const { return QString::number(n); }
        std::optional<QString> operator()(double x) const { return FormataR8(x); }
        std::optional<QString> operator()(bool b) const {
            return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        std::optional<QString> operator()(const QDate& d) const {
            return d.toString(QStringLiteral("yyyyMMdd"));
        }
        std::optional<QString> operator()(const QTime& h) const { return textoHora(h); }
        std::optional<QString> operator()(const QDateTime& dh) const {
            QString t = dh.date().toString(QStringLiteral("yyyyMMdd"));
            // Midnight is written as the date alone, which ValorDoTexto reads back as the same
            // QDateTime.
            if (dh.time() != QTime(0, 0))
                t += QLatin1Char('T') + textoHora(dh.time());
            return t;
        }
        std::optional<QString> operator()(const QByteArray& b) const {
            return QString::fromLatin1(b.toBase64());
        }
    };
    return std::visit(Visitante{}, v);
}

namespace {

QList<PacoteDadosXML::Campo> camposDaTabela(const std::vector<FieldDef>& defs) {
    QList<PacoteDadosXML::Campo> campos;
    for (const FieldDef& d : defs) {
        PacoteDadosXML::Campo c;
        c.nome = d.name;
        c.tipo = TipoPacoteDoCampo(d);
        c.somenteLeitura = d.readOnly;
        c.obrigatorio = d.required;
        c.oculto = d.hidden;
        c.ligacao = d.linkField;
        // FixedChar is written only for a plain string with an empty typeName, the one case
        // definicaoDoCampo reads it back for. WIDTH is written only for positive sizes.
        if (d.type == FieldType::String && d.fixedLength && d.typeName.isEmpty())
            c.propriedades.append({QStringLiteral("SUBTYPE"), QStringLiteral("FixedChar")});
        if (d.type == FieldType::String && d.size > 0)
            c.propriedades.append({QStringLiteral("WIDTH"), QString::number(d.size)});
        // The other properties follow in their stored order, after SUBTYPE and WIDTH.
        for (const auto& prop : d.properties)
            c.propriedades.append({prop.name, prop.value});
        campos.append(std::move(c));
    }
    return campos;
}

QList<PacoteDadosXML::EntradaLog> logDaTabela(const platform::ClientDataSet& tabela) {
    QList<PacoteDadosXML::EntradaLog> log;
    for (const auto& e : tabela.changeLog())
        log.append({e.recordNumber, e.replacedRecordNumber, e.kind});
    return log;
}

// Calls `linha(estado, registro)` for each version the packet carries: with an empty change log
// the current records as unchanged ones, otherwise every stored version with its status.
template <typename F> void percorreVersoes(const platform::ClientDataSet& tabela, F&& linha) {
    // Whether the change log is empty, not the records themselves, decides which versions are
    // written.
    const bool comLog = !tabela.changeLog().empty();
    for (const auto& r : tabela.storedRecords()) {
        // Without a log, replaced and deleted versions are dropped and the rest written with
        // status 0. With a log, every stored version is written with its own status.
        if (!comLog && (r.status & (platform::StatusReplaced | platform::StatusDeleted)))
            continue;
        linha(comLog ? int(r.status) : 0, r);
    }
}

} // namespace

PacoteDadosXML MetadadosDaTabela(platform::ClientDataSet& tabela) {
    // On an active table, checkBrowseMode posts a pending edit before the fields and log are read;
    // a closed table is read as it stands.
    if (tabela.active())
        tabela.checkBrowseMode();
    PacoteDadosXML p;
    p.campos = camposDaTabela(tabela.fieldDefs());
    p.log = logDaTabela(tabela);
    return p;
}

// The table's packet bytes, written straight from its records (no model in between).
QByteArray BytesDaTabela(platform::ClientDataSet& tabela) {
    const PacoteDadosXML metadados = MetadadosDaTabela(tabela);
    EscritorPacote e;
    // The count given here is that of all stored versions, even when fewer rows are written.
    e.inicio(metadados.campos, metadados.log, qsizetype(tabela.storedRecords().size()));
    percorreVersoes(tabela, [&](int estado, const platform::StoredRecordView& r) {
        e.inicioLinha(estado);
        for (size_t i = 0; i < r.values.size(); ++i) {
            const Value& v = r.values[i];
            // Texts and doubles go straight to the writer; the other types go through
            // TextoDoValor, and nulls write nothing.
            if (const auto* s = std::get_if<QString>(&v))
                e.valor(qsizetype(i), *s);
            else if (const auto* x = std::get_if<double>(&v))
                e.valorR8(qsizetype(i), *x);
            else if (const auto t = TextoDoValor(v))
                e.valor(qsizetype(i), *t);
        }
        e.fimLinha();
    });
    return e.fim();
}

namespace {

Substituicao substituicao(const platform::FileReplacement& r) {
    switch (r.outcome) {
    case platform::FileReplacement::Done:
        return Substituicao::Feita;
    case platform::FileReplacement::NotStarted:
        return Substituicao::NaoIniciada;
    case platform::FileReplacement::NotWritten:
        break;
    }
    // NotWritten, and any outcome outside the switch, count as not written.
    return Substituicao::NaoGravada;
}

} // namespace

Substituicao SubstituiArquivo(const QString& caminho, const QByteArray& dados, QString& motivo) {
    const platform::FileReplacement r =
        platform::replaceFile(caminho, dados, platform::ReadOnlyFile::Replace);
    // motivo is overwritten on every call, success included.
    motivo = r.reason;
    return substituicao(r);
}

void SalvaPacoteDadosXML(platform::ClientDataSet& tabela, const QString& caminho) {
    QString motivo;
    // The whole packet is built in memory before the file is touched. Any outcome other than Feita
    // raises.
    if (SubstituiArquivo(caminho, BytesDaTabela(tabela), motivo) != Substituicao::Feita)
        throw platform::Error(QStringLiteral("Cannot create file \"%1\". %2")
                                  .arg(platform::withControlsEscaped(caminho), motivo));
}

namespace {

// Reads a packet into the table with `le(receptor)`, leaving it closed on any failure. `solta`
// drops the bytes once the records no longer need them, before the table takes the records.
template <typename Le, typename Solta>
void leNaTabela(platform::ClientDataSet& tabela, qsizetype tamanho, Le le, Solta solta) {
    try {
        // The table is closed first, so it is never open with half-loaded records.
        tabela.close();
        ReceptorTabela receptor(tabela, tamanho);
        le(receptor);
        // The bytes are dropped before conclui, so the file's bytes and the loaded table are not
        // both held at once.
        solta();
        receptor.conclui();
    } catch (...) {
        // Closing again on failure drops whatever a partial load left behind; the error then
        // passes on unchanged.
        tabela.close();
        throw;
    }
}

} // namespace

void CarregaBytesPacote(platform::ClientDataSet& tabela, QByteArray dados) {
    leNaTabela(
        tabela, dados.size(), [&](ReceptorPacote& r) { PacoteDadosXML::le(dados, r); },
        [&] { dados = QByteArray(); });
}

void CarregaPacoteDadosXML(platform::ClientDataSet& tabela, const QString& caminho) {
    QFile arquivo(caminho);
    std::optional<BytesDoArquivo> bytes;
    const auto le = [&](ReceptorPacote& receptor) {
        // The file is opened inside le, so an open failure also passes through leNaTabela and
        // leaves the table closed.
        if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw platform::Error(MensagemArquivoIlegivel(caminho, arquivo));
        // The reader lives in the optional so that the release step can free it before the records
        // are handed over.
        PacoteDadosXML::le(bytes.emplace(arquivo, caminho), receptor);
    };
    // The file's size only sizes the table's first allocation: 0 where it is not known.
    try {
        // QFileInfo::size gives 0 for a file it cannot find, so the size guess never hides the
        // open error that follows.
        leNaTabela(tabela, qsizetype(QFileInfo(caminho).size()), le, [&] { bytes.reset(); });
    } catch (const std::bad_alloc&) {
        // The file needs more memory than the system gives: its load fails as an unreadable
        // file's does, with the system's reason.
        throw platform::Error(MensagemArquivoIlegivel(caminho, ENOMEM));
    }
}
