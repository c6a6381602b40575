#pragma once
// State shared by Connection, Transaction and Query; not for use outside this folder.
#include "platform/firebird/ClientLibrary.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/NamedParameters.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include <QHash>
#include <cstdlib>
#include <vector>

namespace platform {

struct Connection::Impl {
    Connection* self = nullptr;
    ConnectionSettings settings;
    BeforeConnect beforeConnect;
    const fb::ClientLibrary* library = nullptr;
    isc_db_handle db = 0;
    unsigned long startSerial = 0; // orders started transactions, so queries join the latest
    std::vector<Transaction::Impl*> transactions;
    std::vector<Query::Impl*> queries;

    bool attached() const { return db != 0; }
    // Throws the error of a failed call; a lost connection is first released and marked
    // disconnected.
    void check(const ISC_STATUS* status);
    // Rolls back, closes and frees everything of the attachment, then detaches. Never throws.
    void release();
    Transaction::Impl* activeTransaction() const;
    // Closes the cursors of queries running in a transaction that is about to end.
    void transactionEnding(Transaction::Impl* transaction);
};

struct Transaction::Impl {
    Transaction* self = nullptr;
    Connection* owner = nullptr;
    Connection::Impl* connection = nullptr; // null once the connection is destroyed
    isc_tr_handle handle = 0;
    unsigned long serial = 0;
    int lockTimeout = 0;

    Connection::Impl& live() const;
    void end(bool commit);
};

struct SqlDa {
    XSQLDA* da = nullptr;
    SqlDa() = default;
    SqlDa(const SqlDa&) = delete;
    SqlDa& operator=(const SqlDa&) = delete;
    ~SqlDa() { std::free(da); }
    void allocate(int count);
};

struct ParameterValue {
    enum Type { Unset, Null, Text, Integer, Double, Date, Time, DateTime, Boolean } type = Unset;
    QByteArray text;
    qint64 integer = 0;
    double real = 0;
    QDate date;
    QTime time;
    bool boolean = false;
};

struct Query::Impl {
    Query* self = nullptr;
    Connection* owner = nullptr;
    Connection::Impl* connection = nullptr; // null once the connection is destroyed
    Transaction* transaction = nullptr;     // the one set with setTransaction()

    QString sql;
    bool parameterCheck = true;
    ParsedStatement parsed;
    QStringList names; // unique, in order of first occurrence
    QHash<QString, ParameterValue> values;

    isc_stmt_handle statement = 0;
    int statementType = 0;
    SqlDa input, output;
    std::vector<char> outputStorage;
    std::vector<short> outputNulls;
    std::vector<char> inputStorage;
    std::vector<short> inputNulls;
    QList<Column> columns;

    bool open = false;
    bool pendingRow = false;          // EXECUTE PROCEDURE: its one row, not yet handed out
    isc_tr_handle ownTransaction = 0; // the query's own transaction, when it runs in none other
    Transaction::Impl* runningIn = nullptr; // the transaction of the open cursor, when not its own
    QList<QVariant> row;

    Connection::Impl& live() const;
    // Connects the owner when it is not connected, then gives the handle of the transaction to
    // run in; starts the query's own when there is no other.
    isc_tr_handle* beginRun();
    void endOwnTransaction(bool commit);
    void prepare(isc_tr_handle* transaction);
    void bind();
    void readRow(isc_tr_handle* transaction);
    void closeCursor(bool commitOwn);
    // Frees the statement handle (the connection is going away or the text changed). Never throws.
    void releaseStatement();
    ParameterValue& parameter(const QString& name);
};

namespace fb {
// Read committed, record version, waiting on lock conflicts: for ever with a lock timeout of
// 0, otherwise at most that many seconds.
isc_tr_handle startTransaction(Connection::Impl& connection, int lockTimeout = 0);
} // namespace fb

} // namespace platform
