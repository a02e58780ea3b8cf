#pragma once

#include "core/models/Episode.h"
#include "core/models/JsonParser.h"
#include "core/models/Movie.h"

#include <QByteArrayView>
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
    // The same from the answer's JSON text (UTF-8); JsonSyntaxError when it is not JSON.
    static MovieDetail fromJsonText(QByteArrayView text, bool marlo, JsonParser *parser = nullptr);
};

using MovieDetailPtr = std::shared_ptr<const MovieDetail>;

} // namespace velmo
