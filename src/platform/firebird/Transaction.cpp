/*
 * Keeps one transaction handle for a connection. The constructor adds the Impl to the connection's
 * transaction list. The destructor rolls back a live handle, removes the Impl from that list and
 * clears the pointer of any query still set to this transaction. start() connects and takes a
 * handle. commit() and rollback() both end it through Impl::end, which tells the connection before
 * the handle closes.
 */
#include "platform/firebird/Transaction.h"
#include "platform/firebird/Internal.h"
#include <algorithm>

namespace platform {

Transaction::Transaction(Connection& connection) : d_(std::make_unique<Impl>()) {
    d_->self = this;
    d_->owner = &connection;
    d_->connection = &connection.impl();
    d_->connection->transactions.push_back(d_.get());
}

Transaction::~Transaction() {
    if (d_->connection) {
        if (d_->handle) {
            try {
                d_->end(false);
            } catch (...) {
                // A rollback that fails (lost connection) leaves nothing to undo here.
            }
        }
        auto& list = d_->connection->transactions;
        list.erase(std::remove(list.begin(), list.end(), d_.get()), list.end());
        // A query left pointing here would reach a destroyed transaction, so its pointer is
        // cleared.
        for (Query::Impl* q : d_->connection->queries)
            if (q->transaction == this)
                q->transaction = nullptr;
    }
}

Connection& Transaction::connection() const {
    return *d_->owner;
}

void Transaction::start() {
    // Called first, so a connection that is gone throws before owner is used.
    Connection::Impl& connection = d_->live();
    if (d_->handle)
        throw DatabaseError(QStringLiteral("The transaction is already active."));
    d_->owner->connect();
    d_->handle = fb::startTransaction(connection, d_->lockTimeout);
    // Each start on the connection gets a serial higher than every earlier start.
    d_->serial = ++connection.startSerial;
}

void Transaction::commit() {
    d_->end(true);
}

void Transaction::rollback() {
    d_->end(false);
}

void Transaction::setLockTimeout(int seconds) {
    // A negative timeout becomes 0, so -5 means waiting without limit.
    d_->lockTimeout = std::max(seconds, 0);
}

int Transaction::lockTimeout() const {
    return d_->lockTimeout;
}

bool Transaction::active() const {
    return d_->handle != 0;
}

Connection::Impl& Transaction::Impl::live() const {
    if (!connection)
        throw DatabaseError(QStringLiteral("The connection of this transaction no longer exists."));
    return *connection;
}

void Transaction::Impl::end(bool commit) {
    Connection::Impl& c = live();
    if (!handle)
        throw DatabaseError(QStringLiteral("The transaction is not active."));
    c.transactionEnding(this);
    ISC_STATUS_ARRAY status;
    if (commit)
        c.library->isc_commit_transaction(status, &handle);
    else
        c.library->isc_rollback_transaction(status, &handle);
    // A failed commit keeps its handle, so the transaction stays active and can be retried or
    // rolled back.
    if (status[0] == isc_arg_gds && status[1] != 0) {
        if (!commit)
            handle = 0; // a failed rollback leaves nothing the caller could retry
        c.check(status);
    }
    handle = 0;
}

} // namespace platform
