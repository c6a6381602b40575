#pragma once
// One SQL statement on a connection, with named parameters and typed results.
//
// The text is sent as given (one statement). Parameters are written ":NAME"; every occurrence of a
// name receives the one value set for it (names match without regard to letter case; a ":" inside a
// string literal, a quoted identifier or a comment is not a parameter).
//
// A query on a disconnected connection connects it (running its before-connect hook) when it runs.
//
// Transaction: the one given with setTransaction(); otherwise the connection's active transaction
// when there is one; otherwise the query runs in a transaction of its own, committed when execute()
// ends or when the cursor reaches its end or is closed.
//
// Results: walk with open() / next() and read value(column). Values come as QVariant:
//   Text (CHAR keeps its trailing blanks as stored; BLOB SUB_TYPE TEXT too) -> QString
//   (Windows-1252) Integer (SMALLINT, INTEGER, BIGINT, NUMERIC/DECIMAL of scale 0) -> qlonglong
//   Float (DOUBLE PRECISION, FLOAT, NUMERIC/DECIMAL with a scale) -> double (a scaled value is the
//     double nearest its decimal value)
//   Date -> QDate, Time -> QTime, DateTime (TIMESTAMP) -> QDateTime (wall-clock value, Qt::UTC
//   spec) Boolean -> bool, Blob (binary) -> QByteArray NULL -> an invalid QVariant (QVariant())
#include "platform/firebird/DatabaseError.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>

namespace platform {

class Connection;
class Transaction;

enum class ColumnKind { Text, Integer, Float, Date, Time, DateTime, Boolean, Blob };

struct Column {
    QString name; // alias or field name as the engine reports it (upper case unless quoted)
    ColumnKind kind = ColumnKind::Text;
    int size = 0;       // Text: the declared length in bytes (= characters for single-byte sets),
                        // 0 for BLOB SUB_TYPE TEXT;
                        // Integer: 2, 4 or 8 bytes; Float: 4 or 8; others: the engine's length
    bool fixed = false; // Text: CHAR (fixed width) rather than VARCHAR
    int scale = 0;      // NUMERIC/DECIMAL: digits after the point (positive); otherwise 0
    bool nullable = true;
};

class Query {
public:
    explicit Query(Connection& connection);
    ~Query(); // closes; never throws
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const;
    // nullptr (the default): see the header comment.
    void setTransaction(Transaction* transaction);

    // Closes the query and forgets parameter values. The text is prepared at the next run.
    void setSql(const QString& sql);
    QString sql() const;
    // Parameter names in order of first occurrence, upper case.
    QStringList parameterNames() const;
    // On by default. Off: the text is sent with its ":" untouched and takes no parameters (for
    // statements whose ":name" belong to the engine, as in the body of a procedure or trigger).
    // Takes effect at the next setSql().
    void setParameterCheck(bool on);

    // Setting a name the text does not hold throws DatabaseError. Values stay until setSql() or
    // clearParameters(), and apply to every later run.
    void setText(const QString& name, const QString& value);
    void setInteger(const QString& name, qint64 value);
    void setDouble(const QString& name, double value);
    void setDate(const QString& name, const QDate& value);         // null QDate -> NULL
    void setDateTime(const QString& name, const QDateTime& value); // its date and time as given
    void setNull(const QString& name);
    // Dispatch by type: QString, integers, double, QDate, QDateTime, bool; invalid/null -> NULL.
    void setValue(const QString& name, const QVariant& value);
    void clearParameters();

    // Prepares the text now (it is otherwise prepared at the first run), so that a statement the
    // engine cannot compile fails apart from the runs. Kept prepared until setSql(). Throws
    // DatabaseError.
    void prepare();

    // Runs a statement that returns no rows (or discards them). Returns the number of rows
    // inserted, updated or deleted. Throws DatabaseError; also when a parameter has no value.
    int execute();

    // Runs a select (also "SELECT * FROM PROC(...)") or EXECUTE PROCEDURE with outputs, positioned
    // before the first row. Throws DatabaseError.
    void open();
    // Fetches the next row; false at the end (the values then read as null).
    bool next();
    bool isOpen() const;
    void close();

    // Result columns; available after open() (and stay after close() until setSql()).
    const QList<Column>& columns() const;
    int columnCount() const;
    // Index of a column by name, without regard to letter case; -1 when there is none.
    int columnIndex(const QString& name) const;

    // Values of the current row.
    QVariant value(int column) const;
    QVariant value(const QString& name) const; // throws DatabaseError for an unknown name
    bool isNull(int column) const;

    struct Impl;
    Impl& impl() const { return *d_; } // for Connection only

private:
    std::unique_ptr<Impl> d_;
};

} // namespace platform
