#pragma once
// A connection to a Firebird database through the client library, loaded at run time by name.
//
// A local path ("/data/KLEV2025.FDB") opens through the embedded engine, with no server;
// "host:path" goes through the server. Dialect 3; no connection character set, so text arrives as
// the bytes stored and goes out as the bytes given (this layer converts with Windows-1252).
// Everything runs in one thread. Transactions and queries refer to their connection; a connection
// that disconnects (or is destroyed) first rolls back their work and leaves them unusable until it
// connects again.
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class Transaction;
class Query;

struct ConnectionSettings {
    QString database; // location: local path, or "host:path"
    QString user;
    QString password;
    QString role;          // empty: no role
    QString clientLibrary; // empty or a Windows library name ("*.dll", any case): the default
};

class Connection {
public:
    Connection();
    explicit Connection(const ConnectionSettings& settings);
    ~Connection(); // disconnects
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Settings take effect at the next connect().
    const ConnectionSettings& settings() const;
    void setSettings(const ConnectionSettings& settings);
    void setDatabase(const QString& location);
    void setRole(const QString& role);
    void setClientLibrary(const QString& name);

    // "libfbclient.so.2".
    static QString defaultClientLibrary();
    // The library actually loaded for a configured name: empty or ending in ".dll" gives the
    // default.
    static QString resolveClientLibrary(const QString& name);

    // Runs before every connect(), before the library is loaded, so it may change the settings.
    // Throwing platform::Abort cancels the connect silently: connect() rethrows the Abort and the
    // connection stays disconnected. Any other exception also propagates unchanged.
    using BeforeConnect = std::function<void(Connection&)>;
    void setBeforeConnect(BeforeConnect hook);

    // No-op when connected. Throws DatabaseError (Firebird's text; or naming the client library
    // when it cannot be loaded), or whatever the before-connect hook throws.
    void connect();
    // Rolls back active transactions, closes queries, detaches. Never throws; no-op when
    // disconnected.
    void disconnect();
    // False after disconnect() and after the engine reported the connection lost or shut down.
    bool connected() const;

    // True while a Transaction started on this connection is active.
    bool inTransaction() const;

    // Can the location be opened with these settings? Attaches and detaches at once, never throws.
    // On false, *errorText (when given) receives the reason (Firebird's text or the library error).
    static bool test(const ConnectionSettings& settings, QString* errorText = nullptr);

    // The client library takes SIGINT and SIGTERM over as it loads and answers them by shutting
    // its engine down inside the process: every connection is cut while the process goes on.
    // A program that ends on those signals itself calls this once, before its first connection,
    // with its own handlers installed (or installs them later): from then on the layer puts the
    // handlers in force back after it loads a library or attaches, and every library refuses a
    // shutdown that a signal asks for should its handler run all the same. The connections stay
    // usable until the program disconnects them. Throws DatabaseError when a loaded library
    // refuses the request.
    static void leaveSignalsToProgram();

    // Creates a new database file with dialect 3 and the given default character set
    // (e.g. "WIN1252"), then leaves it detached. Throws DatabaseError.
    static void createDatabase(const ConnectionSettings& settings,
                               const QString& defaultCharacterSet);

    struct Impl;
    Impl& impl() const { return *d_; } // for Transaction and Query only

private:
    std::unique_ptr<Impl> d_;
};

} // namespace platform
