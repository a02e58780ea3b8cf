#pragma once

// Shared by the fuzz targets: the input as bytes, decoding that may refuse, and a plain text
// dump of the records so that two ways of decoding can be compared.

#include "core/models/Models.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzz {

using namespace Qt::StringLiterals;

inline QByteArrayView bytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The decoder's result, or its refusal (what()) - refusing is a normal outcome.
template<typename Decode>
auto attempt(Decode &&decode) -> std::optional<decltype(decode())>
{
    try {
        return decode();
    } catch (const velmo::DecodeError &) {
        return std::nullopt;
    }
}

inline QString dump(const velmo::Movie &m)
{
    return QStringList { m.id, m.source, m.name, m.img, m.turiName, m.rayunName, m.yilName, m.notes,
        QString::number(m.score, 'g', 17), QString::number(m.kisimLength), QString::number(m.plays),
        QString::number(m.likes), QString::number(m.vip) }
        .join(u'|');
}

inline QString dump(const QList<velmo::MoviePtr> &movies)
{
    QStringList out;
    for (const velmo::MoviePtr &m : movies)
        out << dump(*m);
    return u'[' + out.join(u';') + u']';
}

inline QString dump(const velmo::HomeData &h)
{
    QStringList out;
    for (const velmo::BannerItem &b : h.banners)
        out << QStringList { b.velmoId, b.source, b.img, b.title, QString::number(b.score, 'g', 17),
            QString::number(b.kisimLength), QString::number(b.isAd) }
                   .join(u'|');
    for (const QList<velmo::HomeRow> *rows : { &h.rows, &h.sections }) {
        out << u"--"_s;
        for (const velmo::HomeRow &row : *rows)
            out << row.name + dump(row.items);
    }
    for (const velmo::Announcement &a : h.announcements)
        out << a.title + u'|' + a.content;
    out << QString::number(h.totalMovies) << QString::number(h.totalEpisodes);
    return out.join(u'\n');
}

// Nesting of the text, counted over brackets outside strings.
inline int depthOf(QByteArrayView text)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The same text read by QJsonDocument, the parser the client used before, and handed to the
// decoder as an object: the decoder must read the bytes exactly as it reads that object. Texts
// QJsonDocument refuses have nothing to compare with, nor have texts that are not UTF-8: the
// decoder refuses them all, while QJsonDocument takes a backslash before a stray byte beyond
// ASCII as that Latin-1 character.
// Only with VELMO_FUZZ_COMPARE set: a difference in how an odd escape is tolerated is not a fault
// of the kind the short run in the test command guards against (crash, leak, memory, hang).
template<typename FromText, typename FromObject>
void compareWithDocument(QByteArrayView text, FromText fromText, FromObject fromObject)
{
    static const bool enabled = qEnvironmentVariableIsSet("VELMO_FUZZ_COMPARE");
    if (!enabled)
        return;
    if (!text.isValidUtf8())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    QString direct, viaObject;
    try {
        direct = fromText();
    } catch (const velmo::DecodeError &e) {
        direct = u"refused: "_s + QString::fromUtf8(e.what());
    }
    try {
        viaObject = fromObject(document.object());
    } catch (const velmo::DecodeError &e) {
        viaObject = u"refused: "_s + QString::fromUtf8(e.what());
    }
    if (direct != viaObject) {
        std::fprintf(stderr,
            "read differently from the bytes and from QJsonDocument:\n%s\n--\n%s\n",
            qPrintable(direct), qPrintable(viaObject));
        std::abort();
    }
}

} // namespace fuzz
