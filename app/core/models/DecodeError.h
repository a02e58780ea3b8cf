#pragma once

#include <QString>

#include <stdexcept>

namespace velmo {

// A response that does not have the expected shape. what() names the member that failed, as a
// path from the top of the response ("rows[2].items[0]: not an object").
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const QString &member, const QString &detail = {});
    const QString &member() const { return m_member; }
    const QString &detail() const { return m_detail; }

private:
    QString m_member;
    QString m_detail;
};

// Text that is not JSON at all. Whoever fetched it treats it like a failed transfer (a cut-off
// body, a proxy's error page) rather than an answer of the wrong shape.
class JsonSyntaxError : public DecodeError {
public:
    explicit JsonSyntaxError(const QString &why);
};

} // namespace velmo
