#include "core/models/JsonValues.h"

#include "core/models/CatalogueSource.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace velmo::json {

namespace {

constexpr qint64 kNotIntegral = std::numeric_limits<qint64>::min();

// QJsonValue keeps integers of the body exactly, so large ids survive; toInteger() answers
// for integral doubles too.
bool integralValue(const QJsonValue &v, qint64 *out)
{
    const qint64 i = v.toInteger(kNotIntegral);
    if (i == kNotIntegral && v.toInteger(0) != kNotIntegral)
        return false;
    *out = i;
    return true;
}

} // namespace

QString textForm(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        qint64 i;
        if (integralValue(v, &i))
            return QString::number(i);
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

bool parseDecimalInt(QStringView s, int *out)
{
    s = s.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    if (s.isEmpty())
        return false;
    qint64 value = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *out = int(value);
    return true;
}

int integer(const QJsonValue &v, int fallback)
{
    switch (v.type()) {
    case QJsonValue::Double: {
        qint64 i;
        if (integralValue(v, &i) && i >= std::numeric_limits<int>::min()
            && i <= std::numeric_limits<int>::max())
            return int(i);
        return fallback;
    }
    case QJsonValue::String: {
        int parsed;
        return parseDecimalInt(v.toString(), &parsed) ? parsed : fallback;
    }
    default:
        // true/false, lists and objects have no integer text form.
        return fallback;
    }
}

double real(const QJsonValue &v, double fallback)
{
    switch (v.type()) {
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::String: {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok && std::isfinite(d) ? d : fallback;
    }
    default:
        return fallback;
    }
}

QString marloSource()
{
    return kMarloSource;
}
QString velmoSource()
{
    return kVelmoSource;
}

void applySourceRule(
    const QJsonValue &idValue, const QJsonValue &sourceValue, QString *id, QString *source)
{
    *id = textForm(idValue);
    *source = textForm(sourceValue);
    const bool prefixed = isMarloId(*id);
    if (source->isEmpty())
        *source = prefixed ? marloSource() : velmoSource();
    if (!prefixed && *source == marloSource())
        id->prepend(kMarloIdPrefix);
}

QString elementPath(QAnyStringView member, qsizetype index)
{
    return member.toString() + u'[' + QString::number(index) + u']';
}

} // namespace velmo::json
