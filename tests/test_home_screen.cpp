// The home screen's controller against a service stub on 127.0.0.1 and the real store: the stored
// feed at once, the skeleton, the error view and its retry, and a result after closing.
#include "AppTestSupport.h"
#include "features/home/HomeController.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace Qt::StringLiterals;

namespace {

// Sets the stored feed that the next HomeController starts from, so it has to be called before the
// controller is built.
void storeSnapshot(const QByteArray &text)
{
    run(asValue(Store::instance().saveHomeSnapshot(QString::fromUtf8(text))));
}

// Folds each row to "name:count", for example "A:2", so one list comparison checks names, item
// counts and order together.
QStringList rowNames(const HomeController &c)
{
    QStringList out;
    for (const QVariant &row : c.rows()) {
        const RowValue value = row.value<RowValue>();
        out.append(value.name() + u':' + QString::number(value.count()));
    }
    return out;
}

} // namespace

// The cases share one Store, opened once in initTestCase, and a snapshot outlives the case that
// wrote it. Each case that builds a HomeController therefore first writes the snapshot it needs.
class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(openEmptyStore()); }

    void homeShowsSnapshotAtOnce_data()
    {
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
        storeSnapshot(feed(3, 30));
        // Made in both rows, but the rig is pointed at it only when the network is meant to be
        // down; with an empty origin rig.service answers instead.
        RawServer down;
        down.fallback = RawServer::reset();
        ApiRig rig(networkUp ? QString() : down.origin());
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        HomeController c;
        // These checks follow construction with no event loop in between, so the constructor
        // itself must have loaded the snapshot and started the refresh.
        QVERIFY(c.hasData());
        QVERIFY(c.stale());
        QCOMPARE(c.totalMovies(), 3);
        QCOMPARE(c.totalEpisodes(), 30);
        QVERIFY(c.refreshing());

        bool leftFeed = false;
        // Watches the changes in between, since a feed that vanished for a moment and came back
        // would pass the checks made after the refresh.
        connect(&c, &HomeController::stateChanged, this, [&] { leftFeed |= !c.hasData(); });
        QVERIFY(QTest::qWaitFor([&] { return !c.refreshing(); }, kWaitMs));
        QVERIFY(!leftFeed);
        QVERIFY(!c.loading());
        QVERIFY(c.hasData());
        QCOMPARE(c.stale(), staleAfter);
        QCOMPARE(c.totalMovies(), moviesAfter);
        // A reset connection may be tried again, so the number of connections has only a lower
        // bound, while the working service must be asked exactly once.
        if (networkUp)
            QCOMPARE(rig.service.count(u"/api/home"_s), 1);
        else
            QVERIFY(down.connections >= 1);
    }

    void homeWithoutSnapshotShowsErrorThenRetries()
    {
        storeSnapshot("");
        RawServer server;
        server.fallback = RawServer::reset();
        ApiRig rig(server.origin());

        HomeController c;
        // Skeleton.
        QVERIFY(c.loading());
        QVERIFY(!c.hasData());
        QVERIFY(!c.stale());
        QVERIFY(QTest::qWaitFor([&] { return !c.refreshing(); }, kWaitMs));
        // Error view.
        QVERIFY(!c.loading());
        QVERIFY(!c.hasData());

        // The same controller keeps its origin; only the server's behaviour changes, so the retry
        // succeeds without a new screen.
        server.fallback = RawServer::respond(200, feed(12, 340));
        QList<QPair<bool, bool>> states; // loading, hasData
        connect(&c, &HomeController::stateChanged, this, [&] {
            states.append({ c.loading(), c.hasData() });
        });
        c.refresh();
        QVERIFY(c.loading());
        QVERIFY(QTest::qWaitFor([&] { return !c.refreshing(); }, kWaitMs));
        // Comparing the whole list requires exactly two changes: skeleton without data, then data
        // without skeleton. A signal sent with an in-between state would add a third entry and
        // fail.
        const QList<QPair<bool, bool>> expected { { true, false }, { false, true } };
        QCOMPARE(states, expected);
        QVERIFY(!c.stale());
        QCOMPARE(c.totalMovies(), 12);
        QCOMPARE(c.totalEpisodes(), 340);
    }

    void homeResultAfterDeletionTouchesNothing()
    {
        storeSnapshot("");
        ApiRig rig;
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        // The sanitizer build reports any touch of the freed screen.
        std::make_unique<HomeController>().reset();
        // Joins the deleted screen's request, which is answered to both.
        const auto outcome = run(rig.api.home());
        QVERIFY2(outcome.ok(), outcome.describe());
        QCoreApplication::processEvents();
        // A count of 1 proves the second call joined the request of the deleted screen; two
        // separate requests would give 2.
        QCOMPARE(rig.service.count(u"/api/home"_s), 1);
    }

    void freshFeedRebuildsOnlyWhatChanged_data()
    {
        QTest::addColumn<QByteArray>("network");
        QTest::addColumn<int>("rebuilds");
        const QByteArray rows = R"([{"name":"A","items":[{"id":1,"name":"x"},{"id":2}]}])";
        QTest::newRow("same as stored: rows kept") << feed(3, 30, rows) << 0;
        QTest::newRow("one title renamed")
            << feed(3, 30, QByteArray(rows).replace("\"x\"", "\"y\"")) << 1;
        // The rows are the same here and only the movie total goes from 3 to 4, yet the rows are
        // expected to be rebuilt and to compare unequal to the earlier ones.
        QTest::newRow("counts changed") << feed(4, 30, rows) << 1;
    }
    void freshFeedRebuildsOnlyWhatChanged()
    {
        QFETCH(QByteArray, network);
        QFETCH(int, rebuilds);
        storeSnapshot(feed(3, 30, R"([{"name":"A","items":[{"id":1,"name":"x"},{"id":2}]}])"));
        ApiRig rig;
        rig.service.answer(u"/api/home"_s, network);

        HomeController c;
        QVERIFY(c.stale());
        const QVariantList shown = c.rows();
        QSignalSpy changes(&c, &HomeController::dataChanged);
        QVERIFY(QTest::qWaitFor([&] { return !c.refreshing(); }, kWaitMs));
        QCOMPARE(changes.size(), rebuilds);
        QVERIFY(!c.stale());
        // Unchanged rows are the very values on screen.
        QCOMPARE(c.rows() == shown, rebuilds == 0);
    }

    void homeRowsThenSections()
    {
        storeSnapshot("");
        ApiRig rig;
        rig.service.answer(u"/api/home"_s,
            feed(1, 1, R"([{"name":"A","items":[{"id":1},{"id":2}]},{"name":"B","items":[]}])",
                R"([{"name":"C","items":[{"id":3}]},{"name":"D","items":[{"id":4},{"id":5},{"id":6}]}])"));
        HomeController c;
        QVERIFY(QTest::qWaitFor([&] { return c.hasData(); }, kWaitMs));
        // Rows from the third feed argument come before those from the fourth, and the empty row B
        // stays with a count of 0.
        QCOMPARE(rowNames(c), (QStringList { u"A:2"_s, u"B:0"_s, u"C:1"_s, u"D:3"_s }));
        QCOMPARE(c.banners().size(), 1);
    }

    void bannerTarget_data()
    {
        QTest::addColumn<QString>("velmoId");
        QTest::addColumn<bool>("isAd");
        QTest::addColumn<QString>("target");
        QTest::newRow("title") << u"42"_s << false << u"42"_s;
        // The advertisement flag wins even though the id is filled in.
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
};

QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
