#pragma once

#include <QString>

#include <stdexcept>

namespace velmo {

// A failed transfer. The kind drives the retry rule above the client.
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,
        Cancelled,
        ConnectionError,
        Other,
    };

    HttpError(Kind kind, const QString &detail, int status = 0);

    Kind kind() const { return m_kind; }
    // The answer's status for BadResponse; 0 when no answer arrived.
    int status() const { return m_status; }

    static const char *kindName(Kind kind);

private:
    Kind m_kind;
    int m_status;
};

} // namespace velmo
