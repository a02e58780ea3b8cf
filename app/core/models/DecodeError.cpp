/*
 * Composes the what() text of decoding errors once, at construction, while the member path and the
 * detail are also kept apart for callers.
 */
#include "core/models/DecodeError.h"

namespace velmo {

namespace {

std::string describe(const QString &member, const QString &detail)
{
    // The colon appears only between two non-empty parts, so a syntax error reads just "not JSON:
    // ...".
    if (member.isEmpty())
        return detail.toStdString();
    if (detail.isEmpty())
        return member.toStdString();
    return (member + QLatin1String(": ") + detail).toStdString();
}

} // namespace

DecodeError::DecodeError(const QString &member, const QString &detail)
    : std::runtime_error(describe(member, detail))
    , m_member(member)
    , m_detail(detail)
{
}

JsonSyntaxError::JsonSyntaxError(const QString &why)
    : DecodeError(QString(), QLatin1String("not JSON: ") + why)
{
}

} // namespace velmo
