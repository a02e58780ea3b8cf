#pragma once

#include "core/models/CatalogueSource.h"
#include "core/models/JsonParser.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace velmo {

// A catalogue title as it appears in rows, listings, search results, related titles, favourites
// and history. Titles of the "marlo" catalogue always carry an id beginning with "t".
struct Movie {
    QString id;
    QString source;
    QString name;
    QString img;
    QString turiName;
    QString rayunName;
    QString yilName;
    QString notes;
    double score = 0;
    int kisimLength = 1;
    int plays = 0;
    int likes = 0;
    bool vip = false;

    static Movie fromJson(const QJsonObject &json);
    // From JSON text (UTF-8), as the store keeps a title. Throws DecodeError (JsonSyntaxError when
    // the text is not JSON). parser: working memory to reuse, or null.
    static Movie fromJsonText(QByteArrayView text, JsonParser *parser = nullptr);
    // The stored form: id, source, name, img, turiName, rayunName, yilName, score, kisimLength.
    QJsonObject toJson() const;
    bool isMarlo() const { return source == kMarloSource; }
    // Type, region and year joined with " · ", leaving out blank ones.
    QString typeLine() const;

    friend bool operator==(const Movie &, const Movie &) = default;
};

using MoviePtr = std::shared_ptr<const Movie>;

} // namespace velmo
