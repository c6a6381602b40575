#include "platform/files/SystemError.h"

#include <cstring>

namespace platform {

QString systemReason(int errorNumber) {
    char buffer[256];
    // The GNU strerror_r: the text may be a constant rather than the buffer.
    return QString::fromLocal8Bit(::strerror_r(errorNumber, buffer, sizeof buffer));
}

} // namespace platform
