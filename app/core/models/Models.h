#pragma once

// Immutable catalogue records as the service sends them. Decoding is lenient about scalar types
// and strict about structure: a structural mismatch throws DecodeError naming the member.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

namespace velmo {

// A response that does not have the expected shape. what() names the member that failed.
class DecodeError : public std::runtime_error
{
public:
    explicit DecodeError(const QString &member, const QString &detail = {});
    const QString &member() const { return m_member; }

private:
    QString m_member;
};

struct Movie;
struct Episode;
struct MovieDetail;
struct HomeRow;
struct BannerItem;
struct Announcement;
struct HomeData;
struct MoviePage;
struct FilterItem;
struct FilterGroup;

using MoviePtr = std::shared_ptr<const Movie>;
using MovieDetailPtr = std::shared_ptr<const MovieDetail>;
using HomeDataPtr = std::shared_ptr<const HomeData>;
using MoviePagePtr = std::shared_ptr<const MoviePage>;
using FilterGroupsPtr = std::shared_ptr<const QList<FilterGroup>>;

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
    QJsonObject toJson() const;
    bool isMarlo() const { return source == QLatin1String("marlo"); }
    QString typeLine() const;
};

struct Episode {
    int no = 0;
    bool ready = false;
    bool vip = false;

    static Episode fromJson(const QJsonObject &json);
};

struct MovieDetail {
    Movie movie;
    QList<Episode> episodes;
    bool playReady = false;
    QList<MoviePtr> related;

    // marlo selects the rule for a missing "playReady": marlo titles need it true.
    static MovieDetail fromJson(const QJsonObject &json, bool marlo);
};

struct HomeRow {
    QString name;
    QList<MoviePtr> items;

    static HomeRow fromJson(const QJsonObject &json);
};

struct BannerItem {
    QString velmoId;
    QString source;
    QString img;
    QString title;
    double score = 0;
    int kisimLength = 0;
    bool isAd = false;

    static BannerItem fromJson(const QJsonObject &json);
};

struct Announcement {
    QString title;
    QString content;
};

struct HomeData {
    QList<BannerItem> banners;
    QList<HomeRow> rows;
    QList<HomeRow> sections;
    QList<Announcement> announcements;
    int totalMovies = 0;
    int totalEpisodes = 0;

    static HomeData fromJson(const QJsonObject &json);
};

struct MoviePage {
    QList<MoviePtr> items;
    int page = 1;
    int pages = 1;
    int total = 0;

    static MoviePage fromJson(const QJsonObject &json, int requestedPage);
};

struct FilterItem {
    QString id;
    QString name;
};

struct FilterGroup {
    QString key;
    QString name;
    QList<FilterItem> items;
    bool isMarlo = false;

    // The own catalogue's answer: every member but "ok" is a group, in the member order of the
    // body. Takes the raw body because QJsonObject does not keep member order.
    static QList<FilterGroup> fromVelmoJson(const QByteArray &body);
    // The second catalogue's answer: {"groups": [{key, name, items}]}.
    static QList<FilterGroup> fromMarloJson(const QJsonObject &json);
};

} // namespace velmo
