#pragma once
// The system's own words for a failed system call.
#include <QString>

namespace platform {

// The system's reason for an error number (strerror), in the system's Portuguese (Brazil) where
// the system has that locale ("Não há espaço disponível no dispositivo" for ENOSPC), else in the
// language of the program's locale ("No space left on device").
QString systemReason(int errorNumber);

// The message of a file that could not be written:
// "Não foi possível gravar o arquivo "<path>": <reason>", control characters of the path written
// as \xNN.
QString cannotWriteMessage(const QString& path, const QString& reason);

} // namespace platform
