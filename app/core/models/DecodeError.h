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

} // namespace velmo
