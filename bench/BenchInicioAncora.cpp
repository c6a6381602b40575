// The anchor of bench_inicio: two plain embedded attaches, one to each database given, each
// detached at once; reports with one byte on stdout. Links the Firebird client library alone.
#include <ibase.h>

#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 1;
    std::string dpb(1, char(isc_dpb_version1));
    auto parametro = [&](char item, const char* texto) {
        dpb += item;
        dpb += char(std::strlen(texto));
        dpb += texto;
    };
    parametro(isc_dpb_user_name, "ZKMKLEV8");
    parametro(isc_dpb_password, "klev");
    for (int i = 1; i <= 2; ++i) {
        ISC_STATUS_ARRAY status;
        isc_db_handle db = 0;
        if (isc_attach_database(status, short(std::strlen(argv[i])), argv[i], &db,
                                short(dpb.size()), dpb.data())) {
            isc_print_status(status);
            return 2;
        }
        isc_detach_database(status, &db);
    }
    const char c = '!';
    return ::write(STDOUT_FILENO, &c, 1) == 1 ? 0 : 3;
}
