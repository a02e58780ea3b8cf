#pragma once

#include "core/models/Episode.h"
#include "core/models/Movie.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace velmo {

struct MovieDetail {
    Movie movie;
    QList<Episode> episodes;
    bool playReady = false;
    QList<MoviePtr> related;

    // marlo selects the rule for a missing "playReady": marlo titles need it true.
    // Throws DecodeError when "movie" is not an object or a list is malformed.
    static MovieDetail fromJson(const QJsonObject &json, bool marlo);
};

using MovieDetailPtr = std::shared_ptr<const MovieDetail>;

} // namespace velmo
