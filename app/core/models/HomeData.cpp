/*
 * Decodes the home feed: banners, rows, sections, announcements and totals. Each list goes through
 * listOf() with a reader for one element, and its result waits in a slot together with any fault.
 * readHome() passes on a fault once the whole object has been walked, then moves the values into
 * HomeData. The fromJson() functions write their object back to text, so they use the same readers
 * as the text route.
 */
#include "core/models/HomeData.h"

#include "core/models/RecordReaders.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

namespace json {

namespace {

// Holds the two totals until readHome() copies them; both stay 0 when "stats" is absent or null.
struct Counts {
    int movies = 0;
    int episodes = 0;
};

Announcement readAnnouncement(Value &object, Fault &)
{
    Scalar title, content;
    object.forEachMember([&](const Key &key, Value &value) {
        Scalar *into = key == "title" ? &title : key == "content" ? &content : nullptr;
        if (!into)
            return false;
        value.read(*into);
        return true;
    });
    // Converted after the loop, so of a repeated member only the last value becomes a string.
    return Announcement { object.text(title), object.text(content) };
}

// "stats" may be null; if present it must be an object.
Slot<Counts> readCounts(Value &value)
{
    Slot<Counts> out;
    // Asked before skip() moves past the value, since the choice between null and a fault still
    // needs it.
    const Value::Type type = value.type();
    if (type != Value::Type::Object) {
        value.skip();
        if (type != Value::Type::Null)
            out.fault.emplace(u"stats"_s, u"not an object"_s);
        return out;
    }
    Scalar movies, episodes;
    value.forEachMember([&](const Key &key, Value &member) {
        Scalar *into = key == "movies" ? &movies : key == "episodes" ? &episodes : nullptr;
        if (!into)
            return false;
        member.read(*into);
        return true;
    });
    // Totals that were not given fall back to 0; for {"movies": 12} the result is 12 movies and 0
    // episodes.
    out.value = Counts { integer(movies, 0), integer(episodes, 0) };
    return out;
}

HomeData readHome(Value &object, Fault &fault)
{
    Slot<QList<BannerItem>> banners;
    Slot<QList<HomeRow>> rows, sections;
    Slot<QList<Announcement>> announcements;
    Slot<Counts> counts;
    // The order of members in the body does not matter. A repeated member replaces the whole slot,
    // so its last value also decides whether there is a fault.
    object.forEachMember([&](const Key &key, Value &value) {
        if (key == "rows")
            rows = listOf<HomeRow>(value, "rows"_L1, &readHomeRow);
        else if (key == "sections")
            sections = listOf<HomeRow>(value, "sections"_L1, &readHomeRow);
        else if (key == "banners")
            banners = listOf<BannerItem>(value, "banners"_L1, &readBanner);
        else if (key == "announcements")
            announcements = listOf<Announcement>(value, "announcements"_L1, &readAnnouncement);
        else if (key == "stats")
            counts = readCounts(value);
        else
            return false;
        return true;
    });
    // Looked at only now, when no later member can replace a slot any more.
    fault = firstFault(banners, rows, sections, announcements, counts);
    HomeData h;
    h.banners = std::move(banners.value);
    h.rows = std::move(rows.value);
    h.sections = std::move(sections.value);
    h.announcements = std::move(announcements.value);
    // The nested "stats" object is flattened here: its "movies" becomes totalMovies and its
    // "episodes" totalEpisodes.
    h.totalMovies = counts.value.movies;
    h.totalEpisodes = counts.value.episodes;
    return h;
}

} // namespace

// Serves both "rows" and "sections", whose elements have the same shape, as well as
// HomeRow::fromJson().
HomeRow readHomeRow(Value &object, Fault &fault)
{
    Scalar name;
    Slot<QList<MoviePtr>> items;
    object.forEachMember([&](const Key &key, Value &value) {
        if (key == "items")
            items = listOf<MoviePtr>(value, "items"_L1, &readSharedMovie);
        else if (key == "name")
            name = value.scalar();
        else
            return false;
        return true;
    });
    // The path begins at "items", because the row does not know its own place in the list around
    // it.
    fault = std::move(items.fault);
    return HomeRow { object.text(name), std::move(items.value) };
}

// Leaves the fault unused: the members are plain scalars, converted below without reporting an
// error.
BannerItem readBanner(Value &object, Fault &)
{
    Scalar velmoId, source, img, title, score, kisimLength, isAd;
    object.forEachMember([&](const Key &key, Value &value) {
        Scalar *into = nullptr;
        if (key == "source")
            into = &source;
        else if (key == "velmoId")
            into = &velmoId;
        else if (key == "img")
            into = &img;
        else if (key == "title")
            into = &title;
        else if (key == "score")
            into = &score;
        else if (key == "kisimLength")
            into = &kisimLength;
        else if (key == "isAd")
            into = &isAd;
        // An unknown member is left unread and reported as such by returning false.
        if (!into)
            return false;
        value.read(*into);
        return true;
    });
    BannerItem b;
    // Sets the id and the source together, since the rule needs both; the source goes in as the
    // raw scalar, not yet as text.
    applySourceRule(object.text(velmoId), source, &b.velmoId, &b.source);
    b.img = object.text(img);
    b.title = object.text(title);
    b.score = real(score);
    b.kisimLength = integer(kisimLength, 0);
    // Stricter than the isTrueOrOne() used for episode flags.
    b.isAd = isTrue(isAd);
    return b;
}

} // namespace json

HomeRow HomeRow::fromJson(const QJsonObject &json)
{
    const QByteArray text = json::compactText(json);
    json::Document document(text, nullptr);
    return document.readObject<HomeRow>(&json::readHomeRow);
}

BannerItem BannerItem::fromJson(const QJsonObject &json)
{
    const QByteArray text = json::compactText(json);
    json::Document document(text, nullptr);
    return document.readObject<BannerItem>(&json::readBanner);
}

HomeData HomeData::fromJson(const QJsonObject &json)
{
    // Passes no parser, so there is no working memory to reuse on this route.
    return fromJsonText(json::compactText(json));
}

HomeData HomeData::fromJsonText(QByteArrayView text, JsonParser *parser)
{
    json::Document document(text, parser);
    return document.readObject<HomeData>(&json::readHome);
}

} // namespace velmo
