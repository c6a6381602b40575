#pragma once
// The Firebird client library, loaded with dlopen by name and kept loaded for the life of the
// process (the library keeps threads and state that do not survive unloading).
#include "platform/firebird/DatabaseError.h"
#include <csignal>
#include <ibase.h>
#include <iterator>

namespace platform::fb {

struct ClientLibrary {
    QString name;
#define SIOPS_FB_FUNCTION(f) decltype(&::f) f = nullptr;
    SIOPS_FB_FUNCTION(isc_attach_database)
    SIOPS_FB_FUNCTION(isc_detach_database)
    SIOPS_FB_FUNCTION(isc_start_multiple)
    SIOPS_FB_FUNCTION(isc_commit_transaction)
    SIOPS_FB_FUNCTION(isc_rollback_transaction)
    SIOPS_FB_FUNCTION(isc_dsql_allocate_statement)
    SIOPS_FB_FUNCTION(isc_dsql_prepare)
    SIOPS_FB_FUNCTION(isc_dsql_describe)
    SIOPS_FB_FUNCTION(isc_dsql_describe_bind)
    SIOPS_FB_FUNCTION(isc_dsql_execute)
    SIOPS_FB_FUNCTION(isc_dsql_execute2)
    SIOPS_FB_FUNCTION(isc_dsql_execute_immediate)
    SIOPS_FB_FUNCTION(isc_dsql_fetch)
    SIOPS_FB_FUNCTION(isc_dsql_free_statement)
    SIOPS_FB_FUNCTION(isc_dsql_sql_info)
    SIOPS_FB_FUNCTION(isc_open_blob2)
    SIOPS_FB_FUNCTION(isc_get_segment)
    SIOPS_FB_FUNCTION(isc_close_blob)
    SIOPS_FB_FUNCTION(fb_interpret)
    SIOPS_FB_FUNCTION(isc_sqlcode)
#undef SIOPS_FB_FUNCTION
    // Optional: null in a library that lacks it.
    decltype(&::fb_shutdown_callback) fb_shutdown_callback = nullptr;

    // Loads (once per name) the library and resolves its functions; throws DatabaseError naming
    // the library when it cannot be loaded or lacks a function.
    static const ClientLibrary& load(const QString& fileName);

    // From the call on, this and every library loaded later refuse the engine shutdown that the
    // library starts when it catches SIGINT or SIGTERM (see Connection::leaveSignalsToProgram).
    static void refuseSignalShutdown();

    // The error of a failed call: Firebird's text of the status vector, SQLCODE and first code.
    DatabaseError error(const ISC_STATUS* status) const;
};

// Once the program has left the signals to itself (Connection::leaveSignalsToProgram), keeps
// its SIGINT and SIGTERM handlers over the scope: the client library installs its own as it
// loads and attaches, and they are put back when the scope ends. Otherwise does nothing.
class SignalHandlersKept {
public:
    SignalHandlersKept();
    ~SignalHandlersKept();
    SignalHandlersKept(const SignalHandlersKept&) = delete;
    SignalHandlersKept& operator=(const SignalHandlersKept&) = delete;

private:
    static constexpr int signals_[] = {SIGINT, SIGTERM};
    bool active_;
    struct sigaction kept_[std::size(signals_)] = {};
};

// True when the status vector says the connection is gone (network failure, shutdown, killed).
bool connectionLost(const ISC_STATUS* status);

} // namespace platform::fb
