#include "platform/dataset/QueryProvider.h"

#include "platform/Errors.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <QRegularExpression>
#include <map>
#include <memory>

namespace platform {

namespace {

// SQLCODE of the engine's unavailable-database and connection failures.
constexpr int kConnectionFailure = -902;

FieldDef fieldOf(const Column& c) {
    FieldDef d;
    d.name = c.name;
    switch (c.kind) {
    case ColumnKind::Text:
        d.type = FieldType::String;
        d.size = c.size;
        d.fixedLength = c.fixed;
        break;
    case ColumnKind::Integer:
        d.type = FieldType::Integer;
        d.typeName = c.size == 2 ? QStringLiteral("i2")
                                 : (c.size == 8 ? QStringLiteral("i8") : QStringLiteral("i4"));
        break;
    case ColumnKind::Float:
        d.type = FieldType::Float;
        break;
    case ColumnKind::Date:
        d.type = FieldType::Date;
        break;
    case ColumnKind::Time:
        d.type = FieldType::Time;
        break;
    case ColumnKind::DateTime:
        d.type = FieldType::DateTime;
        break;
    case ColumnKind::Boolean:
        d.type = FieldType::Boolean;
        break;
    case ColumnKind::Blob:
        d.type = FieldType::Binary;
        break;
    }
    return d;
}

Value valueOf(const QVariant& v, FieldType type) {
    if (!v.isValid() || v.isNull())
        return Value();
    switch (type) {
    case FieldType::String:
        return v.toString();
    case FieldType::Integer:
        return qint64(v.toLongLong());
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Date:
        return v.toDate();
    case FieldType::Time:
        return v.toTime();
    case FieldType::DateTime:
        return v.toDateTime();
    case FieldType::Binary:
        return v.toByteArray();
    }
    return Value();
}

// A column name as SQL needs it: plain upper-case names as they are, others quoted.
QString sqlName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

void bindValue(Query& q, const QString& param, const Value& v) {
    if (const double* d = std::get_if<double>(&v))
        q.setDouble(param, *d);
    else if (const qint64* i = std::get_if<qint64>(&v))
        q.setInteger(param, *i);
    else if (const QString* s = std::get_if<QString>(&v))
        q.setText(param, *s);
    else
        q.setValue(param, valueToVariant(v));
}

} // namespace

QString QueryProvider::tableOfSelect(const QString& sql) {
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    // The first FROM outside parentheses, strings and comments.
    int depth = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const int end = sql.indexOf(c, i + 1);
            if (end < 0)
                return {};
            i = end;
        } else if (c == u'-' && sql.mid(i, 2) == QLatin1String("--")) {
            const int end = sql.indexOf(u'\n', i);
            if (end < 0)
                return {};
            i = end;
        } else if (c == u'/' && sql.mid(i, 2) == QLatin1String("/*")) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return {};
            i = end + 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && c.isLetter() && (i == 0 || !isNameChar(sql[i - 1])) &&
                   sql.mid(i, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0 &&
                   (i + 4 >= sql.size() || !isNameChar(sql[i + 4]))) {
            static const QRegularExpression name(
                QStringLiteral("^\\s+(?:\"((?:[^\"]|\"\")+)\"|([A-Za-z_][A-Za-z0-9_$]*))"));
            const auto m = name.match(sql.mid(i + 4));
            if (!m.hasMatch())
                return {};
            return m.captured(1).isEmpty()
                       ? m.captured(2).toUpper()
                       : m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
        }
    }
    return {};
}

QString QueryProvider::updateTable() const {
    return updateTable_.isEmpty() ? tableOfSelect(query_.sql()) : updateTable_;
}

void QueryProvider::fill(ClientDataSet& table) {
    query_.open();
    std::vector<FieldDef> defs;
    for (const Column& c : query_.columns())
        defs.push_back(fieldOf(c));
    RecordStore rows(defs.size());
    while (query_.next()) {
        const std::span<Value> values = rows.append(StatusUnchanged);
        for (size_t i = 0; i < defs.size(); ++i)
            values[i] = valueOf(query_.value(int(i)), defs[i].type);
    }
    query_.close();
    table.loadRecords(std::move(defs), std::move(rows), {});
}

QueryProvider::ApplyResult QueryProvider::applyUpdates(ClientDataSet& table,
                                                       Transaction& transaction) {
    table.checkBrowseMode();
    ApplyResult result;
    const RecordStore& stored = table.storedRecords();
    const std::vector<ChangeLogEntry>& log = table.changeLog();
    if (log.empty())
        return result;

    // Versions of one record share the storage index of its first version.
    std::vector<int> origin(stored.size());
    for (size_t i = 0; i < origin.size(); ++i)
        origin[i] = int(i);
    std::vector<int> order;
    std::map<int, int> latest; // origin -> latest version
    for (const ChangeLogEntry& e : log) {
        const int rec = e.recordNumber - 1;
        if (e.kind == LogModify && e.replacedRecordNumber > 0)
            origin[size_t(rec)] = origin[size_t(e.replacedRecordNumber - 1)];
        const int o = origin[size_t(rec)];
        if (!latest.count(o))
            order.push_back(o);
        latest[o] = std::max(latest[o], rec);
    }

    std::vector<int> keys;
    for (const QString& k : keyFields_) {
        const int f = table.fieldIndex(k);
        if (f < 0)
            throw Error(QStringLiteral("Field '%1' not found").arg(k));
        keys.push_back(f);
    }
    const QString target = sqlName(updateTable());
    const auto& defs = table.fieldDefs();
    std::vector<QString> columnNames, valueNames, keyNames;
    for (size_t f = 0; f < defs.size(); ++f) {
        columnNames.push_back(sqlName(defs[f].name));
        valueNames.push_back(QStringLiteral("P%1").arg(f + 1));
    }
    for (size_t k = 0; k < keys.size(); ++k)
        keyNames.push_back(QStringLiteral("K%1").arg(k + 1));

    // A statement's shape: its kind, the columns it sets and which keys are null. Rows of one
    // shape share one statement, built and prepared once for the whole call.
    std::map<QByteArray, std::unique_ptr<Query>> statements;
    auto statementFor = [&](const QByteArray& shape, const std::vector<int>& fields,
                            const std::vector<int>& nonNullKeys) -> Query& {
        std::unique_ptr<Query>& q = statements[shape];
        if (q)
            return *q;
        QString sql;
        if (shape[0] == 'I') {
            QStringList columns, values;
            for (int f : fields) {
                columns << columnNames[size_t(f)];
                values << u':' + valueNames[size_t(f)];
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(target, columns.join(QStringLiteral(", ")),
                           values.join(QStringLiteral(", ")));
        } else {
            if (keys.empty())
                throw Error(QStringLiteral("No key fields to find the rows of %1").arg(target));
            if (shape[0] == 'D') {
                sql = QStringLiteral("DELETE FROM ") + target;
            } else {
                QStringList sets;
                for (int f : fields)
                    sets << columnNames[size_t(f)] + QStringLiteral(" = :") + valueNames[size_t(f)];
                sql =
                    QStringLiteral("UPDATE %1 SET %2").arg(target, sets.join(QStringLiteral(", ")));
            }
            QStringList terms;
            for (size_t k = 0; k < keys.size(); ++k) {
                const QString& column = columnNames[size_t(keys[k])];
                if (std::find(nonNullKeys.begin(), nonNullKeys.end(), int(k)) == nonNullKeys.end())
                    terms << column + QStringLiteral(" IS NULL");
                else
                    terms << column + QStringLiteral(" = :") + keyNames[k];
            }
            sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
        }
        q = std::make_unique<Query>(transaction.connection());
        q->setTransaction(&transaction);
        q->setSql(sql);
        // A statement the engine cannot compile is no refusal of a row: it raises.
        q->prepare();
        return *q;
    };

    QByteArray shape;
    std::vector<int> fields, nonNullKeys;
    for (int o : order) {
        const StoredRecordView original = stored[size_t(o)];
        const StoredRecordView now = stored[size_t(latest[o])];
        const bool inserted = original.status & StatusInserted;
        const bool deleted = now.status & StatusDeleted;
        shape.clear();
        fields.clear();
        nonNullKeys.clear();
        if (inserted) {
            if (deleted)
                continue;
            shape += 'I';
            for (size_t f = 0; f < defs.size(); ++f)
                if (!isNull(now.values[f]))
                    fields.push_back(int(f));
        } else {
            shape += deleted ? 'D' : 'U';
            if (!deleted)
                for (size_t f = 0; f < defs.size(); ++f)
                    if (!(original.values[f] == now.values[f]))
                        fields.push_back(int(f));
            for (size_t k = 0; k < keys.size(); ++k)
                if (!isNull(original.values[size_t(keys[k])]))
                    nonNullKeys.push_back(int(k));
        }
        if (!deleted && fields.empty())
            continue;
        for (int f : fields)
            shape += char(f & 0x7f), shape += char(f >> 7);
        shape += '|';
        for (int k : nonNullKeys)
            shape += char(k);

        Query& q = statementFor(shape, fields, nonNullKeys);
        try {
            q.clearParameters();
            for (int f : fields)
                bindValue(q, valueNames[size_t(f)], now.values[size_t(f)]);
            for (int k : nonNullKeys)
                bindValue(q, keyNames[size_t(k)], original.values[size_t(keys[size_t(k)])]);
            if (q.execute() > 0) {
                ++result.applied;
                continue;
            }
            if (result.refused++ == 0)
                result.firstError = QStringLiteral("Record not found or changed by another user");
        } catch (const DatabaseError& e) {
            // A lost or shut-down connection is no refusal of the row either.
            if (e.sqlCode() == kConnectionFailure || !transaction.connection().connected())
                throw;
            if (result.refused++ == 0)
                result.firstError = e.message();
        }
    }
    return result;
}

} // namespace platform
