/*
 * Loads each Firebird client library once per name with dlopen, resolves its entry points into a
 * ClientLibrary, and keeps every loaded one in a process-wide table guarded by one mutex. The same
 * mutex orders load() against refuseSignalShutdown(): a library loaded after the refusal is
 * guarded as it loads, and each earlier one is guarded by the call itself. SignalHandlersKept
 * saves the program's SIGINT and SIGTERM handlers around loading and attaching. error() and
 * connectionLost() read a failed call's status vector into a message or a lost-connection verdict.
 */
#include "platform/firebird/ClientLibrary.h"
#include "platform/text/Win1252.h"
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <atomic>
#include <dlfcn.h>
#include <iterator>
#include <memory>
#include <mutex>

namespace platform::fb {

namespace {

template <typename F>
void resolve(void* handle, const QString& library, F& target, const char* symbol) {
    target = reinterpret_cast<F>(dlsym(handle, symbol));
    // A symbol the library lacks resolves to null and throws, so no resolved member of a returned
    // library is null.
    if (!target)
        throw DatabaseError(
            QStringLiteral("The Firebird client library \"%1\" lacks the function %2.")
                .arg(library, QString::fromLatin1(symbol)));
}

// Guards the table and the change of the flag; load and refuseSignalShutdown hold it for their
// whole run.
std::mutex mutex;
QHash<QString, std::shared_ptr<ClientLibrary>> loaded; // by the name given to load()
// Set once and never cleared; SignalHandlersKept reads it without the lock.
std::atomic<bool> refusingSignalShutdown = false;

// Runs in the library's own shutdown thread when a signal asked for the shutdown.
int refuseShutdownOnSignal(const int reason, const int, void*) {
    // Returns nonzero only for a shutdown that a signal started, which refuses it; for any other
    // reason it returns 0 and the shutdown goes on.
    return reason == fb_shutrsn_signal ? 1 : 0;
}

void guardAgainstSignalShutdown(const ClientLibrary& library) {
    // A library without fb_shutdown_callback is left unguarded rather than rejected.
    if (!library.fb_shutdown_callback)
        return;
    ISC_STATUS_ARRAY status;
    if (library.fb_shutdown_callback(status, refuseShutdownOnSignal, fb_shut_confirmation, nullptr))
        throw library.error(status);
}

} // namespace

// active_ is fixed at construction, so a scope begun before leaveSignalsToProgram neither saves
// nor restores.
SignalHandlersKept::SignalHandlersKept() : active_(refusingSignalShutdown) {
    if (active_)
        for (size_t i = 0; i < std::size(kept_); ++i)
            sigaction(signals_[i], nullptr, &kept_[i]);
}

SignalHandlersKept::~SignalHandlersKept() {
    if (active_)
        for (size_t i = 0; i < std::size(kept_); ++i)
            sigaction(signals_[i], &kept_[i], nullptr);
}

void ClientLibrary::refuseSignalShutdown() {
    std::lock_guard lock(mutex);
    // A second call does nothing.
    if (refusingSignalShutdown)
        return;
    for (const auto& library : std::as_const(loaded))
        guardAgainstSignalShutdown(*library);
    // Set only after every loaded library accepted the callback, so a throw leaves the flag clear
    // and the call can be made again.
    refusingSignalShutdown = true;
}

const ClientLibrary& ClientLibrary::load(const QString& fileName) {
    std::lock_guard lock(mutex);
    // The name is matched as given, so a bare name and a full path to the same file are cached as
    // two entries.
    if (auto found = loaded.value(fileName))
        return *found;

    const SignalHandlersKept handlers; // the library takes SIGINT and SIGTERM over as it loads
    // RTLD_NOW resolves the library's own references at once, so a broken library fails here
    // rather than at a later call.
    void* handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw DatabaseError(
            QStringLiteral("Cannot load the Firebird client library \"%1\": %2")
                .arg(fileName, QString::fromLocal8Bit(reason ? reason : "unknown error")));
    }
    auto library = std::make_shared<ClientLibrary>();
    library->name = fileName;
    try {
#define SIOPS_FB_RESOLVE(f) resolve(handle, fileName, library->f, #f);
        SIOPS_FB_RESOLVE(isc_attach_database)
        SIOPS_FB_RESOLVE(isc_detach_database)
        SIOPS_FB_RESOLVE(isc_start_multiple)
        SIOPS_FB_RESOLVE(isc_commit_transaction)
        SIOPS_FB_RESOLVE(isc_rollback_transaction)
        SIOPS_FB_RESOLVE(isc_dsql_allocate_statement)
        SIOPS_FB_RESOLVE(isc_dsql_prepare)
        SIOPS_FB_RESOLVE(isc_dsql_describe)
        SIOPS_FB_RESOLVE(isc_dsql_describe_bind)
        SIOPS_FB_RESOLVE(isc_dsql_execute)
        SIOPS_FB_RESOLVE(isc_dsql_execute2)
        SIOPS_FB_RESOLVE(isc_dsql_execute_immediate)
        SIOPS_FB_RESOLVE(isc_dsql_fetch)
        SIOPS_FB_RESOLVE(isc_dsql_free_statement)
        SIOPS_FB_RESOLVE(isc_dsql_sql_info)
        SIOPS_FB_RESOLVE(isc_open_blob2)
        SIOPS_FB_RESOLVE(isc_get_segment)
        SIOPS_FB_RESOLVE(isc_close_blob)
        SIOPS_FB_RESOLVE(fb_interpret)
        SIOPS_FB_RESOLVE(isc_sqlcode)
#undef SIOPS_FB_RESOLVE
        library->fb_shutdown_callback = reinterpret_cast<decltype(library->fb_shutdown_callback)>(
            dlsym(handle, "fb_shutdown_callback"));
        if (refusingSignalShutdown)
            guardAgainstSignalShutdown(*library);
    } catch (...) {
        // A library that failed to resolve or guard is unloaded and never enters the table, so the
        // next load() of that name tries again.
        dlclose(handle);
        throw;
    }
    loaded.insert(fileName, library);
    return *library;
}

namespace {
// A line of the engine's message mixes the system's text (the operating system's reason, file
// names) with the database's own (a key's value in Windows-1252): a line that reads as the
// system's encoding is taken as such, any other as Windows-1252.
QString engineLine(const QByteArray& bytes) {
    // Stateless, so no decoding state carries from one line into the next.
    QStringDecoder system(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = system(bytes);
    // With a UTF-8 system locale, a line holding the single byte E9 is not valid UTF-8 and becomes
    // "é" through Windows-1252.
    return system.hasError() ? fromWin1252(bytes) : text;
}
} // namespace

DatabaseError ClientLibrary::error(const ISC_STATUS* status) const {
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    // fb_interpret writes the next message and moves cursor past it; it returns 0 once the vector
    // is used up.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        const QString line = engineLine(QByteArray(buffer)).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    if (lines.isEmpty())
        lines << QStringLiteral("Unknown Firebird error");
    // A vector that starts with isc_arg_gds has the first error code next; any other start gives
    // 0.
    const long gds = status[0] == isc_arg_gds ? long(status[1]) : 0;
    return DatabaseError(lines.join(QLatin1Char('\n')), int(isc_sqlcode(status)), gds);
}

bool connectionLost(const ISC_STATUS* status) {
    // Each entry is a kind followed by its argument; isc_arg_cstring carries a length and a
    // pointer, so it takes two slots.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds) {
            // Only gds codes are compared; strings and numbers in between are stepped over.
            switch (*p) {
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_lost_db_connection:
            case isc_conn_lost:
            case isc_shutdown:
            case isc_att_shutdown:
            case isc_bad_db_handle:
                return true;
            default:
                break;
            }
        }
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    return false;
}

} // namespace platform::fb
