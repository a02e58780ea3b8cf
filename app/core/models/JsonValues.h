#pragma once

// The lenient scalar rules and the strict list rule that every record decoder shares. Internal to
// the models library; nothing outside app/core/models should include this.

#include "core/models/DecodeError.h"

#include <QAnyStringView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace velmo::json {

inline bool isMissing(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined();
}

// A string unchanged, a number as decimal text (integral values without a fraction), true and
// false as words. Absent, null, lists and objects give the empty text.
QString textForm(const QJsonValue &v);

inline QString text(const QJsonObject &o, QLatin1StringView key)
{
    return textForm(o.value(key));
}

// The text form parsed as a decimal integer that fits an int; anything else gives the fallback,
// so 12 and "12" give 12 while 8.5, "8.5" and "12a" give the fallback.
int integer(const QJsonValue &v, int fallback);

// Like integer() with a floating-point parse. Non-finite results count as unparsable.
double real(const QJsonValue &v, double fallback = 0);

// Optional sign and ASCII digits, surrounding white space allowed.
bool parseDecimalInt(QStringView s, int *out);

inline bool isTrueOrOne(const QJsonValue &v)
{
    return v.isBool() ? v.toBool() : (v.isDouble() && v.toDouble() == 1.0);
}

inline bool isTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

// The first member unless it is absent or null; an empty text in the first member still wins.
inline QJsonValue preferred(const QJsonObject &o, QLatin1StringView first, QLatin1StringView second)
{
    QJsonValue v = o.value(first);
    return isMissing(v) ? o.value(second) : v;
}

QString marloSource();
QString velmoSource();

// Titles of the second catalogue must carry a "t" id: requests are routed by that prefix.
void applySourceRule(
    const QJsonValue &idValue, const QJsonValue &sourceValue, QString *id, QString *source);

QString elementPath(QAnyStringView member, qsizetype index);

// A list member: absent or null is empty, anything but a list of objects fails. visit() gets each
// element in order; failures inside an element are re-raised with the element's path in front.
template<typename Visit>
void forEachObject(const QJsonValue &v, QAnyStringView member, Visit &&visit)
{
    if (isMissing(v))
        return;
    if (!v.isArray())
        throw DecodeError(member.toString(), QStringLiteral("not a list"));
    const QJsonArray array = v.toArray();
    const qsizetype n = array.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject())
            throw DecodeError(elementPath(member, i), QStringLiteral("not an object"));
        try {
            visit(element.toObject());
        } catch (const DecodeError &inner) {
            throw DecodeError(elementPath(member, i) + u'.' + inner.member(), inner.detail());
        }
    }
}

template<typename T, typename Decode>
QList<T> listOf(const QJsonValue &v, QAnyStringView member, Decode &&decode)
{
    QList<T> out;
    if (v.isArray())
        out.reserve(v.toArray().size());
    forEachObject(v, member, [&](const QJsonObject &o) { out.append(decode(o)); });
    return out;
}

template<typename T, typename Decode>
QList<T> listOf(const QJsonObject &o, QLatin1StringView key, Decode &&decode)
{
    return listOf<T>(o.value(key), key, std::forward<Decode>(decode));
}

// Decoder of records held by shared pointer, for lists of titles.
template<typename T>
auto sharedOf()
{
    return [](const QJsonObject &o) { return std::make_shared<const T>(T::fromJson(o)); };
}

} // namespace velmo::json
