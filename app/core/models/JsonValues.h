#pragma once

// The lenient scalar rules that every record decoder shares. Internal to the record decoders.

#include <QString>
#include <QStringView>

#include <string_view>

namespace velmo::json {

class TextArena;

// One member's value as the rules see it. Lists, objects and numbers that cannot be represented
// are all just "other". Trivially copied: a text is a view of the raw bytes between its quotes
// when it has no escapes, else a pointer to its decoded form, both owned by the reader.
struct Scalar {
    enum class Kind : unsigned char { Absent, Null, Bool, Int, Double, Text, Other };

    Kind kind = Kind::Absent;
    bool boolean = false;
    qint64 integer = 0;
    double real = 0;
    std::string_view utf8;
    const QString *decoded = nullptr;

    static Scalar ofKind(Kind k)
    {
        Scalar s;
        s.kind = k;
        return s;
    }
    static Scalar null() { return ofKind(Kind::Null); }
    static Scalar other() { return ofKind(Kind::Other); }
    static Scalar fromBool(bool b)
    {
        Scalar s = ofKind(Kind::Bool);
        s.boolean = b;
        return s;
    }
    static Scalar fromInt(qint64 i)
    {
        Scalar s = ofKind(Kind::Int);
        s.integer = i;
        return s;
    }
    static Scalar fromDouble(double d)
    {
        Scalar s = ofKind(Kind::Double);
        s.real = d;
        return s;
    }

    // arena: where a short text is made; null allocates it on its own.
    QString text(TextArena *arena = nullptr) const;
};

inline bool isMissing(const Scalar &v)
{
    return v.kind == Scalar::Kind::Absent || v.kind == Scalar::Kind::Null;
}

// An integer's decimal text, as QString::number() writes it.
QString decimalText(qint64 value, TextArena *arena = nullptr);

// A string unchanged, a number as decimal text (integral values without a fraction), true and
// false as words. Absent, null, lists, objects and numbers that cannot be represented give the
// empty text.
QString textForm(const Scalar &v, TextArena *arena = nullptr);

// The text form parsed as a decimal integer that fits an int; anything else gives the fallback,
// so 12 and "12" give 12 while 8.5, "8.5" and "12a" give the fallback.
int integer(const Scalar &v, int fallback);

// Like integer() with a floating-point parse. Non-finite results count as unparsable.
double real(const Scalar &v, double fallback = 0);

// Optional sign and ASCII digits, surrounding white space allowed.
bool parseDecimalInt(QStringView s, int *out);

inline bool isTrueOrOne(const Scalar &v)
{
    switch (v.kind) {
    case Scalar::Kind::Bool:
        return v.boolean;
    case Scalar::Kind::Int:
        return v.integer == 1;
    case Scalar::Kind::Double:
        return v.real == 1.0;
    default:
        return false;
    }
}

inline bool isTrue(const Scalar &v)
{
    return v.kind == Scalar::Kind::Bool && v.boolean;
}

// The first member unless it is absent or null; an empty text in the first member still wins.
inline const Scalar &preferred(const Scalar &first, const Scalar &second)
{
    return isMissing(first) ? second : first;
}

QString marloSource();
QString velmoSource();

// Titles of the second catalogue must carry a "t" id: requests are routed by that prefix.
// id is the id member's text form.
void applySourceRule(QString id, const Scalar &source, QString *outId, QString *outSource);

} // namespace velmo::json
