/*
 * Compiles a filter expression into a flat vector of nodes by recursive descent, then evaluates
 * that tree for each row with three-valued logic. The parser keeps exactly one token of lookahead:
 * advance fills tok_, and each parse step reads tok_ and then moves past it. Nodes are appended
 * through add, so a child's index is always smaller than its parent's. A literal compared with a
 * field is converted to the field's kind at compile time by coerce. Each LIKE pattern is sorted
 * into a shape, so that most patterns need only a prefix, suffix or substring test. At run time
 * textOf and numberOf read the row values, and a null or mismatched value turns the test into
 * Unknown, which matches does not keep.
 */
#include "platform/dataset/Filter.h"

#include "platform/Errors.h"
#include "platform/text/Padding.h"

#include <cmath>

namespace platform::detail {

namespace {

// One lexical unit. pos is the offset of its first non-space character, or -1 for a bracketed name
// so that the name is never taken as a keyword. End marks the end of the text.
struct Token {
    enum Type { End, Ident, Text, Number, Symbol } type = End;
    QString text; // identifier, literal text, number text or symbol
    int pos = 0;
};

// Holds references to the source text, the field definitions and the output filter, so it must not
// outlive the compile call. The constructor reads the first token, so tok_ is always the current
// token, not yet consumed.
class Parser {
public:
    Parser(const QString& text, const std::vector<FieldDef>& defs, Filter& out)
        : src_(text), defs_(defs), f_(out) {
        advance();
    }

    // Any token left after the top-level expression fails; for example "a = 1 )" fails at the ')'.
    void parse() {
        f_.root = parseOr();
        if (tok_.type != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(tok_.text));
    }

private:
    // Throws with the whole source text and the reason. Being noreturn, its callers may go on as
    // though the check passed.
    [[noreturn]] void fail(const QString& why) const {
        throw Error(QStringLiteral("Invalid filter expression \"%1\": %2").arg(src_, why));
    }

    bool isKeyword(const char* word) const {
        return tok_.type == Token::Ident &&
               tok_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* s) const {
        return tok_.type == Token::Symbol && tok_.text == QLatin1String(s);
    }

    // Skips spaces from next_ and then picks the token kind by its first character: a quote starts
    // text, a digit (or a '.' before a digit) starts a number, a letter or '_' starts an
    // identifier, '[' starts a bracketed name, and anything else must be a symbol. next_ is left
    // just past the token.
    void advance() {
        int i = next_;
        while (i < src_.size() && src_[i].isSpace())
            ++i;
        tok_ = Token{};
        tok_.pos = i;
        if (i >= src_.size()) {
            next_ = i;
            return;
        }
        const QChar c = src_[i];
        if (c == u'\'') {
            QString value;
            ++i;
            for (;;) {
                if (i >= src_.size())
                    fail(QStringLiteral("unterminated text"));
                if (src_[i] == u'\'') {
                    // A doubled quote inside text stands for one quote: 'it''s' yields it's.
                    if (i + 1 < src_.size() && src_[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += src_[i++];
            }
            tok_.type = Token::Text;
            tok_.text = value;
        } else if (c.isDigit() || (c == u'.' && i + 1 < src_.size() && src_[i + 1].isDigit())) {
            const int start = i;
            while (i < src_.size() && (src_[i].isDigit() || src_[i] == u'.'))
                ++i;
            if (i < src_.size() && (src_[i] == u'e' || src_[i] == u'E')) {
                int j = i + 1;
                if (j < src_.size() && (src_[j] == u'+' || src_[j] == u'-'))
                    ++j;
                // The exponent is consumed only when a digit follows it. In "2e" the 'e' is left
                // unread, and the check below then fails with "bad number '2e'".
                if (j < src_.size() && src_[j].isDigit()) {
                    i = j;
                    while (i < src_.size() && src_[i].isDigit())
                        ++i;
                }
            }
            tok_.type = Token::Number;
            tok_.text = src_.mid(start, i - start);
            // A letter directly after a number, as in "12abc", is an error rather than being split
            // into two tokens.
            if (i < src_.size() && (src_[i].isLetter() || src_[i] == u'_'))
                fail(QStringLiteral("bad number '%1'").arg(tok_.text + src_[i]));
        } else if (c.isLetter() || c == u'_') {
            const int start = i;
            while (i < src_.size() &&
                   (src_[i].isLetterOrNumber() || src_[i] == u'_' || src_[i] == u'$'))
                ++i;
            tok_.type = Token::Ident;
            tok_.text = src_.mid(start, i - start);
        } else if (c == u'[') {
            // A bracketed name is everything up to the next ']', spaces included; it cannot itself
            // contain ']'.
            const int end = src_.indexOf(u']', i + 1);
            if (end < 0)
                fail(QStringLiteral("unterminated field name"));
            tok_.type = Token::Ident;
            tok_.text = src_.mid(i + 1, end - i - 1);
            tok_.pos = -1; // bracketed: never a keyword
            i = end + 1;
        } else {
            // Two-character symbols are tried first, so that "<=" is not read as "<" followed by
            // "=". This branch returns early, having set next_ itself.
            static const char* const two[] = {"<>", "<=", ">=", "!="};
            tok_.type = Token::Symbol;
            for (const char* s : two) {
                if (src_.mid(i, 2) == QLatin1String(s)) {
                    tok_.text = QLatin1String(s);
                    next_ = i + 2;
                    return;
                }
            }
            // '-' is only a symbol: number tokens carry no sign, and parseOperand applies the
            // minus.
            if (QStringLiteral("=<>(),-").contains(c)) {
                tok_.text = c;
                ++i;
            } else {
                fail(QStringLiteral("unexpected character '%1'").arg(c));
            }
        }
        next_ = i;
    }

    // Appends a node and returns its index.
    int add(Filter::Node n) {
        f_.nodes.push_back(std::move(n));
        return int(f_.nodes.size()) - 1;
    }

    // Left-associative: "a or b or c" builds Or(Or(a, b), c). Each side is a parseAnd, so AND
    // binds tighter than OR.
    int parseOr() {
        int left = parseAnd();
        while (isKeyword("or")) {
            advance();
            Filter::Node n;
            n.op = Filter::Op::Or;
            n.a = left;
            n.b = parseAnd();
            left = add(std::move(n));
        }
        return left;
    }

    int parseAnd() {
        int left = parseUnary();
        while (isKeyword("and")) {
            advance();
            Filter::Node n;
            n.op = Filter::Op::And;
            n.a = left;
            n.b = parseUnary();
            left = add(std::move(n));
        }
        return left;
    }

    // NOT recurses, so "not not x" gives two nested Not nodes. Parentheses return the inner index
    // and add no node of their own.
    int parseUnary() {
        if (isKeyword("not")) {
            advance();
            Filter::Node n;
            n.op = Filter::Op::Not;
            n.a = parseUnary();
            return add(std::move(n));
        }
        if (isSymbol("(")) {
            advance();
            const int inner = parseOr();
            if (!isSymbol(")"))
                fail(QStringLiteral("missing ')'"));
            advance();
            return inner;
        }
        return parsePredicate();
    }

    // Reads one operand: a text literal, an optionally negated number, UPPER/LOWER of an operand,
    // or a field, whose kind follows from its type.
    Filter::Operand parseOperand() {
        Filter::Operand o;
        if (tok_.type == Token::Text) {
            o.kind = Filter::Kind::Text;
            o.text = tok_.text;
            advance();
            return o;
        }
        bool negative = false;
        if (isSymbol("-")) {
            negative = true;
            advance();
            // The minus must be followed directly by a number token; "-x" fails.
            if (tok_.type != Token::Number)
                fail(QStringLiteral("number expected after '-'"));
        }
        if (tok_.type == Token::Number) {
            bool ok = false;
            o.number = tok_.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("bad number '%1'").arg(tok_.text));
            if (negative)
                o.number = -o.number;
            o.kind = Filter::Kind::Number;
            // The written form is kept, sign included, because coerce to Text compares a number
            // literal by its digits as written.
            o.text = (negative ? QStringLiteral("-") : QString()) + tok_.text;
            advance();
            return o;
        }
        if (tok_.type != Token::Ident)
            fail(tok_.type == Token::End ? QStringLiteral("unexpected end")
                                         : QStringLiteral("unexpected '%1'").arg(tok_.text));
        const bool bracketed = tok_.pos < 0;
        // Only a text operand may be wrapped. A literal is folded at once, while a field records
        // the fold for evaluation. In nested calls the outermost one decides the fold. UPPER(5) or
        // UPPER of a date field fails with "needs text".
        if (!bracketed && (isKeyword("upper") || isKeyword("lower"))) {
            const Filter::Fold fold =
                isKeyword("upper") ? Filter::Fold::Upper : Filter::Fold::Lower;
            const QString fn = tok_.text;
            advance();
            if (!isSymbol("("))
                fail(QStringLiteral("'(' expected after %1").arg(fn));
            advance();
            Filter::Operand inner = parseOperand();
            if (!isSymbol(")"))
                fail(QStringLiteral("missing ')'"));
            advance();
            if (inner.kind != Filter::Kind::Text)
                fail(QStringLiteral("%1 needs text").arg(fn));
            inner.fold = fold;
            if (inner.field < 0)
                inner.text =
                    fold == Filter::Fold::Upper ? inner.text.toUpper() : inner.text.toLower();
            return inner;
        }
        // These words cannot name a field unless bracketed; a field called like must be written
        // [like].
        if (!bracketed && (isKeyword("and") || isKeyword("or") || isKeyword("not") ||
                           isKeyword("like") || isKeyword("is") || isKeyword("null")))
            fail(QStringLiteral("unexpected '%1'").arg(tok_.text));
        int index = -1;
        // Field names match without regard to case, and the first match wins.
        for (size_t i = 0; i < defs_.size(); ++i) {
            if (defs_[i].name.compare(tok_.text, Qt::CaseInsensitive) == 0) {
                index = int(i);
                break;
            }
        }
        if (index < 0)
            fail(QStringLiteral("field '%1' not found").arg(tok_.text));
        advance();
        o.field = index;
        const FieldDef& d = defs_[size_t(index)];
        switch (d.type) {
        case FieldType::String:
            o.kind = Filter::Kind::Text;
            // A fixed-length string field ignores its trailing blanks when compared.
            o.trimTrailing = d.fixedLength;
            break;
        case FieldType::Integer:
        case FieldType::Float:
            o.kind = Filter::Kind::Number;
            break;
        case FieldType::Boolean:
            o.kind = Filter::Kind::Boolean;
            break;
        case FieldType::Date:
            o.kind = Filter::Kind::Date;
            break;
        case FieldType::Time:
            o.kind = Filter::Kind::Time;
            break;
        case FieldType::DateTime:
            o.kind = Filter::Kind::DateTime;
            break;
        case FieldType::Binary:
            fail(QStringLiteral("field '%1' cannot be compared").arg(d.name));
        }
        return o;
    }

    // Converts a literal to the kind of the field it is compared with.
    void coerce(Filter::Operand& lit, Filter::Kind kind) {
        // Fields are never converted, and a literal already of the wanted kind is left as it is.
        if (lit.field >= 0 || lit.kind == kind)
            return;
        const QString shown = lit.text;
        switch (kind) {
        case Filter::Kind::Text:
            lit.kind = Filter::Kind::Text; // a number compared with text: its digits as written
            return;
        case Filter::Kind::Number: {
            bool ok = false;
            // Text becomes a number after trimming, so ' 12 ' gives 12; non-numeric text fails.
            lit.number = lit.text.trimmed().toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("'%1' is not a number").arg(shown));
            lit.kind = kind;
            return;
        }
        case Filter::Kind::Date:
        case Filter::Kind::DateTime: {
            const QString t = lit.text.trimmed();
            // Full ISO date-time is tried first, then the date-only formats in turn. A date-only
            // match is taken as midnight UTC.
            QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
            if (!dt.isValid()) {
                for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "dd.MM.yyyy", "yyyyMMdd"}) {
                    const QDate d = QDate::fromString(t, QLatin1String(f));
                    if (d.isValid()) {
                        dt = QDateTime(d, QTime(0, 0), Qt::UTC);
                        break;
                    }
                }
            }
            if (!dt.isValid())
                fail(QStringLiteral("'%1' is not a date").arg(shown));
            // These units match what numberOf produces for stored values: a Julian day for Date
            // and milliseconds since the epoch for DateTime. Both sides are therefore compared as
            // doubles.
            lit.number = kind == Filter::Kind::Date ? double(dt.date().toJulianDay())
                                                    : double(dt.toMSecsSinceEpoch());
            lit.kind = kind;
            return;
        }
        case Filter::Kind::Time: {
            const QTime t = QTime::fromString(lit.text.trimmed(), Qt::ISODate);
            if (!t.isValid())
                fail(QStringLiteral("'%1' is not a time").arg(shown));
            // Milliseconds since midnight, the same unit numberOf uses for a stored QTime.
            lit.number = t.msecsSinceStartOfDay();
            lit.kind = kind;
            return;
        }
        case Filter::Kind::Boolean:
            // Only the texts true and false, in any letter case, convert. A number literal such as
            // 1 has the text "1" and fails.
            if (lit.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                lit.number = 1;
            else if (lit.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                lit.number = 0;
            else
                fail(QStringLiteral("'%1' is not a boolean").arg(shown));
            lit.kind = kind;
            return;
        }
    }

    // After the left operand comes IS [NOT] NULL, [NOT] LIKE, a comparison symbol, or nothing at
    // all for a bare boolean field.
    int parsePredicate() {
        const int start = tok_.pos;
        Filter::Operand lhs = parseOperand();
        Filter::Node n;
        if (isKeyword("is")) {
            advance();
            bool negate = false;
            if (isKeyword("not")) {
                negate = true;
                advance();
            }
            if (!isKeyword("null"))
                fail(QStringLiteral("NULL expected after IS"));
            advance();
            // A literal is never null, so IS NULL needs a field. IS NOT NULL wraps IsNull in a
            // Not; IsNull never yields Unknown, so that Not is exact.
            if (lhs.field < 0)
                fail(QStringLiteral("IS NULL needs a field"));
            n.op = Filter::Op::IsNull;
            n.lhs = lhs;
            const int node = add(std::move(n));
            if (!negate)
                return node;
            Filter::Node neg;
            neg.op = Filter::Op::Not;
            neg.a = node;
            return add(std::move(neg));
        }
        bool negateLike = false;
        // A NOT after an operand is only allowed directly before LIKE.
        if (isKeyword("not")) {
            advance();
            if (!isKeyword("like"))
                fail(QStringLiteral("LIKE expected after NOT"));
            negateLike = true;
        }
        if (isKeyword("like")) {
            advance();
            Filter::Operand rhs = parseOperand();
            // The left side must be text: a string field, a text literal or UPPER/LOWER of one.
            // The pattern must be a literal, and a number pattern becomes its written digits
            // through coerce.
            if (lhs.kind != Filter::Kind::Text)
                fail(QStringLiteral("LIKE needs text"));
            if (rhs.field >= 0)
                fail(QStringLiteral("the pattern of LIKE must be a text"));
            coerce(rhs, Filter::Kind::Text);
            n.op = Filter::Op::Like;
            n.lhs = lhs;
            setLikePattern(n, rhs.text);
            const int node = add(std::move(n));
            if (!negateLike)
                return node;
            Filter::Node neg;
            neg.op = Filter::Op::Not;
            neg.a = node;
            return add(std::move(neg));
        }
        // Both "<>" and "!=" give Ne. The tokenizer already separated the two-character symbols,
        // so the order of this table does not matter.
        static const std::pair<const char*, Filter::Op> ops[] = {
            {"=", Filter::Op::Eq},  {"<>", Filter::Op::Ne}, {"!=", Filter::Op::Ne},
            {"<", Filter::Op::Lt},  {">", Filter::Op::Gt},  {"<=", Filter::Op::Le},
            {">=", Filter::Op::Ge},
        };
        for (const auto& [sym, op] : ops) {
            if (isSymbol(sym)) {
                advance();
                Filter::Operand rhs = parseOperand();
                // A literal takes the kind of the field beside it. Two fields or two literals are
                // not converted and must already agree: Integer and Float fields are both Number,
                // but a Date field against a DateTime field, or '1' = 1, is a type mismatch.
                if (lhs.field >= 0)
                    coerce(rhs, lhs.kind);
                else if (rhs.field >= 0)
                    coerce(lhs, rhs.kind);
                if (lhs.kind != rhs.kind)
                    fail(QStringLiteral("type mismatch"));
                n.op = op;
                n.lhs = lhs;
                n.rhs = rhs;
                return add(std::move(n));
            }
        }
        // A bare boolean field, as in "Active" or "not Active", is true exactly when its value is
        // true.
        if (lhs.field >= 0 && lhs.kind == Filter::Kind::Boolean) {
            n.op = Filter::Op::IsTrue;
            n.lhs = lhs;
            return add(std::move(n));
        }
        Q_UNUSED(start);
        fail(tok_.type == Token::End
                 ? QStringLiteral("comparison expected at the end")
                 : QStringLiteral("comparison expected before '%1'").arg(tok_.text));
    }

    // Sorts a pattern by its wildcards: 'abc%' is Prefix "abc", '%abc' is Suffix "abc", '%abc%' is
    // Contains "abc", and 'a_c' or 'a%b%' is General. '%' alone is Prefix "", and '%%' is Contains
    // "", both of which match any text.
    static void setLikePattern(Filter::Node& n, const QString& p) {
        auto isWild = [](QChar c) { return c == u'%' || c == u'_'; };
        int wild = 0;
        for (QChar c : p)
            wild += isWild(c) ? 1 : 0;
        const QString inner = p.size() >= 2 ? p.mid(1, p.size() - 2) : QString();
        if (wild == 0) {
            n.shape = Filter::LikeShape::Exact;
            n.pattern = p;
        } else if (wild == 1 && p.endsWith(u'%')) {
            n.shape = Filter::LikeShape::Prefix;
            n.pattern = p.left(p.size() - 1);
        } else if (wild == 1 && p.startsWith(u'%')) {
            n.shape = Filter::LikeShape::Suffix;
            n.pattern = p.mid(1);
        } else if (wild == 2 && p.size() >= 2 && p.startsWith(u'%') && p.endsWith(u'%')) {
            n.shape = Filter::LikeShape::Contains;
            n.pattern = inner;
        } else {
            n.shape = Filter::LikeShape::General;
            n.pattern = p;
        }
    }

    const QString& src_;
    const std::vector<FieldDef>& defs_;
    Filter& f_;
    Token tok_;
    int next_ = 0;
};

// Folds one UTF-16 code unit. ASCII letters shift by 32, and anything else uses QChar's own case
// mapping, one character to one.
inline QChar fold(QChar c, Filter::Fold f) {
    const char16_t u = c.unicode();
    switch (f) {
    case Filter::Fold::Upper:
        if (u < 128) // most text of the tables: no table lookup
            return QChar(u >= 'a' && u <= 'z' ? char16_t(u - 32) : u);
        return c.toUpper();
    case Filter::Fold::Lower:
        if (u < 128)
            return QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
        return c.toLower();
    case Filter::Fold::None:
        break;
    }
    return c;
}

// Text of an operand without copying: a view of the stored string or of the literal.
inline bool textOf(const Filter::Operand& o, std::span<const Value> row, QStringView& out) {
    // A literal yields its own text. The view points into the filter, so it must not outlive it.
    if (o.field < 0) {
        out = o.text;
        return true;
    }
    // Only a QString value gives text. A null, or any other alternative, returns false, and the
    // caller turns that into Unknown.
    const QString* s = std::get_if<QString>(&row[size_t(o.field)]);
    if (!s)
        return false;
    out = o.trimTrailing ? withoutPadding(*s) : QStringView(*s);
    return true;
}

// Converts each numeric-like value to a double in the units coerce gives literals: a Julian day,
// milliseconds since midnight or since the epoch, and 1 or 0 for a boolean. A null or a text gives
// false.
inline bool numberOf(const Filter::Operand& o, std::span<const Value> row, double& out) {
    if (o.field < 0) {
        out = o.number;
        return true;
    }
    const Value& v = row[size_t(o.field)];
    if (const qint64* i = std::get_if<qint64>(&v))
        out = double(*i);
    else if (const double* d = std::get_if<double>(&v))
        out = *d;
    else if (const QDate* d = std::get_if<QDate>(&v))
        out = double(d->toJulianDay());
    else if (const QTime* t = std::get_if<QTime>(&v))
        out = t->msecsSinceStartOfDay();
    else if (const QDateTime* dt = std::get_if<QDateTime>(&v))
        out = double(dt->toMSecsSinceEpoch());
    else if (const bool* b = std::get_if<bool>(&v))
        out = *b ? 1 : 0;
    else
        return false;
    return true;
}

// Compares two texts, each folded as its operand says; no allocation.
int compareText(QStringView a, Filter::Fold fa, QStringView b, Filter::Fold fb) {
    const qsizetype n = std::min(a.size(), b.size());
    // With no folding, QStringView compares by UTF-16 code units, and the result is reduced to -1,
    // 0 or 1.
    if (fa == Filter::Fold::None && fb == Filter::Fold::None) {
        const int c = QStringView(a).compare(b, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // The first differing folded unit decides. If none differs the shorter text is smaller, so
    // "ab" < "abc".
    for (qsizetype i = 0; i < n; ++i) {
        const QChar x = fold(a[i], fa);
        const QChar y = fold(b[i], fb);
        if (x != y)
            return x.unicode() < y.unicode() ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Does s (folded) equal p at offset `at`? p is a literal, already folded.
inline bool equalAt(QStringView s, qsizetype at, QStringView p, Filter::Fold f) {
    // A negative or overrunning offset is rejected here, which lets a Suffix test pass a negative
    // offset for text shorter than the pattern.
    if (at < 0 || at + p.size() > s.size())
        return false;
    if (f == Filter::Fold::None)
        return s.sliced(at, p.size()) == p;
    for (qsizetype i = 0; i < p.size(); ++i)
        if (fold(s[at + i], f) != p[i])
            return false;
    return true;
}

// Matches greedily and backtracks to the last '%' only, letting it absorb one more character each
// time. For s = "abXcd" and p = "a%cd": 'a' matches, '%' is recorded, 'c' fails against 'b' and
// then 'X', matches at offset 3, and 'd' follows, so the result is true. '_' stands for one UTF-16
// unit.
bool likeGeneral(QStringView s, QStringView p, Filter::Fold f) {
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == u'%') {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi] == u'_' || fold(s[si], f) == p[pi])) {
            ++si;
            ++pi;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing '%' characters match an empty rest.
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

} // namespace

// Blank or whitespace-only text gives a single true Const node, which acceptsAll recognises.
// Otherwise the parser fills nodes and root; a syntax Error propagates and no filter is returned.
std::unique_ptr<Filter> Filter::compile(const QString& text, const std::vector<FieldDef>& defs) {
    auto f = std::make_unique<Filter>();
    if (text.trimmed().isEmpty()) {
        Node n;
        n.op = Op::Const;
        n.value = true;
        f->nodes.push_back(n);
        f->root = 0;
        return f;
    }
    Parser(text, defs, *f).parse();
    return f;
}

bool Filter::matches(std::span<const Value> row) const {
    // Only True keeps a row; both False and Unknown drop it.
    return eval(root, row) == True;
}

Filter::Truth Filter::eval(int index, std::span<const Value> row) const {
    const Node& n = nodes[size_t(index)];
    switch (n.op) {
    // False AND anything is False without evaluating the right side; True AND Unknown is Unknown.
    case Op::And: {
        const Truth a = eval(n.a, row);
        if (a == False)
            return False;
        const Truth b = eval(n.b, row);
        return b == False ? False : (a == True && b == True ? True : Unknown);
    }
    // True OR anything is True at once; False OR Unknown is Unknown.
    case Op::Or: {
        const Truth a = eval(n.a, row);
        if (a == True)
            return True;
        const Truth b = eval(n.b, row);
        return b == True ? True : (a == False && b == False ? False : Unknown);
    }
    case Op::Not: {
        const Truth a = eval(n.a, row);
        // Unknown stays Unknown, so "not (x = 1)" drops a row where x is null.
        return a == Unknown ? Unknown : (a == True ? False : True);
    }
    case Op::Const:
        return truth(n.value);
    case Op::IsNull:
        // A null test is never Unknown.
        return truth(isNull(row[size_t(n.lhs.field)]));
    case Op::IsTrue: {
        const bool* b = std::get_if<bool>(&row[size_t(n.lhs.field)]);
        // A null or non-bool value makes the bare boolean test Unknown.
        return b ? truth(*b) : Unknown;
    }
    case Op::Like:
        return like(n, row);
    // Only the six comparison ops fall through to compare.
    default:
        break;
    }
    return compare(n, row);
}

// A null or non-text left side makes the LIKE Unknown.
Filter::Truth Filter::like(const Node& n, std::span<const Value> row) const {
    QStringView s;
    if (!textOf(n.lhs, row, s))
        return Unknown;
    return truth(likeMatch(n, s));
}

bool Filter::likeMatch(const Node& n, QStringView s) {
    const Fold f = n.lhs.fold;
    switch (n.shape) {
    case LikeShape::Exact:
        // Exact needs the same length as well as the same units. A Suffix offset may be negative,
        // and equalAt rejects it.
        return s.size() == n.pattern.size() && equalAt(s, 0, n.pattern, f);
    case LikeShape::Prefix:
        return equalAt(s, 0, n.pattern, f);
    case LikeShape::Suffix:
        return equalAt(s, s.size() - n.pattern.size(), n.pattern, f);
    case LikeShape::Contains:
        if (f == Fold::None)
            return s.contains(QStringView(n.pattern));
        // With folding, every offset where the pattern fits is tried.
        for (qsizetype i = 0; i + n.pattern.size() <= s.size(); ++i)
            if (equalAt(s, i, n.pattern, f))
                return true;
        return false;
    case LikeShape::General:
        return likeGeneral(s, n.pattern, f);
    }
    return false;
}

Filter::Truth Filter::compare(const Node& n, std::span<const Value> row) const {
    int c = 0;
    // The parser made both sides the same kind, so the left side chooses text or numeric
    // comparison.
    if (n.lhs.kind == Kind::Text) {
        QStringView a, b;
        if (!textOf(n.lhs, row, a) || !textOf(n.rhs, row, b))
            return Unknown;
        // Trailing blanks of a fixed-length field are not significant: trim the other side too.
        if (n.lhs.trimTrailing || n.rhs.trimTrailing) {
            a = withoutPadding(a);
            b = withoutPadding(b);
        }
        c = compareText(a, n.lhs.fold, b, n.rhs.fold);
    } else {
        double a = 0, b = 0;
        if (!numberOf(n.lhs, row, a) || !numberOf(n.rhs, row, b))
            return Unknown;
        // Numbers, dates, times and booleans are all compared as doubles.
        c = a < b ? -1 : (a > b ? 1 : 0);
    }
    switch (n.op) {
    case Op::Eq:
        return truth(c == 0);
    case Op::Ne:
        return truth(c != 0);
    case Op::Lt:
        return truth(c < 0);
    case Op::Gt:
        return truth(c > 0);
    case Op::Le:
        return truth(c <= 0);
    case Op::Ge:
        return truth(c >= 0);
    default:
        // eval routes every other op elsewhere, so this branch is reached only by a node whose op
        // is not a comparison.
        return False;
    }
}

} // namespace platform::detail
