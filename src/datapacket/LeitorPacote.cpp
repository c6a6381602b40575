// The reader of the data packet: whole bytes or a source's pieces, handed row by row to a
// receiver.
#include "datapacket/CodigoPagina.h"
#include "datapacket/PacoteDadosXML.h"
#include "datapacket/TextosLidos.h"

#include "platform/Errors.h"
#include "platform/text/Win1252.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString MsgMismatch = QStringLiteral("Mismatch in datapacket.");
const QString MsgTipoInvalido = QStringLiteral("Invalid field type.");
const QString MsgSemMetadados = QStringLiteral("Datapacket contains no meta data.");

inline bool branco(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// Short names compared in line: a library call costs more than the comparison.
inline bool iguais(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Bytes that end an attribute name: blanks, "=", ">" and "/".
const std::array<bool, 256> FimDeNome = [] {
    std::array<bool, 256> t{};
    for (int c = 1; c <= 32; ++c)
        t[size_t(c)] = true;
    t['='] = t['>'] = t['/'] = true;
    return t;
}();

// The next double quote from `p`, or nullptr. Values are short: eight bytes are looked at a
// time (the lowest byte of `achou` that is set marks the first quote).
inline const char* proximaAspa(const char* p, const char* fim) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 uns = 0x0101010101010101ull;
        constexpr quint64 altos = 0x8080808080808080ull;
        constexpr quint64 aspas = 0x2222222222222222ull;
        for (; fim - p >= 8; p += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            const quint64 x = w ^ aspas;
            if (const quint64 achou = (x - uns) & ~x & altos)
                return p + (std::countr_zero(achou) >> 3);
        }
    }
    for (; p < fim; ++p)
        if (*p == '"')
            return p;
    return nullptr;
}

} // namespace

// The bytes run out in a piece that is not the last: the part being read is read again from
// its start once more bytes follow it.
struct FaltamBytes {};

// A byte that is not UTF-8 turns up in a packet read as UTF-8: it is read again from its start
// in the code page.
struct NaoEUtf8 {};

// Reads the whole bytes at once, or a source's pieces. In pieces the packet is read in parts
// (the head up to the end of METADATA, the ROWDATA tag, each row, the closing tags), each from
// the one piece: a part the piece ends in is read again with more bytes after it, in a larger
// piece if need be, so that the outcome is the whole bytes' wherever a piece ends. Whatever
// depends on bytes not yet seen (the end of a piece that may still hold the start of a literal
// or of an element, a failure at that end) waits for them; a failure the bytes already read
// decide is raised at once, so a spoiled file is never read further than its fault.
// A declaration of UTF-8 holds only where the whole bytes are UTF-8. A source that can start
// again has its bytes checked as they come and the packet read again in the code page if one is
// not; from any other source the bytes are read whole before the head.
class LeitorPacote {
public:
    explicit LeitorPacote(const QByteArray& dados, ReceptorPacote& receptor)
        : inicio_(dados.constData()), p_(dados.constData()), fim_(dados.constData() + dados.size()),
          receptor_(receptor) {}
    LeitorPacote(FontePacote& fonte, ReceptorPacote& receptor)
        : fonte_(&fonte), receptor_(receptor) {
        toma(fonte.continua(0));
    }

    void le();

private:
    void leUmaVez();
    struct Atributo {
        QByteArrayView nome;
        QByteArrayView valor;
    };
    struct Tag {
        QByteArrayView nome;
        bool vazia = false; // closed by "/>"
        QVarLengthArray<Atributo, 16> atributos;
    };

    // A failure that the bytes read so far decide: what follows cannot mend it, so it is the
    // whole bytes' failure too.
    [[noreturn]] Q_DECL_COLD_FUNCTION void falha(const QString& mensagem = MsgMismatch) const;
    // The bytes end inside the part being read: in a piece that is not the last, the part is
    // read again with more bytes; at the end of the bytes, a failure.
    [[noreturn]] Q_DECL_COLD_FUNCTION void faltam() const;
    // A failure that depends on how the text is read: raised once the declaration of UTF-8 is
    // known to hold.
    [[noreturn]] Q_DECL_COLD_FUNCTION void falhaNoTexto(const QString& mensagem = MsgMismatch);
    // The end of the bytes at p_: in a piece that is not the last, more bytes come first.
    Q_ALWAYS_INLINE bool noFim() const {
        if (p_ < fim_) [[likely]]
            return false;
        if (!ultimo_)
            throw FaltamBytes{};
        return true;
    }
    Q_ALWAYS_INLINE bool em(QByteArrayView literal) const {
        if (fim_ - p_ >= literal.size()) [[likely]]
            return std::memcmp(p_, literal.data(), literal.size()) == 0;
        return emFimDoPedaco(literal);
    }
    // The same for a literal in the code, its length known when compiled.
    template <size_t N> Q_ALWAYS_INLINE bool em(const char (&literal)[N]) const {
        return em(QByteArrayView(literal, qsizetype(N - 1)));
    }
    // em() where the bytes end before the literal could.
    Q_DECL_COLD_FUNCTION bool emFimDoPedaco(QByteArrayView literal) const;
    // Where `literal` next begins from `de`, or nullptr.
    const char* acha(const char* de, QByteArrayView literal) const {
        const qsizetype i = QByteArrayView(de, fim_ - de).indexOf(literal);
        return i < 0 ? nullptr : de + i;
    }
    Q_ALWAYS_INLINE bool emInicioDeElemento() const {
        return !noFim() && *p_ == '<' && !em("</") && !em("<?") && !em("<!");
    }

    void pulaBrancos() {
        while (p_ < fim_ && branco(*p_))
            ++p_;
    }
    void pulaExtras();
    void leTag(Tag& tag);
    void terminaTag(Tag& tag, const char* inicio);
    void leFechamento(QByteArrayView nome);
    void pulaConteudo(QByteArrayView nome);
    void leElemento(Tag& tag) {
        pulaExtras();
        if (!emInicioDeElemento())
            falha();
        leTag(tag);
    }

    bool declaracaoUtf8() const;
    QString decodifica(QByteArrayView valor, bool umByte) const {
        return decodificaValor(valor, utf8_, umByte);
    }
    // An attribute name as it stands: references are not taken in names, and a name that begins
    // with the bytes of a UTF-8 signature keeps that character (QString::fromUtf8 would drop it,
    // and "\xEF\xBB\xBFattrname" would come back as "attrname").
    QString nomeLido(QByteArrayView nome) const {
        if (!utf8_)
            return platform::fromWin1252(nome.toByteArray());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(nome);
    }
    bool leCabeca();
    void leMetadados();
    void leCampo(const Tag& tag);
    void leParametros(const Tag& tag);
    void leLinhas();
    qsizetype indiceDaChave(QByteArrayView nome, qsizetype proximo) const;

    void toma(const FontePacote::Pedaco& pedaco) {
        inicio_ = p_ = pedaco.bytes.data();
        fim_ = inicio_ + pedaco.bytes.size();
        ultimo_ = pedaco.ultimo;
    }
    // The next piece, beginning at `de` of this one.
    void continua(const char* de) {
        const qsizetype mantidos = fim_ - de;
        toma(fonte_->continua(mantidos));
        if (conferindo_)
            confere(QByteArrayView(inicio_ + std::min<qsizetype>(mantidos, fim_ - inicio_), fim_));
    }
    // New bytes of a packet read as UTF-8 before the whole bytes were seen.
    void confere(QByteArrayView novos) {
        if (!utf8Visto_.continua(novos) || (ultimo_ && !utf8Visto_.completo()))
            throw NaoEUtf8{};
        conferindo_ = !ultimo_;
    }
    // Reads the rest of the bytes where the declaration of UTF-8 is not yet known to hold.
    void confirmaUtf8() {
        while (conferindo_)
            continua(fim_);
    }
    template <typename F> void aoReceptor(F&& entrega) {
        try {
            entrega();
        } catch (const platform::Error&) {
            confirmaUtf8(); // the receiver may have failed on how the text was read
            throw;
        }
    }
    // Reads a part with `le` from p_; it is read again from there while it needs more bytes.
    // A part known to end at `fim` says so to the source, which may then give it all at once.
    template <typename F> auto parte(F&& le, QByteArrayView fim = {}) {
        for (;;) {
            const char* const marca = p_;
            try {
                return le();
            } catch (const FaltamBytes&) {
                if (!fim.isEmpty())
                    fonte_->ateProximo(fim);
                continua(marca); // the part starts the new piece
            }
        }
    }
    // Every byte that is left, in the piece.
    void leTudo() {
        const qsizetype lidos = p_ - inicio_;
        while (!ultimo_)
            continua(inicio_);
        p_ = inicio_ + lidos;
    }

    FontePacote* fonte_ = nullptr;
    const char* inicio_ = nullptr;
    const char* p_ = nullptr;
    const char* fim_ = nullptr;
    bool ultimo_ = true;
    bool utf8_ = false;
    bool emUmByte_ = false;   // read again in the code page: the declaration of UTF-8 fails
    bool conferindo_ = false; // read as UTF-8, the bytes are checked as they come
    ValidaUtf8 utf8Visto_;
    PacoteDadosXML pacote_;
    QList<QByteArray> chaves_; // attribute name of each field's values in a ROW
    QList<bool> umByte_;       // single-byte text field: its values go through the code page
    QList<bool> numerico_;     // number field: its values are read from the file's bytes
    std::optional<TextosLidos> textos_;
    ReceptorPacote& receptor_;
    int linhas_ = 0;
};

void LeitorPacote::pulaExtras() {
    for (;;) {
        pulaBrancos();
        if (em("<?")) {
            const char* q = acha(p_ + 2, "?>");
            if (!q)
                faltam();
            p_ = q + 2;
        } else if (em("<!--")) {
            const char* q = acha(p_ + 4, "-->");
            if (!q)
                faltam();
            p_ = q + 3;
        } else {
            return;
        }
    }
}

// Reads a start tag at "<": its name and its attributes up to ">" or "/>".
void LeitorPacote::leTag(Tag& tag) {
    // The position is kept in a local, not in p_, while the tag is walked: a member written at
    // every byte costs a store per byte.
    const char* inicio = p_;
    const char* p = p_ + 1;
    const char* const fim = fim_;
    const char* s = p;
    while (p < fim && !branco(*p) && *p != '/' && *p != '>' && *p != '\0')
        ++p;
    if (p == s)
        p < fim ? falha() : faltam();
    tag.nome = QByteArrayView(s, p - s);
    tag.atributos.clear();
    tag.vazia = false;
    auto pulaBrancosAqui = [&] {
        while (p < fim && branco(*p))
            ++p;
    };
    for (;;) {
        pulaBrancosAqui();
        if (p >= fim)
            faltam();
        if (*p == '>') {
            p_ = p + 1;
            return;
        }
        if (*p == '/') {
            if (p + 1 < fim && p[1] == '>') {
                p_ = p + 2;
                tag.vazia = true;
                return;
            }
            p + 1 < fim ? falha() : faltam();
        }
        s = p;
        while (p < fim && !FimDeNome[static_cast<unsigned char>(*p)])
            ++p;
        const QByteArrayView nome(s, p - s);
        pulaBrancosAqui();
        if (p < fim && *p == '=') {
            ++p;
            pulaBrancosAqui();
            if (p < fim && *p == '"') {
                ++p;
                const char* q = proximaAspa(p, fim);
                if (!q)
                    faltam();
                tag.atributos.append({nome, QByteArrayView(p, q - p)});
                p = q + 1;
                continue;
            }
        }
        // A value that is not in double quotes ends the attribute list: it and whatever
        // follows it up to the end of the tag are ignored.
        p_ = p;
        terminaTag(tag, inicio);
        return;
    }
}

void LeitorPacote::terminaTag(Tag& tag, const char* inicio) {
    while (p_ < fim_) {
        if (*p_ == '"') {
            const auto* q = static_cast<const char*>(std::memchr(p_ + 1, '"', fim_ - p_ - 1));
            if (!q)
                faltam();
            p_ = q + 1;
            continue;
        }
        if (*p_ == '>') {
            tag.vazia = p_ > inicio + 1 && p_[-1] == '/';
            ++p_;
            return;
        }
        ++p_;
    }
    faltam();
}

void LeitorPacote::leFechamento(QByteArrayView nome) {
    pulaExtras();
    if (!em("</"))
        falha();
    p_ += 2;
    if (!em(nome))
        falha();
    p_ += nome.size();
    pulaBrancos();
    if (p_ >= fim_)
        faltam();
    if (*p_ != '>')
        falha();
    ++p_;
}

// Skips the content of an element whose start tag was just read, through its end tag.
// Iterative, so that deep nesting cannot exhaust the stack.
void LeitorPacote::pulaConteudo(QByteArrayView nome) {
    QList<QByteArrayView> abertos{nome};
    Tag tag;
    while (!abertos.isEmpty()) {
        const auto* q = static_cast<const char*>(std::memchr(p_, '<', fim_ - p_));
        if (!q)
            faltam();
        p_ = q;
        if (em("</")) {
            p_ += 2;
            const char* s = p_;
            while (p_ < fim_ && !branco(*p_) && *p_ != '>')
                ++p_;
            const QByteArrayView fechado(s, p_ - s);
            pulaBrancos();
            if (p_ >= fim_)
                faltam();
            if (*p_ != '>' || fechado != abertos.last())
                falha();
            ++p_;
            abertos.removeLast();
        } else if (em("<?") || em("<!--")) {
            pulaExtras();
        } else if (em("<![CDATA[")) {
            const char* f = acha(p_, "]]>");
            if (!f)
                faltam();
            p_ = f + 3;
        } else if (em("<!")) {
            falha();
        } else {
            leTag(tag);
            if (!tag.vazia)
                abertos.append(tag.nome);
        }
    }
}

// The optional declaration that opens the file names encoding "UTF-8".
bool LeitorPacote::declaracaoUtf8() const {
    const char* q = p_;
    while (q < fim_ && branco(*q))
        ++q;
    if (fim_ - q < 2 && !ultimo_)
        throw FaltamBytes{};
    if (fim_ - q < 2 || q[0] != '<' || q[1] != '?')
        return false;
    const char* f = acha(q, "?>");
    if (!f && !ultimo_)
        throw FaltamBytes{};
    if (!f)
        return false;
    q += 2;
    while (q < f && !branco(*q))
        ++q;
    for (;;) {
        while (q < f && branco(*q))
            ++q;
        const char* s = q;
        while (q < f && !branco(*q) && *q != '=')
            ++q;
        const QByteArrayView nome(s, q - s);
        while (q < f && branco(*q))
            ++q;
        if (nome.isEmpty() || q >= f || *q != '=')
            return false;
        ++q;
        while (q < f && branco(*q))
            ++q;
        if (q >= f || (*q != '"' && *q != '\''))
            return false;
        const char aspa = *q++;
        s = q;
        while (q < f && *q != aspa)
            ++q;
        if (q >= f)
            return false;
        const QByteArrayView valor(s, q - s);
        ++q;
        if (nome.compare("encoding", Qt::CaseInsensitive) == 0)
            return valor.compare("UTF-8", Qt::CaseInsensitive) == 0;
    }
}

void LeitorPacote::falha(const QString& mensagem) const {
    throw platform::Error(mensagem);
}

void LeitorPacote::falhaNoTexto(const QString& mensagem) {
    confirmaUtf8();
    falha(mensagem);
}

void LeitorPacote::faltam() const {
    if (!ultimo_)
        throw FaltamBytes{};
    throw platform::Error(MsgMismatch);
}

bool LeitorPacote::emFimDoPedaco(QByteArrayView literal) const {
    // The piece ends inside what may be the literal.
    if (!ultimo_ && std::memcmp(p_, literal.data(), size_t(fim_ - p_)) == 0)
        throw FaltamBytes{};
    return false;
}

// From the start of the bytes through the end of METADATA; true when DATAPACKET is the root.
bool LeitorPacote::leCabeca() {
    pacote_ = {};
    chaves_.clear();
    umByte_.clear();
    numerico_.clear();
    linhas_ = 0;
    conferindo_ = false;
    // Bytes that begin with the signature of a packet's binary form (96 19 E0 BD) are refused
    // at once: only the XML form is read.
    if (em("\x96\x19\xE0\xBD"))
        falha();
    if (em("\xEF\xBB\xBF")) {
        utf8_ = true;
        p_ += 3;
    } else {
        utf8_ = declaracaoUtf8() && !emUmByte_;
        if (utf8_ && fonte_ && fonte_->reiniciavel()) {
            // The head's piece holds the first bytes: they are checked now, the others as they
            // come.
            utf8Visto_ = {};
            utf8_ = utf8Visto_.continua(QByteArrayView(inicio_, fim_)) &&
                    (!ultimo_ || utf8Visto_.completo());
            conferindo_ = utf8_ && !ultimo_;
        } else if (utf8_) {
            // Whether the declaration holds is known from the whole bytes only.
            leTudo();
            utf8_ = validoUtf8(QByteArrayView(p_, fim_ - p_));
        }
    }
    pulaExtras();
    if (p_ >= fim_)
        faltam();
    if (*p_ != '<')
        falha();
    Tag tag;
    leElemento(tag);
    const bool raiz = tag.nome == "DATAPACKET";
    if (raiz) {
        if (tag.vazia)
            falha();
        leElemento(tag);
    }
    if (tag.nome == "ROWDATA")
        falha(MsgSemMetadados);
    if (tag.nome != "METADATA" || tag.vazia)
        falha();
    leMetadados();
    return raiz;
}

void LeitorPacote::le() {
    try {
        leUmaVez();
    } catch (const NaoEUtf8&) {
        emUmByte_ = true;
        conferindo_ = false;
        fonte_->recomeca();
        toma(fonte_->continua(0));
        leUmaVez();
    }
}

void LeitorPacote::leUmaVez() {
    const bool raiz = parte([this] { return leCabeca(); }, "</METADATA");
    aoReceptor([this] { receptor_.metadados(pacote_); });
    const bool comLinhas = parte([this] {
        pulaExtras();
        if (!emInicioDeElemento())
            return false;
        Tag tag;
        leTag(tag);
        if (tag.nome != "ROWDATA")
            falha();
        return !tag.vazia;
    });
    if (comLinhas)
        leLinhas();
    if (raiz)
        parte([this] { leFechamento("DATAPACKET"); });
    confirmaUtf8();

    const int n = linhas_;
    for (const auto& e : pacote_.log) {
        if (e.registro < 1 || e.registro > n || e.substituido < 0 || e.substituido > n ||
            e.substituido == e.registro || (e.tipo != 2 && e.tipo != 4 && e.tipo != 8))
            throw platform::Error(MsgMismatch);
    }
}

void LeitorPacote::leMetadados() {
    Tag tag;
    leElemento(tag);
    if (tag.nome != "FIELDS")
        falha();
    if (!tag.vazia) {
        for (;;) {
            pulaExtras();
            if (em("</")) {
                leFechamento("FIELDS");
                break;
            }
            leElemento(tag);
            if (tag.nome != "FIELD")
                falha();
            leCampo(tag);
            if (!tag.vazia)
                pulaConteudo(tag.nome);
        }
    }
    if (pacote_.campos.isEmpty())
        falha(MsgSemMetadados);
    pulaExtras();
    if (emInicioDeElemento()) {
        leTag(tag);
        if (tag.nome != "PARAMS")
            falha();
        leParametros(tag);
    }
    leFechamento("METADATA");
}

void LeitorPacote::leCampo(const Tag& tag) {
    PacoteDadosXML::Campo campo;
    std::optional<QByteArrayView> attrname, tagname, fieldtype;
    std::optional<QString> fieldname;
    auto verdadeiro = [this](QByteArrayView v) {
        return decodifica(v, false).compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
    };
    for (const auto& a : tag.atributos) {
        if (a.nome == "attrname")
            attrname = a.valor;
        else if (a.nome == "tagname")
            tagname = a.valor;
        else if (a.nome == "fieldname")
            fieldname = decodifica(a.valor, false);
        else if (a.nome == "fieldtype")
            fieldtype = a.valor;
        else if (a.nome == "readonly")
            campo.somenteLeitura = verdadeiro(a.valor);
        else if (a.nome == "required")
            campo.obrigatorio = verdadeiro(a.valor);
        else if (a.nome == "hidden")
            campo.oculto = verdadeiro(a.valor);
        else if (a.nome == "linkfield")
            campo.ligacao = verdadeiro(a.valor);
        else
            campo.propriedades.append({nomeLido(a.nome), decodifica(a.valor, false)});
    }
    const auto chave = attrname ? attrname : tagname;
    if (!chave)
        falha();
    const QString nomeChave = decodifica(*chave, false);
    campo.nome = fieldname ? *fieldname : nomeChave;
    if (campo.nome.isEmpty())
        falhaNoTexto();
    campo.tipo = fieldtype ? TipoCampoPacote(decodifica(*fieldtype, false)) : QString();
    if (campo.tipo.isEmpty())
        falhaNoTexto(MsgTipoInvalido);
    for (const auto& outro : pacote_.campos)
        if (outro.nome.compare(campo.nome, Qt::CaseInsensitive) == 0)
            falhaNoTexto();
    // Rows name a field by its attribute name as it stands in the file.
    chaves_.append(chave->contains('&')
                       ? (utf8_ ? nomeChave.toUtf8() : platform::toWin1252(nomeChave))
                       : chave->toByteArray());
    umByte_.append(campo.tipo == u"string");
    static const QStringList numeros = {u"r8"_s,  u"r4"_s,   u"i1"_s,    u"i2"_s,      u"i4"_s,
                                        u"i8"_s,  u"ui1"_s,  u"ui2"_s,   u"ui4"_s,     u"ui8"_s,
                                        u"int"_s, u"uint"_s, u"fixed"_s, u"fixedFMT"_s};
    numerico_.append(numeros.contains(campo.tipo));
    pacote_.campos.append(std::move(campo));
}

void LeitorPacote::leParametros(const Tag& tag) {
    for (const auto& a : tag.atributos) {
        if (a.nome != "CHANGE_LOG") {
            pacote_.atributos.append({nomeLido(a.nome), decodifica(a.valor, false)});
            continue;
        }
        QList<int> numeros;
        numeros.reserve(a.valor.size() / 2 + 1);
        const char* c = a.valor.data();
        const char* fim = c + a.valor.size();
        for (;;) {
            while (c < fim && branco(*c))
                ++c;
            if (c >= fim)
                break;
            // Up to nine plain digits read in line; anything else through from_chars.
            const char* d = c;
            int n = 0;
            while (d < fim && d - c < 9 && *d >= '0' && *d <= '9')
                n = n * 10 + (*d++ - '0');
            if (d == c || (d < fim && !branco(*d))) {
                const auto res = std::from_chars(c, fim, n);
                if (res.ec != std::errc() || (res.ptr < fim && !branco(*res.ptr)))
                    falha();
                d = res.ptr;
            }
            numeros.append(n);
            c = d;
        }
        if (numeros.size() % 3 != 0)
            falha();
        pacote_.log.clear();
        pacote_.log.reserve(numeros.size() / 3);
        for (qsizetype i = 0; i < numeros.size(); i += 3)
            pacote_.log.append({numeros[i], numeros[i + 1], numeros[i + 2]});
    }
    if (tag.vazia)
        return;
    Tag filho;
    for (;;) {
        pulaExtras();
        if (em("</")) {
            leFechamento("PARAMS");
            return;
        }
        leElemento(filho);
        if (filho.nome == "PARAM") {
            PacoteDadosXML::Parametro parametro;
            for (const auto& a : filho.atributos) {
                if (a.nome == "Name")
                    parametro.nome = decodifica(a.valor, false);
                else if (a.nome == "Value")
                    parametro.valor = decodifica(a.valor, false);
                else if (a.nome == "Type")
                    parametro.tipo = decodifica(a.valor, false);
                else if (a.nome == "Roundtrip")
                    parametro.roundtrip = decodifica(a.valor, false);
            }
            pacote_.parametros.append(std::move(parametro));
        }
        if (!filho.vazia)
            pulaConteudo(filho.nome);
    }
}

// The field whose values a ROW attribute of this name holds, or -1; `proximo` is tried first.
qsizetype LeitorPacote::indiceDaChave(QByteArrayView nome, qsizetype proximo) const {
    const qsizetype n = chaves_.size();
    if (proximo < n && iguais(chaves_[proximo], nome))
        return proximo;
    for (qsizetype k = 0; k < n; ++k)
        if (iguais(chaves_[k], nome))
            return k;
    return -1;
}

void LeitorPacote::leLinhas() {
    const qsizetype nCampos = pacote_.campos.size();
    LinhaPacoteLida linha;
    linha.utf8_ = utf8_;
    linha.umByte_ = &umByte_;
    linha.numerico_ = &numerico_;
    textos_.emplace(nCampos);
    linha.textos_ = &*textos_;
    Tag tag;
    // One row, with its content if any; false at the end of ROWDATA.
    const auto leLinha = [&] {
        pulaExtras();
        if (em("</")) {
            leFechamento("ROWDATA");
            return false;
        }
        leElemento(tag);
        if (!iguais(tag.nome, "ROW"))
            falha();
        linha.estado_ = 0;
        linha.brutos_.fill(QByteArrayView(), nCampos);
        bool estadoLido = false;
        qsizetype proximo = 0; // attributes usually follow the field order
        for (const auto& a : tag.atributos) {
            if (iguais(a.nome, "RowState")) {
                if (estadoLido)
                    continue;
                estadoLido = true;
                const QByteArrayView v = a.valor;
                if (v.size() == 1 && v[0] >= '0' && v[0] <= '9') { // "4", "5", "8" ...
                    linha.estado_ = v[0] - '0';
                    continue;
                }
                int estado = 0;
                const auto res =
                    std::from_chars(a.valor.data(), a.valor.data() + a.valor.size(), estado);
                if (a.valor.isEmpty() || res.ec != std::errc() ||
                    res.ptr != a.valor.data() + a.valor.size() || estado < 0 || estado > 255)
                    falha();
                linha.estado_ = estado;
                continue;
            }
            qsizetype i = indiceDaChave(a.nome, proximo);
            if (i < 0 && a.nome.contains('&')) {
                // A name written with references (as a field name with "&" or "<" is).
                const QString nome = decodifica(a.nome, false);
                i = indiceDaChave(utf8_ ? nome.toUtf8() : platform::toWin1252(nome), proximo);
            }
            if (i < 0)
                continue;
            proximo = i + 1;
            if (linha.nulo(i))
                linha.brutos_[i] = a.valor.data() ? a.valor : QByteArrayView("", 0);
        }
        // The content is skipped before the row is handed over: a row goes to the receiver
        // once, from the piece that holds it whole.
        if (!tag.vazia)
            pulaConteudo(tag.nome);
        return true;
    };
    while (parte(leLinha)) {
        ++linhas_;
        aoReceptor([&] { receptor_.linha(linha); });
    }
}

QString LinhaPacoteLida::texto(qsizetype campo) const {
    if (brutos_[campo].data() == nullptr)
        return decodificaValor(brutos_[campo], utf8_, (*umByte_)[campo]);
    return textos_->texto(campo, brutos_[campo], (*umByte_)[campo], utf8_);
}

QString LinhaPacoteLida::textoCompleto(qsizetype campo) const {
    return decodificaValor(brutos_[campo], utf8_, false);
}

std::optional<QByteArrayView> LinhaPacoteLida::bytes(qsizetype campo) const {
    const QByteArrayView b = brutos_[campo];
    if (!(*numerico_)[campo] || b.data() == nullptr)
        return std::nullopt;
    for (const char c : b) // numbers are short: no library call
        if (c == '&')
            return std::nullopt;
    return b;
}

void PacoteDadosXML::le(const QByteArray& dados, ReceptorPacote& receptor) {
    LeitorPacote(dados, receptor).le();
}

void PacoteDadosXML::le(FontePacote& fonte, ReceptorPacote& receptor) {
    LeitorPacote(fonte, receptor).le();
}
