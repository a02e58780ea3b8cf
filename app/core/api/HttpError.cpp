/*
 * Builds the one message that `what()` returns from a failed transfer's kind, status and detail,
 * while kind and status stay readable on their own.
 */
#include "core/api/HttpError.h"

namespace velmo {

namespace {

// Kind BadResponse with status 503 and detail "busy" gives "bad response (503): busy"; a zero
// status or an empty detail leaves its part out.
QString describe(HttpError::Kind kind, const QString &detail, int status)
{
    QString text = QString::fromLatin1(HttpError::kindName(kind));
    if (status != 0)
        text += QStringLiteral(" (%1)").arg(status);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}

} // namespace

HttpError::HttpError(Kind kind, const QString &detail, int status)
    : std::runtime_error(describe(kind, detail, status).toStdString())
    , m_kind(kind)
    , m_status(status)
{
}

const char *HttpError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout:
        return "connection timeout";
    case Kind::SendTimeout:
        return "send timeout";
    case Kind::ReceiveTimeout:
        return "receive timeout";
    case Kind::BadCertificate:
        return "bad certificate";
    case Kind::BadResponse:
        return "bad response";
    case Kind::Cancelled:
        return "cancelled";
    case Kind::ConnectionError:
        return "connection error";
    case Kind::Other:
        return "other";
    }
    // Covers values outside the enum; without a `default` above, compilers can warn about a kind
    // that has no case.
    return "other";
}

} // namespace velmo
