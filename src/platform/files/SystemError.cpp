#include "platform/files/SystemError.h"

#include "platform/text/ControlCharacters.h"

#include <cstring>
#include <locale.h>

namespace platform {
namespace {

// The system's Portuguese (Brazil), made once; null where the system lacks that locale.
locale_t portuguese() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "pt_BR.UTF-8", locale_t(nullptr));
    return locale;
}

} // namespace

QString systemReason(int errorNumber) {
    if (const locale_t pt = portuguese())
        return QString::fromUtf8(::strerror_l(errorNumber, pt));
    char buffer[256];
    // The GNU strerror_r: the text may be a constant rather than the buffer.
    return QString::fromLocal8Bit(::strerror_r(errorNumber, buffer, sizeof buffer));
}

QString cannotWriteMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(withControlsEscaped(path), reason);
}

} // namespace platform
