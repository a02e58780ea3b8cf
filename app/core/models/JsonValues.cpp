/*
 * Turns a Scalar read from JSON text into the string, int or double a record field wants, giving
 * an empty text or the caller's fallback where the value has no such form. The conversions branch
 * on the scalar's kind first, since that decides which of its other fields hold anything. A text
 * without escapes is a view of UTF-8 bytes and gets quick ASCII paths; one with escapes is already
 * a QString and goes through Qt's functions. The two paths have to agree, so a change to one
 * integer parser belongs in the other too.
 */
#include "core/models/JsonValues.h"

#include "core/models/CatalogueSource.h"
#include "core/models/TextArena.h"

#include <QByteArrayView>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace velmo::json {

namespace {

// The range in which a double converts to qint64 exactly, as QJsonValue::toInteger() has it.
bool integralValue(double d, qint64 *out)
{
    // The negated range test also refuses NaN, for which both comparisons are false. The upper
    // bound is exclusive because 2^63 is itself a double but one more than the largest qint64;
    // converting it would be undefined.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d)
        return false;
    *out = qint64(d);
    return true;
}

bool isAsciiSpace(char c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trimmedAscii(std::string_view s)
{
    while (!s.empty() && isAsciiSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isAsciiSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// parseDecimalInt() for texts without escapes; only ASCII, so QChar's white space is the same.
bool parseAsciiDecimalInt(std::string_view s, int *out)
{
    s = trimmedAscii(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Nothing left means the text was blank or a lone sign, neither of which is a number.
    if (s.empty())
        return false;
    qint64 value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the qint64 cannot overflow however long the text is. The
        // limit is one above int's maximum to let the digits of "-2147483648" through; without the
        // minus, the range check after the loop refuses them.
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

QString Scalar::text(TextArena *arena) const
{
    // The decoded text goes first: for a string with escapes the reader fills in only that and
    // leaves utf8 unset.
    if (decoded)
        return *decoded;
    return arena ? arena->fromUtf8(utf8) : QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString decimalText(qint64 value, TextArena *arena)
{
    // The same digits as QString::number(), without its locale machinery: a feed has thousands.
    char digits[24];
    // Cannot fail: the longest qint64 takes 20 characters, sign included.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    Q_UNUSED(error);
    if (arena)
        return arena->fromLatin1(std::string_view(digits, size_t(end - digits)));
    return QString::fromLatin1(digits, end - digits);
}

QString textForm(const Scalar &v, TextArena *arena)
{
    switch (v.kind) {
    case Scalar::Kind::Text:
        return v.text(arena);
    case Scalar::Kind::Int:
        return decimalText(v.integer, arena);
    case Scalar::Kind::Double: {
        qint64 i;
        // A whole number loses its fraction or exponent: 3.0 gives "3" and 1e3 gives "1000", while
        // 2.5 stays "2.5".
        if (integralValue(v.real, &i))
            return decimalText(i, arena);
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
        // 7.0 is taken as 7; 7.5 or 3e9 gives the fallback.
        if (integralValue(v.real, &i) && i >= std::numeric_limits<int>::min()
            && i <= std::numeric_limits<int>::max())
            return int(i);
        return fallback;
    }
    case Scalar::Kind::Text: {
        int parsed;
        // Text beyond ASCII takes the QString path, as it may be surrounded by Unicode white space
        // that only QStringView::trimmed() removes.
        if (!v.decoded && isAscii(v.utf8))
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
        // Beyond 2^53 this rounds to a nearby double.
        return double(v.integer);
    case Scalar::Kind::Double:
        return v.real;
    case Scalar::Kind::Text: {
        bool ok = false;
        double d = 0;
        if (!v.decoded && isAscii(v.utf8)) {
            // The same parse as QString::toDouble() without making the QString. A plain number
            // is read by from_chars (correctly rounded, like Qt); anything else by Qt, except a
            // text of nothing but white space, which reads differently there.
            const std::string_view trimmed = trimmedAscii(v.utf8);
            const char *end = trimmed.data() + trimmed.size();
            const auto [stop, error] = std::from_chars(trimmed.data(), end, d);
            // Stopping at the end means the whole text was a number, and an out-of-range error
            // then leads to the fallback. "+1.5" stops at once, as from_chars takes no plus sign,
            // and goes to Qt.
            if (!trimmed.empty() && stop == end)
                ok = error == std::errc();
            else if (!trimmed.empty())
                d = QByteArrayView(trimmed.data(), qsizetype(trimmed.size())).toDouble(&ok);
        } else {
            d = v.text().toDouble(&ok);
        }
        // Both parsers accept spellings of infinity and NaN, which are refused here.
        return ok && std::isfinite(d) ? d : fallback;
    }
    default:
        return fallback;
    }
}

// Shared copies, so that a title's source costs no allocation of its own.
QString marloSource()
{
    static const QString word = kMarloSource;
    return word;
}

QString velmoSource()
{
    static const QString word = kVelmoSource;
    return word;
}

void applySourceRule(QString id, const Scalar &sourceValue, QString *outId, QString *outSource)
{
    // The two catalogues' own words come as the shared literals, not as a copy per title.
    const auto is = [&sourceValue](QLatin1String word) {
        // Compares bytes only, so the kind and the absence of a decoded text are tested before
        // each call.
        return sourceValue.utf8 == std::string_view(word.data(), size_t(word.size()));
    };
    QString source;
    if (sourceValue.kind == Scalar::Kind::Text && !sourceValue.decoded && is(kMarloSource))
        source = marloSource();
    else if (sourceValue.kind == Scalar::Kind::Text && !sourceValue.decoded && is(kVelmoSource))
        source = velmoSource();
    else
        source = textForm(sourceValue);
    // Settled before the id is changed or moved, as both the default source and the prefixing
    // depend on it.
    const bool prefixed = isMarloId(id);
    // A null, missing-form or empty source is inferred from the id.
    if (source.isEmpty())
        source = prefixed ? marloSource() : velmoSource();
    // The prefix is added only to an id that isMarloId() did not recognise, so it is not doubled.
    // An id it did recognise stays as it is, even if the source names something else.
    if (!prefixed && source == marloSource())
        id.prepend(kMarloIdPrefix);
    *outId = std::move(id);
    *outSource = std::move(source);
}

} // namespace velmo::json
