#pragma once
// The one error type of the database layer: Firebird's own message text plus its codes.
#include "platform/Errors.h"

namespace platform {

class DatabaseError : public Error {
public:
    // message: Firebird's text (the lines of the status vector joined by newlines), or this
    // layer's own text for errors found before the engine is reached (missing client library,
    // unknown parameter...), in which case both codes are 0.
    explicit DatabaseError(const QString& message, int sqlCode = 0, long gdsCode = 0)
        : Error(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {}

    // SQLCODE of the status vector (e.g. -902 for an attach failure, -104 for a syntax error).
    int sqlCode() const { return sqlCode_; }
    // First error code of the status vector (isc_* codes of iberror.h, e.g. 335544344 I/O error).
    long gdsCode() const { return gdsCode_; }

private:
    int sqlCode_;
    long gdsCode_;
};

} // namespace platform
