/*
 * Reads a title from JSON and writes back its stored form. Both readers go through fillMovie,
 * which collects raw scalars in one pass over the members and applies the fallback and id rules
 * afterwards, so those rules do not depend on member order. fromJson first turns the object into
 * text, so objects and texts are decoded by the same path. toJson leaves out notes, plays, likes
 * and vip, which therefore come back as their defaults when a stored title is read.
 */
#include "core/models/Movie.h"

#include "core/models/RecordReaders.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

namespace json {

namespace {

void fillMovie(Movie &m, Value &object)
{
    // These wait for the end of the pass because the id depends on source, and name, img and
    // kisimLength each have a second member to fall back on. A scalar may point into the reader's
    // text, so they must become owned values before this function returns.
    Scalar source, id, name, velmoName, img, imgSrc, score, kisimLength, episodesCount, plays,
        likes, vip;
    object.forEachMember([&](const Key &key, Value &value) {
        // By length first: a feed holds thousands of titles of a dozen members each.
        Scalar *into = nullptr;
        QString *text = nullptr;
        switch (key.size()) {
        case 2:
            into = key == "id" ? &id : nullptr;
            break;
        case 3:
            into = key == "img" ? &img : key == "vip" ? &vip : nullptr;
            break;
        case 4:
            into = key == "name" ? &name : nullptr;
            break;
        case 5:
            into = key == "score" ? &score
                : key == "plays"  ? &plays
                : key == "likes"  ? &likes
                                  : nullptr;
            text = key == "notes" ? &m.notes : nullptr;
            break;
        case 6:
            into = key == "source" ? &source : nullptr;
            break;
        case 7:
            into = key == "img_src" ? &imgSrc : nullptr;
            text = key == "yilName" ? &m.yilName : nullptr;
            break;
        case 8:
            text = key == "turiName" ? &m.turiName : nullptr;
            break;
        case 9:
            text = key == "rayunName" ? &m.rayunName : nullptr;
            break;
        case 10:
            into = key == "velmo_name" ? &velmoName : nullptr;
            break;
        case 11:
            into = key == "kisimLength" ? &kisimLength : nullptr;
            break;
        case 13:
            into = key == "episodesCount" ? &episodesCount : nullptr;
            break;
        default:
            break;
        }
        if (into)
            value.read(*into);
        else if (text)
            *text = value.sharedText();
        // False means neither branch touched the value, which leaves an unknown member to the
        // caller.
        return into || text;
    });

    applySourceRule(object.text(id), source, &m.id, &m.source);
    m.name = object.text(preferred(name, velmoName));
    m.img = object.text(preferred(img, imgSrc));
    m.score = real(score);
    // The choice goes by presence, not by usability: kisimLength 8.5 beside episodesCount 12 gives
    // 1, while a null kisimLength gives 12.
    m.kisimLength = integer(preferred(kisimLength, episodesCount), 1);
    m.plays = integer(plays, 0);
    m.likes = integer(likes, 0);
    m.vip = isTrueOrOne(vip);
}

} // namespace

Movie readMovie(Value &object, Fault &)
{
    Movie m;
    fillMovie(m, object);
    return m;
}

// Filled while still mutable, then handed out as a pointer to const, so lists share one title that
// cannot be changed through them.
MoviePtr readSharedMovie(Value &object, Fault &)
{
    auto m = std::make_shared<Movie>();
    fillMovie(*m, object);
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

// An empty text counts as blank, since the loop finds nothing to reject.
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
        // The separator depends on what has been written so far, not on the position: "Film", " "
        // and "2020" give "Film · 2020", and a blank first part leaves no leading dot.
        if (!line.isEmpty())
            line += u" \u00B7 ";
        line += *part;
    }
    return line;
}

} // namespace velmo
