#pragma once
// Fills a ClientDataSet from a Query and writes the table's changes back to the database.
//
// fill(): runs the query (its text and parameters as the caller set them) and makes its columns
// the table's fields and its rows the table's unchanged records; the query is closed afterwards.
// Columns: text -> String of the declared width (CHAR fixed-length, values as stored); integers
// -> Integer; floating and scaled numbers -> Float; dates, times, timestamps, booleans, blobs.
//
// applyUpdates(): each changed record becomes one statement on the update table, in the order of
// its first change: a modification an UPDATE of the columns whose values differ between the
// record as loaded and as it is now, found by the key columns' values as loaded; an insert an
// INSERT of its non-null columns; a deletion a DELETE by the key columns. A record inserted and
// deleted again, or modified back to its loaded values, sends nothing; records that change the
// same columns share one statement, prepared once per call and run with bound values. A statement
// that the database refuses for its row, or that touches no row, counts as refused, and the
// others go on; the ones applied are not undone here. A statement the engine cannot prepare
// (an unknown table or column) and a failure of the connection itself (SQLCODE -902, or the
// connection lost) are no refusals: they raise DatabaseError at once.
// The table is left as it is: the caller commits or rolls back the transaction and, after a
// commit, calls mergeChangeLog() so that the written changes are no longer pending.
#include "platform/dataset/ClientDataSet.h"

#include <QString>
#include <QStringList>

namespace platform {

class Query;
class Transaction;

class QueryProvider : public DataProvider {
public:
    explicit QueryProvider(Query& query) : query_(query) {}

    Query& query() const { return query_; }

    // The table that updates go to: the first table named after FROM in the query's text.
    QString updateTable() const;
    // Columns that find a row; required by applyUpdates() for modifications and deletions.
    void setKeyFields(const QStringList& fields) { keyFields_ = fields; }

    void fill(ClientDataSet& table) override;

    struct ApplyResult {
        int refused = 0;    // statements refused by the database or touching no row
        int applied = 0;    // statements that changed a row
        QString firstError; // text of the first refusal
    };
    // Runs in the given (started) transaction. Throws Error when the table has no key fields
    // set for a change that needs them, or a key field is not a field of the table.
    ApplyResult applyUpdates(ClientDataSet& table, Transaction& transaction);

    // The first table named after the first FROM of a select, unquoted; empty when none.
    static QString tableOfSelect(const QString& sql);

private:
    Query& query_;
    QStringList keyFields_;
};

} // namespace platform
