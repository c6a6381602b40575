/*
 * Runs one statement on a connection. setSql parses ":NAME" markers into "?", and values are
 * stored per upper-case name; each execute() or open() prepares on first use and binds the stored
 * values into an input descriptor. It then runs in the query's explicit transaction, the
 * connection's latest active one, or a short own transaction. Preparing lays out one 8-aligned
 * output block that the engine fills on each fetch; readRow turns it into QVariants, reading blobs
 * within the run's transaction. A cursor opened in a transaction not its own is recorded in
 * runningIn, so the connection can close it when that transaction ends.
 */
#include "platform/firebird/Query.h"
#include "platform/firebird/Internal.h"
#include "platform/text/Win1252.h"
#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Firebird dates count days from 17 November 1858; times count 1/10000 s from midnight.
constexpr qint64 julianDayOfFirebirdZero = 2400001;

QDate toDate(ISC_DATE value) {
    // ISC_DATE 0 lands on Julian day 2400001, 17 November 1858; the value 1 is the day after.
    return QDate::fromJulianDay(qint64(value) + julianDayOfFirebirdZero);
}
ISC_DATE fromDate(const QDate& value) {
    return ISC_DATE(value.toJulianDay() - julianDayOfFirebirdZero);
}
QTime toTime(ISC_TIME value) {
    // Tenths of milliseconds divided by 10: 360000000 (10:00) becomes 36000000 ms, and the last
    // digit is dropped.
    return QTime::fromMSecsSinceStartOfDay(int(value / 10));
}
ISC_TIME fromTime(const QTime& value) {
    // Converts back to 1/10000 s, so the last digit is always 0.
    return ISC_TIME(value.msecsSinceStartOfDay()) * 10;
}

// The double nearest the decimal value digits * 10^-scale (through its decimal text).
double scaledValue(qint64 digits, int scale) {
    // Taking the magnitude as unsigned also handles the most negative qint64, whose signed
    // negation would overflow.
    const bool negative = digits < 0;
    const quint64 magnitude = negative ? 0 - quint64(digits) : quint64(digits);
    QByteArray text = QByteArray::number(magnitude);
    // Pads so at least one digit precedes the point: digits 5 with scale 3 gives "0005", then
    // "0.005".
    if (text.size() <= scale)
        text.prepend(QByteArray(scale - text.size() + 1, '0'));
    // digits -12345 with scale 2: "12345" becomes "123.45", then "-123.45".
    text.insert(text.size() - scale, '.');
    if (negative)
        text.prepend('-');
    // Parsing the decimal text gives the nearest double, which dividing by a power of ten may
    // miss.
    return text.toDouble();
}

qint64 readInteger(const XSQLVAR& var) {
    // The low bit of sqltype is the nullable flag, masked off wherever a type is compared.
    switch (var.sqltype & ~1) {
    case SQL_SHORT: {
        ISC_SHORT v;
        std::memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    // Callers reach this case only with SQL_INT64, read as 8 bytes.
    default: {
        ISC_INT64 v;
        std::memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    }
}

template <typename T> T readAs(const XSQLVAR& var) {
    T v;
    std::memcpy(&v, var.sqldata, sizeof v);
    return v;
}

Column describeColumn(const XSQLVAR& var) {
    Column column;
    // The alias wins; a column without one falls back to its field name.
    const QByteArray alias(var.aliasname, var.aliasname_length);
    column.name =
        fromWin1252(alias.isEmpty() ? QByteArray(var.sqlname, var.sqlname_length) : alias);
    // Read before prepare sets the null flag on every output slot, so it reflects the column
    // itself.
    column.nullable = var.sqltype & 1;
    column.size = var.sqllen;
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
        column.kind = ColumnKind::Text;
        column.fixed = true;
        break;
    case SQL_VARYING:
        column.kind = ColumnKind::Text;
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // A negative scale means fixed point: NUMERIC(9,2) reports scale 2 and, being read as a
        // double, size 8.
        if (var.sqlscale < 0) {
            column.kind = ColumnKind::Float;
            column.scale = -var.sqlscale;
            column.size = 8;
        } else {
            column.kind = ColumnKind::Integer;
        }
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        column.kind = ColumnKind::Float;
        break;
    case SQL_TYPE_DATE:
        column.kind = ColumnKind::Date;
        break;
    case SQL_TYPE_TIME:
        column.kind = ColumnKind::Time;
        break;
    case SQL_TIMESTAMP:
        column.kind = ColumnKind::DateTime;
        break;
    case SQL_BOOLEAN:
        column.kind = ColumnKind::Boolean;
        break;
    case SQL_BLOB:
        // A blob of subtype 1 is read and decoded as text; any other subtype comes back as raw
        // bytes.
        column.kind = var.sqlsubtype == 1 ? ColumnKind::Text : ColumnKind::Blob;
        column.size = 0;
        break;
    case SQL_NULL:
        column.kind = ColumnKind::Text;
        column.size = 0;
        break;
    default: // arrays and types this client does not know: read as null
        column.kind = ColumnKind::Blob;
        column.size = 0;
        break;
    }
    return column;
}

int infoInteger(const char* p, int length) {
    // Info buffers are little-endian whatever the platform.
    unsigned value = 0;
    // Reads from the last byte down: the bytes 10 00 give 16.
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(p[i]);
    return int(value);
}

} // namespace

void SqlDa::allocate(int count) {
    // At least one slot is allocated, so a statement with no columns or parameters still gets a
    // descriptor.
    count = std::max(count, 1);
    std::free(da);
    // calloc zeroes the descriptor; the engine fills sqld.
    da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    if (!da)
        throw std::bad_alloc();
    da->version = SQLDA_VERSION1;
    da->sqln = short(count);
}

// ---- Query

Query::Query(Connection& connection) : d_(std::make_unique<Impl>()) {
    d_->self = this;
    d_->owner = &connection;
    d_->connection = &connection.impl();
    // Registered so the connection can release the statement when it disconnects; the destructor
    // unregisters it.
    d_->connection->queries.push_back(d_.get());
}

Query::~Query() {
    // A destroyed connection has already nulled this pointer and holds nothing of the query.
    if (d_->connection) {
        d_->releaseStatement();
        auto& list = d_->connection->queries;
        list.erase(std::remove(list.begin(), list.end(), d_.get()), list.end());
    }
}

Connection& Query::connection() const {
    return *d_->owner;
}

void Query::setTransaction(Transaction* transaction) {
    // A transaction of another connection is refused before anything changes.
    if (transaction && &transaction->connection() != d_->owner)
        throw DatabaseError(QStringLiteral("The transaction belongs to another connection."));
    // Closes any open cursor first, so it is not carried over into the new transaction.
    close();
    d_->transaction = transaction;
}

void Query::setSql(const QString& sql) {
    // Dropping the statement forces the next run to prepare the new text, since prepare returns
    // early while a statement exists.
    if (d_->connection)
        d_->releaseStatement();
    d_->sql = sql;
    // With the check off, the text goes to the engine as is, with no markers, so a "?" in it makes
    // prepare throw on the marker count.
    if (d_->parameterCheck)
        d_->parsed = parseNamedParameters(sql);
    else
        d_->parsed = {sql, {}};
    d_->names.clear();
    for (const QString& name : d_->parsed.marker)
        if (!d_->names.contains(name))
            d_->names << name;
    // Values are cleared along with the names, even when the text is the same.
    d_->values.clear();
    d_->columns.clear();
    d_->row.clear();
}

QString Query::sql() const {
    return d_->sql;
}

QStringList Query::parameterNames() const {
    return d_->names;
}

void Query::setParameterCheck(bool on) {
    d_->parameterCheck = on;
}

ParameterValue& Query::Impl::parameter(const QString& name) {
    // Names are stored upper-case, so "cod" and "COD" are one parameter.
    const QString key = name.toUpper();
    if (!names.contains(key))
        throw DatabaseError(QStringLiteral("Parameter '%1' not found.").arg(name));
    // A known name without a value gets an Unset entry here, which the caller then overwrites.
    return values[key];
}

void Query::setText(const QString& name, const QString& value) {
    ParameterValue& p = d_->parameter(name);
    // Reset first, so no field of an earlier type lingers.
    p = {};
    p.type = ParameterValue::Text;
    p.text = toWin1252(value);
}

void Query::setInteger(const QString& name, qint64 value) {
    ParameterValue& p = d_->parameter(name);
    p = {};
    p.type = ParameterValue::Integer;
    p.integer = value;
}

void Query::setDouble(const QString& name, double value) {
    ParameterValue& p = d_->parameter(name);
    p = {};
    p.type = ParameterValue::Double;
    p.real = value;
}

void Query::setDate(const QString& name, const QDate& value) {
    ParameterValue& p = d_->parameter(name);
    p = {};
    // An invalid date is bound as null.
    p.type = value.isValid() ? ParameterValue::Date : ParameterValue::Null;
    p.date = value;
}

void Query::setDateTime(const QString& name, const QDateTime& value) {
    ParameterValue& p = d_->parameter(name);
    p = {};
    p.type = value.isValid() ? ParameterValue::DateTime : ParameterValue::Null;
    p.date = value.date();
    p.time = value.time();
}

void Query::setNull(const QString& name) {
    ParameterValue& p = d_->parameter(name);
    p = {};
    p.type = ParameterValue::Null;
}

void Query::setValue(const QString& name, const QVariant& value) {
    // A null variant and an invalid one both bind null.
    if (!value.isValid() || value.isNull()) {
        setNull(name);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        setText(name, value.toString());
        break;
    case QMetaType::QByteArray: {
        ParameterValue& p = d_->parameter(name);
        p = {};
        p.type = ParameterValue::Text;
        // Bytes are sent as they are, with no Windows-1252 conversion.
        p.text = value.toByteArray();
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        setInteger(name, value.toLongLong());
        break;
    case QMetaType::ULongLong:
        // Values above the qint64 maximum cannot go as INT64 and are sent as doubles, which may
        // lose low digits.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            setDouble(name, value.toDouble());
        else
            setInteger(name, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        setDouble(name, value.toDouble());
        break;
    case QMetaType::QDate:
        setDate(name, value.toDate());
        break;
    case QMetaType::QDateTime:
        setDateTime(name, value.toDateTime());
        break;
    case QMetaType::QTime: {
        ParameterValue& p = d_->parameter(name);
        p = {};
        p.type = ParameterValue::Time;
        p.time = value.toTime();
        break;
    }
    case QMetaType::Bool: {
        ParameterValue& p = d_->parameter(name);
        p = {};
        p.type = ParameterValue::Boolean;
        p.boolean = value.toBool();
        break;
    }
    default:
        // Any other type is sent as its toString text.
        setText(name, value.toString());
        break;
    }
}

void Query::clearParameters() {
    // The names stay, so an execute after this throws "No value" for the first marker.
    d_->values.clear();
}

void Query::prepare() {
    close();
    Impl& d = *d_;
    // Preparing needs a transaction handle; an own transaction opened for it is committed at once,
    // and the statement handle is kept for later runs.
    isc_tr_handle* transaction = d.beginRun();
    try {
        d.prepare(transaction);
    } catch (...) {
        d.endOwnTransaction(false);
        throw;
    }
    d.endOwnTransaction(true);
}

int Query::execute() {
    close();
    Impl& d = *d_;
    isc_tr_handle* transaction = d.beginRun();
    try {
        d.prepare(transaction);
        d.bind();
        Connection::Impl& c = d.live();
        const fb::ClientLibrary& lib = *c.library;
        ISC_STATUS_ARRAY status;
        // With no markers, no input descriptor is passed.
        XSQLDA* in = d.parsed.marker.isEmpty() ? nullptr : d.input.da;
        // A procedure with outputs needs execute2 to receive its row into the output descriptor.
        if (d.statementType == isc_info_sql_stmt_exec_procedure && d.output.da->sqld > 0)
            lib.isc_dsql_execute2(status, transaction, &d.statement, SQL_DIALECT_V6, in,
                                  d.output.da);
        else
            lib.isc_dsql_execute(status, transaction, &d.statement, SQL_DIALECT_V6, in);
        c.check(status);

        int rows = 0;
        const char item = isc_info_sql_records;
        char info[128];
        // Asks for the record counts of the statement just run.
        lib.isc_dsql_sql_info(status, &d.statement, 1, &item, sizeof info, info);
        c.check(status);
        if (info[0] == isc_info_sql_records) {
            // After the item byte and its 2-byte length come sub-items, each a code, a 2-byte
            // length and a little-endian count.
            const char* p = info + 3;
            while (p < info + sizeof info - 3 && *p != isc_info_end) {
                const char code = *p++;
                const int length = infoInteger(p, 2);
                p += 2;
                // Stops at a sub-item that would run past the buffer.
                if (p + length > info + sizeof info)
                    break;
                const int count = infoInteger(p, length);
                p += length;
                // Insert, update and delete counts are summed and selected rows are not: a SELECT
                // gives 0, an UPDATE of 3 rows gives 3.
                if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
                    code == isc_info_req_delete_count)
                    rows += count;
            }
        }
        if (d.statementType == isc_info_sql_stmt_select ||
            d.statementType == isc_info_sql_stmt_select_for_upd) {
            // Execution opened a cursor for the SELECT; closing it leaves the statement ready for
            // the next run.
            lib.isc_dsql_free_statement(status, &d.statement, DSQL_close);
            c.check(status);
        }
        d.endOwnTransaction(true);
        return rows;
    } catch (...) {
        // Any failure rolls back an own transaction before rethrowing.
        d.endOwnTransaction(false);
        throw;
    }
}

void Query::open() {
    close();
    Impl& d = *d_;
    isc_tr_handle* transaction = d.beginRun();
    try {
        d.prepare(transaction);
        const bool select = d.statementType == isc_info_sql_stmt_select ||
                            d.statementType == isc_info_sql_stmt_select_for_upd;
        const bool procedure =
            d.statementType == isc_info_sql_stmt_exec_procedure && d.output.da->sqld > 0;
        // Only a SELECT or a procedure with outputs yields rows.
        if (!select && !procedure)
            throw DatabaseError(QStringLiteral("The statement returns no rows."));
        d.bind();
        Connection::Impl& c = d.live();
        ISC_STATUS_ARRAY status;
        XSQLDA* in = d.parsed.marker.isEmpty() ? nullptr : d.input.da;
        if (procedure) {
            c.library->isc_dsql_execute2(status, transaction, &d.statement, SQL_DIALECT_V6, in,
                                         d.output.da);
            c.check(status);
            d.readRow(transaction); // read now: the own transaction ends below
            // next() hands out this row once before reporting the end.
            d.pendingRow = true;
        } else {
            c.library->isc_dsql_execute(status, transaction, &d.statement, SQL_DIALECT_V6, in);
            c.check(status);
        }
        d.open = true;
        // runningIn lets Connection::Impl::transactionEnding close this cursor before its
        // transaction ends; with an own transaction the query closes the cursor itself.
        if (!d.ownTransaction)
            d.runningIn = d.transaction ? &d.transaction->impl() : c.activeTransaction();
        // A SELECT keeps its own transaction open until the cursor closes.
        if (procedure)
            d.endOwnTransaction(true);
    } catch (...) {
        d.endOwnTransaction(false);
        throw;
    }
}

bool Query::next() {
    Impl& d = *d_;
    if (!d.open) {
        d.row.clear();
        return false;
    }
    // A procedure has no cursor: only the row read by open() is given.
    if (d.statementType == isc_info_sql_stmt_exec_procedure) {
        if (d.pendingRow) {
            d.pendingRow = false;
            return true;
        }
        d.closeCursor(true);
        d.row.clear();
        return false;
    }
    Connection::Impl& c = d.live();
    // Blobs in the row must be read in the transaction the cursor runs in.
    isc_tr_handle* transaction = d.ownTransaction ? &d.ownTransaction : &d.runningIn->handle;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS result =
        c.library->isc_dsql_fetch(status, &d.statement, SQL_DIALECT_V6, d.output.da);
    // 100 marks the end of the cursor, which closes and commits an own transaction.
    if (result == 100) {
        d.closeCursor(true);
        d.row.clear();
        return false;
    }
    try {
        c.check(status);
        d.readRow(transaction);
    } catch (...) {
        // On a failed fetch or read, the cursor closes and an own transaction is rolled back.
        if (d.connection)
            d.closeCursor(false);
        d.row.clear();
        throw;
    }
    return true;
}

bool Query::isOpen() const {
    return d_->open;
}

void Query::close() {
    // closeCursor needs the connection's library; with the connection gone only the flags are
    // reset.
    if (d_->open && d_->connection)
        d_->closeCursor(true);
    d_->open = false;
    d_->row.clear();
}

const QList<Column>& Query::columns() const {
    return d_->columns;
}

int Query::columnCount() const {
    return int(d_->columns.size());
}

int Query::columnIndex(const QString& name) const {
    // The comparison ignores case, and with duplicate names the first match wins.
    for (int i = 0; i < d_->columns.size(); ++i)
        if (d_->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Query::value(int column) const {
    // An out-of-range column, or no current row, gives an invalid QVariant.
    return column >= 0 && column < d_->row.size() ? d_->row[column] : QVariant();
}

QVariant Query::value(const QString& name) const {
    const int index = columnIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found.").arg(name));
    return value(index);
}

bool Query::isNull(int column) const {
    return value(column).isNull();
}

// ---- Impl

Connection::Impl& Query::Impl::live() const {
    if (!connection)
        throw DatabaseError(QStringLiteral("The connection of this query no longer exists."));
    return *connection;
}

isc_tr_handle* Query::Impl::beginRun() {
    // Checked before owner->connect(), because owner refers to a destroyed Connection once
    // connection is null.
    live();
    owner->connect();
    Connection::Impl& c = live();
    // Choice in order: the explicit transaction, the connection's latest active one, then a new
    // own transaction.
    if (transaction) {
        if (!transaction->active())
            throw DatabaseError(QStringLiteral("The transaction of this query is not active."));
        return &transaction->impl().handle;
    }
    if (Transaction::Impl* active = c.activeTransaction())
        return &active->handle;
    ownTransaction = fb::startTransaction(c);
    return &ownTransaction;
}

void Query::Impl::endOwnTransaction(bool commit) {
    if (!ownTransaction || !connection)
        return;
    ISC_STATUS_ARRAY status;
    if (commit) {
        connection->library->isc_commit_transaction(status, &ownTransaction);
        // On a failed commit the transaction is rolled back and the handle cleared before check()
        // throws, since the throw skips the reset below.
        if (status[0] == isc_arg_gds && status[1] != 0) {
            ISC_STATUS_ARRAY ignored;
            connection->library->isc_rollback_transaction(ignored, &ownTransaction);
            ownTransaction = 0;
            connection->check(status);
        }
    } else {
        connection->library->isc_rollback_transaction(status, &ownTransaction);
    }
    ownTransaction = 0;
}

void Query::Impl::prepare(isc_tr_handle* transaction) {
    // Prepared once per text; setSql and releaseStatement zero the handle to force a new prepare.
    if (statement)
        return;
    Connection::Impl& c = live();
    const fb::ClientLibrary& lib = *c.library;
    const QByteArray text = toWin1252(parsed.text);
    if (text.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("The statement text is empty."));
    // The length is passed as an unsigned short.
    if (text.size() > 65535)
        throw DatabaseError(QStringLiteral("The statement text is too long."));
    ISC_STATUS_ARRAY status;
    lib.isc_dsql_allocate_statement(status, &c.db, &statement);
    c.check(status);
    try {
        // Starts with 20 slots; a statement with more columns is described again into a descriptor
        // of the reported size.
        output.allocate(20);
        lib.isc_dsql_prepare(status, transaction, &statement,
                             static_cast<unsigned short>(text.size()), text.constData(),
                             SQL_DIALECT_V6, output.da);
        c.check(status);
        if (output.da->sqld > output.da->sqln) {
            output.allocate(output.da->sqld);
            lib.isc_dsql_describe(status, &statement, SQL_DIALECT_V6, output.da);
            c.check(status);
        }
        const char item = isc_info_sql_stmt_type;
        char info[16];
        lib.isc_dsql_sql_info(status, &statement, 1, &item, sizeof info, info);
        c.check(status);
        // The reply is the item byte, a 2-byte length, then the type; a length of 4 reads four
        // bytes from info+3.
        statementType =
            info[0] == isc_info_sql_stmt_type ? infoInteger(info + 3, infoInteger(info + 1, 2)) : 0;

        // Sized to the named markers, and the engine's count must match them.
        input.allocate(int(parsed.marker.size()));
        lib.isc_dsql_describe_bind(status, &statement, SQL_DIALECT_V6, input.da);
        c.check(status);
        if (input.da->sqld != parsed.marker.size())
            throw DatabaseError(
                QStringLiteral("The statement has %1 parameter markers, %2 of them named.")
                    .arg(input.da->sqld)
                    .arg(parsed.marker.size()));

        // Output buffers: each value 8-aligned in one block, VARCHAR with its 2-byte length.
        const int count = output.da->sqld;
        std::vector<size_t> offsets(count);
        size_t total = 0;
        for (int i = 0; i < count; ++i) {
            XSQLVAR& var = output.da->sqlvar[i];
            offsets[i] = total;
            // VARCHAR(10) needs 10+2 = 12 bytes, rounded up to 16; a column of length 0 still
            // takes 8.
            size_t size = size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
            total += (std::max<size_t>(size, 1) + 7) & ~size_t(7);
        }
        outputStorage.assign(total, 0);
        outputNulls.assign(count, 0);
        columns.clear();
        for (int i = 0; i < count; ++i) {
            XSQLVAR& var = output.da->sqlvar[i];
            // The slots point into outputStorage, which is not reassigned until the next prepare.
            var.sqldata = outputStorage.data() + offsets[i];
            var.sqlind = &outputNulls[i];
            columns << describeColumn(var);
            var.sqltype |= 1; // always receive the null flag
        }
    } catch (...) {
        ISC_STATUS_ARRAY ignored;
        // Dropping the half-prepared statement leaves statement at 0, so the next run prepares
        // again.
        if (connection && statement)
            lib.isc_dsql_free_statement(ignored, &statement, DSQL_drop);
        statement = 0;
        throw;
    }
}

void Query::Impl::bind() {
    const int count = int(parsed.marker.size());
    if (count == 0)
        return;
    std::vector<const ParameterValue*> bound(count);
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        // Each marker, including a repeated name, looks up the same stored value.
        auto found = values.constFind(parsed.marker[i]);
        if (found == values.constEnd() || found->type == ParameterValue::Unset)
            throw DatabaseError(
                QStringLiteral("No value for parameter '%1'.").arg(parsed.marker[i]));
        bound[i] = &*found;
        const XSQLVAR& var = input.da->sqlvar[i];
        // Text takes its bytes plus a 2-byte length; any other value takes the described length
        // plus 2, and at least 8.
        size_t size = found->type == ParameterValue::Text
                          ? size_t(found->text.size()) + 2
                          : std::max<size_t>(size_t(var.sqllen) + 2, 8);
        total += (size + 7) & ~size_t(7);
    }
    inputStorage.assign(total, 0);
    inputNulls.assign(count, 0);
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        const ParameterValue& p = *bound[i];
        XSQLVAR& var = input.da->sqlvar[i];
        char* data = inputStorage.data() + offset;
        const int described = var.sqltype & ~1;
        const bool describedText = described == SQL_TEXT || described == SQL_VARYING;
        var.sqldata = data;
        var.sqlind = &inputNulls[i];
        // Each value is sent in the type it was set as, overriding the type the engine described,
        // with no scale.
        var.sqlscale = 0;
        if (!describedText)
            var.sqlsubtype = 0;
        size_t size = 8;
        switch (p.type) {
        case ParameterValue::Unset:
        case ParameterValue::Null:
            // Keeps the described type, flagged nullable, with the indicator at -1.
            var.sqltype = short(described | 1);
            inputNulls[i] = -1;
            size = std::max<size_t>(size_t(var.sqllen) + 2, 8);
            break;
        case ParameterValue::Text: {
            // 32765 bytes plus the 2-byte length still fit the signed length field.
            if (p.text.size() > 32765)
                throw DatabaseError(QStringLiteral("The value of parameter '%1' is too long.")
                                        .arg(parsed.marker[i]));
            const ISC_USHORT length = ISC_USHORT(p.text.size());
            // Sent as a VARCHAR of exactly its length, with the length stored before the bytes.
            var.sqltype = SQL_VARYING | 1;
            var.sqllen = ISC_SHORT(length);
            std::memcpy(data, &length, 2);
            std::memcpy(data + 2, p.text.constData(), length);
            size = size_t(length) + 2;
            break;
        }
        case ParameterValue::Integer:
            var.sqltype = SQL_INT64 | 1;
            var.sqllen = 8;
            std::memcpy(data, &p.integer, 8);
            break;
        case ParameterValue::Double:
            var.sqltype = SQL_DOUBLE | 1;
            var.sqllen = 8;
            std::memcpy(data, &p.real, 8);
            break;
        case ParameterValue::Date: {
            const ISC_DATE v = fromDate(p.date);
            var.sqltype = SQL_TYPE_DATE | 1;
            var.sqllen = sizeof v;
            std::memcpy(data, &v, sizeof v);
            break;
        }
        case ParameterValue::Time: {
            const ISC_TIME v = fromTime(p.time);
            var.sqltype = SQL_TYPE_TIME | 1;
            var.sqllen = sizeof v;
            std::memcpy(data, &v, sizeof v);
            break;
        }
        case ParameterValue::DateTime: {
            // A missing time is sent as midnight.
            const ISC_TIMESTAMP v{fromDate(p.date),
                                  fromTime(p.time.isValid() ? p.time : QTime(0, 0))};
            var.sqltype = SQL_TIMESTAMP | 1;
            var.sqllen = sizeof v;
            std::memcpy(data, &v, sizeof v);
            break;
        }
        case ParameterValue::Boolean: {
            const char v = p.boolean ? 1 : 0;
            var.sqltype = SQL_BOOLEAN | 1;
            var.sqllen = 1;
            *data = v;
            break;
        }
        }
        // Each slot starts on an 8-byte boundary.
        offset += (size + 7) & ~size_t(7);
    }
}

void Query::Impl::readRow(isc_tr_handle* transaction) {
    Connection::Impl& c = live();
    const int count = output.da->sqld;
    QList<QVariant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        const XSQLVAR& var = output.da->sqlvar[i];
        // Every output slot has an indicator, because prepare pointed each sqlind into outputNulls
        // and set the null flag.
        if (*var.sqlind < 0) {
            values << QVariant();
            continue;
        }
        switch (var.sqltype & ~1) {
        case SQL_TEXT:
            values << fromWin1252(QByteArray(var.sqldata, var.sqllen));
            break;
        case SQL_VARYING: {
            ISC_USHORT length;
            std::memcpy(&length, var.sqldata, 2);
            // The stored length is capped at the column size.
            values << fromWin1252(QByteArray(var.sqldata + 2, std::min<int>(length, var.sqllen)));
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (var.sqlscale < 0)
                values << scaledValue(readInteger(var), -var.sqlscale);
            else
                values << qlonglong(readInteger(var));
            break;
        case SQL_FLOAT:
            values << double(readAs<float>(var));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            values << readAs<double>(var);
            break;
        case SQL_TYPE_DATE:
            values << toDate(readAs<ISC_DATE>(var));
            break;
        case SQL_TYPE_TIME:
            values << toTime(readAs<ISC_TIME>(var));
            break;
        case SQL_TIMESTAMP: {
            const auto v = readAs<ISC_TIMESTAMP>(var);
            // Timestamps carry no zone; marking them UTC keeps the local zone from shifting them.
            values << QDateTime(toDate(v.timestamp_date), toTime(v.timestamp_time), Qt::UTC);
            break;
        }
        case SQL_BOOLEAN:
            values << (*var.sqldata != 0);
            break;
        case SQL_BLOB: {
            ISC_QUAD id = readAs<ISC_QUAD>(var);
            ISC_STATUS_ARRAY status;
            isc_blob_handle blob = 0;
            // The blob id is opened in the transaction of the run that read the row.
            c.library->isc_open_blob2(status, &c.db, transaction, &blob, &id, 0, nullptr);
            c.check(status);
            QByteArray bytes;
            char buffer[16384];
            for (;;) {
                unsigned short got = 0;
                const ISC_STATUS r =
                    c.library->isc_get_segment(status, &blob, &got, sizeof buffer, buffer);
                // isc_segment means the segment was longer than the buffer; the rest comes with
                // the next call.
                if (r == 0 || r == isc_segment) {
                    bytes.append(buffer, got);
                    continue;
                }
                if (r == isc_segstr_eof)
                    break;
                ISC_STATUS_ARRAY ignored;
                // The blob is closed before check throws the read error.
                c.library->isc_close_blob(ignored, &blob);
                c.check(status);
            }
            c.library->isc_close_blob(status, &blob);
            if (var.sqlsubtype == 1)
                values << fromWin1252(bytes);
            else
                values << bytes;
            break;
        }
        default:
            values << QVariant();
            break;
        }
    }
    // Assigned only after every column was read.
    row = values;
}

void Query::Impl::closeCursor(bool commitOwn) {
    // Procedures never opened a cursor, so only other statements are closed here.
    if (open && statement && connection && statementType != isc_info_sql_stmt_exec_procedure) {
        ISC_STATUS_ARRAY status;
        connection->library->isc_dsql_free_statement(status, &statement, DSQL_close);
    }
    open = false;
    pendingRow = false;
    runningIn = nullptr;
    try {
        // Errors of ending the own transaction are swallowed, so closing never throws.
        endOwnTransaction(commitOwn);
    } catch (...) {
        // Closing a read cursor never reports; a lost connection is already marked.
    }
}

void Query::Impl::releaseStatement() {
    // Rolls back an own transaction before the statement it used is dropped.
    closeCursor(false);
    if (statement && connection) {
        ISC_STATUS_ARRAY status;
        connection->library->isc_dsql_free_statement(status, &statement, DSQL_drop);
    }
    // Zeroed even without a connection, so a later run prepares anew.
    statement = 0;
}

} // namespace platform
