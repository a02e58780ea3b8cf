#include "core/models/MovieDetail.h"

#include "core/models/JsonValues.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

MovieDetail MovieDetail::fromJson(const QJsonObject &json, bool marlo)
{
    MovieDetail d;
    const QJsonValue movie = json.value("movie"_L1);
    if (json::isMissing(movie))
        throw DecodeError(u"movie"_s, u"missing"_s);
    if (!movie.isObject())
        throw DecodeError(u"movie"_s, u"not an object"_s);
    d.movie = Movie::fromJson(movie.toObject());
    d.episodes = json::listOf<Episode>(json, "episodes"_L1, &Episode::fromJson);

    // The second catalogue only plays what it says is ready; the own catalogue plays unless told
    // otherwise.
    const QJsonValue ready = json.value("playReady"_L1);
    d.playReady = marlo ? json::isTrue(ready) : !(ready.isBool() && !ready.toBool());

    d.related = json::listOf<MoviePtr>(json, "related"_L1, json::sharedOf<Movie>());
    return d;
}

} // namespace velmo
