#pragma once

#include "core/models/JsonParser.h"
#include "core/models/Movie.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace velmo {

// One page of a catalogue listing or of search results.
struct MoviePage {
    QList<MoviePtr> items;
    int page = 1;
    int pages = 1;
    int total = 0;

    // requestedPage stands in for a missing or unusable "page".
    static MoviePage fromJson(const QJsonObject &json, int requestedPage);
    // The same from the answer's JSON text (UTF-8); throws DecodeError (JsonSyntaxError when the
    // text is not JSON).
    static MoviePage fromJsonText(
        QByteArrayView text, int requestedPage, JsonParser *parser = nullptr);
};

using MoviePagePtr = std::shared_ptr<const MoviePage>;

} // namespace velmo
