#include "platform/dataset/QueryProvider.h"

#include "platform/Errors.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <QRegularExpression>

#include <map>
#include <memory>
#include <numeric>
#include <optional>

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

// ---- applying the change log

// A record's net change: its version as loaded (the first one stored) and its latest one.
struct NetChange {
    size_t loaded = 0;
    size_t latest = 0;
};

// The records the change log touches, in the order of their first change.
std::vector<NetChange> netChanges(size_t storedCount, const std::vector<ChangeLogEntry>& log) {
    // Versions of one record share the storage index of its first version.
    std::vector<size_t> origin(storedCount);
    std::iota(origin.begin(), origin.end(), size_t(0));
    std::vector<NetChange> changes;
    std::map<size_t, size_t> position; // first version -> its entry in `changes`
    for (const ChangeLogEntry& e : log) {
        const auto rec = size_t(e.recordNumber - 1);
        if (e.kind == LogModify && e.replacedRecordNumber > 0)
            origin[rec] = origin[size_t(e.replacedRecordNumber - 1)];
        const auto [at, first] = position.try_emplace(origin[rec], changes.size());
        if (first)
            changes.push_back({origin[rec], rec});
        else
            changes[at->second].latest = std::max(changes[at->second].latest, rec);
    }
    return changes;
}

// The fields that find a row, by their names; Error for a name that is no field of the table.
std::vector<int> keyColumns(const ClientDataSet& table, const QStringList& names) {
    std::vector<int> keys;
    for (const QString& k : names) {
        const int f = table.fieldIndex(k);
        if (f < 0)
            throw Error(QStringLiteral("Field '%1' not found").arg(k));
        keys.push_back(f);
    }
    return keys;
}

// What one record sends: 'I' inserts its non-null fields; 'U' sets the fields that differ from
// the loaded version and 'D' deletes, both finding the row by the loaded key values.
struct Change {
    char kind = 0;
    std::vector<int> fields;
    std::vector<int> nonNullKeys; // positions in the key list; the others are matched as null

    // Changes of one shape share one statement.
    QByteArray shape() const {
        QByteArray s(1, kind);
        for (int f : fields)
            s += char(f & 0x7f), s += char(f >> 7);
        s += '|';
        for (int k : nonNullKeys)
            s += char(k);
        return s;
    }
};

// Nothing for a record inserted and deleted again, or whose values are the loaded ones.
std::optional<Change> changeOf(StoredRecordView loaded, StoredRecordView now,
                               const std::vector<int>& keys) {
    const bool inserted = loaded.status & StatusInserted;
    const bool deleted = now.status & StatusDeleted;
    Change c;
    if (inserted) {
        if (deleted)
            return std::nullopt;
        c.kind = 'I';
        for (size_t f = 0; f < now.values.size(); ++f)
            if (!isNull(now.values[f]))
                c.fields.push_back(int(f));
    } else {
        c.kind = deleted ? 'D' : 'U';
        if (!deleted)
            for (size_t f = 0; f < now.values.size(); ++f)
                if (!(loaded.values[f] == now.values[f]))
                    c.fields.push_back(int(f));
        for (size_t k = 0; k < keys.size(); ++k)
            if (!isNull(loaded.values[size_t(keys[k])]))
                c.nonNullKeys.push_back(int(k));
    }
    if (!deleted && c.fields.empty())
        return std::nullopt;
    return c;
}

// The statements of one call, each shape built and prepared once. Field values are bound as
// :P1, :P2 ... (by field position), loaded key values as :K1, :K2 ... (by key position).
class Statements {
public:
    Statements(Transaction& transaction, const std::vector<FieldDef>& defs, std::vector<int> keys,
               QString target)
        : transaction_(transaction), keys_(std::move(keys)), target_(std::move(target)) {
        for (size_t f = 0; f < defs.size(); ++f) {
            columnNames_.push_back(sqlName(defs[f].name));
            valueNames_.push_back(QStringLiteral("P%1").arg(f + 1));
        }
        for (size_t k = 0; k < keys_.size(); ++k)
            keyNames_.push_back(QStringLiteral("K%1").arg(k + 1));
    }

    // A statement the engine cannot compile is no refusal of a row: it raises.
    Query& prepared(const Change& c) {
        std::unique_ptr<Query>& q = prepared_[c.shape()];
        if (!q) {
            q = std::make_unique<Query>(transaction_.connection());
            q->setTransaction(&transaction_);
            q->setSql(sqlOf(c));
            q->prepare();
        }
        return *q;
    }

    void bind(Query& q, const Change& c, StoredRecordView loaded, StoredRecordView now) const {
        q.clearParameters();
        for (int f : c.fields)
            bindValue(q, valueNames_[size_t(f)], now.values[size_t(f)]);
        for (int k : c.nonNullKeys)
            bindValue(q, keyNames_[size_t(k)], loaded.values[size_t(keys_[size_t(k)])]);
    }

private:
    QString sqlOf(const Change& c) const {
        if (c.kind == 'I') {
            QStringList columns, values;
            for (int f : c.fields) {
                columns << columnNames_[size_t(f)];
                values << u':' + valueNames_[size_t(f)];
            }
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(target_, columns.join(QStringLiteral(", ")),
                     values.join(QStringLiteral(", ")));
        }
        if (keys_.empty())
            throw Error(QStringLiteral("No key fields to find the rows of %1").arg(target_));
        QString sql;
        if (c.kind == 'D') {
            sql = QStringLiteral("DELETE FROM ") + target_;
        } else {
            QStringList sets;
            for (int f : c.fields)
                sets << columnNames_[size_t(f)] + QStringLiteral(" = :") + valueNames_[size_t(f)];
            sql = QStringLiteral("UPDATE %1 SET %2").arg(target_, sets.join(QStringLiteral(", ")));
        }
        QStringList terms;
        for (size_t k = 0; k < keys_.size(); ++k) {
            const QString& column = columnNames_[size_t(keys_[k])];
            if (std::find(c.nonNullKeys.begin(), c.nonNullKeys.end(), int(k)) ==
                c.nonNullKeys.end())
                terms << column + QStringLiteral(" IS NULL");
            else
                terms << column + QStringLiteral(" = :") + keyNames_[k];
        }
        return sql + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }

    Transaction& transaction_;
    std::vector<int> keys_;
    QString target_;
    std::vector<QString> columnNames_, valueNames_, keyNames_;
    std::map<QByteArray, std::unique_ptr<Query>> prepared_;
};

// Runs one record's statement and counts it: applied when it touched a row, refused when it
// touched none or the database refused it. A failure of the connection itself is no refusal of
// the row: it raises.
void run(Statements& statements, const Change& c, StoredRecordView loaded, StoredRecordView now,
         Transaction& transaction, QueryProvider::ApplyResult& result) {
    Query& q = statements.prepared(c);
    try {
        statements.bind(q, c, loaded, now);
        if (q.execute() > 0) {
            ++result.applied;
            return;
        }
        if (result.refused++ == 0)
            result.firstError = QStringLiteral("Record not found or changed by another user");
    } catch (const DatabaseError& e) {
        if (e.sqlCode() == kConnectionFailure || !transaction.connection().connected())
            throw;
        if (result.refused++ == 0)
            result.firstError = e.message();
    }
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
    return tableOfSelect(query_.sql());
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
    const std::vector<ChangeLogEntry>& log = table.changeLog();
    if (log.empty())
        return result;
    const RecordStore& stored = table.storedRecords();
    const std::vector<NetChange> changes = netChanges(stored.size(), log);
    const std::vector<int> keys = keyColumns(table, keyFields_);
    Statements statements(transaction, table.fieldDefs(), keys, sqlName(updateTable()));
    for (const NetChange& c : changes) {
        const StoredRecordView loaded = stored[c.loaded];
        const StoredRecordView now = stored[c.latest];
        if (const auto change = changeOf(loaded, now, keys))
            run(statements, *change, loaded, now, transaction, result);
    }
    return result;
}

} // namespace platform
