// Walks the demo catalogue service over real HTTP the way the client does: home feed, a filtered
// listing, a detail of the relayed catalogue, its play answer and the media it points at.

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One finished exchange. get() has already drained the reply into body, so the reply serves only
// for headers. The status stays 0 when no HTTP answer came at all, which fails a comparison with
// 200 or 404 alike.
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply *reply = nullptr; // for headers; deleted with the manager's children
    // Needs an Answer that came from get(), since a default one has a null reply. A header that
    // was not sent reads as empty and simply fails the comparison.
    QByteArray header(const char *name) const { return reply->rawHeader(name); }
};

// Ids and counts may arrive as numbers or as strings. Going through qint64 keeps large numbers out
// of exponent form, so 1234567 stays "1234567"; null and missing values give an empty string.
QString text(const QJsonValue &v)
{
    return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
}

// The client's reading of a title id: a relayed title always ends up with a leading "t".
QString titleId(const QJsonObject &movie)
{
    // With source "marlo", both 5002 and "t5002" end up as "t5002"; an id of another source, such
    // as 1001, passes through unchanged.
    const QString id = text(movie.value("id"));
    const QString source = movie.value("source").toString();
    return source == u"marlo" && !id.startsWith(u't') ? u't' + id : id;
}

QString titleName(const QJsonObject &movie)
{
    // The fallback applies only to a null or absent name; an empty string counts as a name and is
    // returned as it is.
    const QJsonValue name = movie.value("name");
    return name.isNull() || name.isUndefined() ? movie.value("velmo_name").toString()
                                               : name.toString();
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase() first. The tests share
// one service through m_origin, and a test that starts a service of its own swaps m_origin for the
// duration.
class TestDemoService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void homeListingsAndImages();
    void marloDetailPlayAndStream();
    void directAddressesAndRanges();
    void catalogueSize_data();
    void catalogueSize();
    void catalogueSizeOutOfRange();

private:
    // Another service on the same clips, with options of its own; its origin, or empty.
    QString startAnother(QProcess &service, const QStringList &options);
    // The range is the whole header value, such as "bytes=0-1023"; an empty one sends no Range
    // header.
    Answer get(const QString &address, const QByteArray &range = {}, bool head = false);
    // Takes a path with its leading slash but without "/api". Gives an empty object for a status
    // other than 200 or a body that is not a JSON object.
    QJsonObject json(const QString &apiPath);
    QString absolute(const QString &address) const;

    // Shared by the services started here, so the clips are made once. Declared before m_service
    // so that it is destroyed after it, and the directory is not removed under a running process.
    QTemporaryDir m_media;
    QProcess m_service;
    QNetworkAccessManager m_net;
    // Scheme, host and port without a trailing slash, because paths that begin with a slash are
    // appended to it.
    QString m_origin;
};

// Learns the service's address from the first line it prints. A failure here makes Qt Test skip
// the test functions.
void TestDemoService::initTestCase()
{
    QVERIFY(m_media.isValid());
    // Errors go straight to the test's own output, while standard output stays readable for the
    // ready line.
    m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_service.start(
        QStringLiteral(DEMO_SERVICE_PATH), { "--port", "0", "--media-dir", m_media.path() });
    QVERIFY2(m_service.waitForStarted(), qPrintable(m_service.errorString()));
    // The first start makes the clips with ffmpeg, so the ready line may take a while.
    QByteArray out;
    // The line may arrive in pieces, so output is gathered until a newline shows up. The wait
    // returns false both on timeout and when the process ends.
    while (!out.contains('\n')) {
        if (!m_service.waitForReadyRead(280000))
            QFAIL("the service exited or never said it was listening");
        out += m_service.readAllStandardOutput();
    }
    const QString line = QString::fromUtf8(out.left(out.indexOf('\n')));
    QVERIFY2(line.startsWith(u"listening on http://127.0.0.1:"), qPrintable(line));
    m_origin = line.mid(QStringLiteral("listening on ").size());
}

void TestDemoService::cleanupTestCase()
{
    // Asks the process to end first, and kills it only if it is still running after ten seconds.
    m_service.terminate();
    if (!m_service.waitForFinished(10000))
        m_service.kill();
}

// Turns the asynchronous request into a blocking call by spinning a local event loop until the
// reply finishes. HTTP errors are not treated specially: a 404 comes back as a status for the
// caller to check.
Answer TestDemoService::get(const QString &address, const QByteArray &range, bool head)
{
    QNetworkRequest request { QUrl(address) };
    // A stalled transfer is aborted after 60 seconds, which also emits finished and so ends the
    // loop below.
    request.setTransferTimeout(60000);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = head ? m_net.head(request) : m_net.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
        reply };
}

QJsonObject TestDemoService::json(const QString &apiPath)
{
    const Answer a = get(m_origin + "/api" + apiPath);
    // Only warns; the calling test fails later, when the members it expects are missing from the
    // empty object.
    if (a.status != 200)
        qWarning() << apiPath << "answered" << a.status;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(a.body, &error);
    if (a.status != 200 || !doc.isObject())
        return {};
    return doc.object();
}

// The client's rule for stream addresses.
QString TestDemoService::absolute(const QString &address) const
{
    // An empty address stays empty, so callers can still tell that none was given.
    if (address.isEmpty() || address.startsWith(u"http://") || address.startsWith(u"https://"))
        return address;
    return m_origin + (address.startsWith(u'/') ? QString() : QStringLiteral("/")) + address;
}

void TestDemoService::homeListingsAndImages()
{
    const QJsonObject home = json("/home");
    QVERIFY(!home.isEmpty());
    const QJsonArray banners = home["banners"].toArray();
    QVERIFY(banners.size() >= 3);
    // Each kind has to occur at least once, on the same banner or on different ones.
    bool ad = false, untitled = false, marlo = false;
    for (const QJsonValue &b : banners) {
        // A missing isAd is undefined, which does not equal true, so only a real boolean true
        // counts.
        ad = ad || b["isAd"] == QJsonValue(true);
        untitled = untitled || b["title"].toString().isEmpty();
        marlo = marlo || b["source"] == QJsonValue("marlo") || text(b["velmoId"]).startsWith(u't');
    }
    QVERIFY(ad && untitled && marlo);
    const QJsonArray rows = home["rows"].toArray();
    // The first row must have an item because its first title is used below for the poster and the
    // search.
    QVERIFY(!rows.isEmpty() && !rows[0]["items"].toArray().isEmpty());
    QVERIFY(std::any_of(rows.begin(), rows.end(),
        [](const QJsonValue &r) { return r["items"].toArray().isEmpty(); }));
    QVERIFY(!home["sections"].toArray().isEmpty());
    QVERIFY(text(home["stats"]["movies"]).toInt() >= 300);
    QVERIFY(text(home["stats"]["episodes"]).toInt() > text(home["stats"]["movies"]).toInt());
    const QJsonArray notes = home["announcements"].toArray();
    QCOMPARE(notes.size(), 3);
    for (const QJsonValue &n : notes)
        QVERIFY(!n["title"].toString().isEmpty() && !n["content"].toString().isEmpty());

    // The poster address is absolute and draws a JPEG.
    const QJsonObject first = rows[0]["items"][0].toObject();
    // img_src is used only when img is not a string; an empty img would not fall back.
    const QString img = first.value("img").toString(first.value("img_src").toString());
    QVERIFY2(img.startsWith(m_origin + "/img/"), qPrintable(img));
    const Answer poster = get(img);
    QCOMPARE(poster.status, 200);
    QCOMPARE(poster.header("Content-Type"), QByteArray("image/jpeg"));
    // FF D8 is the marker that opens a JPEG stream.
    QVERIFY(poster.body.startsWith("\xFF\xD8"));

    // Own filters keep their member order; the first type filters the listing.
    const Answer filtersRaw = get(m_origin + "/api/movies/filters");
    QCOMPARE(filtersRaw.status, 200);
    // Order is checked on the raw bytes because QJsonObject sorts its keys, which would hide the
    // order the service sent.
    QVERIFY(filtersRaw.body.indexOf("\"turi\"") < filtersRaw.body.indexOf("\"rayun\""));
    QVERIFY(filtersRaw.body.indexOf("\"rayun\"") < filtersRaw.body.indexOf("\"yil\""));
    const QJsonObject type
        = QJsonDocument::fromJson(filtersRaw.body)["turi"].toArray().at(0).toObject();
    const QString typeId = text(type["id"]);
    const QJsonObject page1 = json("/mix/movies?page=1&size=24&turi=" + typeId);
    const int total = page1["total"].toInt();
    const int pages = page1["pages"].toInt();
    // More than one page is needed for the full first page and the separate last page checked
    // below.
    QVERIFY(total > 24);
    // Division rounded up: 48 titles make 2 pages, 49 make 3.
    QCOMPARE(pages, (total + 23) / 24);
    QCOMPARE(page1["items"].toArray().size(), 24);
    for (const QJsonValue &m : page1["items"].toArray())
        QCOMPARE(m["turiName"].toString(), type["name"].toString());
    const QJsonObject last
        = json(QStringLiteral("/mix/movies?page=%1&size=24&turi=%2").arg(pages).arg(typeId));
    // The remainder after the full pages: 50 titles on 3 pages leave 50 - 48 = 2, and an exact
    // multiple leaves a full 24.
    QCOMPARE(last["items"].toArray().size(), total - (pages - 1) * 24);

    // A relayed-catalogue filter value ("tf") lists relayed titles only.
    const QJsonArray groups = json("/mix/tfilters")["groups"].toArray();
    QVERIFY(!groups.isEmpty());
    const QString tf = text(groups[0]["items"][1]["id"]);
    const QJsonArray relayed = json("/mix/movies?page=1&size=24&tf=" + tf)["items"].toArray();
    QVERIFY(!relayed.isEmpty());
    for (const QJsonValue &m : relayed)
        QVERIFY(titleId(m.toObject()).startsWith(u't'));

    // Searching by a word of a name, sent percent-encoded as the client does.
    const QString word = titleName(first).section(u' ', 0, 0);
    QUrl search(m_origin + "/api/mix/movies");
    search.setQuery(QUrlQuery { { "page", "1" }, { "size", "36" }, { "q", word } });
    const QJsonObject found
        = QJsonDocument::fromJson(get(search.toString(QUrl::FullyEncoded)).body).object();
    QVERIFY(found["total"].toInt() >= 1);
    // contains() is case-sensitive, so each hit must hold the word exactly as it was sent.
    for (const QJsonValue &m : found["items"].toArray())
        QVERIFY(titleName(m.toObject()).contains(word));
}

void TestDemoService::marloDetailPlayAndStream()
{
    // From a relayed listing to the first title whose detail says it can be played.
    const QJsonArray items = json("/mix/movies?page=1&size=24&tf=k2")["items"].toArray();
    QVERIFY(!items.isEmpty());
    QString id;
    QJsonObject detail;
    // Stops with id and detail on the first playable title. If none is playable they hold the last
    // one, and the playReady check after the loop fails.
    for (const QJsonValue &m : items) {
        id = titleId(m.toObject());
        detail = json("/mix/tdetail/" + id);
        QVERIFY(!detail.isEmpty());
        if (detail["playReady"] == QJsonValue(true))
            break;
    }
    QCOMPARE(detail["playReady"], QJsonValue(true));
    QCOMPARE(titleId(detail["movie"].toObject()), id);
    QVERIFY(!detail["related"].toArray().isEmpty());
    // Episode 1 is the fallback when no episode is marked ready. The flag is accepted as true or
    // as the number 1.
    int ep = 1;
    for (const QJsonValue &e : detail["episodes"].toArray()) {
        if (e["ready"] == QJsonValue(true) || e["ready"] == QJsonValue(1)) {
            ep = text(e["no"]).toInt();
            break;
        }
    }

    const QJsonObject play = json(QStringLiteral("/mix/tplay/%1?ep=%2").arg(id).arg(ep));
    QCOMPARE(play["ep"].toInt(), ep);
    QVERIFY(text(play["episodeCount"]).toInt() >= 1);
    QString url = absolute(play["url"].toString());
    QVERIFY(!url.isEmpty());
    // The client's choice: a direct playlist wins when a short ranged request to it succeeds.
    const QString direct = absolute(play["directUrl"].toString());
    if (play["type"] == QJsonValue("m3u8") && !direct.isEmpty()) {
        // 200 is accepted besides 206, since a server may ignore the range and send everything.
        // With any other status, url keeps the address from the play answer.
        const int probe = get(direct, "bytes=0-1023").status;
        if (probe == 200 || probe == 206)
            url = direct;
    }

    const Answer media = get(url);
    QCOMPARE(media.status, 200);
    if (url.endsWith(u".m3u8")) {
        QCOMPARE(media.header("Content-Type"), QByteArray("application/vnd.apple.mpegurl"));
        QVERIFY(media.body.startsWith("#EXTM3U"));
        QByteArray segment;
        // In a playlist, lines starting with # are tags or comments, so the first other non-empty
        // line is a segment's address. Trimming drops a carriage return left by the split.
        for (const QByteArray &line : media.body.split('\n'))
            if (!line.isEmpty() && !line.startsWith('#')) {
                segment = line.trimmed();
                break;
            }
        // The segment may be given relative to the playlist: "seg0.ts" replaces the playlist's own
        // file name in the address.
        const QString segmentUrl = QUrl(url).resolved(QUrl(QString::fromUtf8(segment))).toString();
        const Answer part = get(segmentUrl, "bytes=0-1023");
        QCOMPARE(part.status, 206);
        // Both ends of a byte range are inclusive, so 0-1023 is 1024 bytes, and the segment must
        // be at least that long.
        QCOMPARE(part.body.size(), 1024);
        QVERIFY(part.header("Content-Range").startsWith("bytes 0-1023/"));
        QCOMPARE(part.header("Content-Type"), QByteArray("video/mp2t"));
    } else {
        QCOMPARE(media.header("Content-Type"), QByteArray("video/mp4"));
        const Answer part = get(url, "bytes=0-1023");
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, media.body.left(1024));
    }

    // get() is used here because json() would reduce the 404 to an empty object.
    QCOMPARE(get(m_origin + "/api/mix/tdetail/t999999").status, 404);
    QCOMPARE(get(m_origin + "/api/mix/tplay/t999999?ep=1").status, 404);
    QCOMPARE(get(m_origin + "/api/movies/999999").status, 404);
    // A title that exists but cannot be played. An empty object from a failed request would give
    // undefined, not false, and fail here.
    QCOMPARE(json("/mix/tdetail/t5002")["playReady"], QJsonValue(false));
}

void TestDemoService::directAddressesAndRanges()
{
    // The probe the client sends to a direct playlist: a working one, then 403 and 404 ones.
    const struct {
        const char *path;
        int status;
    } direct[] = {
        { "/mix/tplay/t5001?ep=1", 206 },
        { "/movies/1004/play?ep=1", 403 },
        { "/mix/tplay/t5003?ep=1", 404 },
    };
    // Whatever the direct address answers, url must still give 200, so the client has something to
    // fall back on.
    for (const auto &d : direct) {
        const QJsonObject play = json(QString::fromLatin1(d.path));
        QCOMPARE(play["type"].toString(), QStringLiteral("m3u8"));
        QCOMPARE(get(absolute(play["directUrl"].toString()), "bytes=0-1023").status, d.status);
        QCOMPARE(get(absolute(play["url"].toString())).status, 200);
    }

    // A direct address of type mp4, and ranges within it.
    const QJsonObject play = json("/movies/1005/play?ep=3");
    QCOMPARE(play["type"].toString(), QStringLiteral("mp4"));
    const QString mp4 = absolute(play["directUrl"].toString());
    // A HEAD answer has no body, but its Content-Length must match the full download compared
    // below.
    const Answer head = get(mp4, {}, true);
    QCOMPARE(head.status, 200);
    QCOMPARE(head.header("Accept-Ranges"), QByteArray("bytes"));
    // Kept as bytes because it is spliced into the expected Content-Range values.
    const QByteArray size = head.header("Content-Length");
    QVERIFY(size.toLongLong() > 1000);

    const Answer slice = get(mp4, "bytes=100-199");
    QCOMPARE(slice.status, 206);
    QCOMPARE(slice.body.size(), 100);
    QCOMPARE(slice.header("Content-Range"), "bytes 100-199/" + size);
    QCOMPARE(slice.header("Content-Type"), QByteArray("video/mp4"));

    const Answer whole = get(mp4);
    QCOMPARE(whole.status, 200);
    QCOMPARE(QByteArray::number(whole.body.size()), size);
    QCOMPARE(whole.body.mid(100, 100), slice.body);

    // A suffix range: the last 16 bytes, not the bytes from 0 to 16.
    const Answer tail = get(mp4, "bytes=-16");
    QCOMPARE(tail.status, 206);
    QCOMPARE(tail.body, whole.body.right(16));

    const Answer beyond = get(mp4, "bytes=" + size + "-");
    QCOMPARE(beyond.status, 416);
    QCOMPARE(beyond.header("Content-Range"), "bytes */" + size);
}

// The caller owns the process and must stop it. An empty result means it exited, stayed silent for
// 60 seconds or printed some other first line.
QString TestDemoService::startAnother(QProcess &service, const QStringList &options)
{
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral(DEMO_SERVICE_PATH),
        QStringList { "--port", "0", "--media-dir", m_media.path() } + options);
    QByteArray out;
    while (!out.contains('\n')) {
        if (!service.waitForReadyRead(60000))
            return {};
        out += service.readAllStandardOutput();
    }
    const QString line = QString::fromUtf8(out.left(out.indexOf('\n')));
    // 13 is the length of "listening on ", so what remains is the origin.
    return line.startsWith(u"listening on ") ? line.mid(13) : QString();
}

void TestDemoService::catalogueSize_data()
{
    // catalogueSize() runs once per row, each time with a fresh service.
    QTest::addColumn<int>("titles");
    QTest::newRow("1000") << 1000;
    QTest::newRow("5000") << 5000;
}

// Every title once in the listing, the filters and search at that size, and the titles the
// README names still there.
void TestDemoService::catalogueSize()
{
    QFETCH(int, titles);
    QProcess service;
    const QString origin = startAnother(service, { "--titles", QString::number(titles) });
    QVERIFY(!origin.isEmpty());
    // json(), absolute() and the search below build on m_origin, so swapping it points them at
    // this service.
    const QString saved = std::exchange(m_origin, origin);
    // Runs on every way out, including the early return of a failed check, so later tests get the
    // shared origin back. Declared after the process, it is destroyed first and can still stop it.
    const auto restore = qScopeGuard([&] {
        m_origin = saved;
        service.terminate();
        service.waitForFinished(10000);
    });

    const QJsonObject home = json("/home");
    QCOMPARE(text(home["stats"]["movies"]).toInt(), titles);
    const QJsonObject first = json("/mix/movies?page=1&size=24");
    QCOMPARE(first["total"].toInt(), titles);
    QCOMPARE(first["pages"].toInt(), (titles + 23) / 24);
    QCOMPARE(titleId(first["items"][0].toObject()), QStringLiteral("1001"));

    // Sets drop repeats, so a title listed on two pages, or a name used twice, leaves the count
    // below the expected size.
    QSet<QString> ids, names;
    for (int page = 1; page <= (titles + 99) / 100; ++page) {
        const QJsonArray items
            = json(QStringLiteral("/mix/movies?page=%1&size=100").arg(page))["items"].toArray();
        for (const QJsonValue &m : items) {
            ids.insert(titleId(m.toObject()));
            names.insert(titleName(m.toObject()));
        }
    }
    QCOMPARE(ids.size(), titles);
    QCOMPARE(names.size(), titles);

    // The own types and the relayed types each split their part of the catalogue.
    int own = 0, relayed = 0;
    // A page size of 1 is enough because only the total is read.
    for (int turi = 1; turi <= 4; ++turi)
        own += json(QStringLiteral("/mix/movies?page=1&size=1&turi=%1").arg(turi))["total"].toInt();
    for (int k = 1; k <= 4; ++k)
        relayed += json(QStringLiteral("/mix/movies?page=1&size=1&tf=k%1").arg(k))["total"].toInt();
    // Whole-number arithmetic: 1000 titles give 625 own and 375 relayed, 5000 give 3125 and 1875.
    // Taking the relayed part by subtraction makes the two add up to all titles despite rounding.
    QCOMPARE(own, titles * 5 / 8);
    QCOMPARE(relayed, titles - titles * 5 / 8);

    // A name of the last page is found by search.
    const QJsonArray last
        = json(QStringLiteral("/mix/movies?page=%1&size=24").arg((titles + 23) / 24))["items"]
              .toArray();
    QVERIFY(!last.isEmpty());
    const QString name = titleName(last.last().toObject());
    QUrl search(m_origin + "/api/mix/movies");
    search.setQuery(QUrlQuery { { "page", "1" }, { "size", "36" }, { "q", name } });
    const QJsonArray found = QJsonDocument::fromJson(get(search.toString(QUrl::FullyEncoded)).body)
                                 .object()["items"]
                                 .toArray();
    // Other titles may match too, so one exact hit is enough, but it must be among the first 36.
    QVERIFY(std::any_of(found.begin(), found.end(),
        [&](const QJsonValue &m) { return titleName(m.toObject()) == name; }));

    QCOMPARE(json("/movies/1002")["episodes"].toArray().size(), 24);
    QCOMPARE(json("/mix/tdetail/t5002")["playReady"], QJsonValue(false));
    QVERIFY(!json("/mix/tdetail/t5005")["related"].toArray().isEmpty());
}

void TestDemoService::catalogueSizeOutOfRange()
{
    // One count too low, one too high and one that is not a number. Each must make the service
    // exit by itself with code 2; one that kept running would fail the wait.
    for (const char *titles : { "19", "20001", "many" }) {
        QProcess service;
        service.start(QStringLiteral(DEMO_SERVICE_PATH),
            { "--port", "0", "--media-dir", m_media.path(), "--titles", titles });
        QVERIFY(service.waitForFinished(30000));
        QCOMPARE(service.exitCode(), 2);
    }
}

// Runs without a GUI, yet still creates the application object that the event loops and network
// requests need. The moc include below is required because the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestDemoService)
#include "test_demo_service.moc"
