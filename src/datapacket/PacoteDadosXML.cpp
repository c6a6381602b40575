#include "datapacket/PacoteDadosXML.h"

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
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString MsgMismatch = QStringLiteral("Mismatch in datapacket.");
const QString MsgTipoInvalido = QStringLiteral("Invalid field type.");
const QString MsgSemMetadados = QStringLiteral("Datapacket contains no meta data.");

// Every type name the format defines, in its canonical spelling.
const char16_t* const TiposConhecidos[] = {
    u"string",    u"string.uni", u"r8",       u"r4",          u"i1",
    u"i2",        u"i4",         u"i8",       u"ui1",         u"ui2",
    u"ui4",       u"ui8",        u"int",      u"uint",        u"boolean",
    u"date",      u"time",       u"dateTime", u"SQLdateTime", u"SQLdateTimeOffset",
    u"fixed",     u"fixedFMT",   u"bin.hex",  u"nested",      u"IntArray",
    u"UIntArray",
};

// Characters of the 256 byte values of the code page, as the platform's codec reads them:
// the one source of both the reader's and the writer's tables.
const std::array<char16_t, 256>& tabela1252() {
    static const std::array<char16_t, 256> tabela = [] {
        std::array<char16_t, 256> t{};
        QByteArray todos(256, '\0');
        for (int i = 0; i < 256; ++i)
            todos[i] = char(i);
        const QString s = platform::fromWin1252(todos);
        for (int i = 0; i < 256; ++i)
            t[i] = i < s.size() ? s[i].unicode() : u'?';
        return t;
    }();
    return tabela;
}

// ---------------------------------------------------------------- writing

// The code page byte of each character, or -1 for a character outside it (taken from the
// platform's codec, so both directions agree): a table for the first 256 characters, a sorted
// list for the few above.
struct BytesDoCodigo {
    std::array<short, 256> baixos;
    std::vector<std::pair<char16_t, char>> altos;

    BytesDoCodigo() {
        baixos.fill(-1);
        const auto& s = tabela1252();
        for (int i = 0; i < 256; ++i) {
            const char16_t c = s[size_t(i)];
            if (c < 256)
                baixos[c] = short(i);
            else
                altos.emplace_back(c, char(i));
        }
        std::sort(altos.begin(), altos.end());
    }

    char byte(char16_t c) const {
        if (c < 256)
            return baixos[c] < 0 ? '?' : char(baixos[c]);
        const auto it =
            std::lower_bound(altos.begin(), altos.end(), std::pair(c, char(0)),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        return it != altos.end() && it->first == c ? it->second : '?';
    }
};

const BytesDoCodigo& bytesDoCodigo() {
    static const BytesDoCodigo tabela;
    return tabela;
}

// What the writer puts for each ASCII character that a value cannot hold as it is.
struct Escape {
    char tamanho = 0; // 0: the character itself
    char texto[7] = {};
};

const std::array<Escape, 128> Escapes = [] {
    std::array<Escape, 128> t{};
    auto poe = [&](char c, const char* e) {
        t[size_t(c)].tamanho = char(std::strlen(e));
        std::memcpy(t[size_t(c)].texto, e, std::strlen(e));
    };
    poe('<', "&lt;");
    poe('>', "&gt;");
    poe('&', "&amp;");
    poe('\'', "&apos;");
    poe('"', "&quot;");
    poe('\r', "&#013;");
    poe('\n', "&#010;");
    poe('\t', "&#009;");
    poe('\\', "&#092;");
    return t;
}();

// The name a field's values carry in a ROW: characters that cannot stand in an attribute name
// become "_" (the name as defined then goes into fieldname). "/", "=" and control characters
// would end the name when read back.
QString nomeAtributo(const QString& nome) {
    QString r = nome;
    for (QChar& c : r) {
        if (c.unicode() >= 1 && c.unicode() < 32 && c != u'\t' && c != u'\r' && c != u'\n') {
            c = QLatin1Char('_');
            continue;
        }
        switch (c.unicode()) {
        case '/':
        case '=':
        case ' ':
        case '!':
        case '#':
        case '$':
        case '%':
        case '(':
        case ')':
        case '*':
        case '?':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return r;
}

// ---------------------------------------------------------------- reading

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

// Tells whether bytes handed in runs are UTF-8, a character possibly split between two runs:
// no overlong form, no surrogate, nothing above U+10FFFF, and the last character whole.
class ValidaUtf8 {
public:
    // False at the first byte that cannot go on a UTF-8 text.
    bool continua(QByteArrayView bytes);
    // The bytes so far end where a character ends.
    bool completo() const { return faltam_ == 0; }

private:
    int faltam_ = 0; // bytes the character begun still needs
    unsigned char menor_ = 0x80;
    unsigned char maior_ = 0xBF; // the range of its next byte
};

bool ValidaUtf8::continua(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const fim = s + bytes.size();
    while (s < fim) {
        if (faltam_ > 0) {
            const unsigned char c = *s++;
            if (c < menor_ || c > maior_)
                return false;
            menor_ = 0x80;
            maior_ = 0xBF;
            --faltam_;
            continue;
        }
        // Plain ASCII, eight bytes at a time.
        for (quint64 w; fim - s >= 8; s += 8) {
            std::memcpy(&w, s, 8);
            if (w & 0x8080808080808080ull)
                break;
        }
        if (s == fim)
            break;
        const unsigned char c = *s++;
        if (c < 0x80)
            continue;
        if (c >= 0xC2 && c <= 0xDF) {
            faltam_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            faltam_ = 2;
            if (c == 0xE0)
                menor_ = 0xA0; // shorter forms
            else if (c == 0xED)
                maior_ = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            faltam_ = 3;
            if (c == 0xF0)
                menor_ = 0x90;
            else if (c == 0xF4)
                maior_ = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
    }
    return true;
}

bool validoUtf8(QByteArrayView bytes) {
    ValidaUtf8 v;
    return v.continua(bytes) && v.completo();
}

QString decodificaValor(QByteArrayView valor, bool utf8, bool umByte);
qsizetype decodifica1252(QByteArrayView valor, bool umByte, char16_t* destino);

} // namespace

// Texts of the ROW values of one packet. Decoded texts live in large shared blocks (a QString
// per block, each text a slice of it holding a reference to the block), so a table of 100,000
// rows does not make 400,000 small allocations; the block lives while any text of it does.
// A text met before in the same field is handed back as the first one (fields of codes, keys
// and tags repeat a few texts); a field whose texts keep differing stops being looked up.
// The texts are remembered by a copy of their bytes, not by the file's: the file may be read in
// pieces, each replacing the one before.
class TextosLidos {
public:
    explicit TextosLidos(qsizetype campos) : campos_(size_t(campos)) {}

    // The text of a value of a single-byte file, or of a UTF-8 file (`utf8`).
    QString texto(qsizetype campo, QByteArrayView bruto, bool umByte, bool utf8);

private:
    struct Entrada {
        qsizetype inicio = -1; // of the value's bytes in chaves_; -1: free
        qsizetype tamanho = 0;
        QString texto;
    };
    struct Campo {
        std::vector<Entrada> tabela; // open addressing, a power of two in size
        qsizetype usadas = 0;
        qsizetype achados = 0;
        qsizetype perdidos = 0; // misses once the table is full
        bool desligado = false;
    };
    // Texts remembered per field, and the longest text that goes into a block.
    static constexpr qsizetype MaximoDeTextos = 4096;
    static constexpr qsizetype MaiorNoBloco = 1024;

    static quint64 espalha(QByteArrayView b);
    Entrada* procura(Campo& c, QByteArrayView bruto, quint64 h);
    void cresce(Campo& c);
    char16_t* reserva(qsizetype n);
    QString confirma(char16_t* inicio, qsizetype n);

    std::vector<Campo> campos_;
    QByteArray chaves_; // the bytes of every remembered text, one after the other
    QString bloco_;
    char16_t* livre_ = nullptr;
    char16_t* fimBloco_ = nullptr;
    qsizetype proximoBloco_ = 2048;
};

// A plain multiplicative hash of the bytes: the texts are short, and Qt's seeded hash costs
// several times the rest of reading a value.
quint64 TextosLidos::espalha(QByteArrayView b) {
    const char* p = b.data();
    qsizetype n = b.size();
    quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n);
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    quint64 w = 0;
    for (qsizetype i = 0; i < n; ++i)
        w |= quint64(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ w) * 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

TextosLidos::Entrada* TextosLidos::procura(Campo& c, QByteArrayView bruto, quint64 h) {
    const size_t mascara = c.tabela.size() - 1;
    for (size_t i = size_t(h) & mascara;; i = (i + 1) & mascara) {
        Entrada& e = c.tabela[i];
        if (e.inicio < 0 ||
            (e.tamanho == bruto.size() &&
             std::memcmp(chaves_.constData() + e.inicio, bruto.data(), size_t(bruto.size())) == 0))
            return &e;
    }
}

void TextosLidos::cresce(Campo& c) {
    std::vector<Entrada> antiga =
        std::exchange(c.tabela, std::vector<Entrada>(c.tabela.empty() ? 64 : c.tabela.size() * 2));
    for (Entrada& e : antiga)
        if (e.inicio >= 0) {
            const QByteArrayView bytes(chaves_.constData() + e.inicio, e.tamanho);
            *procura(c, bytes, espalha(bytes)) = std::move(e);
        }
}

char16_t* TextosLidos::reserva(qsizetype n) {
    if (fimBloco_ - livre_ < n + 1) {
        const qsizetype tamanho = std::max(proximoBloco_, n + 1);
        proximoBloco_ = std::min<qsizetype>(proximoBloco_ * 2, 256 * 1024);
        bloco_ = QString(tamanho, Qt::Uninitialized);
        livre_ = reinterpret_cast<char16_t*>(bloco_.data());
        fimBloco_ = livre_ + tamanho;
    }
    return livre_;
}

QString TextosLidos::confirma(char16_t* inicio, qsizetype n) {
    inicio[n] = u'\0'; // every QString's text ends in a NUL
    livre_ = inicio + n + 1;
    QString::DataPointer fatia = bloco_.data_ptr(); // one more reference to the block
    fatia.ptr = inicio;
    fatia.size = n;
    return QString(std::move(fatia));
}

QString TextosLidos::texto(qsizetype campo, QByteArrayView bruto, bool umByte, bool utf8) {
    if (bruto.size() > MaiorNoBloco)
        return decodificaValor(bruto, utf8, umByte);
    Campo& c = campos_[size_t(campo)];
    quint64 h = 0;
    Entrada* e = nullptr;
    if (!c.desligado) {
        if (c.tabela.empty())
            cresce(c);
        h = espalha(bruto);
        e = procura(c, bruto, h);
        if (e->inicio >= 0) {
            ++c.achados;
            return e->texto;
        }
    }
    char16_t* destino = reserva(bruto.size());
    qsizetype n = 0;
    if (!utf8) {
        n = decodifica1252(bruto, umByte, destino);
    } else { // never longer than its bytes
        const QString decodificado = decodificaValor(bruto, true, umByte);
        n = decodificado.size();
        std::memcpy(destino, decodificado.utf16(), size_t(n) * sizeof(char16_t));
    }
    QString t = confirma(destino, n);
    if (!e)
        return t;
    if (c.usadas < MaximoDeTextos) {
        *e = {chaves_.size(), bruto.size(), t};
        chaves_.append(bruto.data(), bruto.size());
        if (++c.usadas * 2 > qsizetype(c.tabela.size()))
            cresce(c);
    } else if (++c.perdidos > MaximoDeTextos && c.achados < c.perdidos) {
        // Mostly new texts: looking them up costs more than it saves.
        c.desligado = true;
        c.tabela = {};
    }
    return t;
}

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

namespace {

// What a reference "&...;" that starts at `c` stands for: its end (past ";") and a character, or
// nullptr when it is malformed, unknown or out of range (then it stays as it stands).
struct Referencia {
    const char* fim = nullptr;
    char32_t codigo = 0;
    bool numerica = false;
};

Referencia leReferencia(const char* c, const char* fim) {
    const char* pv =
        static_cast<const char*>(std::memchr(c, ';', std::min<qsizetype>(fim - c, 12)));
    if (!pv)
        return {};
    const QByteArrayView nome(c + 1, pv - c - 1);
    Referencia r;
    if (nome == "lt")
        r.codigo = u'<';
    else if (nome == "gt")
        r.codigo = u'>';
    else if (nome == "amp")
        r.codigo = u'&';
    else if (nome == "apos")
        r.codigo = u'\'';
    else if (nome == "quot")
        r.codigo = u'"';
    else if (nome.size() >= 2 && nome[0] == '#') {
        const bool hexa = nome[1] == 'x' || nome[1] == 'X';
        const QByteArrayView digitos = nome.sliced(hexa ? 2 : 1);
        unsigned long n = 0;
        const auto res =
            std::from_chars(digitos.data(), digitos.data() + digitos.size(), n, hexa ? 16 : 10);
        if (digitos.isEmpty() || res.ec != std::errc() ||
            res.ptr != digitos.data() + digitos.size() || n < 1 || n > 0x10FFFF ||
            (n >= 0xD800 && n <= 0xDFFF))
            return {};
        r.codigo = char32_t(n);
        r.numerica = true;
    } else {
        return {};
    }
    r.fim = pv + 1;
    return r;
}

// Whether a character above 0xFF is one of the code page's.
bool noCodigo(char32_t c) {
    const auto& altos = bytesDoCodigo().altos;
    return c <= 0xFFFF &&
           std::binary_search(altos.begin(), altos.end(), std::pair(char16_t(c), char(0)),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Decodes a value of a single-byte file into `destino`, which has room for one character per
// byte of the value (no value decodes longer); returns the length. "&#N;" up to 255 is the byte
// N; larger numbers are characters, and a single-byte text field (`umByte`) keeps only what the
// code page has: any other character becomes "?".
qsizetype decodifica1252(QByteArrayView valor, bool umByte, char16_t* destino) {
    const auto& tabela = tabela1252();
    const char* c = valor.data();
    const char* fim = c + valor.size();
    char16_t* d = destino;
    while (c < fim) {
        const auto b = static_cast<unsigned char>(*c);
        if (b != '&') {
            *d++ = tabela[b];
            ++c;
            continue;
        }
        const Referencia r = leReferencia(c, fim);
        if (!r.fim) {
            *d++ = u'&';
            ++c;
            continue;
        }
        c = r.fim;
        if (!r.numerica || r.codigo <= 0xFF)
            *d++ = r.numerica ? tabela[r.codigo] : char16_t(r.codigo);
        else if (umByte)
            *d++ = noCodigo(r.codigo) ? char16_t(r.codigo) : u'?';
        else if (r.codigo <= 0xFFFF)
            *d++ = char16_t(r.codigo);
        else {
            *d++ = QChar::highSurrogate(r.codigo);
            *d++ = QChar::lowSurrogate(r.codigo);
        }
    }
    return d - destino;
}

// The text of an attribute value with its references decoded. In single-byte files "&#N;"
// up to 255 is the byte N; larger numbers, and every number in UTF-8 files, are characters.
// A reference that is malformed, unknown or out of range stays as it stands.
QString decodificaValor(QByteArrayView valor, bool utf8_, bool umByte) {
    if (!utf8_) {
        QString r(valor.size(), Qt::Uninitialized);
        r.resize(decodifica1252(valor, umByte, reinterpret_cast<char16_t*>(r.data())));
        return r;
    }
    const char* s = valor.data();
    const char* fim = s + valor.size();
    if (!std::memchr(s, '&', valor.size())) {
        bool ascii = true;
        for (const char* c = s; c < fim && ascii; ++c)
            ascii = static_cast<unsigned char>(*c) < 0x80;
        if (ascii)
            return QString::fromLatin1(valor);
    }
    QString r;
    r.reserve(valor.size());
    const char* trecho = s; // start of the bytes not yet converted
    const char* c = s;
    while (c < fim) {
        if (*c != '&') {
            ++c;
            continue;
        }
        const Referencia ref = leReferencia(c, fim);
        if (!ref.fim) {
            ++c;
            continue;
        }
        r += QString::fromUtf8(trecho, c - trecho);
        r += QString::fromUcs4(&ref.codigo, 1);
        c = ref.fim;
        trecho = c;
    }
    r += QString::fromUtf8(trecho, fim - trecho);
    // Single-byte text fields hold only what the code page has.
    if (umByte)
        r = platform::fromWin1252(platform::toWin1252(r));
    return r;
}

} // namespace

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
    // The platform's binary packet form is not read.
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

namespace {

// The shortest digits that read back as the value, laid out as general notation with 16
// significant digits would lay them out; false when they might differ from its rounding (then
// the caller rounds). They are the same whenever the value's spacing (one unit in its last
// place) is no wider than the spacing of 16-digit decimals around it: the shortest digits
// then lie within half of that spacing, so they are what rounding to 16 digits gives. Most
// amounts pass, and the shortest form is several times cheaper than rounding.
bool escreveCurto(char* destino, double valor, int& tamanho) {
    const double absoluto = std::fabs(valor);
    if (!std::isfinite(valor) || absoluto < std::numeric_limits<double>::min())
        return false;
    char cientifica[32];
    const char* fim = std::to_chars(cientifica, cientifica + sizeof cientifica, valor,
                                    std::chars_format::scientific)
                          .ptr;
    // [-]d[.ddd]e(+|-)XX
    const char* c = cientifica + (valor < 0 ? 1 : 0);
    char digitos[20];
    int n = 0;
    for (; c < fim && *c != 'e'; ++c)
        if (*c != '.') {
            if (n == 17)
                return false;
            digitos[n++] = *c;
        }
    if (n > 16 || c == fim)
        return false;
    int expoente = 0;
    std::from_chars(c + (c[1] == '+' ? 2 : 1), fim, expoente);
    // The value may lie just below a power of ten that its digits name: take the finer spacing.
    const int expoenteDoValor = n == 1 && digitos[0] == '1' ? expoente - 1 : expoente;
    int e2 = 0;
    std::frexp(absoluto, &e2);
    const double folga = double(expoenteDoValor - 15) - double(e2 - 53) * 0.30102999566398120;
    if (folga < 1e-9)
        return false;
    if (expoente < -4 || expoente >= 16) {
        tamanho = int(fim - cientifica);
        std::memcpy(destino, cientifica, size_t(tamanho));
        return true;
    }
    char* o = destino;
    if (valor < 0)
        *o++ = '-';
    if (expoente < 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > expoente; --i)
            *o++ = '0';
        std::memcpy(o, digitos, size_t(n));
        o += n;
    } else {
        for (int i = 0; i <= expoente; ++i)
            *o++ = i < n ? digitos[i] : '0';
        if (n > expoente + 1) {
            *o++ = '.';
            std::memcpy(o, digitos + expoente + 1, size_t(n - expoente - 1));
            o += n - expoente - 1;
        }
    }
    tamanho = int(o - destino);
    return true;
}

} // namespace

int EscreveR8(char* destino, double valor) {
    if (valor == 0) { // -0 as well
        destino[0] = '0';
        return 1;
    }
    int tamanho = 0;
    if (escreveCurto(destino, valor, tamanho))
        return tamanho;
    const auto res = std::to_chars(destino, destino + 32, valor, std::chars_format::general, 16);
    return int(res.ptr - destino);
}

QString FormataR8(double valor) {
    char buf[32];
    return QString::fromLatin1(buf, EscreveR8(buf, valor));
}

void EscritorPacote::cresce(qsizetype n) {
    saida_.resize(std::max(usado_ + n, saida_.size() * 2));
}

void EscritorPacote::numero(int n) {
    char* o = garante(12);
    avanca(std::to_chars(o, o + 12, n).ptr);
}

void EscritorPacote::escapa(QStringView texto) {
    const char16_t* c = texto.utf16();
    const char16_t* fim = c + texto.size();
    char* o = garante(6 * texto.size()); // "&#013;" is the longest a character becomes
    for (; c < fim; ++c) {
        if (*c < 0x80) {
            const Escape& e = Escapes[*c];
            if (e.tamanho == 0) {
                *o++ = char(*c);
            } else {
                std::memcpy(o, e.texto, 6);
                o += e.tamanho;
            }
            continue;
        }
        // A character outside the code page becomes "?", a surrogate pair one "?".
        if (QChar::isHighSurrogate(*c) && c + 1 < fim && QChar::isLowSurrogate(c[1]))
            ++c;
        *o++ = bytesDoCodigo().byte(*c);
    }
    avanca(o);
}

void EscritorPacote::atributo(const char* nome, QStringView valor) {
    poe(" ");
    poe(nome);
    poe("=\"");
    escapa(valor);
    poe("\"");
}

void EscritorPacote::inicio(const QList<PacoteDadosXML::Campo>& campos,
                            const QList<PacoteDadosXML::EntradaLog>& log,
                            qsizetype linhasPrevistas) {
    saida_ = QByteArray(256 + 64 * campos.size() + 16 * log.size() +
                            linhasPrevistas * (16 + 20 * campos.size()),
                        Qt::Uninitialized);
    usado_ = 0;
    prefixos_.clear();
    poe("<?xml version=\"1.0\" standalone=\"yes\"?>  "
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    static const char* const conhecidas[] = {"SUBTYPE", "DECIMALS", "WIDTH", "CALCULATED"};
    for (const auto& campo : campos) {
        // Named after the name as the code page holds it, so that a reload names it alike.
        const QString nome = nomeAtributo(platform::fromWin1252(platform::toWin1252(campo.nome)));
        const qsizetype inicioNome = usado_;
        escapa(nome);
        QByteArray prefixo = " ";
        prefixo.append(saida_.constData() + inicioNome, usado_ - inicioNome);
        prefixos_.append(prefixo + "=\"");
        usado_ = inicioNome;

        poe("<FIELD");
        if (nome != campo.nome)
            atributo("fieldname", campo.nome);
        atributo("attrname", nome);
        atributo("fieldtype", campo.tipo);
        if (campo.somenteLeitura)
            poe(" readonly=\"true\"");
        if (campo.obrigatorio)
            poe(" required=\"true\"");
        if (campo.oculto)
            poe(" hidden=\"true\"");
        if (campo.ligacao)
            poe(" linkfield=\"true\"");
        for (const char* nomeProp : conhecidas)
            if (const auto v = campo.propriedade(QString::fromLatin1(nomeProp)))
                atributo(nomeProp, *v);
        for (const auto& p : campo.propriedades) {
            if (std::any_of(std::begin(conhecidas), std::end(conhecidas),
                            [&](const char* k) { return p.nome == QLatin1StringView(k); }))
                continue;
            // A name is written as it was read: the reader takes no references in names.
            poe(" ");
            poe(platform::toWin1252(p.nome));
            poe("=\"");
            escapa(p.valor);
            poe("\"");
        }
        poe("/>");
    }
    poe("</FIELDS>");
    if (log.isEmpty()) {
        poe("<PARAMS/>");
    } else {
        poe("<PARAMS CHANGE_LOG=\"");
        bool primeiro = true;
        for (const auto& e : log) {
            for (int n : {e.registro, e.substituido, e.tipo}) {
                if (!primeiro)
                    poe(" ");
                primeiro = false;
                numero(n);
            }
        }
        poe("\"/>");
    }
    poe("</METADATA><ROWDATA>");
}

void EscritorPacote::inicioLinha(int estado) {
    if (estado == 0) {
        poe("<ROW");
        return;
    }
    poe("<ROW RowState=\"");
    numero(estado);
    poe("\"");
}

void EscritorPacote::valor(qsizetype campo, QStringView texto) {
    poe(prefixos_.at(campo));
    escapa(texto);
    poe("\"");
}

void EscritorPacote::valorR8(qsizetype campo, double valor) {
    poe(prefixos_.at(campo));
    char* o = garante(33);
    o += EscreveR8(o, valor);
    *o++ = '"';
    avanca(o);
}

void EscritorPacote::fimLinha() {
    poe("/>");
}

QByteArray EscritorPacote::fim() {
    poe("</ROWDATA></DATAPACKET>");
    prefixos_.clear();
    saida_.truncate(usado_);
    usado_ = 0;
    return std::exchange(saida_, QByteArray());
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
    LeitorPacote(dados, modelo).le();
    return std::move(modelo.pacote);
}

void PacoteDadosXML::le(const QByteArray& dados, ReceptorPacote& receptor) {
    LeitorPacote(dados, receptor).le();
}

PacoteDadosXML PacoteDadosXML::le(FontePacote& fonte) {
    Modelo modelo;
    LeitorPacote(fonte, modelo).le();
    return std::move(modelo.pacote);
}

void PacoteDadosXML::le(FontePacote& fonte, ReceptorPacote& receptor) {
    LeitorPacote(fonte, receptor).le();
}
