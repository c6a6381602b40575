#pragma once
// The system's own words for a failed system call.
#include <QString>

namespace platform {

// The system's reason for an error number (strerror): "No such file or directory" (ENOENT),
// "No space left on device" (ENOSPC) ...
QString systemReason(int errorNumber);

} // namespace platform
