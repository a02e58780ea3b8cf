#include "core/models/JsonValues.h"

#include "core/models/CatalogueSource.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace velmo::json {

namespace {

// The range in which a double converts to qint64 exactly, as QJsonValue::toInteger() has it.
bool integralValue(double d, qint64 *out)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d)
        return false;
    *out = qint64(d);
    return true;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// parseDecimalInt() for texts without escapes; only ASCII, so QChar's white space is the same.
bool parseAsciiDecimalInt(std::string_view s, int *out)
{
    while (!s.empty() && isAsciiSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isAsciiSpace(s.back()))
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    qint64 value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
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

bool isAscii(std::string_view s)
{
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

Scalar Scalar::fromBool(bool b)
{
    Scalar s = ofKind(Kind::Bool);
    s.boolean = b;
    return s;
}

Scalar Scalar::fromInt(qint64 i)
{
    Scalar s = ofKind(Kind::Int);
    s.integer = i;
    return s;
}

Scalar Scalar::fromDouble(double d)
{
    Scalar s = ofKind(Kind::Double);
    s.real = d;
    return s;
}

Scalar Scalar::fromUtf8(std::string_view bytes)
{
    Scalar s = ofKind(Kind::Text);
    s.utf8 = bytes;
    return s;
}

Scalar Scalar::fromText(QString text)
{
    Scalar s = ofKind(Kind::Text);
    s.decoded = std::move(text);
    s.hasDecoded = true;
    return s;
}

QString Scalar::text() const
{
    return hasDecoded ? decoded : QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString textForm(const Scalar &v)
{
    switch (v.kind) {
    case Scalar::Kind::Text:
        return v.text();
    case Scalar::Kind::Int:
        return QString::number(v.integer);
    case Scalar::Kind::Double: {
        qint64 i;
        if (integralValue(v.real, &i))
            return QString::number(i);
        return QString::number(v.real, 'g', QLocale::FloatingPointShortest);
    }
    case Scalar::Kind::Bool:
        return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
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

int integer(const Scalar &v, int fallback)
{
    switch (v.kind) {
    case Scalar::Kind::Int:
        return v.integer >= std::numeric_limits<int>::min()
                && v.integer <= std::numeric_limits<int>::max()
            ? int(v.integer)
            : fallback;
    case Scalar::Kind::Double: {
        qint64 i;
        if (integralValue(v.real, &i) && i >= std::numeric_limits<int>::min()
            && i <= std::numeric_limits<int>::max())
            return int(i);
        return fallback;
    }
    case Scalar::Kind::Text: {
        int parsed;
        if (!v.hasDecoded && isAscii(v.utf8))
            return parseAsciiDecimalInt(v.utf8, &parsed) ? parsed : fallback;
        return parseDecimalInt(v.text(), &parsed) ? parsed : fallback;
    }
    default:
        // true/false, lists, objects and unrepresentable numbers have no integer text form.
        return fallback;
    }
}

double real(const Scalar &v, double fallback)
{
    switch (v.kind) {
    case Scalar::Kind::Int:
        return double(v.integer);
    case Scalar::Kind::Double:
        return v.real;
    case Scalar::Kind::Text: {
        bool ok = false;
        const double d = v.text().toDouble(&ok);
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

void applySourceRule(const Scalar &idValue, const Scalar &sourceValue, QString *id, QString *source)
{
    *id = textForm(idValue);
    *source = textForm(sourceValue);
    const bool prefixed = isMarloId(*id);
    if (source->isEmpty())
        *source = prefixed ? marloSource() : velmoSource();
    if (!prefixed && *source == marloSource())
        id->prepend(kMarloIdPrefix);
}

} // namespace velmo::json
