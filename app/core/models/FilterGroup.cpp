#include "core/models/FilterGroup.h"

#include "core/models/JsonValues.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

namespace velmo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the member names of the top-level object of a body that QJsonDocument has already
// accepted, in the order they are written. Only names are decoded; values are skipped.
class MemberOrderScanner {
public:
    explicit MemberOrderScanner(const QByteArray &body)
        : m_p(body.constData())
        , m_end(body.constData() + body.size())
    {
    }

    QStringList names()
    {
        QStringList out;
        if (m_end - m_p >= 3 && m_p[0] == '\xEF' && m_p[1] == '\xBB' && m_p[2] == '\xBF')
            m_p += 3;
        skipSpace();
        if (!consume('{'))
            return out;
        while (true) {
            skipSpace();
            QString name;
            if (!readString(&name))
                break;
            // A repeated name keeps its first place; QJsonDocument keeps its last value.
            if (!out.contains(name))
                out.append(name);
            skipSpace();
            if (!consume(':') || !skipValue())
                break;
            skipSpace();
            if (!consume(','))
                break;
        }
        return out;
    }

private:
    bool atEnd() const { return m_p >= m_end; }

    bool consume(char c)
    {
        if (atEnd() || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    void skipSpace()
    {
        while (!atEnd() && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool readString(QString *out)
    {
        if (!consume('"'))
            return false;
        const char *run = m_p;
        while (!atEnd()) {
            const char c = *m_p;
            if (c == '"') {
                out->append(QString::fromUtf8(run, m_p - run));
                ++m_p;
                return true;
            }
            if (c != '\\') {
                ++m_p;
                continue;
            }
            out->append(QString::fromUtf8(run, m_p - run));
            ++m_p;
            if (atEnd())
                return false;
            const char e = *m_p++;
            switch (e) {
            case 'b':
                out->append(u'\b');
                break;
            case 'f':
                out->append(u'\f');
                break;
            case 'n':
                out->append(u'\n');
                break;
            case 'r':
                out->append(u'\r');
                break;
            case 't':
                out->append(u'\t');
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                char16_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(m_p[i]);
                    if (d < 0)
                        return false;
                    code = char16_t(code * 16 + d);
                }
                m_p += 4;
                // Surrogate pairs arrive as two escapes and join up in UTF-16 by themselves.
                out->append(QChar(code));
                break;
            }
            default:
                out->append(QLatin1Char(e));
                break;
            }
            run = m_p;
        }
        return false;
    }

    bool skipString()
    {
        if (!consume('"'))
            return false;
        while (!atEnd()) {
            const char c = *m_p++;
            if (c == '"')
                return true;
            if (c == '\\' && !atEnd())
                ++m_p;
        }
        return false;
    }

    bool skipValue()
    {
        skipSpace();
        if (atEnd())
            return false;
        if (*m_p == '"')
            return skipString();
        if (*m_p == '{' || *m_p == '[') {
            int depth = 0;
            while (!atEnd()) {
                const char c = *m_p;
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++m_p;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        while (!atEnd() && *m_p != ',' && *m_p != '}' && *m_p != ']' && *m_p != ' ' && *m_p != '\t'
            && *m_p != '\n' && *m_p != '\r')
            ++m_p;
        return true;
    }

    const char *m_p;
    const char *m_end;
};

FilterItem itemFromJson(const QJsonObject &o)
{
    const QJsonValue id = o.value("id"_L1);
    return FilterItem { json::isMissing(id) ? u"null"_s : json::textForm(id),
        json::text(o, "name"_L1) };
}

QString velmoGroupName(const QString &key)
{
    if (key == "turi"_L1)
        return u"تۈر"_s;
    if (key == "rayun"_L1)
        return u"رايون"_s;
    if (key == "yil"_L1)
        return u"يىل"_s;
    return key;
}

} // namespace

void FilterGroup::appendVelmoJson(const QByteArray &body, QList<FilterGroup> &into)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeError(QString(), u"not JSON: "_s + error.errorString());
    if (!doc.isObject())
        throw DecodeError(QString(), u"not an object"_s);
    const QJsonObject members = doc.object();
    for (const QString &key : MemberOrderScanner(body).names()) {
        if (key == "ok"_L1)
            continue;
        const QJsonValue value = members.value(key);
        if (json::isMissing(value))
            continue;
        FilterGroup group;
        group.key = key;
        group.name = velmoGroupName(key);
        group.items = json::listOf<FilterItem>(value, key, &itemFromJson);
        into.append(std::move(group));
    }
}

QList<FilterGroup> FilterGroup::fromVelmoJson(const QByteArray &body)
{
    QList<FilterGroup> groups;
    appendVelmoJson(body, groups);
    return groups;
}

void FilterGroup::appendMarloJson(const QJsonObject &json, QList<FilterGroup> &into)
{
    json::forEachObject(json.value("groups"_L1), "groups"_L1, [&](const QJsonObject &o) {
        FilterGroup group;
        group.key = json::text(o, "key"_L1);
        group.name = json::text(o, "name"_L1);
        group.items = json::listOf<FilterItem>(o, "items"_L1, &itemFromJson);
        group.isMarlo = true;
        into.append(std::move(group));
    });
}

QList<FilterGroup> FilterGroup::fromMarloJson(const QJsonObject &json)
{
    QList<FilterGroup> groups;
    appendMarloJson(json, groups);
    return groups;
}

} // namespace velmo
