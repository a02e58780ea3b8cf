#include "core/models/Movie.h"

#include "core/models/JsonValues.h"

#include <QJsonValue>

namespace velmo {

using namespace Qt::Literals::StringLiterals;

Movie Movie::fromJson(const QJsonObject &json)
{
    Movie m;
    json::applySourceRule(json.value("id"_L1), json.value("source"_L1), &m.id, &m.source);
    m.name = json::textForm(json::preferred(json, "name"_L1, "velmo_name"_L1));
    m.img = json::textForm(json::preferred(json, "img"_L1, "img_src"_L1));
    m.turiName = json::text(json, "turiName"_L1);
    m.rayunName = json::text(json, "rayunName"_L1);
    m.yilName = json::text(json, "yilName"_L1);
    m.notes = json::text(json, "notes"_L1);
    m.score = json::real(json.value("score"_L1));
    m.kisimLength = json::integer(json::preferred(json, "kisimLength"_L1, "episodesCount"_L1), 1);
    m.plays = json::integer(json.value("plays"_L1), 0);
    m.likes = json::integer(json.value("likes"_L1), 0);
    m.vip = json::isTrueOrOne(json.value("vip"_L1));
    return m;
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
