// The anchor of bench_inicio: two plain embedded attaches, one to each database given, each
// detached at once; reports with one byte on stdout. Links the Firebird client library alone.
#include <ibase.h>

#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 1;
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 8,   'Z', 'K', 'M', 'K', 'L', 'E',
                        'V',              '8',               isc_dpb_password, 4, 'k', 'l', 'e',
                        'v'};
    for (int i = 1; i <= 2; ++i) {
        ISC_STATUS_ARRAY status;
        isc_db_handle db = 0;
        if (isc_attach_database(status, short(std::strlen(argv[i])), argv[i], &db,
                                short(sizeof dpb), dpb)) {
            isc_print_status(status);
            return 2;
        }
        isc_detach_database(status, &db);
    }
    const char c = '!';
    return ::write(STDOUT_FILENO, &c, 1) == 1 ? 0 : 3;
}
