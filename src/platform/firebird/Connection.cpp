/*
 * Implements Connection over a loaded client library. Settings are stored until connect(), which
 * runs the before-connect hook, loads the library chosen by resolveClientLibrary and attaches with
 * a parameter block built from the settings. Connection::Impl holds the attachment handle and the
 * lists of registered transactions and queries. check() turns a failed status into a DatabaseError
 * and, when the connection is lost, first releases everything. release() frees query statements,
 * rolls back open transactions and detaches, in that order; startTransaction builds the
 * transaction parameters that queries and transactions share.
 */
#include "platform/firebird/Connection.h"
#include "platform/firebird/Internal.h"
#include "platform/text/Win1252.h"
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace platform {

namespace {

void addDpbText(QByteArray& dpb, char item, const QByteArray& value, const char* what) {
    // The block stores each length in one byte, so 255 bytes of Windows-1252 text is the limit.
    if (value.size() > 255)
        throw DatabaseError(QStringLiteral("The %1 is too long.").arg(QLatin1String(what)));
    // Each item is its tag, one length byte, then the bytes: user "SYSDBA" adds the tag, 6, then
    // "SYSDBA".
    dpb += item;
    dpb += char(value.size());
    dpb += value;
}

QByteArray attachParameters(const ConnectionSettings& settings) {
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    if (!settings.user.isEmpty())
        addDpbText(dpb, isc_dpb_user_name, toWin1252(settings.user), "user name");
    if (!settings.password.isEmpty())
        addDpbText(dpb, isc_dpb_password, toWin1252(settings.password), "password");
    if (!settings.role.isEmpty())
        addDpbText(dpb, isc_dpb_sql_role_name, toWin1252(settings.role), "role name");
    // The dialect is written as its item, length 4, then the value 3 in four little-endian bytes.
    const char dialect[] = {char(isc_dpb_sql_dialect), 4, 3, 0, 0, 0};
    dpb.append(dialect, sizeof dialect);
    return dpb;
}

QByteArray location(const ConnectionSettings& settings) {
    if (settings.database.isEmpty())
        throw DatabaseError(QStringLiteral("No database location was given."));
    // The path is converted to the file-name encoding; a "host:path" location passes through
    // unchanged.
    return QFile::encodeName(settings.database);
}

// Attaches with the settings; the caller owns the handle.
isc_db_handle attach(const fb::ClientLibrary& library, const ConnectionSettings& settings) {
    const QByteArray path = location(settings);
    const QByteArray dpb = attachParameters(settings);
    // The length is passed to the library as a short.
    if (path.size() > 32767)
        throw DatabaseError(QStringLiteral("The database location is too long."));
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    // The library may install its own SIGINT and SIGTERM handlers while attaching; this puts the
    // program's back when attach returns or throws.
    const fb::SignalHandlersKept handlers;
    if (library.isc_attach_database(status, short(path.size()), path.constData(), &db,
                                    short(dpb.size()), dpb.constData()))
        throw library.error(status);
    return db;
}

void detach(const fb::ClientLibrary& library, isc_db_handle& db) {
    ISC_STATUS_ARRAY status;
    // Errors of detaching are ignored and the handle is zeroed either way, so this never throws.
    if (db)
        library.isc_detach_database(status, &db);
    db = 0;
}

} // namespace

Connection::Connection() : d_(std::make_unique<Impl>()) {
    d_->self = this;
}

Connection::Connection(const ConnectionSettings& settings) : Connection() {
    d_->settings = settings;
}

Connection::~Connection() {
    // Disconnects first, then clears the back-pointers, so a surviving Transaction or Query finds
    // a null connection and throws from live() instead of touching freed state.
    disconnect();
    for (Transaction::Impl* t : d_->transactions)
        t->connection = nullptr;
    for (Query::Impl* q : d_->queries)
        q->connection = nullptr;
}

const ConnectionSettings& Connection::settings() const {
    return d_->settings;
}
void Connection::setSettings(const ConnectionSettings& settings) {
    d_->settings = settings;
}
void Connection::setDatabase(const QString& location) {
    d_->settings.database = location;
}
void Connection::setRole(const QString& role) {
    d_->settings.role = role;
}
void Connection::setClientLibrary(const QString& name) {
    d_->settings.clientLibrary = name;
}

QString Connection::defaultClientLibrary() {
    return QStringLiteral("libfbclient.so.2");
}

QString Connection::resolveClientLibrary(const QString& name) {
    const QString trimmed = name.trimmed();
    // "fbclient.DLL" and "" both give libfbclient.so.2; " /opt/fb/lib/libfbclient.so " is only
    // trimmed.
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return defaultClientLibrary();
    return trimmed;
}

void Connection::setBeforeConnect(BeforeConnect hook) {
    d_->beforeConnect = std::move(hook);
}

void Connection::connect() {
    if (d_->attached())
        return;
    // Runs before the library is chosen and loaded, so settings changed by the hook are the ones
    // used.
    if (d_->beforeConnect)
        d_->beforeConnect(*this); // an Abort passes through: the connection stays disconnected
    const fb::ClientLibrary& library =
        fb::ClientLibrary::load(resolveClientLibrary(d_->settings.clientLibrary));
    d_->db = attach(library, d_->settings);
    // library is set only after attach succeeds; a failed attach leaves db at 0 and the connection
    // disconnected.
    d_->library = &library;
}

void Connection::disconnect() {
    d_->release();
}

bool Connection::connected() const {
    return d_->attached();
}

bool Connection::inTransaction() const {
    return d_->activeTransaction() != nullptr;
}

bool Connection::test(const ConnectionSettings& settings, QString* errorText) {
    try {
        const fb::ClientLibrary& library =
            fb::ClientLibrary::load(resolveClientLibrary(settings.clientLibrary));
        // Uses a handle of its own and touches no Connection's state.
        isc_db_handle db = attach(library, settings);
        detach(library, db);
        return true;
    } catch (const Error& e) {
        if (errorText)
            *errorText = e.message();
    } catch (const std::exception& e) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(e.what());
    }
    return false;
}

void Connection::leaveSignalsToProgram() {
    fb::ClientLibrary::refuseSignalShutdown();
}

void Connection::createDatabase(const ConnectionSettings& settings,
                                const QString& defaultCharacterSet) {
    // The name goes unquoted into the statement, so only a letter followed by letters, digits and
    // "_" is accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!identifier.match(defaultCharacterSet).hasMatch())
        throw DatabaseError(
            QStringLiteral("Invalid character set name \"%1\".").arg(defaultCharacterSet));
    // Quotes a value by doubling each single quote: O'Brien becomes 'O''Brien'.
    auto literal = [](QByteArray text) { return "'" + text.replace('\'', "''") + "'"; };
    QByteArray sql = "CREATE DATABASE " + literal(location(settings));
    if (!settings.user.isEmpty())
        sql += " USER " + literal(toWin1252(settings.user));
    if (!settings.password.isEmpty())
        sql += " PASSWORD " + literal(toWin1252(settings.password));
    sql += " PAGE_SIZE 8192 DEFAULT CHARACTER SET " + defaultCharacterSet.toLatin1();

    const fb::ClientLibrary& library =
        fb::ClientLibrary::load(resolveClientLibrary(settings.clientLibrary));
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const fb::SignalHandlersKept handlers;
    // With db 0, executing CREATE DATABASE immediately creates the file and attaches to it through
    // db, which is then detached.
    if (library.isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6,
                                           nullptr))
        throw library.error(status);
    detach(library, db);
}

// ---- Impl

void Connection::Impl::check(const ISC_STATUS* status) {
    // A call succeeded unless the vector starts with isc_arg_gds followed by a nonzero code.
    if (status[0] != isc_arg_gds || status[1] == 0)
        return;
    DatabaseError error = library->error(status);
    // Releasing on a lost connection makes connected() report false before the error reaches the
    // caller.
    if (fb::connectionLost(status))
        release();
    throw error;
}

void Connection::Impl::release() {
    if (!attached())
        return;
    // Copies: closing may unregister nothing, but keep the walk independent of the lists.
    const auto queriesNow = queries;
    // Queries go first: releasing each statement also rolls back that query's own transaction.
    for (Query::Impl* q : queriesNow)
        q->releaseStatement();
    const auto transactionsNow = transactions;
    for (Transaction::Impl* t : transactionsNow) {
        if (t->handle) {
            ISC_STATUS_ARRAY status;
            // Rollback errors are ignored and the handle is cleared, so release() never throws.
            library->isc_rollback_transaction(status, &t->handle);
            t->handle = 0;
        }
    }
    // detach zeroes db, so attached() is false afterwards.
    detach(*library, db);
}

Transaction::Impl* Connection::Impl::activeTransaction() const {
    Transaction::Impl* latest = nullptr;
    // The transaction with a handle and the highest serial wins: with serials 3 and 5 both
    // started, 5 is the active one.
    for (Transaction::Impl* t : transactions)
        if (t->handle && (!latest || t->serial > latest->serial))
            latest = t;
    return latest;
}

void Connection::Impl::transactionEnding(Transaction::Impl* transaction) {
    // runningIn is set only for cursors opened in a transaction other than the query's own, so
    // closing with false here never rolls back an own transaction.
    for (Query::Impl* q : queries)
        if (q->open && q->runningIn == transaction)
            q->closeCursor(false);
}

namespace fb {

isc_tr_handle startTransaction(Connection::Impl& connection, int lockTimeout) {
    QByteArray tpb;
    // Writable, read committed with record versions, waiting on lock conflicts.
    for (const char c : {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                         isc_tpb_rec_version, isc_tpb_wait})
        tpb += c;
    // A timeout of 0 or less adds nothing, so a conflict waits indefinitely.
    if (lockTimeout > 0) {
        // The seconds as a 4-byte little-endian integer after their length.
        tpb += char(isc_tpb_lock_timeout);
        tpb += char(4);
        for (int i = 0; i < 4; ++i)
            tpb += char((quint32(lockTimeout) >> (8 * i)) & 0xFF);
    }
    // Laid out as the engine's transaction existence block: pointer to the database handle,
    // parameter length, parameters.
    struct {
        isc_db_handle* db;
        long length;
        const char* parameters;
    } teb{&connection.db, long(tpb.size()), tpb.constData()};
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = 0;
    connection.library->isc_start_multiple(status, &handle, 1, &teb);
    // check throws on failure, so a handle is returned only when the start succeeded.
    connection.check(status);
    return handle;
}

} // namespace fb

} // namespace platform
