#pragma once

#include "core/models/Movie.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace velmo {

// A named row of titles on the home feed.
struct HomeRow {
    QString name;
    QList<MoviePtr> items;

    static HomeRow fromJson(const QJsonObject &json);
};

// One slide of the home banner. Unlike Movie, kisimLength defaults to 0 and has no alternative
// member, and only a true "isAd" marks an advertisement.
struct BannerItem {
    QString velmoId;
    QString source;
    QString img;
    QString title;
    double score = 0;
    int kisimLength = 0;
    bool isAd = false;

    static BannerItem fromJson(const QJsonObject &json);

    friend bool operator==(const BannerItem &, const BannerItem &) = default;
};

struct Announcement {
    QString title;
    QString content;

    friend bool operator==(const Announcement &, const Announcement &) = default;
};

struct HomeData {
    QList<BannerItem> banners;
    QList<HomeRow> rows;
    QList<HomeRow> sections;
    QList<Announcement> announcements;
    int totalMovies = 0;
    int totalEpisodes = 0;

    static HomeData fromJson(const QJsonObject &json);
    // From the feed's JSON text (UTF-8). Throws DecodeError (JsonSyntaxError when the text is not
    // JSON). parser: working memory to reuse, or null.
    static HomeData fromJsonText(QByteArrayView text, JsonParser *parser = nullptr);
};

using HomeDataPtr = std::shared_ptr<const HomeData>;

} // namespace velmo
