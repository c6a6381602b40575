#pragma once
// A transaction on one connection: read committed, record version, waits on lock conflicts.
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
