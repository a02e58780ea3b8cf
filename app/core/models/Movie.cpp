#include "core/models/Movie.h"

#include "core/models/RecordReaders.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

namespace json {

Movie readMovie(Value &object, Fault &)
{
    Scalar id, source, name, velmoName, img, imgSrc, turiName, rayunName, yilName, notes, score,
        kisimLength, episodesCount, plays, likes, vip;
    object.forEachMember([&](const Key &key, Value &value) {
        Scalar *into = nullptr;
        if (key == "id")
            into = &id;
        else if (key == "name")
            into = &name;
        else if (key == "img")
            into = &img;
        else if (key == "source")
            into = &source;
        else if (key == "score")
            into = &score;
        else if (key == "kisimLength")
            into = &kisimLength;
        else if (key == "turiName")
            into = &turiName;
        else if (key == "rayunName")
            into = &rayunName;
        else if (key == "yilName")
            into = &yilName;
        else if (key == "notes")
            into = &notes;
        else if (key == "plays")
            into = &plays;
        else if (key == "likes")
            into = &likes;
        else if (key == "vip")
            into = &vip;
        else if (key == "velmo_name")
            into = &velmoName;
        else if (key == "img_src")
            into = &imgSrc;
        else if (key == "episodesCount")
            into = &episodesCount;
        if (!into)
            return false;
        *into = value.scalar();
        return true;
    });

    Movie m;
    applySourceRule(id, source, &m.id, &m.source);
    m.name = textForm(preferred(name, velmoName));
    m.img = textForm(preferred(img, imgSrc));
    m.turiName = textForm(turiName);
    m.rayunName = textForm(rayunName);
    m.yilName = textForm(yilName);
    m.notes = textForm(notes);
    m.score = real(score);
    m.kisimLength = integer(preferred(kisimLength, episodesCount), 1);
    m.plays = integer(plays, 0);
    m.likes = integer(likes, 0);
    m.vip = isTrueOrOne(vip);
    return m;
}

} // namespace json

Movie Movie::fromJson(const QJsonObject &json)
{
    return fromJsonText(json::compactText(json));
}

Movie Movie::fromJsonText(QByteArrayView text, JsonParser *parser)
{
    json::Document document(text, parser);
    return document.readObject<Movie>(&json::readMovie);
}

QJsonObject Movie::toJson() const
{
    return QJsonObject {
        { "id"_L1, id },
        { "source"_L1, source },
        { "name"_L1, name },
        { "img"_L1, img },
        { "turiName"_L1, turiName },
        { "rayunName"_L1, rayunName },
        { "yilName"_L1, yilName },
        { "score"_L1, score },
        { "kisimLength"_L1, kisimLength },
    };
}

namespace {

bool isBlank(const QString &s)
{
    for (const QChar c : s) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

QString Movie::typeLine() const
{
    QString line;
    for (const QString *part : { &turiName, &rayunName, &yilName }) {
        if (isBlank(*part))
            continue;
        if (!line.isEmpty())
            line += u" \u00B7 ";
        line += *part;
    }
    return line;
}

} // namespace velmo
