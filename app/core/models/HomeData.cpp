#include "core/models/HomeData.h"

#include "core/models/JsonValues.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

HomeRow HomeRow::fromJson(const QJsonObject &json)
{
    HomeRow row;
    row.name = json::text(json, "name"_L1);
    row.items = json::listOf<MoviePtr>(json, "items"_L1, json::sharedOf<Movie>());
    return row;
}

BannerItem BannerItem::fromJson(const QJsonObject &json)
{
    BannerItem b;
    json::applySourceRule(json.value("velmoId"_L1), json.value("source"_L1), &b.velmoId, &b.source);
    b.img = json::text(json, "img"_L1);
    b.title = json::text(json, "title"_L1);
    b.score = json::real(json.value("score"_L1));
    b.kisimLength = json::integer(json.value("kisimLength"_L1), 0);
    b.isAd = json::isTrue(json.value("isAd"_L1));
    return b;
}

HomeData HomeData::fromJson(const QJsonObject &json)
{
    HomeData h;
    h.banners = json::listOf<BannerItem>(json, "banners"_L1, &BannerItem::fromJson);
    h.rows = json::listOf<HomeRow>(json, "rows"_L1, &HomeRow::fromJson);
    h.sections = json::listOf<HomeRow>(json, "sections"_L1, &HomeRow::fromJson);
    h.announcements
        = json::listOf<Announcement>(json, "announcements"_L1, [](const QJsonObject &o) {
              return Announcement { json::text(o, "title"_L1), json::text(o, "content"_L1) };
          });

    const QJsonValue stats = json.value("stats"_L1);
    if (!json::isMissing(stats)) {
        if (!stats.isObject())
            throw DecodeError(u"stats"_s, u"not an object"_s);
        const QJsonObject counts = stats.toObject();
        h.totalMovies = json::integer(counts.value("movies"_L1), 0);
        h.totalEpisodes = json::integer(counts.value("episodes"_L1), 0);
    }
    return h;
}

} // namespace velmo
