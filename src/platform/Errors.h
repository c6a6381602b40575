#pragma once
// The two exception types of the platform layer.
#include <QString>
#include <stdexcept>

namespace platform {

// An error whose text is shown to the user as it stands (database, file, dataset errors).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A silent cancellation: stops the current action; the default error handler shows nothing.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace platform
