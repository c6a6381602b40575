// libFuzzer target for the data packet reader (built by scripts/fuzz). Any outcome of
// VerificaPacote but an empty text is a finding; so are a crash, a sanitizer report, an
// exception other than platform::Error and a hang.
#include "../VerificaPacote.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString achado =
        VerificaPacote(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!achado.isEmpty()) {
        std::fprintf(stderr, "finding: %s\n", qPrintable(achado));
        std::abort();
    }
    return 0;
}
