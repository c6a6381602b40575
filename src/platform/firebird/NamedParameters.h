#pragma once
// Named parameters ":NAME" of a statement text, turned into the "?" markers the engine takes.
#include <QString>
#include <QStringList>

namespace platform {

struct ParsedStatement {
    QString text;       // the statement with each ":NAME" replaced by "?"
    QStringList marker; // the (upper-case) name of each "?", in order; a name may repeat
};

// A name starts with a letter or "_" and goes on with letters, digits, "_" and "$". Text inside
// '...' literals, "..." identifiers, "--" line comments and "/* */" comments is left alone, and
// so is a ":" not followed by a name.
ParsedStatement parseNamedParameters(const QString& sql);

} // namespace platform
