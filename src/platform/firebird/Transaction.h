#pragma once
// A transaction on one connection: read committed, record version, waits on lock conflicts: for
// ever, or with a lock timeout for at most that long, after which the statement that met the
// conflict fails with the database's lock error.
#include <memory>

namespace platform {

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction(); // rolls back when still active; never throws
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Connection& connection() const;

    // Seconds a statement waits for a row another transaction holds; 0 (the default): without
    // limit. Takes effect at the next start.
    void setLockTimeout(int seconds);
    int lockTimeout() const;

    // Starts; the connection must be connected. Throws DatabaseError; also when already active.
    void start();
    // Ends the transaction. Queries open in it are closed first. Throws DatabaseError; on a
    // failed commit the transaction stays active (roll it back or retry).
    void commit();
    void rollback();
    bool active() const;

    struct Impl;
    Impl& impl() const { return *d_; } // for Connection and Query only

private:
    std::unique_ptr<Impl> d_;
};

} // namespace platform
