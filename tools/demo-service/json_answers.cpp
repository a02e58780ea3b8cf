/*
 * Turns catalogue entries into the JSON bodies of the API. answer() picks a builder by path, first
 * by exact match and then by two patterns that carry a title id. Builders that send titles share
 * movie(), so a title keeps one spelling across the home page, listings, details and related
 * titles. A title's form selects that spelling and its play style selects how media addresses are
 * written. The catalogue is held by reference and must outlive this object.
 */
#include "json_answers.h"

#include "media_prep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace demo {

namespace {

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QByteArray compact(const QJsonArray &a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

ApiAnswer ok(const QJsonObject &o)
{
    return { 200, compact(o) };
}

// Also used for titles and episodes that exist but cannot be played; the message tells these cases
// apart.
ApiAnswer notFound(const QString &message)
{
    return { 404, compact(QJsonObject { { "ok", false }, { "msg", message } }) };
}

QString scoreText(double score)
{
    // Keeps one decimal even for whole scores, so 8 becomes "8.0".
    return QString::number(score, 'f', 1);
}

// The integer after a source's prefix, for titles sent with a numeric id.
qint64 numericId(const Title &t)
{
    // Both "t12" and "12" become 12, so the source can no longer be read from the id and has to be
    // sent beside it.
    return (t.isMarlo() ? t.id.mid(1) : t.id).toLongLong();
}

// A missing or non-numeric value gives the fallback, but zero and negative numbers pass through,
// so callers set their own limits.
int intParam(const QUrlQuery &query, const char *key, int fallback)
{
    bool good = false;
    const int v = query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).toInt(&good);
    return good ? v : fallback;
}

} // namespace

QString JsonAnswers::posterPath(const QString &id)
{
    return QStringLiteral("/img/poster/%1.jpg").arg(id);
}

QString JsonAnswers::bannerPath(int index)
{
    return QStringLiteral("/img/banner/%1.jpg").arg(index);
}

ApiAnswer JsonAnswers::answer(
    const QString &path, const QUrlQuery &query, const QString &origin) const
{
    if (path == u"/home")
        return home(origin);
    if (path == u"/mix/movies")
        return listing(query, origin);
    if (path == u"/movies/filters")
        return velmoFilters();
    if (path == u"/mix/tfilters")
        return marloFilters();

    // Static, so the patterns are compiled once, on the first call that gets this far. The anchors
    // reject extra path parts such as a trailing slash.
    static const QRegularExpression velmoPath(QStringLiteral("^/movies/(\\d+)(/play)?$"));
    static const QRegularExpression marloPath(QStringLiteral("^/mix/t(detail|play)/(t\\d+)$"));
    if (const auto m = velmoPath.match(path); m.hasMatch()) {
        // find() can give null, and an id of the other source is refused as well, so each path
        // serves its own source alone.
        const Title *t = m_catalogue.find(m.captured(1));
        if (!t || t->isMarlo())
            return notFound(QString::fromUtf16(u"تېپىلمىدى"));
        // The second group has length 0 when "/play" is absent: "/movies/7" gives the detail and
        // "/movies/7/play" the play answer.
        return m.capturedLength(2) ? play(*t, query, origin) : detail(*t, origin);
    }
    if (const auto m = marloPath.match(path); m.hasMatch()) {
        const Title *t = m_catalogue.find(m.captured(2));
        if (!t || !t->isMarlo())
            return notFound(QString::fromUtf16(u"تېپىلمىدى"));
        return m.captured(1) == u"play" ? play(*t, query, origin) : detail(*t, origin);
    }
    return notFound(QString::fromUtf16(u"بۇنداق ئادرېس يوق"));
}

// Each title is sent in one of a few spellings the client accepts: numbers as text, the
// alternative member names, a missing source, flags as 1/0.
QJsonObject JsonAnswers::movie(const Title &t, const QString &origin, bool withNotes) const
{
    QJsonObject o;
    const QString img = origin + posterPath(t.id);
    const QString source = t.isMarlo() ? QStringLiteral("marlo") : QStringLiteral("velmo");
    // turi and rayun are positions in these lists and must lie within them, as at() does no
    // fallback.
    o["turiName"] = Catalogue::typeNames().at(t.turi);
    o["rayunName"] = Catalogue::regionNames().at(t.rayun);
    o["yilName"] = QString::number(t.year);
    // For a title "t12" with score 8.5, form 1 sends id 12, source "marlo", score "8.5" and vip as
    // 1 or 0, while the default form sends "t12", 8.5 and a boolean.
    switch (t.form) {
    case 1:
        o["id"] = numericId(t);
        o["source"] = source;
        o["name"] = t.name;
        o["img"] = img;
        o["score"] = scoreText(t.score);
        o["kisimLength"] = t.kisimLength;
        o["plays"] = t.plays;
        o["likes"] = t.likes;
        o["vip"] = t.vip ? 1 : 0;
        break;
    case 2:
        o["id"] = t.id;
        o["source"] = source;
        // The null is sent on purpose beside the real name in velmo_name, so a reader has to treat
        // null like a missing member.
        o["name"] = QJsonValue::Null;
        o["velmo_name"] = t.name;
        o["img_src"] = img;
        o["score"] = t.score;
        o["episodesCount"] = t.kisimLength;
        o["plays"] = QString::number(t.plays);
        o["likes"] = t.likes;
        o["vip"] = t.vip;
        break;
    case 3:
        // The source is left out here, so the id must stay text: its prefix is the remaining hint.
        o["id"] = t.id;
        o["name"] = t.name;
        o["img"] = img;
        o["score"] = t.score;
        o["kisimLength"] = QString::number(t.kisimLength);
        o["plays"] = t.plays;
        o["likes"] = QString::number(t.likes);
        o["vip"] = t.vip ? 1 : 0;
        break;
    default:
        o["id"] = t.id;
        o["source"] = source;
        o["name"] = t.name;
        o["img"] = img;
        o["score"] = t.score;
        o["kisimLength"] = t.kisimLength;
        o["plays"] = t.plays;
        o["likes"] = t.likes;
        o["vip"] = t.vip;
        break;
    }
    if (withNotes)
        o["notes"] = t.notes;
    return o;
}

ApiAnswer JsonAnswers::home(const QString &origin) const
{
    QJsonArray banners;
    const QList<Banner> &list = m_catalogue.banners();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Banner &b = list.at(i);
        // A banner whose title is not found, and which is no advert, is still sent, with just its
        // picture and text.
        const Title *t = m_catalogue.find(b.titleId);
        QJsonObject o;
        o["img"] = origin + bannerPath(int(i));
        o["title"] = b.title;
        if (b.isAd) {
            o["velmoId"] = QString();
            o["isAd"] = true;
        } else if (t) {
            // A numeric id loses its prefix, so the source goes with it. A relayed title of
            // another form gets a number at index 1 and its text id at index 2.
            if (t->form == 1 || (t->isMarlo() && i % 2 == 1)) {
                o["velmoId"] = numericId(*t);
                o["source"] = t->isMarlo() ? QStringLiteral("marlo") : QStringLiteral("velmo");
            } else {
                o["velmoId"] = t->id; // a "t" id speaks for itself
            }
            // Indexes 2, 5, 8 and so on send the score as text, the others as a number.
            o["score"] = i % 3 == 2 ? QJsonValue(scoreText(t->score)) : QJsonValue(t->score);
            o["kisimLength"] = t->kisimLength;
            // Odd indexes leave the flag out, so a missing isAd has to mean false.
            if (i % 2 == 0)
                o["isAd"] = false;
        }
        banners.append(o);
    }

    // Ids without a title are skipped, so a row may come out shorter or empty, but the row itself
    // is still sent.
    auto rowsJson = [&](const QList<Row> &rows) {
        QJsonArray out;
        for (const Row &row : rows) {
            QJsonArray items;
            for (const QString &id : row.ids)
                if (const Title *t = m_catalogue.find(id))
                    items.append(movie(*t, origin, false));
            out.append(QJsonObject { { "name", row.name }, { "items", items } });
        }
        return out;
    };

    QJsonArray announcements;
    for (const Announcement &a : m_catalogue.announcements())
        announcements.append(QJsonObject { { "title", a.title }, { "content", a.content } });

    return ok(QJsonObject {
        { "banners", banners },
        { "rows", rowsJson(m_catalogue.rows()) },
        { "sections", rowsJson(m_catalogue.sections()) },
        { "stats",
            QJsonObject { { "movies", m_catalogue.titles().size() },
                { "episodes", QString::number(m_catalogue.totalEpisodes()) } } },
        { "announcements", announcements },
    });
}

ApiAnswer JsonAnswers::listing(const QUrlQuery &query, const QString &origin) const
{
    auto text = [&query](const char *key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    // Values go to the members of ListQuery by position, so this order must follow its
    // declaration. An absent parameter arrives as empty text.
    const ListQuery lq { text("turi"), text("rayun"), text("yil"), text("tf"), text("q") };
    const QList<const Title *> found = m_catalogue.select(lq);
    // The size is held to 1..100, which also keeps the division below from meeting zero.
    const int size = qBound(1, intParam(query, "size", 24), 100);
    const int page = qMax(1, intParam(query, "page", 1));
    const int total = int(found.size());
    // Rounds up: 50 titles at 24 a page give (50 + 23) / 24 = 3 pages. An empty result still
    // counts as one page.
    const int pages = qMax(1, (total + size - 1) / size);

    QJsonArray items;
    // With those numbers page 3 covers indexes 48 and 49, and page 4 starts at 72, past the end,
    // so its items are empty. The product is taken in qsizetype because page has no upper limit.
    for (qsizetype i = qsizetype(page - 1) * size;
         i < qMin<qsizetype>(total, qsizetype(page) * size); ++i)
        items.append(movie(*found.at(i), origin, false));
    return ok(QJsonObject {
        { "items", items }, { "page", page }, { "pages", pages }, { "total", total } });
}

ApiAnswer JsonAnswers::velmoFilters() const
{
    auto items = [](const QStringList &names) {
        QJsonArray out;
        // Ids count from 1 while list positions count from 0, so the first name gets id 1.
        for (qsizetype i = 0; i < names.size(); ++i)
            out.append(QJsonObject { { "id", int(i + 1) }, { "name", names.at(i) } });
        return out;
    };
    QJsonArray years;
    for (int y : Catalogue::years())
        years.append(QJsonObject { { "id", QString::number(y) }, { "name", QString::number(y) } });
    // The client keeps the member order of this object, which QJsonObject would sort.
    const QByteArray body = "{\"ok\":true,\"turi\":" + compact(items(Catalogue::typeNames()))
        + ",\"rayun\":" + compact(items(Catalogue::regionNames())) + ",\"yil\":" + compact(years)
        + "}";
    return { 200, body };
}

ApiAnswer JsonAnswers::marloFilters() const
{
    QJsonArray kinds, regions;
    // The ids come from the catalogue's own mapping, not from position plus one as in
    // velmoFilters.
    for (int i = 0; i < Catalogue::typeNames().size(); ++i)
        kinds.append(QJsonObject {
            { "id", Catalogue::marloTypeValue(i) }, { "name", Catalogue::typeNames().at(i) } });
    for (int i = 0; i < Catalogue::regionNames().size(); ++i)
        regions.append(QJsonObject {
            { "id", Catalogue::marloRegionValue(i) }, { "name", Catalogue::regionNames().at(i) } });
    QJsonArray groups;
    groups.append(QJsonObject {
        { "key", "tlei" }, { "name", QString::fromUtf16(u"كاتېگورىيە") }, { "items", kinds } });
    groups.append(QJsonObject {
        { "key", "tarea" }, { "name", QString::fromUtf16(u"دۆلەت") }, { "items", regions } });
    return ok(QJsonObject { { "groups", groups } });
}

ApiAnswer JsonAnswers::detail(const Title &t, const QString &origin) const
{
    QJsonObject o;
    o["movie"] = movie(t, origin, true);
    // Otherwise the member is missing altogether, and the episode count inside "movie" is what the
    // client has to go by.
    if (t.listsEpisodes) {
        QJsonArray episodes;
        for (const Episode &e : t.episodes) {
            if (t.form == 1)
                episodes.append(QJsonObject { { "no", QString::number(e.no) },
                    { "ready", e.ready ? 1 : 0 }, { "vip", e.vip ? 1 : 0 } });
            else
                episodes.append(
                    QJsonObject { { "no", e.no }, { "ready", e.ready }, { "vip", e.vip } });
        }
        o["episodes"] = episodes;
    }
    // The relayed catalogue must say it is playable; the own one is playable unless it says not.
    if (t.isMarlo() || !t.playReady || t.form == 1)
        o["playReady"] = t.playReady;
    QJsonArray related;
    // Uses movie() and not detail(), so related titles do not bring their own related lists along.
    // Unknown ids are dropped.
    for (const QString &id : t.related)
        if (const Title *r = m_catalogue.find(id))
            related.append(movie(*r, origin, false));
    o["related"] = related;
    return ok(o);
}

// Every episode can be played without a membership here; the VIP marks only drive the client's
// badges.
ApiAnswer JsonAnswers::play(const Title &t, const QUrlQuery &query, const QString &origin) const
{
    // Without "ep" the first episode is meant. The range check comes first because the episode
    // list is indexed with ep - 1 further down; a title that lists episodes needs an entry for
    // each number up to kisimLength.
    const int ep = intParam(query, "ep", 1);
    if (ep < 1 || ep > t.kisimLength)
        return notFound(QString::fromUtf16(u"بۇنداق قىسىم يوق"));
    if (!t.playReady)
        return notFound(QString::fromUtf16(u"بۇ فىلىمنى ھازىرچە كۆرگىلى بولمايدۇ"));
    if (t.listsEpisodes && !t.episodes.at(ep - 1).ready)
        return notFound(QString::fromUtf16(u"بۇ قىسىم تېخى تەييار ئەمەس"));

    // Episodes share the few clips in turn: with three clips, episodes 1, 2, 3 and 4 would get
    // clips 1, 2, 0 and 1.
    const int clip = ep % kClipCount;
    const QString hls = hlsPath(clip);
    const QString mp4 = mp4Path(clip);
    QString url = hls, type, direct;
    // Styles that do not set url keep the relative HLS path, so a locked, gone or MP4 direct
    // address still comes with another one to fall back on.
    switch (t.play) {
    case PlayStyle::RelativeHls:
        break;
    case PlayStyle::BareRelativeHls:
        url = hls.mid(1);
        break;
    case PlayStyle::AbsoluteHls:
        url = origin + hls;
        break;
    case PlayStyle::AbsoluteMp4:
        url = origin + mp4;
        break;
    case PlayStyle::DirectHls:
        // The type describes the direct address, not url: here url is an MP4 while the type says
        // m3u8.
        url = mp4;
        type = QStringLiteral("m3u8");
        direct = origin + hls;
        break;
    case PlayStyle::DirectLocked:
        type = QStringLiteral("m3u8");
        // This address stays relative, whereas the "gone" one below carries the origin.
        direct = QStringLiteral("/media/locked/%1/index.m3u8").arg(clipName(clip));
        break;
    case PlayStyle::DirectGone:
        type = QStringLiteral("m3u8");
        direct = origin + QStringLiteral("/media/gone/%1/index.m3u8").arg(clipName(clip));
        break;
    case PlayStyle::DirectMp4:
        type = QStringLiteral("mp4");
        direct = mp4;
        break;
    }

    QJsonObject o;
    o["ep"] = ep;
    o["movieName"] = t.name;
    o["episodeCount"]
        = t.form == 1 ? QJsonValue(QString::number(t.kisimLength)) : QJsonValue(t.kisimLength);
    o["url"] = url;
    // Without a direct address form 2 sends null for both members and the other forms send empty
    // strings.
    if (direct.isEmpty() && t.form == 2) {
        o["type"] = QJsonValue::Null;
        o["directUrl"] = QJsonValue::Null;
    } else {
        o["type"] = type;
        o["directUrl"] = direct;
    }
    return ok(o);
}

} // namespace demo
