// Screen controllers against a real service on 127.0.0.1 and the real store: home feed states,
// splash timing, and the detail screen's derived values.
#include "ServiceStubs.h"
#include "core/api/Api.h"
#include "core/store/Store.h"
#include "features/detail/DetailController.h"
#include "features/home/HomeController.h"
#include "features/splash/SplashController.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <new>

using namespace velmo;
using namespace stubs;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Upper bound for the qWaitFor() calls. They return as soon as their condition holds, so the full
// ten seconds are spent just when a test is about to fail. It stays well above the 3000 ms
// timeouts of quickSettings(), so a request can time out before the wait does.
constexpr int kWaitMs = 10000;

// Settings for tests that go through failures: the retry pause is cut to 10 ms so that a failed
// load ends well inside kWaitMs.
ApiSettings quickSettings()
{
    ApiSettings settings;
    settings.timeouts = HttpTimeouts { 3000ms, 3000ms, 3000ms };
    settings.retryDelay = 10ms;
    return settings;
}

// A client of its own behind Api::instance(), on the real store.
struct Rig {
    // An empty origin points the client at the rig's own stub; a test that needs a misbehaving
    // server passes that server's origin instead, and the stub then stands idle. Build the rig
    // before the controller under test, because the controllers take no client argument and have
    // to find this one through Api::instance().
    explicit Rig(const QString &origin = {}, ApiSettings settings = quickSettings())
        : api(origin.isEmpty() ? service.origin() : origin, &Store::instance(), settings)
    {
        Api::setInstanceForTest(&api);
    }
    // Runs after the controllers of a test are gone, since these are declared after the rig. The
    // order matters: cancel first, let the event loop spin for 20 ms so that the cancelled
    // requests can finish, then take the client away from Api::instance().
    ~Rig()
    {
        // Requests still under way must end while the client is alive.
        api.http().cancelAll();
        QTest::qWait(20);
        Api::setInstanceForTest(nullptr);
    }

    // Declared before the client because members are built in this order: the constructor asks
    // service.origin() while initialising api. Destruction runs the other way, so the client goes
    // before the server it talks to.
    ServiceStub service;
    Api api;
};

// Keeps the memory of a destroyed object zeroed, so that any later write through a stale pointer
// shows up, and a later call through one trips over null members instead of passing by chance.
template<typename T>
class Graveyard {
public:
    // Builds the object inside m_bytes instead of on the heap, so its memory stays readable after
    // its destructor has run. It does not destroy an earlier object: call bury() before raising
    // another.
    template<typename... Args>
    T *raise(Args &&...args)
    {
        m_object = new (m_bytes) T(std::forward<Args>(args)...);
        return m_object;
    }
    void bury()
    {
        // Placement new has no matching delete, so the destructor is called by hand. Clearing
        // m_object keeps ~Graveyard() from running it a second time, and the wipe comes last
        // because the destructor itself may still write to the members.
        m_object->~T();
        m_object = nullptr;
        std::memset(m_bytes, kMark, sizeof m_bytes);
    }
    // Meaningful after bury() alone: before it, the bytes belong to a live object or have not been
    // set. Let the event loop run between the two calls, so that late callbacks have had their
    // chance to write.
    bool untouched() const
    {
        return std::all_of(
            std::begin(m_bytes), std::end(m_bytes), [](unsigned char b) { return b == kMark; });
    }
    ~Graveyard()
    {
        // Covers a test that returns early: a failing QVERIFY leaves the function before bury() is
        // reached, with the object still alive.
        if (m_object)
            m_object->~T();
    }

private:
    static constexpr unsigned char kMark = 0;
    // Placement new needs storage aligned for T, which a plain byte array does not promise.
    alignas(T) unsigned char m_bytes[sizeof(T)];
    T *m_object = nullptr;
};

// Builds a home feed as JSON text. The rows and sections are pasted in as they are, so each must
// be a complete JSON array. The two numbers end up in "stats" and come back as totalMovies() and
// totalEpisodes(): feed(3, 30) ends in "stats":{"movies":3,"episodes":30}}. There is one banner in
// each feed, which homeRowsThenSections() counts.
QByteArray feed(int movies, int episodes,
    const QByteArray &rows = R"([{"name":"r","items":[{"id":1}]}])",
    const QByteArray &sections = "[]")
{
    return R"({"banners":[{"velmoId":"1","title":"b"}],"rows":)" + rows + R"(,"sections":)"
        + sections + R"(,"announcements":[],"stats":{"movies":)" + QByteArray::number(movies)
        + R"(,"episodes":)" + QByteArray::number(episodes) + "}}";
}

// The store outlives the single test, so a home test sets the snapshot it needs, or clears it with
// an empty text, before it creates its controller.
void storeSnapshot(const QByteArray &text)
{
    run(asValue(Store::instance().saveHomeSnapshot(QString::fromUtf8(text))));
}

QString detailPath(const QString &id)
{
    // Ids that begin with t live under another route: "t5" gives /api/mix/tdetail/t5, while "701"
    // gives /api/movies/701. A stub answer registered under the wrong one would not be found by
    // the controller's request.
    return id.startsWith(u't') ? u"/api/mix/tdetail/"_s + id : u"/api/movies/"_s + id;
}

// The movie fields are given without their surrounding braces, as in "id":"6","vip":true, while
// the episodes are a complete JSON array.
QByteArray detailBody(const QByteArray &movieFields, const QByteArray &episodes = "[]")
{
    return R"({"movie":{)" + movieFields + R"(},"episodes":)" + episodes
        + R"(,"playReady":true,"related":[]})";
}

// Sets the id as the view does and waits for the load it starts.
bool open(DetailController &c, const QString &id)
{
    // Relies on loading() being true by the time setMovieId() returns; otherwise the wait would
    // end at once. A result of true says that the load has ended, not that it succeeded:
    // failedLoadThenRetry() gets true for a failed one, so callers check hasDetail() as well.
    c.setMovieId(id);
    return QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs);
}

// "1,2v,3x": episodes 1 to 3, the second VIP, the third not ready.
QList<Episode> episodesFrom(const QString &text)
{
    // The last letter of each part is cut off before the number is read: "2v" becomes 2, ready and
    // VIP; "3x" becomes 3, neither ready nor VIP; a bare "1" is ready and free. An empty text
    // gives an empty list, because empty parts are skipped.
    QList<Episode> out;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts))
        out.append(
            Episode { part.chopped(part.endsWith(u'v') || part.endsWith(u'x') ? 1 : 0).toInt(),
                !part.endsWith(u'x'), part.endsWith(u'v') });
    return out;
}

// Writes the numbers 1 to n in the notation of episodesFrom(): 3 gives "1,2,3", and 0 gives an
// empty text.
QString numbered(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QString::number(i);
    return out.join(u',');
}

// Flattens the rows to "name:count" so that one comparison checks order, names and sizes together.
QStringList rowNames(const HomeController &c)
{
    QStringList out;
    for (const QVariant &row : c.rows()) {
        const RowValue value = row.value<RowValue>();
        out.append(value.name() + u':' + QString::number(value.count()));
    }
    return out;
}

// Keeps the store's order, which is what openingPutsTitleFirstInHistory() is about.
QStringList historyIds()
{
    QStringList out;
    for (const MoviePtr &m : Store::instance().history())
        out.append(m->id);
    return out;
}

QStringList favoriteIds()
{
    QStringList out;
    for (const MoviePtr &m : Store::instance().favorites())
        out.append(m->id);
    return out;
}

} // namespace

// Qt Test runs initTestCase() first and then the other slots in order, calling a test once for
// each row of its _data slot. The store is one object shared by the whole run, so what one test
// writes is still there for the next. The tests cope by setting the home snapshot themselves, by
// using movie ids of their own (701 to 705 for positions, 801 and 802 for history, 901 for
// favourites) and by comparing just the front of the history. A test sets up its server first,
// then the rig, then the controller, so they are torn down in the reverse order.
class TestScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fresh store file for every run of this binary.
        const QString path = Store::instance().databasePath();
        // The empty suffix is the database itself; the others are the side files SQLite may leave
        // next to it. They must go along with it, before init() opens the store, because a
        // leftover journal belongs to the old database.
        for (const QString &suffix : { u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s })
            QFile::remove(path + suffix);
        QVERIFY(run(asValue(Store::instance().init())).ok());
        QVERIFY(Store::instance().isOpen());
    }

    // ---- Home ---------------------------------------------------------------------------------

    void homeShowsSnapshotAtOnce_data()
    {
        // With the network down the three movies of the snapshot must stay and be marked stale;
        // with it up, the feed's twelve replace them and the mark goes.
        QTest::addColumn<bool>("networkUp");
        QTest::addColumn<bool>("staleAfter");
        QTest::addColumn<int>("moviesAfter");
        QTest::newRow("network down: snapshot stays, silently") << false << true << 3;
        QTest::newRow("network up: fresh feed replaces it") << true << false << 12;
    }
    void homeShowsSnapshotAtOnce()
    {
        QFETCH(bool, networkUp);
        QFETCH(bool, staleAfter);
        QFETCH(int, moviesAfter);
        // Must precede the controller, which already shows the snapshot when its constructor
        // returns.
        storeSnapshot(feed(3, 30));
        RawServer down;
        // Used by the row without a network: connections are reset, so the load fails quickly
        // instead of running into a timeout.
        down.fallback = RawServer::reset();
        Rig rig(networkUp ? QString() : down.origin());
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        HomeController c;
        // Nothing has run the event loop since the controller was made, so no answer can have been
        // handled yet. The 3 and 30 therefore come from the snapshot, while refreshing() shows
        // that the request is already on its way.
        QVERIFY(c.hasData());
        QVERIFY(c.stale());
        QCOMPARE(c.totalMovies(), 3);
        QCOMPARE(c.totalEpisodes(), 30);
        QVERIFY(c.refreshing());

        // Latches over the whole refresh: if the data goes away even for one signal, the flag
        // stays set, which a look at the final state would miss.
        bool leftFeed = false;
        connect(&c, &HomeController::stateChanged, this, [&] { leftFeed |= !c.hasData(); });
        QVERIFY(QTest::qWaitFor([&] { return !c.refreshing(); }, kWaitMs));
        QVERIFY(!leftFeed);
        QVERIFY(!c.loading());
        QVERIFY(c.hasData());
        QCOMPARE(c.stale(), staleAfter);
        QCOMPARE(c.totalMovies(), moviesAfter);
        // One request is enough when the service answers. Failed attempts may be repeated, so for
        // the dead server just a lower limit is checked.
        if (networkUp)
            QCOMPARE(rig.service.count(u"/api/home"_s), 1);
        else
            QVERIFY(down.connections >= 1);
    }

    void homeWithoutSnapshotShowsErrorThenRetries()
    {
        // Clears what an earlier test stored, so that this controller starts with nothing to show.
        storeSnapshot("");
        RawServer server;
        server.fallback = RawServer::reset();
        Rig rig(server.origin());

        HomeController c;
        // Skeleton.
        QVERIFY(c.loading());
        QVERIFY(!c.hasData());
        QVERIFY(!c.stale());
        // Waits for the failure to arrive. The error view has no flag of its own here: it is the
        // state with neither loading() nor hasData().
        QVERIFY(QTest::qWaitFor([&] { return !c.refreshing(); }, kWaitMs));
        // Error view.
        QVERIFY(!c.loading());
        QVERIFY(!c.hasData());

        // The same server starts to answer properly, so the retry goes to the same origin through
        // the same client and controller.
        server.fallback = RawServer::respond(200, feed(12, 340));
        QList<QPair<bool, bool>> states; // loading, hasData
        connect(&c, &HomeController::stateChanged, this, [&] {
            states.append({ c.loading(), c.hasData() });
        });
        c.refresh();
        QVERIFY(c.loading());
        QVERIFY(QTest::qWaitFor([&] { return !c.refreshing(); }, kWaitMs));
        // Exactly two signals are accepted: loading without data, then data without loading. An
        // extra signal, or a moment with neither flag set, would make the lists differ.
        const QList<QPair<bool, bool>> expected { { true, false }, { false, true } };
        QCOMPARE(states, expected);
        QVERIFY(!c.stale());
        QCOMPARE(c.totalMovies(), 12);
        QCOMPARE(c.totalEpisodes(), 340);
    }

    void homeResultAfterDeletionTouchesNothing()
    {
        storeSnapshot("");
        Rig rig;
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        Graveyard<HomeController> grave;
        // The constructor sends the home request and bury() follows before the event loop runs, so
        // the answer is bound to arrive after the controller has gone.
        grave.raise();
        grave.bury();
        // Joins the deleted screen's request, which is answered to both.
        const auto outcome = run(rig.api.home());
        QVERIFY2(outcome.ok(), outcome.describe());
        // Delivers what is still queued, so that a late callback into the buried controller has
        // happened before its bytes are inspected. The count of one then proves that home() joined
        // the first request; had it sent its own, the test would not cover the shared answer.
        QCoreApplication::processEvents();
        QCOMPARE(rig.service.count(u"/api/home"_s), 1);
        QVERIFY(grave.untouched());
    }

    void homeRowsThenSections()
    {
        storeSnapshot("");
        Rig rig;
        // The two lists become one, rows first and sections after them, each in the order
        // received. B has no items and still has to appear, as "B:0".
        rig.service.answer(u"/api/home"_s,
            feed(1, 1, R"([{"name":"A","items":[{"id":1},{"id":2}]},{"name":"B","items":[]}])",
                R"([{"name":"C","items":[{"id":3}]},{"name":"D","items":[{"id":4},{"id":5},{"id":6}]}])"));
        HomeController c;
        QVERIFY(QTest::qWaitFor([&] { return c.hasData(); }, kWaitMs));
        QCOMPARE(rowNames(c), (QStringList { u"A:2"_s, u"B:0"_s, u"C:1"_s, u"D:3"_s }));
        QCOMPARE(c.banners().size(), 1);
    }

    void bannerTarget_data()
    {
        QTest::addColumn<QString>("velmoId");
        QTest::addColumn<bool>("isAd");
        QTest::addColumn<QString>("target");
        // An advertisement gives no target even though it carries an id; the first two rows differ
        // in that flag alone.
        QTest::newRow("title") << u"42"_s << false << u"42"_s;
        QTest::newRow("advertisement") << u"42"_s << true << QString();
        QTest::newRow("empty id") << QString() << false << QString();
    }
    void bannerTarget()
    {
        QFETCH(QString, velmoId);
        QFETCH(bool, isAd);
        QFETCH(QString, target);
        auto banner = std::make_shared<BannerItem>();
        banner->velmoId = velmoId;
        banner->isAd = isAd;
        QCOMPARE(HomeController::bannerTarget(BannerValue(banner)), target);
    }

    // ---- Splash -------------------------------------------------------------------------------

    void splashTiming_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("quick answer: held to the minimum") << u"quick"_s;
        QTest::newRow("hanging service: ends at the limit") << u"hanging"_s;
        QTest::newRow("answer after the limit: ends once") << u"late"_s;
    }
    void splashTiming()
    {
        // Chooses the server: the quick row uses the rig's stub, the other two use the slow
        // server. In the hanging row that server gets no fallback, so the request is expected to
        // stay open.
        QFETCH(QString, service);
        const bool quick = service == u"quick"_s;
        // All three values lie below the 500 ms the late feed takes, so that feed arrives after
        // the limit. Keep it so when changing either side.
        const SplashController::Timings timings { 90, 130, 400 };
        RawServer slow;
        if (service == u"late"_s) {
            // The whole feed arrives about 500 ms after the request.
            const QByteArray body = feed(12, 340);
            // Cut after ten bytes and sent in two pieces 250 ms apart, so an incomplete body is
            // under way when the limit passes.
            slow.fallback = RawServer::trickle({ body.left(10), body.mid(10) }, 250);
        }
        Rig rig(quick ? QString() : slow.origin(), ApiSettings {});
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        // Started before the controller, so doneAt is never shorter than the time the controller
        // itself has lived, and the lower limits below cannot fail because of the order of these
        // lines.
        QElapsedTimer clock;
        clock.start();
        SplashController c(timings, nullptr);
        QVERIFY(!c.loading());
        // Records both signals in one list, so their order and number can be checked at the end.
        // Connecting after construction misses nothing, because loading() is still false there.
        QStringList events;
        qint64 doneAt = -1;
        bool pendingAtDone = false;
        connect(&c, &SplashController::loadingChanged, this,
            [&] { events << (c.loading() ? u"loading"_s : u"not loading"_s); });
        connect(&c, &SplashController::done, this, [&] {
            events << u"done"_s;
            doneAt = clock.elapsed();
            // Read inside the handler, because the request may end soon afterwards. It tells the
            // two reasons for leaving apart: with the quick service the feed is in, with the slow
            // ones the request is still open and the limit has ended the splash.
            pendingAtDone = rig.api.isInflight(u"home"_s);
        });

        QVERIFY(QTest::qWaitFor([&] { return doneAt >= 0; }, kWaitMs));
        QCOMPARE(pendingAtDone, !quick);
        if (quick) {
            QCOMPARE(rig.service.count(u"/api/home"_s), 1);
            QVERIFY2(doneAt >= timings.minimumMs, QByteArray::number(doneAt));
        } else {
            QCOMPARE(slow.requests.size(), 1);
            // The limit timer is coarse: allow it to fire a little early.
            QVERIFY2(doneAt >= timings.limitMs * 9 / 10, QByteArray::number(doneAt));
        }
        if (service == u"late"_s) {
            // The request went on after the limit and still filled the cache.
            QVERIFY(
                QTest::qWaitFor([&] { return rig.api.cachedKeys().contains(u"home"_s); }, kWaitMs));
        }
        // Nothing more: neither the limit nor the answer reports a second time.
        QTest::qWait(timings.limitMs + 100);
        QCOMPARE(events, (QStringList { u"loading"_s, u"done"_s }));
    }

    void splashDeletedBeforeDoneNeverReports_data()
    {
        QTest::addColumn<bool>("afterAnswer");
        QTest::newRow("at once") << false;
        QTest::newRow("after the answer, inside the minimum") << true;
    }
    void splashDeletedBeforeDoneNeverReports()
    {
        QFETCH(bool, afterAnswer);
        // The minimum is far longer than the stub needs to answer, which leaves room to delete the
        // controller after the answer and before done().
        const SplashController::Timings timings { 30, 600, 900 };
        Rig rig;
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        int reports = 0;
        Graveyard<SplashController> grave;
        SplashController *c = grave.raise(timings, nullptr);
        connect(c, &SplashController::done, this, [&] { ++reports; });
        connect(c, &SplashController::loadingChanged, this, [&] { ++reports; });
        if (afterAnswer) {
            // Once the feed is cached and loading() is true, the controller has nothing left but
            // its minimum to wait for: the moment the second row is after.
            QVERIFY(QTest::qWaitFor(
                [&] { return c->loading() && rig.api.cachedKeys().contains(u"home"_s); }, kWaitMs));
            // Drops the loadingChanged() that led here, so that the count covers what comes after
            // the deletion.
            reports = 0;
        }
        grave.bury();

        // Long enough for the limit to have passed had the controller lived. The single request
        // shows that it had already been sent when the controller was deleted, in both rows.
        QTest::qWait(timings.limitMs + 100);
        QCOMPARE(reports, 0);
        QVERIFY(grave.untouched());
        QCOMPARE(rig.service.count(u"/api/home"_s), 1);
    }

    void splashLandscape_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("landscape");
        // The bound itself is not landscape: 1300 / 1000 and 1040 / 800 are both 1.3 and give
        // false, while 1301 / 1000 = 1.301 gives true.
        QTest::newRow("exactly 1.3") << 1300.0 << 1000.0 << false;
        QTest::newRow("exactly 1.3, other size") << 1040.0 << 800.0 << false;
        QTest::newRow("just above 1.3") << 1301.0 << 1000.0 << true;
        QTest::newRow("16:9") << 1920.0 << 1080.0 << true;
        QTest::newRow("portrait") << 1080.0 << 1920.0 << false;
    }
    void splashLandscape()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(bool, landscape);
        QCOMPARE(SplashController::isLandscape(width, height), landscape);
    }

    // ---- Detail -------------------------------------------------------------------------------

    void firstPlayableEp_data()
    {
        // An episode is playable when it is ready and not VIP. The stored one wins if it is
        // playable, otherwise the first playable one is taken: "1v,2x,3,4" with 9 stored gives 3.
        // A list without any gives 0. With no list at all the stored number is kept but raised to
        // at least 1, so 4 stays 4 and 0 becomes 1.
        QTest::addColumn<QString>("episodes");
        QTest::addColumn<int>("lastEp");
        QTest::addColumn<int>("first");
        QTest::newRow("last stored is playable") << u"1,2,3"_s << 2 << 2;
        QTest::newRow("last stored is VIP") << u"1,2v,3"_s << 2 << 1;
        QTest::newRow("last stored is not ready") << u"1x,2x,3,4"_s << 2 << 3;
        QTest::newRow("last stored is missing") << u"1,2,3"_s << 7 << 1;
        QTest::newRow("first playable is not the first") << u"1v,2x,3,4"_s << 9 << 3;
        QTest::newRow("none playable") << u"1v,2x,3v"_s << 1 << 0;
        QTest::newRow("empty list, stored 4") << QString() << 4 << 4;
        QTest::newRow("empty list, nothing stored") << QString() << 1 << 1;
        QTest::newRow("empty list, stored 0") << QString() << 0 << 1;
    }
    void firstPlayableEp()
    {
        QFETCH(QString, episodes);
        QFETCH(int, lastEp);
        QFETCH(int, first);
        MovieDetail detail;
        detail.episodes = episodesFrom(episodes);
        QCOMPARE(DetailController::firstPlayableEp(detail, detail.episodes, lastEp), first);
    }

    void episodeList_data()
    {
        QTest::addColumn<int>("kisimLength");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("shown");
        // A received list is used as it is, even when the count says 50. Without one, episodes are
        // numbered from 1 up to the count, with none for zero or less and at most 200: a count of
        // 250 stops at 200.
        QTest::newRow("received list wins") << 50 << u"1,2v"_s << u"1,2v"_s;
        QTest::newRow("made up from the count") << 3 << QString() << u"1,2,3"_s;
        QTest::newRow("count 0") << 0 << QString() << QString();
        QTest::newRow("negative count") << -5 << QString() << QString();
        QTest::newRow("count 200") << 200 << QString() << numbered(200);
        QTest::newRow("count above 200") << 250 << QString() << numbered(200);
    }
    void episodeList()
    {
        QFETCH(int, kisimLength);
        QFETCH(QString, received);
        QFETCH(QString, shown);
        MovieDetail detail;
        detail.movie.kisimLength = kisimLength;
        detail.episodes = episodesFrom(received);
        const QList<Episode> list = DetailController::episodeList(detail);
        // Writes the list back in the notation of episodesFrom(). Made-up episodes must come out
        // without a letter, which means ready and not VIP.
        QStringList text;
        for (const Episode &e : list)
            text << QString::number(e.no) + (e.vip ? u"v"_s : QString())
                    + (e.ready ? QString() : u"x"_s);
        QCOMPARE(text.join(u','), shown);
    }

    void continueHint_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("episodes");
        QTest::addColumn<int>("savedEp");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("time");
        const QByteArray three = R"([{"no":1,"ready":1},{"no":2,"ready":1},{"no":3,"ready":1}])";
        // The hint needs more than five seconds watched, so 5 hides it and 6 shows it. Hours
        // appear when there are any, without a leading zero: 3725 = 3600 + 2 * 60 + 5 gives
        // 1:02:05.
        QTest::newRow("5 s: hidden") << u"701"_s << three << 2 << 5 << 2 << false << QString();
        QTest::newRow("6 s: shown") << u"702"_s << three << 2 << 6 << 2 << true << u"00:06"_s;
        QTest::newRow("3725 s: hours")
            << u"703"_s << three << 2 << 3725 << 2 << true << u"1:02:05"_s;
        QTest::newRow("made-up episodes")
            << u"704"_s << QByteArray("[]") << 3 << 60 << 3 << true << u"01:00"_s;
        // A hundred saved seconds are not enough here: the first episode is VIP and the second not
        // ready, so there is nothing to continue with.
        QTest::newRow("nothing playable")
            << u"705"_s << QByteArray(R"([{"no":1,"vip":1},{"no":2,"ready":0}])") << 1 << 100 << 0
            << false << QString();
    }
    void continueHint()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, episodes);
        QFETCH(int, savedEp);
        QFETCH(int, seconds);
        QFETCH(int, first);
        QFETCH(bool, shown);
        QFETCH(QString, time);
        // Saved before the detail is opened, because the load derives the first playable episode
        // and the hint from it. Each row has its own id, so no position carries over to another
        // row.
        QVERIFY(run(asValue(Store::instance().savePosition(id, savedEp, seconds))).ok());
        Rig rig;
        rig.service.answer(detailPath(id),
            detailBody(R"("id":")" + id.toUtf8() + R"(","kisimLength":4)", episodes));

        DetailController c;
        QVERIFY(open(c, id));
        QVERIFY(c.hasDetail());
        QCOMPARE(c.firstPlayable(), first);
        QCOMPARE(c.playEnabled(), first >= 1);
        QCOMPARE(c.showContinue(), shown);
        if (shown)
            QCOMPARE(c.continueTime(), time);
        EpisodeListModel *chips = c.episodes();
        // Checks each chip, not just the marked one: a second current chip would fail as well.
        // When nothing is playable, first is 0 and no chip may be current.
        for (int row = 0; row < chips->rowCount(); ++row) {
            const QModelIndex i = chips->index(row);
            QCOMPARE(i.data(EpisodeListModel::CurrentRole).toBool(),
                i.data(EpisodeListModel::NumberRole).toInt() == first);
        }
    }

    void countText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Below 10000 the number is written out; from there on it is divided by 10000 and given
        // one decimal. 12500 is 1.25 and rounds up to 1.3w, and 99999 is 9.9999 and becomes 10.0w.
        QTest::newRow("0") << 0 << u"0"_s;
        QTest::newRow("9999") << 9999 << u"9999"_s;
        QTest::newRow("10000") << 10000 << u"1.0w"_s;
        QTest::newRow("12345") << 12345 << u"1.2w"_s;
        QTest::newRow("half rounds up") << 12500 << u"1.3w"_s;
        QTest::newRow("25000") << 25000 << u"2.5w"_s;
        QTest::newRow("99999") << 99999 << u"10.0w"_s;
    }
    void countText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(DetailController::countText(count), text);
    }

    // Tags, counts and the player's episode total, as derived from a loaded detail.
    void loadedValues_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("tags"); // "*" accent, "$" gold
        QTest::addColumn<int>("playTotal");
        QTest::addColumn<bool>("showCounts");
        QTest::addColumn<QString>("plays");
        QTest::addColumn<QString>("likes");

        const QString parts = u" قىسىم"_s;
        // Here the source tag leads and the VIP tag is left out although vip is set. The score
        // 8.26 is rounded to 8.3, and the total is the movie's own 12, not the three episodes
        // received.
        QTest::newRow("marlo VIP: Marlo first, no VIP")
            << u"t5"_s
            << detailBody(R"("id":"t5","source":"marlo","vip":1,"score":8.26,"turiName":"Drama",)"
                          R"("kisimLength":12)",
                   R"([{"no":1,"ready":1},{"no":2,"ready":1},{"no":3,"ready":1}])")
            << QStringList { u"Marlo*"_s, u"Drama"_s, u"8.3$"_s, u"12"_s + parts } << 12 << false
            << u"0"_s << u"0"_s;
        QTest::newRow("velmo VIP")
            << u"6"_s
            << detailBody(R"("id":"6","vip":true,"turiName":"A","yilName":"2020","kisimLength":24,)"
                          R"("plays":25000,"likes":3)")
            << QStringList { u"A · 2020"_s, u"24"_s + parts, u"VIP$"_s } << 24 << true << u"2.5w"_s
            << u"3"_s;
        // A count of 0 still appears in the tag, while the player's total falls back to the three
        // received episodes, the VIP one included. Likes alone are enough to show the counts.
        QTest::newRow("no count: received episodes")
            << u"7"_s
            << detailBody(R"("id":"7","score":7,"kisimLength":0,"likes":3)",
                   R"([{"no":1,"ready":1},{"no":2,"ready":1},{"no":3,"vip":1}])")
            << QStringList { u"7.0$"_s, u"0"_s + parts } << 3 << true << u"0"_s << u"3"_s;
        // The tag prints the negative count as received, but the player's total does not go below
        // 0.
        QTest::newRow("no count, no episodes")
            << u"8"_s << detailBody(R"("id":"8","kisimLength":-2)")
            << QStringList { u"-2"_s + parts } << 0 << false << u"0"_s << u"0"_s;
    }
    void loadedValues()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, tags);
        QFETCH(int, playTotal);
        QFETCH(bool, showCounts);
        QFETCH(QString, plays);
        QFETCH(QString, likes);
        Rig rig;
        rig.service.answer(detailPath(id), body);

        DetailController c;
        QVERIFY(open(c, id));
        QVERIFY(c.hasDetail());
        QStringList shownTags;
        // Appends the marks used in the data rows, so that text, colour and order are compared in
        // one go.
        for (const QVariant &value : c.tags()) {
            const auto tag = value.value<TagValue>();
            shownTags << tag.text + (tag.accent ? u"*"_s : QString())
                    + (tag.gold ? u"$"_s : QString());
        }
        QCOMPARE(shownTags, tags);
        QCOMPARE(c.playTotal(), playTotal);
        QCOMPARE(c.showCounts(), showCounts);
        QCOMPARE(c.playsText(), plays);
        QCOMPARE(c.likesText(), likes);
    }

    void openingPutsTitleFirstInHistory()
    {
        Rig rig;
        for (const char *id : { "801", "802" })
            rig.service.answer(detailPath(QString::fromLatin1(id)),
                detailBody(R"("id":")" + QByteArray(id) + R"(","name":"n")"));

        DetailController first;
        QVERIFY(open(first, u"801"_s));
        // value(0) gives an empty string for an empty history, so a missing entry fails the
        // comparison instead of stopping the run. The history is read right after open(), so the
        // title has to be in it once loading() turns false.
        QCOMPARE(historyIds().value(0), u"801"_s);
        DetailController second;
        QVERIFY(open(second, u"802"_s));
        QCOMPARE(historyIds().mid(0, 2), (QStringList { u"802"_s, u"801"_s }));

        // Opened again: answered from the client's cache, and still moved to the front.
        DetailController again;
        QVERIFY(open(again, u"801"_s));
        // Still one request for this id: the third controller was served without asking the
        // service again. The last check makes sure the entry was moved and not added a second
        // time.
        QCOMPARE(rig.service.count(detailPath(u"801"_s)), 1);
        QCOMPARE(historyIds().mid(0, 2), (QStringList { u"801"_s, u"802"_s }));
        QCOMPARE(historyIds().count(u"801"_s), 1);
    }

    void favouriteToggledTwiceRestoresStore()
    {
        Rig rig;
        rig.service.answer(detailPath(u"901"_s), detailBody(R"("id":"901","name":"n")"));
        DetailController c;
        QVERIFY(open(c, u"901"_s));
        // Takes the state as it finds it instead of assuming an empty list, and compares with it
        // at the end, order included.
        const QStringList before = favoriteIds();
        const bool original = Store::instance().isFavorite(u"901"_s);
        QCOMPARE(c.fav(), original);

        QSignalSpy flips(&c, &DetailController::favChanged);
        c.toggleFavorite();
        // The signal is awaited before the store is read and before the next toggle, so the two
        // changes cannot overlap. A count of exactly one also rules out a double signal at that
        // point.
        QVERIFY(QTest::qWaitFor([&] { return flips.count() == 1; }, kWaitMs));
        QCOMPARE(c.fav(), !original);
        QCOMPARE(Store::instance().isFavorite(u"901"_s), !original);

        c.toggleFavorite();
        QVERIFY(QTest::qWaitFor([&] { return flips.count() == 2; }, kWaitMs));
        QCOMPARE(c.fav(), original);
        QCOMPARE(favoriteIds(), before);
    }

    void failedLoadThenRetry()
    {
        Rig rig;
        const QString path = detailPath(u"950"_s);
        // The body is valid JSON, so it is the status 500 that makes the load fail.
        rig.service.answer(path, 500, "{}");
        DetailController c;
        QVERIFY(open(c, u"950"_s));
        QVERIFY(!c.hasDetail());
        QVERIFY(!c.loading());
        QVERIFY(!c.movie().isValid());

        // Replaces the failing answer for the same path. The controller keeps its id, so the retry
        // needs no second setMovieId().
        rig.service.answer(path, detailBody(R"("id":"950","name":"back")"));
        c.load(true);
        QVERIFY(c.loading());
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QVERIFY(c.hasDetail());
        QCOMPARE(c.movie().name(), u"back"_s);
        // One failed request and one retry: the status 500 was not repeated by the client on its
        // own, which would have raised the count.
        QCOMPARE(rig.service.count(path), 2);
    }
};

// Supplies main() and runs the slots above. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestScreens)
#include "test_screens.moc"
