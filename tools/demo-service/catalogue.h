#pragma once

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace demo {

enum class Source { Velmo, Marlo };

// How a title's play answer points at its media; each one exercises a different client path.
enum class PlayStyle {
    RelativeHls, // url "/media/...m3u8"
    BareRelativeHls, // url "media/...m3u8", no leading slash
    AbsoluteHls, // url "http://host/media/...m3u8"
    AbsoluteMp4, // url "http://host/media/...mp4"
    DirectHls, // direct m3u8 that answers
    DirectLocked, // direct m3u8 that answers 403
    DirectGone, // direct m3u8 that answers 404
    DirectMp4, // direct address of type mp4, never probed
};

struct Episode {
    int no = 0;
    bool ready = true;
    bool vip = false;
};

struct Title {
    QString id; // "1001" for the own catalogue, "t5001" for the relayed one
    Source source = Source::Velmo;
    QString name;
    int turi = 0; // index into typeNames()
    int rayun = 0; // index into regionNames()
    int year = 2020;
    double score = 0;
    int plays = 0;
    int likes = 0;
    QString notes;
    int kisimLength = 1;
    bool vip = false;
    QList<Episode> episodes;
    bool listsEpisodes = true; // false: the detail carries only kisimLength
    bool playReady = true;
    PlayStyle play = PlayStyle::RelativeHls;
    QStringList related;
    int form = 0; // which of the accepted JSON spellings this title is sent with
    bool isMarlo() const { return source == Source::Marlo; }
};

struct Banner {
    QString titleId; // empty for an advertisement
    QString title;
    bool isAd = false;
};

struct Row {
    QString name;
    QStringList ids;
};

struct Announcement {
    QString title;
    QString content;
};

struct ListQuery {
    QString turi, rayun, yil, tf, q;
};

class Catalogue {
public:
    static constexpr int kDefaultTitles = 320;
    // The fixed titles of the README need a few of each source.
    static constexpr int kMinTitles = 20;
    static constexpr int kMaxTitles = 20000;

    // titleCount is clamped to kMinTitles..kMaxTitles; five in eight are the own catalogue's.
    explicit Catalogue(quint32 seed, int titleCount = kDefaultTitles);

    const QList<Title> &titles() const { return m_titles; }
    const Title *find(const QString &id) const;
    QList<const Title *> select(const ListQuery &query) const;
    int totalEpisodes() const;

    const QList<Banner> &banners() const { return m_banners; }
    const QList<Row> &rows() const { return m_rows; }
    const QList<Row> &sections() const { return m_sections; }
    const QList<Announcement> &announcements() const { return m_announcements; }

    static const QStringList &typeNames();
    static const QStringList &regionNames();
    static QList<int> years();
    // Filter values of the relayed catalogue: "k<n>" picks a type, "c<n>" a region (1-based).
    static QString marloTypeValue(int turi) { return QStringLiteral("k%1").arg(turi + 1); }
    static QString marloRegionValue(int rayun) { return QStringLiteral("c%1").arg(rayun + 1); }

private:
    void build(quint32 seed, int titleCount);
    void relate(QRandomGenerator &rng);
    void buildFeed();

    QList<Title> m_titles;
    QHash<QString, qsizetype> m_index;
    QList<Banner> m_banners;
    QList<Row> m_rows;
    QList<Row> m_sections;
    QList<Announcement> m_announcements;
};

} // namespace demo
