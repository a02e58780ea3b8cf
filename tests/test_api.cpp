/*
 * Runs Api against local servers and checks its routing, retries, shared requests, cache and
 * stored home snapshot. Apart from the check of the process-wide instance, a test builds its own
 * Rig, which joins an Api to a temporary store, a service stub and a clock that moves only when
 * the test moves it. Answers are registered on the stub or queued on a raw server first; run()
 * then drives the coroutine to its end and returns an Outcome holding the value or the exception.
 * Request counts, cached keys and pointer equality tell a cached answer from a new one.
 */
#include "ServiceStubs.h"
#include "core/api/Api.h"
#include "core/config/ServiceConfig.h"
#include "core/store/Store.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace velmo;
using namespace stubs;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Kind = HttpError::Kind;

// The columns of rawRetry carry these types through the meta-type system. The macro specialises a
// Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(stubs::RawServer::Act)
Q_DECLARE_METATYPE(velmo::HttpError::Kind)

namespace {

// The totals 12 and 34 are checked by the snapshot tests, and homeSnapshot_data replaces the exact
// text "episodes":34, so a change of spacing or number here has to be made there as well.
const QByteArray kHomeBody
    = R"({"banners":[],"rows":[{"name":"r","items":[{"id":5,"name":"a"}]}],)"
      R"("sections":[],"announcements":[],"stats":{"movies":12,"episodes":34}})";
const QByteArray kDetailBody
    = R"({"movie":{"id":"7","name":"x"},"episodes":[{"no":1,"ready":1}],"related":[]})";
// Names no page, so moviesQueryAndKey can tell that the page in the result comes from the call and
// not from the body.
const QByteArray kPageBody = R"({"items":[{"id":1,"name":"a"}],"pages":3,"total":50})";
const QByteArray kPlayBody
    = R"({"episodeCount":4,"url":"/hls/a.m3u8","type":"m3u8","directUrl":""})";

// Cuts the waits to 400 ms so that rows with a silent server end quickly. The retry delay keeps
// its default, because rawRetry measures it.
ApiSettings fastSettings()
{
    ApiSettings settings;
    settings.timeouts = HttpTimeouts { 400ms, 400ms, 400ms };
    settings.probeReceiveTimeout = 400ms;
    return settings;
}

// One client against its own service stub (or another origin), with its own store file and a
// clock the test moves by hand.
class Rig {
public:
    // An empty origin selects the Rig's own stub. The store is initialised to completion here, so
    // tests can save and read snapshots right away.
    explicit Rig(const QString &origin = {}, ApiSettings settings = fastSettings())
        : store(dir.filePath(QStringLiteral("store.db")))
        , api(origin.isEmpty() ? service.origin() : origin, &store, settings,
              [this] { return now; })
    {
        run(asValue(store.init()));
    }

    // The order of these members matters. They are built from top to bottom: the store needs the
    // directory's path, and api needs the stub's origin and the store's address. They are
    // destroyed in reverse, so api goes before the store it points to, and the directory goes
    // last.
    QTemporaryDir dir;
    Store store;
    ServiceStub service;
    // Milliseconds. The clock given to Api reads this member at each call, so adding to it ages
    // cached answers without any waiting.
    qint64 now = 1'000'000;
    Api api;
};

// Turns a task of any result type into one of bool, so that callOperation can return a single type
// for all operations. An exception from the awaited task passes through and ends up in the
// caller's Outcome.
template<typename T>
QCoro::Task<bool> succeeded(QCoro::Task<T> task)
{
    co_await task;
    co_return true;
}

// The ids, page and size are fixed to match the paths in answerEverything. A name that matches
// none of the tests below runs play, so a misspelt operation in a data row does not fail by
// itself.
QCoro::Task<bool> callOperation(Api &api, const QString &operation)
{
    if (operation == QLatin1String("home"))
        return succeeded(api.home());
    if (operation == QLatin1String("movies"))
        return succeeded(api.movies(1, 24));
    if (operation == QLatin1String("detail"))
        return succeeded(api.detail(QStringLiteral("7")));
    if (operation == QLatin1String("filters"))
        return succeeded(api.filters());
    return succeeded(api.play(QStringLiteral("7"), 1));
}

// Covers each path callOperation can lead to. The filters need two of them, because that one
// operation asks both catalogues.
void answerEverything(ServiceStub &service)
{
    service.answer(QStringLiteral("/api/home"), kHomeBody);
    service.answer(QStringLiteral("/api/mix/movies"), kPageBody);
    service.answer(QStringLiteral("/api/movies/7"), kDetailBody);
    service.answer(
        QStringLiteral("/api/movies/filters"), R"({"ok":1,"turi":[{"id":1,"name":"a"}]})");
    service.answer(QStringLiteral("/api/mix/tfilters"), R"({"groups":[]})");
    service.answer(QStringLiteral("/api/movies/7/play"), kPlayBody);
}

// Keeps the order of the parameters, so comparing the lists checks their order as well as their
// values.
QStringList queryTexts(const QList<QPair<QString, QString>> &query)
{
    QStringList out;
    for (const auto &[key, value] : query)
        out << key + QLatin1Char('=') + value;
    return out;
}

// Shows the order of the groups and which catalogue each came from, for example
// rayun|turi|tf:marlo. An empty list gives an empty text.
QString groupsText(const QList<FilterGroup> &groups)
{
    QStringList out;
    for (const FilterGroup &group : groups)
        out << group.key + (group.isMarlo ? QStringLiteral(":marlo") : QString());
    return out.join(QLatin1Char('|'));
}

// Lets two texts be compared as JSON objects, so that spacing and the order of members make no
// difference. Text that does not parse gives an empty object.
QJsonObject parseObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// QTest runs every private slot as a test, except those ending in _data: such a slot fills a
// table, and the slot of the same name without the ending runs once for each row. A helper
// therefore must not be declared among the private slots.
class TestApi : public QObject {
    Q_OBJECT

private slots:
    void instanceIsOneForTheProcess();
    void absolute_data();
    void absolute();

    void rawRetry_data();
    void rawRetry();

    void answerThatIsNotJsonIsRetried_data();
    void answerThatIsNotJsonIsRetried();

    void concurrentCallsShareOneRequest_data();
    void concurrentCallsShareOneRequest();
    void failureIsNotStored();
    void freshness_data();
    void freshness();
    void storedAnswerArrivesOnALaterTurn();
    void cacheKeepsTheFortyNewest();

    void moviesQueryAndKey_data();
    void moviesQueryAndKey();
    void filters_data();
    void filters();
    void incompleteFiltersAreAskedForAgain();
    void detailRouting_data();
    void detailRouting();

    void playRouting_data();
    void playRouting();
    void playFields_data();
    void playFields();
    void playInvalidation();
    void playAnswerNotAnObject_data();
    void playAnswerNotAnObject();
    void probe_data();
    void probe();
    void resolveStream_data();
    void resolveStream();

    void homeSavesSnapshot();
    void oversizedHomeIsShownButNotKept();
    void homeFailures_data();
    void homeFailures();
    void homeSnapshot_data();
    void homeSnapshot();
};

void TestApi::instanceIsOneForTheProcess()
{
    Api &first = Api::instance();
    QCOMPARE(&Api::instance(), &first);
    QCOMPARE(first.origin(), ServiceConfig::origin());
    // The client's base already ends in /api, which is why rawRetry asks for /home while the
    // stub's answers are registered under /api/home.
    QCOMPARE(first.http().baseUrl(), ServiceConfig::origin() + QStringLiteral("/api"));
}

void TestApi::absolute_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected"); // "{o}" stands for the origin

    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("rooted path") << "/v/1.m3u8"
                                 << "{o}/v/1.m3u8";
    QTest::newRow("relative path") << "v/1.m3u8"
                                   << "{o}/v/1.m3u8";
    QTest::newRow("https unchanged") << "https://cdn.example/v/1.m3u8"
                                     << "https://cdn.example/v/1.m3u8";
    QTest::newRow("http unchanged") << "http://cdn.example/v/1.mp4"
                                    << "http://cdn.example/v/1.mp4";
    // A scheme other than http or https does not make an address complete: the text gets the
    // origin and a slash in front, just like a relative path.
    QTest::newRow("other scheme is a path") << "ftp://x/y"
                                            << "{o}/ftp://x/y";
}

void TestApi::absolute()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    Rig rig(QStringLiteral("https://velmo.test"));
    QCOMPARE(rig.api.absolute(address), QString(expected).replace("{o}", "https://velmo.test"));
}

// The column attempts is the exact number of requests the server must see. The column kind matters
// in failing rows only; rows that succeed hold Kind::Other as a filler that the test does not
// read.
void TestApi::rawRetry_data()
{
    QTest::addColumn<QList<RawServer::Act>>("acts");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<Kind>("kind");

    const RawServer::Act answer = RawServer::respond(200, R"({"ok":1})");
    QTest::newRow("connection error, then an answer")
        << QList { RawServer::cutShort("{", 50), answer } << false << 2 << true << Kind::Other;
    QTest::newRow("receive timeout, then an answer")
        << QList { RawServer::hang(), answer } << false << 2 << true << Kind::Other;
    QTest::newRow("not JSON, then an answer")
        << QList { RawServer::respond(200, "<html>"), answer } << false << 2 << true << Kind::Other;
    // Three acts are queued for two attempts. A third request would be answered properly, so the
    // row would then succeed and fail the test. The first failure is a timeout and the second a
    // broken connection, which shows that the later error is the one reported.
    QTest::newRow("two failures report the second")
        << QList { RawServer::hang(), RawServer::cutShort("{", 50), answer } << false << 2 << false
        << Kind::ConnectionError;
    // The good answer waits behind the 404, so an unwanted retry would show as a second request
    // and a success.
    QTest::newRow("404 at once") << QList { RawServer::respond(404, "{}"), answer } << false << 1
                                 << false << Kind::BadResponse;
    QTest::newRow("500 at once") << QList { RawServer::respond(500, "{}"), answer } << false << 1
                                 << false << Kind::BadResponse;
    QTest::newRow("cancelled at once")
        << QList { RawServer::hang(), answer } << true << 1 << false << Kind::Cancelled;
}

void TestApi::rawRetry()
{
    QFETCH(QList<RawServer::Act>, acts);
    QFETCH(bool, cancel);
    QFETCH(int, attempts);
    QFETCH(bool, succeeds);
    QFETCH(Kind, kind);

    RawServer server;
    for (const RawServer::Act &act : acts)
        server.script.enqueue(act);
    Rig rig(server.origin());
    // The zero timer puts the cancelling off to the next turn of the event loop, after the
    // server's handler has returned. The request has reached the server by then and is still
    // waiting for its answer.
    if (cancel) {
        server.onRequest
            = [&rig] { QTimer::singleShot(0, &rig.api.http(), &HttpClient::cancelAll); };
    }

    QElapsedTimer clock;
    clock.start();
    const Outcome<JsonResponse> out = run(rig.api.raw(QStringLiteral("/home")));
    const qint64 elapsed = clock.elapsed();

    QVERIFY(out.finished);
    QCOMPARE(server.requests.size(), attempts);
    if (succeeds) {
        QVERIFY2(out.ok(), out.describe());
        QCOMPARE(out.value->value.toObject().value("ok"), QJsonValue(1));
    } else {
        // The kind is compared only when the exception really is an HttpError; any other exception
        // fails the row with its description.
        const std::optional<HttpError> error = out.errorAs<HttpError>();
        QVERIFY2(error && error->kind() == kind, out.describe());
    }
    // A second attempt must come after a pause. In the row that is not JSON no timeout runs, so
    // the whole 600 ms has to come from the retry delay; in a row that hangs first, the 400 ms
    // receive timeout is part of the measured time.
    if (attempts == 2)
        QVERIFY2(elapsed >= 600, qPrintable(QStringLiteral("retried after %1 ms").arg(elapsed)));
}

void TestApi::answerThatIsNotJsonIsRetried_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("broken");

    QTest::newRow("home, a page") << "home" << kHomeBody << QByteArray("<html>");
    // The first 40 bytes end inside the name of the items member, so the text breaks off within a
    // string.
    QTest::newRow("home, cut off") << "home" << kHomeBody << kHomeBody.left(40);
    // Each of the two values would be valid alone; the second one after the end of the first is
    // what makes the body invalid.
    QTest::newRow("listing, two values") << "movies" << kPageBody << QByteArray("{} {}");
    QTest::newRow("detail, a bad literal")
        << "detail" << kDetailBody << QByteArray(R"({"movie":nul})");
    QTest::newRow("play, empty") << "play" << kPlayBody << QByteArray();
}

void TestApi::answerThatIsNotJsonIsRetried()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, broken);

    // The body is not JSON at all: a failed transfer, asked once more, unlike an answer of the
    // wrong shape.
    RawServer server;
    server.script.enqueue(RawServer::respond(200, broken));
    server.script.enqueue(RawServer::respond(200, answer));
    ApiSettings settings = fastSettings();
    // The length of the pause is checked by rawRetry, so it is kept short here.
    settings.retryDelay = 10ms;
    Rig rig(server.origin(), settings);
    const Outcome<bool> out = run(callOperation(rig.api, operation));
    QVERIFY2(out.ok(), out.describe());
    // Exactly two requests: the broken body caused one retry, and the good answer ended it.
    QCOMPARE(server.requests.size(), 2);
}

void TestApi::concurrentCallsShareOneRequest_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("both get the same detail") << 200;
    QTest::newRow("both get the same failure") << 500;
}

// Two calls for the same title, made before the event loop gets a turn, must end in one request
// and one shared result, whether that is a detail or an exception.
void TestApi::concurrentCallsShareOneRequest()
{
    QFETCH(int, status);
    Rig rig;
    rig.service.answer(QStringLiteral("/api/movies/7"), status, kDetailBody);

    // A QCoro task starts running when it is called, not when it is awaited, so the first call has
    // already entered its key when the second one looks for it.
    QCoro::Task<MovieDetailPtr> first = rig.api.detail(QStringLiteral("7"));
    QCoro::Task<MovieDetailPtr> second = rig.api.detail(QStringLiteral("7"));
    QVERIFY(rig.api.isInflight(QStringLiteral("detail:7")));
    const Outcome<MovieDetailPtr> a = run(std::move(first));
    const Outcome<MovieDetailPtr> b = run(std::move(second));

    // One request also in the row with status 500, as a bad status is not retried.
    QCOMPARE(rig.service.count(QStringLiteral("/api/movies/7")), 1);
    QVERIFY(!rig.api.isInflight(QStringLiteral("detail:7")));
    if (status == 200) {
        QVERIFY2(a.ok() && b.ok(), a.describe() + " / " + b.describe());
        // Equal pointers, not just equal contents: the body was decoded once and both callers hold
        // the same object.
        QCOMPARE(a.value->get(), b.value->get());
        QCOMPARE(a.value->get()->movie.id, QStringLiteral("7"));
    } else {
        QVERIFY(a.error && b.error);
        // Exception pointers compare equal when they refer to the same exception object, so this
        // shows that one failure was handed to both callers.
        QVERIFY2(a.error == b.error, "the callers got different exceptions");
        QCOMPARE(a.errorAs<HttpError>()->status(), 500);
    }
}

// The clock stands still between the two calls, so a failure kept in the cache would still be
// fresh and would be returned again. The count of 2 is one failed request and one that succeeded.
void TestApi::failureIsNotStored()
{
    Rig rig;
    rig.service.answer(QStringLiteral("/api/movies/7"), 500, "{}");
    QVERIFY(!run(rig.api.detail(QStringLiteral("7"))).ok());
    QVERIFY(!rig.api.cachedKeys().contains(QStringLiteral("detail:7")));

    rig.service.answer(QStringLiteral("/api/movies/7"), kDetailBody);
    const Outcome<MovieDetailPtr> out = run(rig.api.detail(QStringLiteral("7")));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(rig.service.count(QStringLiteral("/api/movies/7")), 2);
}

// The column later is the age of the stored answer in milliseconds at the second call, and
// requests is the total after both calls. An answer is fresh while its age is below the limit:
// home at 179,999 is served from the cache, at 180,000 it is asked for again.
void TestApi::freshness_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("later");
    QTest::addColumn<int>("requests");

    QTest::newRow("home at 179 s") << "home"
                                   << "/api/home" << qint64(179'000) << 1;
    QTest::newRow("home just before 180 s") << "home"
                                            << "/api/home" << qint64(179'999) << 1;
    QTest::newRow("home at 180 s") << "home"
                                   << "/api/home" << qint64(180'000) << 2;
    QTest::newRow("listing before 120 s") << "movies"
                                          << "/api/mix/movies" << qint64(119'999) << 1;
    QTest::newRow("listing at 120 s") << "movies"
                                      << "/api/mix/movies" << qint64(120'000) << 2;
    QTest::newRow("detail before 300 s") << "detail"
                                         << "/api/movies/7" << qint64(299'999) << 1;
    QTest::newRow("detail at 300 s") << "detail"
                                     << "/api/movies/7" << qint64(300'000) << 2;
    QTest::newRow("filters before 1800 s") << "filters"
                                           << "/api/movies/filters" << qint64(1'799'999) << 1;
    QTest::newRow("filters at 1800 s") << "filters"
                                       << "/api/movies/filters" << qint64(1'800'000) << 2;
    QTest::newRow("play before 20 s") << "play"
                                      << "/api/movies/7/play" << qint64(19'999) << 1;
    QTest::newRow("play at 20 s") << "play"
                                  << "/api/movies/7/play" << qint64(20'000) << 2;
}

// The first call stores its answer at clock 1,000,000. With later at 180,000 the second call runs
// at 1,180,000, which makes the home feed exactly as old as its limit and gives two requests. For
// the filters the path of one catalogue is counted, not both.
void TestApi::freshness()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(qint64, later);
    QFETCH(int, requests);

    Rig rig;
    answerEverything(rig.service);
    const Outcome<bool> first = run(callOperation(rig.api, operation));
    QVERIFY2(first.ok(), first.describe());
    rig.now += later;
    const Outcome<bool> second = run(callOperation(rig.api, operation));
    QVERIFY2(second.ok(), second.describe());
    QCOMPARE(rig.service.count(path), requests);
}

// A stored answer must not complete inside the call, so that a caller sees the same order of
// events whether the answer comes from the cache or from the network.
void TestApi::storedAnswerArrivesOnALaterTurn()
{
    Rig rig;
    answerEverything(rig.service);
    const Outcome<MovieDetailPtr> first = run(rig.api.detail(QStringLiteral("7")));
    QVERIFY2(first.ok(), first.describe());

    QCoro::Task<MovieDetailPtr> again = rig.api.detail(QStringLiteral("7"));
    // Checked before run() lets the event loop turn; afterwards the task would be ready in either
    // case.
    QVERIFY2(!again.isReady(), "a stored answer completed within the call");
    const Outcome<MovieDetailPtr> second = run(std::move(again));
    QVERIFY2(second.ok(), second.describe());
    QCOMPARE(second.value->get(), first.value->get());
    QCOMPARE(rig.service.count(QStringLiteral("/api/movies/7")), 1);
}

// Fills the cache one entry past its limit and checks that the oldest one gave way.
void TestApi::cacheKeepsTheFortyNewest()
{
    Rig rig;
    answerEverything(rig.service);
    for (int page = 1; page <= 41; ++page) {
        // Gives each page its own time, so that it is clear which entry is oldest. All 41 steps
        // add up to 410 ms, far below the 120 s for which a listing is fresh, so page 1 can only
        // be missing because of the limit.
        rig.now += 10;
        QVERIFY(run(rig.api.movies(page, 24)).ok());
    }
    QCOMPARE(rig.api.cachedKeys().size(), Api::kCacheLimit);
    QVERIFY(!rig.api.cachedKeys().contains(QStringLiteral("movies?page=1&size=24")));
    QVERIFY(rig.api.cachedKeys().contains(QStringLiteral("movies?page=2&size=24")));

    // Page 2 is still stored and leaves the count at 41. Page 1 was dropped, so it makes request
    // 42, and storing it again must push out another entry to stay at the limit.
    QVERIFY(run(rig.api.movies(2, 24)).ok());
    QCOMPARE(rig.service.count(QStringLiteral("/api/mix/movies")), 41);
    QVERIFY(run(rig.api.movies(1, 24)).ok());
    QCOMPARE(rig.service.count(QStringLiteral("/api/mix/movies")), 42);
    QCOMPARE(rig.api.cachedKeys().size(), Api::kCacheLimit);
}

void TestApi::moviesQueryAndKey_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    // The values are handed to MovieFilter by position, so this order has to follow the order of
    // its members. It differs from the order of the query, where q comes after yil.
    QTest::addColumn<QStringList>("filter"); // q, turi, rayun, yil, tf
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QString>("key");

    // Empty filter values appear neither in the query nor in the key. The key is the word movies,
    // a question mark and the query pairs joined by ampersands.
    QTest::newRow("no filter") << 1 << 24 << QStringList { "", "", "", "", "" }
                               << QStringList { "page=1", "size=24" } << "movies?page=1&size=24";
    QTest::newRow("type") << 2 << 24 << QStringList { "", "3", "", "", "" }
                          << QStringList { "page=2", "size=24", "turi=3" }
                          << "movies?page=2&size=24&turi=3";
    QTest::newRow("every value, in the service's order")
        << 3 << 30 << QStringList { "ab", "1", "2", "2020", "9" }
        << QStringList { "page=3", "size=30", "turi=1", "rayun=2", "yil=2020", "q=ab", "tf=9" }
        << "movies?page=3&size=30&turi=1&rayun=2&yil=2020&q=ab&tf=9";
    QTest::newRow("empty texts left out")
        << 1 << 24 << QStringList { "", "", "", "", "t5" }
        << QStringList { "page=1", "size=24", "tf=t5" } << "movies?page=1&size=24&tf=t5";
    // The key holds the search text unencoded, with its space, ampersand and Arabic letters, while
    // the stub must still receive it as one q value.
    QTest::newRow("search text as typed in the key")
        << 1 << 36 << QStringList { u"a b&ئا"_s, "", "", "", "" }
        << QStringList { "page=1", "size=36", u"q=a b&ئا"_s }
        << u"movies?page=1&size=36&q=a b&ئا"_s;
}

void TestApi::moviesQueryAndKey()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(QStringList, filter);
    QFETCH(QStringList, query);
    QFETCH(QString, key);

    Rig rig;
    answerEverything(rig.service);
    const MovieFilter movieFilter { filter[0], filter[1], filter[2], filter[3], filter[4] };
    const Outcome<MoviePagePtr> out = run(rig.api.movies(page, size, movieFilter));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(out.value->get()->page, page);

    QCOMPARE(rig.service.seen.size(), 1);
    QCOMPARE(queryTexts(rig.service.seen.first().query), query);
    // The Rig is new, so the cache must hold exactly this one key.
    QCOMPARE(rig.api.cachedKeys(), QStringList { key });
}

// The expected groups list the own catalogue first and the second one after it. The column kept
// says whether the result may stay in the cache, which takes a complete answer from both.
void TestApi::filters_data()
{
    QTest::addColumn<int>("velmoStatus");
    QTest::addColumn<QByteArray>("velmoBody");
    QTest::addColumn<int>("marloStatus");
    QTest::addColumn<QByteArray>("marloBody");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<bool>("kept");

    const QByteArray velmo
        = R"({"ok":1,"rayun":[{"id":1,"name":"A"}],"turi":[{"id":2,"name":"B"}]})";
    const QByteArray marlo
        = R"({"groups":[{"key":"tf","name":"M","items":[{"id":"x","name":"X"}]}]})";
    QTest::newRow("both answer") << 200 << velmo << 200 << marlo << "rayun|turi|tf:marlo" << true;
    // No groups at all is still a complete result when both halves answered properly, so it is
    // kept, unlike the empty result of the row where both fail.
    QTest::newRow("both answer, no groups")
        << 200 << QByteArray(R"({"ok":1})") << 200 << QByteArray(R"({"groups":[]})") << "" << true;
    QTest::newRow("first fails") << 500 << velmo << 200 << marlo << "tf:marlo" << false;
    QTest::newRow("second fails") << 200 << velmo << 404 << marlo << "rayun|turi" << false;
    QTest::newRow("both fail") << 500 << velmo << 500 << marlo << "" << false;
    QTest::newRow("first is not an object")
        << 200 << QByteArray("[1]") << 200 << marlo << "tf:marlo" << false;
    // The rayun group is read before the 1 inside turi stops the decoder, as that is not an
    // object. The group already appended stays in the result, but the load counts as incomplete.
    QTest::newRow("first breaks after a group")
        << 200 << QByteArray(R"({"rayun":[{"id":1}],"turi":[1]})") << 200 << marlo
        << "rayun|tf:marlo" << false;
    // The same for the second half: the tf group stays, although the 5 after it is refused.
    QTest::newRow("second breaks after a group")
        << 200 << velmo << 200 << QByteArray(R"({"groups":[{"key":"tf","items":[]},5]})")
        << "rayun|turi|tf:marlo" << false;
}

void TestApi::filters()
{
    QFETCH(int, velmoStatus);
    QFETCH(QByteArray, velmoBody);
    QFETCH(int, marloStatus);
    QFETCH(QByteArray, marloBody);
    QFETCH(QString, groups);
    QFETCH(bool, kept);

    Rig rig;
    rig.service.answer(QStringLiteral("/api/movies/filters"), velmoStatus, velmoBody);
    rig.service.answer(QStringLiteral("/api/mix/tfilters"), marloStatus, marloBody);
    const Outcome<FilterGroupsPtr> out = run(rig.api.filters());
    // The call succeeds in every row, even if both halves fail; a failed half only leaves its
    // groups out.
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(groupsText(**out.value), groups);
    // One request for each half in every row: neither a bad status nor JSON of the wrong shape is
    // asked for again within the same load.
    QCOMPARE(rig.service.count(QStringLiteral("/api/movies/filters")), 1);
    QCOMPARE(rig.service.count(QStringLiteral("/api/mix/tfilters")), 1);
    QCOMPARE(rig.api.cachedKeys().contains(QStringLiteral("filters")), kept);
}

// Only a load in which both halves answered is kept; anything less is asked for again at once.
void TestApi::incompleteFiltersAreAskedForAgain()
{
    Rig rig;
    rig.service.answer(QStringLiteral("/api/movies/filters"), 500, "{}");
    rig.service.answer(QStringLiteral("/api/mix/tfilters"), 500, "{}");
    const Outcome<FilterGroupsPtr> first = run(rig.api.filters());
    QVERIFY2(first.ok(), first.describe());
    QVERIFY(first.value->get()->isEmpty());

    // The service is back a moment later: both halves are asked for again.
    rig.now += 1;
    rig.service.answer(QStringLiteral("/api/movies/filters"), R"({"ok":1,"turi":[{"id":1}]})");
    rig.service.answer(QStringLiteral("/api/mix/tfilters"), R"({"groups":[]})");
    const Outcome<FilterGroupsPtr> second = run(rig.api.filters());
    QVERIFY2(second.ok(), second.describe());
    QCOMPARE(groupsText(**second.value), QStringLiteral("turi"));
    // Two loads of two halves each. The first load left nothing in the cache, although only a
    // millisecond has passed.
    QCOMPARE(rig.service.seen.size(), 4);

    // That complete answer is kept for the freshness period.
    rig.now += Api::kFiltersFreshMs - 1;
    // This is the last millisecond in which the answer is fresh, so the count stays at 4.
    QVERIFY(run(rig.api.filters()).ok());
    QCOMPARE(rig.service.seen.size(), 4);
}

// An id that starts with t goes to the second catalogue and keeps its t in the path. The number
// alone goes to the own catalogue.
void TestApi::detailRouting_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("playReady");

    // The body leaves "playReady" out: the two catalogues read that differently.
    QTest::newRow("second catalogue") << "t812"
                                      << "/api/mix/tdetail/t812" << false;
    QTest::newRow("own catalogue") << "812"
                                   << "/api/movies/812" << true;
}

void TestApi::detailRouting()
{
    QFETCH(QString, id);
    QFETCH(QString, path);
    QFETCH(bool, playReady);

    Rig rig;
    rig.service.answer(path, R"({"movie":{"id":812,"name":"x"},"episodes":[],"related":[]})");
    const Outcome<MovieDetailPtr> out = run(rig.api.detail(id));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(rig.service.count(path), 1);
    // Together with the count above this shows that the other catalogue was not asked as well.
    QCOMPARE(rig.service.seen.size(), 1);
    QVERIFY(rig.service.seen.first().query.isEmpty());
    // Without the member in the body, the second catalogue's title counts as not ready and the own
    // catalogue's as ready.
    QCOMPARE(out.value->get()->playReady, playReady);
    QCOMPARE(rig.api.cachedKeys(), QStringList { QStringLiteral("detail:") + id });
}

// The two catalogues place the id differently in the path, but both take the episode as the query
// value ep. The key holds the id and the episode, so each episode is stored on its own.
void TestApi::playRouting_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("ep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");

    QTest::newRow("second catalogue") << "t812" << 3 << "/api/mix/tplay/t812"
                                      << "play:t812:3";
    QTest::newRow("own catalogue") << "1043" << 1 << "/api/movies/1043/play"
                                   << "play:1043:1";
}

void TestApi::playRouting()
{
    QFETCH(QString, id);
    QFETCH(int, ep);
    QFETCH(QString, path);
    QFETCH(QString, key);

    Rig rig;
    rig.service.answer(path, kPlayBody);
    const Outcome<PlayInfoPtr> out = run(rig.api.play(id, ep));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(rig.service.seen.size(), 1);
    QCOMPARE(rig.service.seen.first().path, path);
    QCOMPARE(queryTexts(rig.service.seen.first().query),
        QStringList { QStringLiteral("ep=%1").arg(ep) });
    QCOMPARE(rig.api.cachedKeys(), QStringList { key });
}

// A missing, null or unreadable episode count becomes 1, while a count of 0 is kept. Missing texts
// become empty, and a non-empty url or directUrl is made absolute with the origin.
void TestApi::playFields_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("episodeCount");
    QTest::addColumn<QString>("url"); // "{o}" stands for the origin
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("directUrl");

    QTest::newRow("nothing") << QByteArray("{}") << 1 << ""
                             << ""
                             << "";
    QTest::newRow("count null") << QByteArray(R"({"episodeCount":null})") << 1 << ""
                                << ""
                                << "";
    QTest::newRow("count not a number") << QByteArray(R"({"episodeCount":"abc"})") << 1 << ""
                                        << ""
                                        << "";
    QTest::newRow("count as text") << QByteArray(R"({"episodeCount":"12"})") << 12 << ""
                                   << ""
                                   << "";
    QTest::newRow("count as number") << QByteArray(R"({"episodeCount":12})") << 12 << ""
                                     << ""
                                     << "";
    QTest::newRow("count zero") << QByteArray(R"({"episodeCount":0})") << 0 << ""
                                << ""
                                << "";
    QTest::newRow("rooted address")
        << QByteArray(R"({"url":"/hls/a.m3u8","ep":1,"movieName":"x"})") << 1 << "{o}/hls/a.m3u8"
        << ""
        << "";
    QTest::newRow("relative address") << QByteArray(R"({"url":"v/a.mp4"})") << 1 << "{o}/v/a.mp4"
                                      << ""
                                      << "";
    QTest::newRow("full addresses and kind")
        << QByteArray(R"({"url":"https://cdn.example/a.mp4","type":"m3u8","directUrl":"d/a.m3u8"})")
        << 1 << "https://cdn.example/a.mp4"
        << "m3u8"
        << "{o}/d/a.m3u8";
    // A number where a text is expected is taken as its text, so 5 becomes "5".
    QTest::newRow("kind as number") << QByteArray(R"({"type":5})") << 1 << ""
                                    << "5"
                                    << "";
    // A number this long must not spoil the whole answer: the count falls back to 1 and the url
    // after it is still read.
    QTest::newRow("count of 100001 digits")
        << QByteArray("{\"episodeCount\":" + QByteArray(100001, '7') + ",\"url\":\"/a\"}") << 1
        << "{o}/a"
        << ""
        << "";
    // Numbers too large for a double are read as if they were missing, both for the count and for
    // the two texts.
    QTest::newRow("numbers beyond a double")
        << QByteArray(R"({"episodeCount":-1e999,"type":1e999,"directUrl":2e999})") << 1 << ""
        << ""
        << "";
}

void TestApi::playFields()
{
    QFETCH(QByteArray, body);
    QFETCH(int, episodeCount);
    QFETCH(QString, url);
    QFETCH(QString, type);
    QFETCH(QString, directUrl);

    Rig rig;
    rig.service.answer(QStringLiteral("/api/movies/7/play"), body);
    const Outcome<PlayInfoPtr> out = run(rig.api.play(QStringLiteral("7"), 1));
    QVERIFY2(out.ok(), out.describe());
    const PlayInfo &info = **out.value;
    const QString origin = rig.service.origin();
    QCOMPARE(info.episodeCount, episodeCount);
    // The marker is replaced only now, because the stub's origin is not known when the data rows
    // are made.
    QCOMPARE(info.url, url.replace("{o}", origin));
    QCOMPARE(info.type, type);
    QCOMPARE(info.directUrl, directUrl.replace("{o}", origin));
}

// Invalidating one episode must leave the others of the same title in the cache, so episode 2 is
// invalidated first and episode 3 has to survive it.
void TestApi::playInvalidation()
{
    Rig rig;
    rig.service.answer(QStringLiteral("/api/movies/7/play"), kPlayBody);
    const QString path = QStringLiteral("/api/movies/7/play");
    const Outcome<PlayInfoPtr> first = run(rig.api.play(QStringLiteral("7"), 3));
    QVERIFY2(first.ok(), first.describe());

    rig.api.invalidatePlay(QStringLiteral("7"), 2);
    const Outcome<PlayInfoPtr> same = run(rig.api.play(QStringLiteral("7"), 3));
    QCOMPARE(same.value->get(), first.value->get());
    QCOMPARE(rig.service.count(path), 1);

    rig.api.invalidatePlay(QStringLiteral("7"), 3);
    QVERIFY(!rig.api.cachedKeys().contains(QStringLiteral("play:7:3")));
    const Outcome<PlayInfoPtr> fresh = run(rig.api.play(QStringLiteral("7"), 3));
    QVERIFY2(fresh.ok(), fresh.describe());
    // The variable first still holds the old object, so the new one cannot have been given the
    // same address, and different pointers do mean a new answer.
    QVERIFY(fresh.value->get() != first.value->get());
    QCOMPARE(rig.service.count(path), 2);
}

// These bodies are valid JSON of the wrong shape. They end in a DecodeError without a retry,
// unlike bodies that are not JSON.
void TestApi::playAnswerNotAnObject_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("array") << QByteArray(R"([{"url":"/a.m3u8"}])");
    QTest::newRow("string") << QByteArray(R"("/a.m3u8")");
}

void TestApi::playAnswerNotAnObject()
{
    QFETCH(QByteArray, body);
    Rig rig;
    rig.service.answer(QStringLiteral("/api/mix/tplay/t9"), body);
    // The second round repeats the call to show that the refusal was not stored: the total must
    // rise by exactly one request each time, to 1 and then to 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const Outcome<PlayInfoPtr> out = run(rig.api.play(QStringLiteral("t9"), 1));
        QVERIFY2(out.errorAs<DecodeError>(), out.describe());
        QVERIFY(rig.api.cachedKeys().isEmpty());
        QCOMPARE(rig.service.count(QStringLiteral("/api/mix/tplay/t9")), attempt);
    }
}

// Only 200 and 206 count as playable; 204 is refused although it is a success status. A scene is
// either a status for the stub to answer with or the name of a special case.
void TestApi::probe_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("expected");

    QTest::newRow("206") << "206" << true;
    QTest::newRow("200") << "200" << true;
    QTest::newRow("204") << "204" << false;
    QTest::newRow("403") << "403" << false;
    QTest::newRow("404") << "404" << false;
    QTest::newRow("500") << "500" << false;
    QTest::newRow("redirect to a 206") << "redirect" << true;
    // The answer has to be judged by its status, since waiting for the end of the body would never
    // finish.
    QTest::newRow("206 with a body that never ends") << "endless" << true;
    QTest::newRow("no answer in time") << "silent" << false;
    QTest::newRow("connection refused") << "refused" << false;
}

void TestApi::probe()
{
    QFETCH(QString, scene);
    QFETCH(bool, expected);

    Rig rig;
    RawServer raw;
    QString address = rig.service.origin() + QStringLiteral("/v/a.m3u8");
    bool ok = false;
    // A scene that reads as a number is a status; the named scenes follow in the other branches.
    if (const int status = scene.toInt(&ok); ok) {
        rig.service.answer(QStringLiteral("/v/a.m3u8"), status, QByteArray(1024, '#'));
    } else if (scene == QLatin1String("redirect")) {
        rig.service.answer(QStringLiteral("/v/r.m3u8"), 302, "", { { "Location", "/v/a.m3u8" } });
        rig.service.answer(QStringLiteral("/v/a.m3u8"), 206, QByteArray(1024, '#'));
        address = rig.service.origin() + QStringLiteral("/v/r.m3u8");
    } else if (scene == QLatin1String("endless")) {
        raw.script.enqueue(RawServer::stall(206, QByteArray(1024, '#'), 100'000'000));
        address = raw.origin() + QStringLiteral("/v/a.m3u8");
    } else if (scene == QLatin1String("silent")) {
        // Nothing is queued on this server, so the request stays unanswered until the 400 ms limit
        // from fastSettings ends it.
        address = raw.origin() + QStringLiteral("/v/a.m3u8");
    } else if (scene == QLatin1String("refused")) {
        address = QStringLiteral("http://127.0.0.1:%1/v/a.m3u8").arg(closedPort());
    }

    const Outcome<bool> out = run(rig.api.probe(address));
    // An address that cannot be reached is an ordinary result of false, not an exception.
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(*out.value, expected);

    // Skipped when the address led to another server or to a closed port. The range asks for the
    // first 1024 bytes, as both ends are counted, and the first request seen is the one before any
    // redirect.
    if (!rig.service.seen.isEmpty()) {
        const SeenRequest &request = rig.service.seen.first();
        QCOMPARE(request.header("Range"), QByteArray("bytes=0-1023"));
        QCOMPARE(request.header("User-Agent"), QByteArray("Velmo88App/1.2"));
    }
    // One request, so a probe that times out is not repeated.
    if (scene == QLatin1String("silent") || scene == QLatin1String("endless"))
        QCOMPARE(raw.requests.size(), 1);
}

// The direct address is chosen only if the kind is exactly m3u8, a direct address is given and its
// probe succeeds; otherwise the result is url. The column probes counts requests at the stub, so
// it is 0 for the refused and silent rows, whose addresses lead elsewhere.
void TestApi::resolveStream_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("direct"); // status of the direct address, or a scene
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("chooseDirect");
    QTest::addColumn<int>("probes");

    const QString url = QStringLiteral("https://cdn.example/a.mp4");
    QTest::newRow("playlist answering 206") << "m3u8"
                                            << "206" << url << true << 1;
    QTest::newRow("playlist answering 200") << "m3u8"
                                            << "200" << url << true << 1;
    QTest::newRow("playlist answering 403") << "m3u8"
                                            << "403" << url << false << 1;
    QTest::newRow("playlist answering 404") << "m3u8"
                                            << "404" << url << false << 1;
    QTest::newRow("playlist answering 500") << "m3u8"
                                            << "500" << url << false << 1;
    QTest::newRow("playlist refusing connections") << "m3u8"
                                                   << "refused" << url << false << 0;
    QTest::newRow("playlist silent") << "m3u8"
                                     << "silent" << url << false << 0;
    // The direct address would answer 206 in this row and the next two, so the count of 0 shows
    // that the kind is looked at before anything is sent.
    QTest::newRow("media file") << "mp4"
                                << "206" << url << false << 0;
    QTest::newRow("kind in capitals") << "M3U8"
                                      << "206" << url << false << 0;
    QTest::newRow("no kind") << ""
                             << "206" << url << false << 0;
    QTest::newRow("playlist without direct address") << "m3u8"
                                                     << "none" << url << false << 0;
    // With no url either, the result is an empty text and not an error.
    QTest::newRow("nothing to fall back to") << "m3u8"
                                             << "refused"
                                             << "" << false << 0;
}

void TestApi::resolveStream()
{
    QFETCH(QString, type);
    QFETCH(QString, direct);
    QFETCH(QString, url);
    QFETCH(bool, chooseDirect);
    QFETCH(int, probes);

    Rig rig;
    RawServer silent;
    PlayInfo info;
    info.url = url;
    info.type = type;
    bool isStatus = false;
    // The scene none matches no branch here, which leaves directUrl empty.
    if (const int status = direct.toInt(&isStatus); isStatus) {
        rig.service.answer(QStringLiteral("/d/a.m3u8"), status, "#EXTM3U\n");
        info.directUrl = rig.service.origin() + QStringLiteral("/d/a.m3u8");
    } else if (direct == QLatin1String("refused")) {
        info.directUrl = QStringLiteral("http://127.0.0.1:%1/d/a.m3u8").arg(closedPort());
    } else if (direct == QLatin1String("silent")) {
        info.directUrl = silent.origin() + QStringLiteral("/d/a.m3u8");
    }

    const Outcome<QString> out = run(rig.api.resolveStream(info));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(*out.value, chooseDirect ? info.directUrl : url);
    QCOMPARE(rig.service.count(QStringLiteral("/d/a.m3u8")), probes);
    // The stub cannot count this probe, so the silent server's own list shows that it was sent,
    // and sent once.
    if (direct == QLatin1String("silent"))
        QCOMPARE(silent.requests.size(), 1);
}

// Loading the feed has to store it too, in a form that homeSnapshot() can decode again later.
void TestApi::homeSavesSnapshot()
{
    Rig rig;
    rig.service.answer(QStringLiteral("/api/home"), kHomeBody);
    const Outcome<HomeDataPtr> out = run(rig.api.home());
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(out.value->get()->totalMovies, 12);

    const std::optional<QString> saved = rig.store.homeSnapshot();
    QVERIFY(saved);
    // Compared as objects, because the stored text need not have the same spacing or order as the
    // body.
    QCOMPARE(parseObject(*saved), QJsonDocument::fromJson(kHomeBody).object());

    const HomeDataPtr snapshot = rig.api.homeSnapshot();
    QVERIFY(snapshot);
    QCOMPARE(snapshot->totalEpisodes, 34);
    QCOMPARE(snapshot->rows.size(), 1);
}

// Padding makes the answer too large to keep although its compact text would fit: the size is
// judged before any text is made.
void TestApi::oversizedHomeIsShownButNotKept()
{
    Rig rig;
    // Its totals, 1 and 2, differ from those of the answer, 12 and 34, so it is clear which feed
    // the store holds afterwards.
    const QString earlier = QStringLiteral(R"({"stats":{"movies":1,"episodes":2}})");
    QVERIFY(run(asValue(rig.store.saveHomeSnapshot(earlier))).ok());
    // The spaces go in right after the opening brace, where JSON allows them. The body is still a
    // valid feed, but longer than the limit by the length of kHomeBody.
    rig.service.answer(QStringLiteral("/api/home"),
        kHomeBody.left(1) + QByteArray(Store::kSnapshotLimit, ' ') + kHomeBody.mid(1));
    const Outcome<HomeDataPtr> out = run(rig.api.home());
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(out.value->get()->totalMovies, 12);
    QCOMPARE(rig.store.homeSnapshot().value_or(QString()), earlier);
}

void TestApi::homeFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    // Every failure leaves the previous snapshot as it was.
    QTest::newRow("status 500") << 500 << kHomeBody;
    QTest::newRow("array") << 200 << QByteArray("[1]");
    QTest::newRow("object that does not decode") << 200 << QByteArray(R"({"rows":5})");
    // One bad row refuses the whole feed, although the row before it is fine. The filters differ
    // here: they keep the groups read before the fault.
    QTest::newRow("row that is not an object")
        << 200 << QByteArray(R"({"rows":[{"name":"r","items":[]},7]})");
    QTest::newRow("not JSON") << 200 << QByteArray(R"({"rows":[)");
    // Valid JSON again, made longer than the client accepts by spaces after the opening brace.
    QTest::newRow("over the body cap")
        << 200
        << kHomeBody.left(1) + QByteArray(HttpClient::kJsonBodyLimit, ' ') + kHomeBody.mid(1);
}

void TestApi::homeFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    Rig rig;
    const QString earlier = QStringLiteral(R"({"stats":{"movies":1,"episodes":2}})");
    QVERIFY(run(asValue(rig.store.saveHomeSnapshot(earlier))).ok());
    rig.service.answer(QStringLiteral("/api/home"), status, body);

    const Outcome<HomeDataPtr> out = run(rig.api.home());
    // Checking finished as well tells a reported failure from a call that never came to an end.
    QVERIFY2(out.finished && !out.ok(), out.describe());
    QVERIFY(!rig.api.cachedKeys().contains(QStringLiteral("home")));

    // Reads see a started write at once, so a replaced snapshot would show here.
    const std::optional<QString> saved = rig.store.homeSnapshot();
    QVERIFY(saved);
    QCOMPARE(*saved, earlier);
    // The earlier snapshot must also still decode, and its total of 1 cannot come from kHomeBody,
    // which has 12.
    QVERIFY(rig.api.homeSnapshot());
    QCOMPARE(rig.api.homeSnapshot()->totalMovies, 1);
}

// A missing, damaged or misshapen snapshot gives a null result. In the first row nothing is saved,
// so its text is not used.
void TestApi::homeSnapshot_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decodes");

    QTest::newRow("nothing stored") << false << "" << false;
    QTest::newRow("empty text") << true << "" << false;
    QTest::newRow("corrupted text") << true << R"({"rows":[{"na)" << false;
    QTest::newRow("not an object") << true << "[]" << false;
    QTest::newRow("wrong structure") << true << R"({"stats":3})" << false;
    QTest::newRow("a stored feed") << true << QString::fromUtf8(kHomeBody) << true;
    // The long number replaces the total of episodes. The feed must still decode, and the total of
    // movies next to it must still be 12.
    QTest::newRow("a stored feed with a 100001-digit number")
        << true
        << QString::fromUtf8(kHomeBody).replace(
               u"\"episodes\":34"_s, u"\"episodes\":"_s + QString(100001, u'9'))
        << true;
}

void TestApi::homeSnapshot()
{
    QFETCH(bool, save);
    QFETCH(QString, text);
    QFETCH(bool, decodes);

    Rig rig;
    if (save)
        QVERIFY(run(asValue(rig.store.saveHomeSnapshot(text))).ok());
    const HomeDataPtr snapshot = rig.api.homeSnapshot();
    QCOMPARE(bool(snapshot), decodes);
    if (decodes)
        QCOMPARE(snapshot->totalMovies, 12);
    // The snapshot comes from the store alone; not one request may reach the service.
    QVERIFY(rig.service.seen.isEmpty());
}

// Runs the slots with a core application, which provides the event loop without any graphical
// part. The class is declared in this source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestApi)
#include "test_api.moc"
