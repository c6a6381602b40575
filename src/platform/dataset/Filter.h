#pragma once
// Filter expressions of ClientDataSet, compiled once into a small tree evaluated per record.
//
// Grammar (keywords and field names without regard to letter case):
//   expr      := and { OR and }
//   and       := unary { AND unary }
//   unary     := NOT unary | '(' expr ')' | predicate
//   predicate := operand ( cmp operand | [NOT] LIKE operand | IS [NOT] NULL )
//              | boolean field
//   cmp       := = | <> | != | < | > | <= | >=
//   operand   := field | [field] | 'text' ('' is a quote) | number | UPPER(operand) |
//   LOWER(operand)
// A comparison with a null field is unknown, as in SQL: neither it nor its NOT keeps the row. Text
// compares by character code, with case when neither side is wrapped in UPPER or LOWER; a
// fixed-length field ignores its trailing blanks (in LIKE too). LIKE knows % (any run) and _ (one
// character), no escape. A literal compared with a field is converted to the field's type when the
// filter is compiled.
#include "platform/dataset/Records.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform::detail {

struct Filter {
    // Throws Error "Invalid filter expression "<text>": <reason>".
    static std::unique_ptr<Filter> compile(const QString& text, const std::vector<FieldDef>& defs);
    bool matches(std::span<const Value> row) const;
    // A blank expression: every row passes.
    bool acceptsAll() const {
        return nodes.size() == 1 && nodes[0].op == Op::Const && nodes[0].value;
    }

    enum class Kind { Text, Number, Date, Time, DateTime, Boolean };
    enum class Fold { None, Upper, Lower };
    struct Operand {
        int field = -1; // -1: literal
        Fold fold = Fold::None;
        bool trimTrailing = false;
        Kind kind = Kind::Text;
        QString text; // literal text (already folded)
        double number = 0;
    };
    enum class Op { And, Or, Not, Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, IsTrue, Const };
    enum class LikeShape { Exact, Prefix, Suffix, Contains, General };
    struct Node {
        Op op = Op::Const;
        int a = -1, b = -1; // children (And, Or, Not)
        Operand lhs, rhs;
        LikeShape shape = LikeShape::General;
        QString pattern;    // Like: the fixed part for the simple shapes, the whole pattern else
        bool value = false; // Const
    };
    std::vector<Node> nodes;
    int root = -1;

private:
    // Three-valued logic: a comparison with null is Unknown, and NOT Unknown stays Unknown.
    enum Truth { False, True, Unknown };
    static Truth truth(bool b) { return b ? True : False; }
    Truth eval(int node, std::span<const Value> row) const;
    Truth like(const Node& n, std::span<const Value> row) const;
    Truth compare(const Node& n, std::span<const Value> row) const;
    static bool likeMatch(const Node& n, QStringView s);
};

} // namespace platform::detail
