// The browse, search and mine controllers against a real service on 127.0.0.1 and the real
// store, and the model their grids and rows are built on.
#include "AppTestSupport.h"
#include "core/config/ServiceConfig.h"
#include "features/browse/BrowseController.h"
#include "features/mine/MineController.h"
#include "features/search/SearchController.h"
#include "platform/device/AppPlatform.h"
#include "widgets/MovieListModel.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Path of the title listing. Rig::listings() counts requests to this path alone, and tests put it
// in service.held to keep listing answers waiting while the filter requests, which use other
// paths, go through.
const QString kMovies = u"/api/mix/movies"_s;
const QString kAll = u"ھەممىسى"_s;

// Keeps the parameters in the order they were sent and leaves the values unescaped, so a
// comparison with "page=1&size=24&turi=2" checks the order as well as the values.
QString queryText(const QList<QPair<QString, QString>> &query)
{
    QStringList parts;
    for (const auto &[key, value] : query)
        parts << key + u'=' + value;
    return parts.join(u'&');
}

// Returns the first value under the key, or an empty string when the key is missing. tagOf()
// relies on that empty result to move on to its next key.
QString valueOf(const SeenRequest &request, const QString &key)
{
    for (const auto &[k, v] : request.query) {
        if (k == key)
            return v;
    }
    return {};
}

// A page of the listing: ids name the filter and the page, so a test can tell whose titles
// are shown ("turi=2/p1/3" is the fourth title of page 1 of type 2).
QByteArray pageBody(const QString &tag, int page, int size, int pages, int total)
{
    QByteArray items;
    // The last page is short and pages past it are empty. With 53 titles of 24 a page, page 3 gets
    // 53 - 48 = 5, and page 4 would get 53 - 72 = -19, which becomes 0.
    const int count = std::max(0, std::min(size, total - (page - 1) * size));
    for (int i = 0; i < count; ++i) {
        // A comma goes before each item except the first, so the list is valid JSON for any count,
        // zero included. The tag is inserted without escaping and so must hold no quotes or
        // backslashes. The first id of an unfiltered listing is "all/p1/0".
        items += QByteArray(i ? "," : "") + R"({"id":")" + tag.toUtf8() + "/p"
            + QByteArray::number(page) + "/" + QByteArray::number(i) + R"(","name":"n"})";
    }
    return R"({"items":[)" + items + R"(],"page":)" + QByteArray::number(page) + R"(,"pages":)"
        + QByteArray::number(pages) + R"(,"total":)" + QByteArray::number(total) + "}";
}

// The tag a listing request's titles carry: its filter, or "all".
QString tagOf(const SeenRequest &request)
{
    // Keys are tried in this order and the first one with a value wins. A request with just page
    // and size falls through to "all", which is also what a chip of a group with no query
    // parameter produces.
    for (const QString &key : { u"turi"_s, u"rayun"_s, u"yil"_s, u"tf"_s, u"q"_s }) {
        const QString value = valueOf(request, key);
        if (!value.isEmpty())
            return key + u'=' + value;
    }
    return u"all"_s;
}

// Four groups, which the tests address by position: turi is 0, rayun 1, yil 2 and zzz 3. The ids
// are numbers except in yil, where the id is a string, so both forms are exercised. No query
// parameter is expected for zzz.
const QByteArray kVelmoFilters = R"({"ok":1,)"
                                 R"("turi":[{"id":1,"name":"T1"},{"id":2,"name":"T2"}],)"
                                 R"("rayun":[{"id":3,"name":"R3"}],)"
                                 R"("yil":[{"id":"2020","name":"Y2020"}],)"
                                 R"("zzz":[{"id":9,"name":"Z9"}]})";
// The second source's single group comes after the four above, so it is group 4 in the view and
// the view has five groups in all. Its key never appears in a request: its chips are sent as tf.
const QByteArray kMarloFilters
    = R"({"groups":[{"key":"tlei","name":"M","items":[{"id":"k1","name":"MK1"}]}]})";

// A client of its own behind Api::instance(), on the real store, against a listing of `total`
// titles per filter.
struct Rig : ApiRig {
    // The clock reads now at each call, so a test moves the client's time by changing that member.
    // The base is built before now gets its value, so the clock means something once construction
    // is over. The default of 60 titles gives three pages of 24 or two of 30.
    explicit Rig(int total = 60)
        : ApiRig({}, quickSettings(), [this] { return now; })
    {
        service.answer(u"/api/movies/filters"_s, kVelmoFilters);
        service.answer(u"/api/mix/tfilters"_s, kMarloFilters);
        setTotal(total);
    }
    // Replaces the whole route, with the total copied into the lambda. Returning nullopt leaves
    // the filter paths to the fixed answers set in the constructor. Tests that simulate a failure
    // overwrite this same route and put a saved copy back to recover.
    void setTotal(int total)
    {
        service.route = [total](const SeenRequest &r) -> std::optional<ServiceStub::Answer> {
            if (r.path != u"/api/mix/movies"_s)
                return std::nullopt;
            const int size = valueOf(r, u"size"_s).toInt();
            const int page = valueOf(r, u"page"_s).toInt();
            // Rounds up, so 53 titles at 24 a page give (53 + 23) / 24 = 3. An empty listing would
            // give 0 and is raised to 1, so it reads as page 1 of 1. The division needs a listing
            // request to carry a non-zero size.
            const int pages = std::max(1, (total + size - 1) / size);
            return ServiceStub::Answer { 200, pageBody(tagOf(r), page, size, pages, total), {} };
        };
    }

    // Listing requests in the order sent, as query texts.
    QStringList listings() const
    {
        // Filter requests are left out, while listing requests that were answered with a failure
        // are counted too. Tests can therefore check both how many listings were asked for and
        // that a retry asked for the same page.
        QStringList out;
        for (const SeenRequest &r : service.seen) {
            if (r.path == kMovies)
                out << queryText(r.query);
        }
        return out;
    }

    // Runs the event loop until at least n requests are held back, or gives up after kWaitMs and
    // returns false, so callers wrap it in QVERIFY. Waiting after each choice also fixes which
    // index a held request has.
    bool waitForWaiting(int n) const
    {
        return QTest::qWaitFor([&] { return service.waiting() >= n; }, kWaitMs);
    }

    // The client's clock: moving it past the listings' freshness sends every request anew.
    qint64 now = 1'000'000;
};

QStringList ids(const MovieListModel &model)
{
    QStringList out;
    for (const MoviePtr &m : model.movies())
        out << m->id;
    return out;
}

// The distinct tags of the titles shown ("turi=2").
QStringList tags(const MovieListModel &model)
{
    // Tags come in order of first appearance. A result with one element proves that the model
    // shows a single listing and that no titles of a replaced one were mixed in.
    QStringList out;
    for (const MoviePtr &m : model.movies()) {
        // The part before the first slash: "turi=2/p1/3" gives "turi=2".
        const QString tag = m->id.section(u'/', 0, 0);
        if (!out.contains(tag))
            out << tag;
    }
    return out;
}

// Waits until neither a first page nor a next page is loading, whether the request succeeded or
// failed. It returns at once when nothing is under way, so tests that must prove a request began
// check loading() before calling it.
bool settled(const BrowseController &c)
{
    return QTest::qWaitFor([&] { return !c.loading() && !c.loadingMore(); }, kWaitMs);
}

// The chip a viewer would press, as the view has it: its group's query key and its own id.
QPair<QString, QString> chip(const BrowseController &c, int group, int item)
{
    // A position outside the lists yields an empty map and so empty strings instead of a crash.
    // Callers that take positions from test data check that the key is not empty.
    const QVariantMap g = c.groups().value(group).toMap();
    const QVariantMap entry = g.value(u"items"_s).toList().value(item).toMap();
    return { g.value(u"key"_s).toString(), entry.value(u"id"_s).toString() };
}

// A pending search that the test runs by hand.
class ManualDebouncer : public Debouncer {
public:
    // A new schedule replaces the waiting action, so of several quick edits just the last one is
    // left to run. The delay is recorded and never waited for.
    void schedule(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        lastDelay = delay;
        m_action = std::move(action);
    }
    void cancel() override { m_action = {}; }
    bool isPending() const override { return bool(m_action); }
    void fire()
    {
        // The action is taken out before it runs, so isPending() is already false inside it and it
        // may schedule a new one without that being lost. Firing with nothing pending does
        // nothing, which lets tests fire after a cancel.
        if (const std::function<void()> action = std::exchange(m_action, {}))
            action();
    }

    std::chrono::milliseconds lastDelay { 0 };

private:
    std::function<void()> m_action;
};

// The name is "n" followed by the id, so a title "c" must read back as "nc" and a mix-up of the id
// and name roles shows.
MoviePtr movie(const QString &id)
{
    auto m = std::make_shared<Movie>();
    m->id = id;
    m->name = u"n"_s + id;
    return m;
}

} // namespace

class TestCatalogueScreens : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. The store is not reopened between tests, so favourites and
    // search history carry over from one to the next. That is why later tests use queries of their
    // own or remove what they find first.
    void initTestCase() { QVERIFY(openEmptyStore()); }

    // ---- The model of grids and rows --------------------------------------------------------

    void modelGrowsByInsertingRows()
    {
        MovieListModel model;
        // The tester watches the model's signals and reports a breach of the item model contract,
        // such as a row count that does not match an insertion, as a failure of this test.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy counts(&model, &MovieListModel::countChanged);

        model.reset({ movie(u"a"_s), movie(u"b"_s) });
        model.append({ movie(u"c"_s), movie(u"d"_s), movie(u"e"_s) });
        // Appending nothing must be silent. The counts below allow one insertion and two count
        // changes, which the reset and the first append have already used up.
        model.append({});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserted.size(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new row. Three titles added
        // after two take rows 2 to 4.
        QCOMPARE(inserted.at(0).at(1).toInt(), 2);
        QCOMPARE(inserted.at(0).at(2).toInt(), 4);
        QCOMPARE(counts.size(), 2);
        QCOMPARE(ids(model), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s }));

        const QModelIndex third = model.index(2);
        QCOMPARE(model.data(third, MovieListModel::MovieIdRole).toString(), u"c"_s);
        QCOMPARE(model.data(third, MovieListModel::MovieRole).value<MovieValue>().name(), u"nc"_s);
        QCOMPARE(model.get(4).id(), u"e"_s);
        // With five titles the last valid row is 4. Asking for row 5 gives an invalid value, which
        // a view can test for.
        QVERIFY(!model.get(5).isValid());
        QCOMPARE(model.roleNames().value(MovieListModel::MovieRole), QByteArray("movie"));

        model.reset({});
        QCOMPARE(model.count(), 0);
    }

    // ---- Browse: layout ------------------------------------------------------------------------

    void browseColumns_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // The rows stand in pairs on either side of each limit, and the limit itself belongs to
        // the narrower layout: a desktop window of 1401 has 7 columns and one of 1400 has 5.
        QTest::newRow("desktop 1401") << false << 1401.0 << 7;
        QTest::newRow("desktop 1400") << false << 1400.0 << 5;
        QTest::newRow("desktop 1051") << false << 1051.0 << 5;
        QTest::newRow("desktop 1050") << false << 1050.0 << 4;
        QTest::newRow("desktop 721") << false << 721.0 << 4;
        QTest::newRow("desktop 720") << false << 720.0 << 3;
        QTest::newRow("tv 1501") << true << 1501.0 << 8;
        QTest::newRow("tv 1500") << true << 1500.0 << 6;
        QTest::newRow("tv 1101") << true << 1101.0 << 6;
        QTest::newRow("tv 1100") << true << 1100.0 << 5;
    }
    void browseColumns()
    {
        QFETCH(bool, tv);
        QFETCH(qreal, width);
        QFETCH(int, columns);
        BrowseController c;
        c.setTv(tv);
        c.setWindowWidth(width);
        QCOMPARE(c.columns(), columns);
        // The cards and their gaps fill the window between the side margins.
        QVERIFY(qFuzzyCompare(
            columns * c.cardWidth() + (columns - 1) * c.columnSpacing() + 2 * c.sideMargin(),
            width));
    }

    void browseCardWidth()
    {
        BrowseController c;
        c.setTv(false);
        c.setWindowWidth(1280);
        QCOMPARE(c.columns(), 5);
        // The side margins take 32 and the four gaps between five cards take 44, which leaves
        // 1204, or 240.8 a card.
        QCOMPARE(c.cardWidth(), (1280.0 - 32 - 44) / 5);
        c.setWindowWidth(10);
        // A window narrower than its margins and gaps would give a negative width, so the card
        // width stops at zero.
        QCOMPARE(c.cardWidth(), 0.0);
    }

    void browseHeadingAndClearChip()
    {
        Rig rig;
        BrowseController c;
        // The built-in heading stands until a title is set.
        QCOMPARE(c.heading(), u"تۈرلەر"_s);
        c.setTitle(u"X"_s);
        QCOMPARE(c.heading(), u"X"_s);
        c.init();
        QVERIFY(settled(c));
        c.choose(u"turi"_s, u"1"_s);
        QVERIFY(c.showClearChip());
        c.setStandalone(true);
        // A standalone screen hides the clear chip although the choice is still in force.
        QVERIFY(!c.showClearChip());
        QVERIFY(settled(c));
    }

    // A view declares the controller with its settings; it loads once they are all set.
    void browseStartsWhenDeclaredInQml()
    {
        // Nothing here calls init(): completing the QML object has to start the load. A single
        // listing request, with the size used on a tv, shows that setting the four properties
        // neither started a load each nor started one before tv was known.
        Rig rig;
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import Velmo\nBrowseController { tv: true; standalone: true; "
                          "title: \"X\"; windowWidth: 1600 }",
            QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *c = qobject_cast<BrowseController *>(object.get());
        QVERIFY(c);
        QVERIFY(settled(*c));
        QCOMPARE(rig.listings(), QStringList { u"page=1&size=30"_s });
        QCOMPARE(c->columns(), 8);
        QCOMPARE(c->heading(), u"X"_s);
        // Read through the property system, because that is how a view reaches body and items; the
        // C++ getters would not show that they are exposed under these names.
        QCOMPARE(object->property("body").toInt(), int(BrowseController::Grid));
        QCOMPARE(object->property("items").value<MovieListModel *>()->count(), 30);
    }

    // ---- Browse: first page and paging --------------------------------------------------------

    void browseFirstPageThenPages_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<int>("size");
        QTest::newRow("desktop") << false << 24;
        QTest::newRow("tv") << true << 30;
    }
    void browseFirstPageThenPages()
    {
        QFETCH(bool, tv);
        QFETCH(int, size);
        // Two full pages and one of five titles: 53 on a desktop and 65 on a tv. Either way there
        // are three pages, and the last one is short.
        Rig rig(size * 2 + 5);
        BrowseController c;
        c.setTv(tv);
        QAbstractItemModelTester tester(
            c.items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(c.items(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(c.items(), &QAbstractItemModel::rowsInserted);

        // A controller that has not started shows the skeleton, so a view does not flash an empty
        // or error state before init().
        QCOMPARE(c.body(), BrowseController::Skeleton);
        c.init();
        QVERIFY(!c.loadMore()); // nothing before the first page
        QVERIFY(settled(c));
        // Filters first, then page 1.
        QStringList paths;
        for (const SeenRequest &r : rig.service.seen)
            paths << r.path;
        // The order matters here, not just the set: both filter requests have been sent before the
        // listing is asked for.
        QCOMPARE(
            paths, (QStringList { u"/api/movies/filters"_s, u"/api/mix/tfilters"_s, kMovies }));
        QCOMPARE(rig.listings(), QStringList { u"page=1&size=%1"_s.arg(size) });
        QCOMPARE(c.body(), BrowseController::Grid);
        QCOMPARE(c.items()->count(), size);
        QCOMPARE(c.pages(), 3);
        QCOMPARE(c.total(), size * 2 + 5);
        QCOMPARE(c.groups().size(), 5);

        // Two requests for more in a row: one next page.
        QVERIFY(c.loadMore());
        QVERIFY(c.loadingMore());
        QVERIFY(!c.loadMore());
        // Scrolling to the end while page 2 is on its way must be ignored just as the direct call
        // is. Otherwise the page would be asked for twice, or page 3 would follow too early.
        c.scrolled(1000, 1000);
        QVERIFY(settled(c));
        QCOMPARE(c.page(), 2);
        QCOMPARE(c.items()->count(), 2 * size);

        QVERIFY(c.loadMore());
        QVERIFY(settled(c));
        QCOMPARE(c.items()->count(), 2 * size + 5);
        // The last page: no further request, however far the grid is scrolled.
        QVERIFY(!c.loadMore());
        c.scrolled(5000, 5000);
        QCOMPARE(rig.listings(),
            (QStringList { u"page=1&size=%1"_s.arg(size), u"page=2&size=%1"_s.arg(size),
                u"page=3&size=%1"_s.arg(size) }));
        // Titles already shown stayed where they were: later pages were inserted after them.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(c.items()->movies().first()->id, u"all/p1/0"_s);
        QCOMPARE(c.items()->movies().last()->id, u"all/p3/4"_s);
    }

    void browseOnePageNeverAsksForMore()
    {
        Rig rig(10);
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        QCOMPARE(c.pages(), 1);
        QVERIFY(!c.loadMore());
        c.scrolled(1e6, 100);
        // A request that should not exist gives nothing to wait for, so the test allows a short
        // time in which a wrong one would reach the service.
        QTest::qWait(50);
        QCOMPARE(rig.listings().size(), 1);
    }

    void browseLoadsMoreNearTheEnd_data()
    {
        QTest::addColumn<qreal>("position");
        QTest::addColumn<int>("listings");
        // The end is at 1000. From 680 there are exactly 320 left and nothing loads; from 681
        // there are 319 and page 2 is requested, which makes two listings with the first page.
        QTest::newRow("320 before the end") << 680.0 << 1;
        QTest::newRow("less than 320 before the end") << 681.0 << 2;
        QTest::newRow("at the end") << 1000.0 << 2;
    }
    void browseLoadsMoreNearTheEnd()
    {
        QFETCH(qreal, position);
        QFETCH(int, listings);
        Rig rig;
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        c.scrolled(position, 1000);
        QVERIFY(settled(c));
        QCOMPARE(rig.listings().size(), listings);
    }

    // ---- Browse: filters ----------------------------------------------------------------------

    void browseFilterQueryKeys_data()
    {
        // Chips pressed in order ("group:item", by position as the view lists them), then the
        // last request and the status line.
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::newRow("a type") << QStringList { u"0:1"_s } << u"page=1&size=24&turi=2"_s
                                << u"T2"_s;
        QTest::newRow("a region after a type drops the type")
            << QStringList { u"0:0"_s, u"1:0"_s } << u"page=1&size=24&rayun=3"_s << u"R3"_s;
        QTest::newRow("a year") << QStringList { u"2:0"_s } << u"page=1&size=24&yil=2020"_s
                                << u"Y2020"_s;
        // The chip is selected under its group's own key, tlei, but the request carries its id
        // under tf.
        QTest::newRow("a second-source group goes as tf")
            << QStringList { u"4:0"_s } << u"page=1&size=24&tf=k1"_s << u"MK1"_s;
        // Choosing an unknown group still replaces the type picked before it and names the chip in
        // the status line. The request then has no filter at all, so the whole catalogue is shown.
        QTest::newRow("an unknown group sends no filter")
            << QStringList { u"0:0"_s, u"3:0"_s } << u"page=1&size=24"_s << u"Z9"_s;
        QTest::newRow("cleared") << QStringList { u"0:0"_s, u"clear"_s } << u"page=1&size=24"_s
                                 << kAll;
    }
    void browseFilterQueryKeys()
    {
        QFETCH(QStringList, chips);
        QFETCH(QString, query);
        QFETCH(QString, status);
        Rig rig;
        BrowseController c;
        c.setTv(false);
        c.init();
        QVERIFY(settled(c));
        QCOMPARE(c.selectedName(), kAll);
        for (const QString &press : chips) {
            // Makes every earlier listing stale, so each press has to reach the service. Without
            // it, clearing would ask again for the listing that init() loaded, the client could
            // answer from its cache, and the request count below would fall short.
            rig.now += Api::kMoviesFreshMs;
            if (press == u"clear"_s) {
                c.clearFilter();
            } else {
                const auto [key, value]
                    = chip(c, press.section(u':', 0, 0).toInt(), press.section(u':', 1).toInt());
                QVERIFY2(!key.isEmpty(), qPrintable(press));
                c.choose(key, value);
                QCOMPARE(c.selectedKey(), key);
                QCOMPARE(c.selectedValue(), value);
            }
            // Loading starts inside the call itself, before any event is processed, so the wait
            // that follows cannot pass too early on the previous listing.
            QVERIFY(c.loading());
            QVERIFY(settled(c));
        }
        QCOMPARE(rig.listings().size(), chips.size() + 1);
        QCOMPARE(rig.listings().last(), query);
        QCOMPARE(c.selectedName(), status);
        QCOMPARE(c.hasSelection(), status != kAll);
    }

    void browseSameChipReloads()
    {
        Rig rig;
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        const auto [key, value] = chip(c, 0, 0);
        c.choose(key, value);
        QVERIFY(settled(c));
        // The titles are the same before and after, so they cannot show that a reload took place.
        // The state changes can: one when loading starts and one when it ends. Requests are not
        // counted, since the clock has not moved and the listing may still be fresh.
        QSignalSpy states(&c, &BrowseController::stateChanged);
        c.choose(key, value);
        QVERIFY(c.loading());
        QVERIFY(settled(c));
        QCOMPARE(c.items()->movies().first()->id, u"turi=1/p1/0"_s);
        QVERIFY(states.size() >= 2);
    }

    void browsePullDoesNotReloadFilters()
    {
        Rig rig;
        BrowseController c;
        QSignalSpy groups(&c, &BrowseController::groupsChanged);
        c.init();
        QVERIFY(settled(c));
        QCOMPARE(groups.size(), 1);
        // The spy was attached before init(), so its count of one is the first load of the
        // filters. A refresh reloads the titles and must leave that count alone.
        c.refresh();
        QVERIFY(c.loading());
        QVERIFY(settled(c));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(c.body(), BrowseController::Grid);
    }

    // ---- Browse: answers that arrive late ------------------------------------------------------

    void browseLatestChoiceWins_data()
    {
        // Two choices in a row; the order in which their answers arrive.
        QTest::addColumn<bool>("olderFirst");
        QTest::addColumn<int>("olderStatus");
        QTest::newRow("older answer first") << true << 200;
        QTest::newRow("older answer last") << false << 200;
        QTest::newRow("older answer fails last") << false << 500;
    }
    void browseLatestChoiceWins()
    {
        QFETCH(bool, olderFirst);
        QFETCH(int, olderStatus);
        Rig rig;
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        // Holding starts after the first page has settled, so the screen has titles to keep and
        // just the two choices below wait.
        rig.service.held.insert(kMovies);

        c.choose(u"turi"_s, u"1"_s);
        // The first request must have arrived before the second choice is made. This fixes the
        // queue as older at index 0 and newer at index 1, which the releases below depend on.
        QVERIFY(rig.waitForWaiting(1));
        c.choose(u"turi"_s, u"2"_s);
        QVERIFY(rig.waitForWaiting(2));
        QCOMPARE(tagOf(rig.service.waitingRequest(0)), u"turi=1"_s);

        const QStringList before = ids(*c.items());
        if (olderFirst) {
            rig.service.release(0);
            // A dropped answer gives no signal to wait for, so the test lets it arrive and then
            // checks that nothing changed.
            QTest::qWait(100);
            // Dropped: still loading the newer choice, the old titles untouched.
            QVERIFY(c.loading());
            QCOMPARE(ids(*c.items()), before);
            // The older request has left the queue, so the newer one is now at index 0.
            rig.service.release(0);
            QVERIFY(settled(c));
        } else {
            rig.service.release(1);
            QVERIFY(settled(c));
            QCOMPARE(tags(*c.items()), QStringList { u"turi=2"_s });
            if (olderStatus != 200) {
                // The route changes after the newer choice has been answered and while the older
                // one is still held. The failure can therefore concern nothing but the older
                // choice, and it must not put an error over the newer titles.
                rig.service.route = [](const SeenRequest &) -> std::optional<ServiceStub::Answer> {
                    return ServiceStub::Answer { 500, "{}", {} };
                };
            }
            rig.service.release(0);
            QTest::qWait(100);
        }
        QCOMPARE(tags(*c.items()), QStringList { u"turi=2"_s });
        QCOMPARE(c.selectedValue(), u"2"_s);
        QCOMPARE(c.body(), BrowseController::Grid);
        QVERIFY(!c.error());
        QVERIFY(!c.loading());
    }

    void browseNextPageOfAReplacedListingIsDropped()
    {
        Rig rig;
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        rig.service.held.insert(kMovies);

        QVERIFY(c.loadMore());
        QVERIFY(rig.waitForWaiting(1));
        c.choose(u"turi"_s, u"1"_s);
        // The replaced listing's next page will not be shown.
        QVERIFY(!c.loadingMore());
        QVERIFY(rig.waitForWaiting(2));
        rig.service.release(0); // page 2 of the whole catalogue
        QTest::qWait(100);
        QVERIFY(c.loading());
        // The count would be 48 if page 2 of the replaced listing had been appended. The old
        // titles stay until the new choice is answered.
        QCOMPARE(c.items()->count(), 24);
        QCOMPARE(tags(*c.items()), QStringList { u"all"_s });
        rig.service.release(0);
        QVERIFY(settled(c));
        QCOMPARE(tags(*c.items()), QStringList { u"turi=1"_s });
        QCOMPARE(c.items()->count(), 24);
        QCOMPARE(c.page(), 1);
    }

    void browseClosedScreenDropsItsAnswer()
    {
        Rig rig;
        rig.service.held.insert(kMovies);
        // Created with new so that it can be destroyed while its first listing is still held.
        auto *c = new BrowseController;
        QSignalSpy destroyed(c, &QObject::destroyed);
        c->init();
        QVERIFY(rig.waitForWaiting(1));
        delete c;
        // The test then waits for the listing to appear in the client's cache. That shows the
        // client has handled the answer in full, so a callback into the deleted screen would have
        // had its chance to run.
        rig.service.release(0);
        // The client's own completion must not reach the deleted screen.
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.api.cachedKeys().contains(u"movies?page=1&size=24"_s); }, kWaitMs));
        QCOMPARE(destroyed.size(), 1);
    }

    // ---- Browse: failures ---------------------------------------------------------------------

    void browseFailedNextPageKeepsTitles()
    {
        Rig rig;
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        // A copy of the working route, put back later so that the same controller can recover.
        const auto route = rig.service.route;
        rig.service.route = [](const SeenRequest &) -> std::optional<ServiceStub::Answer> {
            return ServiceStub::Answer { 500, "{}", {} };
        };
        QVERIFY(c.loadMore());
        QVERIFY(settled(c));
        QCOMPARE(c.items()->count(), 24);
        // The page number moves on success alone. Because it is still 1, the next loadMore() asks
        // for page 2 again instead of skipping to page 3.
        QCOMPARE(c.page(), 1);
        QCOMPARE(c.body(), BrowseController::Grid);
        QVERIFY(!c.error());

        // Scrolling to the end again retries the same page.
        rig.service.route = route;
        QVERIFY(c.loadMore());
        QVERIFY(settled(c));
        QCOMPARE(c.items()->count(), 48);
        QCOMPARE(rig.listings().mid(1), (QStringList { u"page=2&size=24"_s, u"page=2&size=24"_s }));
    }

    void browseFailedReloadKeepsTitles()
    {
        Rig rig;
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        const QStringList before = ids(*c.items());
        rig.service.route = [](const SeenRequest &) -> std::optional<ServiceStub::Answer> {
            return ServiceStub::Answer { 500, "{}", {} };
        };
        c.choose(u"turi"_s, u"2"_s);
        // A new choice shows the skeleton even though titles are still in the model. When the
        // request fails, the body returns to the grid with those titles instead of showing an
        // error.
        QCOMPARE(c.body(), BrowseController::Skeleton);
        QVERIFY(settled(c));
        QCOMPARE(ids(*c.items()), before);
        QCOMPARE(c.body(), BrowseController::Grid);
        // The status line already names the new choice.
        QCOMPARE(c.selectedName(), u"T2"_s);
    }

    void browseFailedFirstPageShowsErrorThenRetries()
    {
        Rig rig;
        const auto route = rig.service.route;
        // This route ignores the path, so the filter requests fail as well. With no titles to fall
        // back on, the failure becomes the error body, unlike a failed reload.
        rig.service.route = [](const SeenRequest &) -> std::optional<ServiceStub::Answer> {
            return ServiceStub::Answer { 500, "{}", {} };
        };
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        QCOMPARE(c.body(), BrowseController::Error);

        rig.service.route = route;
        // init() doubles as the retry: it may be called again after a failure, and it goes back to
        // the skeleton at once.
        c.init();
        QCOMPARE(c.body(), BrowseController::Skeleton);
        QVERIFY(settled(c));
        QCOMPARE(c.body(), BrowseController::Grid);
        QVERIFY(!c.error());
    }

    void browseEmptyListing()
    {
        // No titles still means a successful answer, page 1 of 1, so the body is Empty and not
        // Error, and there is no next page to ask for.
        Rig rig(0);
        BrowseController c;
        c.init();
        QVERIFY(settled(c));
        QCOMPARE(c.body(), BrowseController::Empty);
        QVERIFY(!c.loadMore());
    }

    // ---- Search -------------------------------------------------------------------------------

    void searchColumns_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("desktop 1001") << false << 1001.0 << 5;
        QTest::newRow("desktop 1000") << false << 1000.0 << 4;
        QTest::newRow("desktop 721") << false << 721.0 << 4;
        QTest::newRow("desktop 720") << false << 720.0 << 3;
        // On a tv the number of columns is fixed: 600 and 3000 both give 6. The desktop limits
        // work as in browsing, with the limit itself in the narrower layout.
        QTest::newRow("tv narrow") << true << 600.0 << 6;
        QTest::newRow("tv wide") << true << 3000.0 << 6;
    }
    void searchColumns()
    {
        QFETCH(bool, tv);
        QFETCH(qreal, width);
        QFETCH(int, columns);
        SearchController c;
        c.setTv(tv);
        c.setWindowWidth(width);
        QCOMPARE(c.columns(), columns);
        QVERIFY(qFuzzyCompare(
            columns * c.cardWidth() + (columns - 1) * c.columnSpacing() + 2 * c.sideMargin(),
            width));
    }

    void searchDebouncesTyping()
    {
        Rig rig(3);
        // The controller takes ownership on the next line. The raw pointer stays usable for as
        // long as the controller lives, so it must not be deleted here or used after it.
        auto *debounce = new ManualDebouncer;
        SearchController c { std::unique_ptr<Debouncer>(debounce) };
        c.edit(u"a"_s);
        // Replaces the search for "a", so one request goes out for both edits. The text keeps the
        // spaces as typed, while the query sent and shown is trimmed to "ab".
        c.edit(u" ab "_s);
        QCOMPARE(c.text(), u" ab "_s);
        QCOMPARE(debounce->lastDelay, 380ms);
        QTest::qWait(50);
        QVERIFY(rig.listings().isEmpty());
        QCOMPARE(c.body(), SearchController::Idle);

        debounce->fire();
        QVERIFY(c.loading());
        QCOMPARE(c.body(), SearchController::Skeleton);
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QCOMPARE(rig.listings(), QStringList { u"page=1&size=36&q=ab"_s });
        QCOMPARE(c.query(), u"ab"_s);
        QCOMPARE(c.body(), SearchController::Results);
        QCOMPARE(c.results()->count(), 3);
    }

    void searchBlankOrDeletedGoesIdle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("only spaces") << u"   "_s;
        QTest::newRow("everything deleted") << QString();
    }
    void searchBlankOrDeletedGoesIdle()
    {
        QFETCH(QString, typed);
        Rig rig(3);
        auto *debounce = new ManualDebouncer;
        SearchController c { std::unique_ptr<Debouncer>(debounce) };
        c.edit(u"ab"_s);
        c.submit();
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QCOMPARE(c.body(), SearchController::Results);

        c.edit(typed);
        // Stands in for the end of the typing pause. The blank text must empty the results and
        // return to idle without a request, so the listing count stays at the one made by
        // submit().
        debounce->fire();
        QCOMPARE(c.body(), SearchController::Idle);
        QCOMPARE(c.results()->count(), 0);
        QVERIFY(c.query().isEmpty());
        QTest::qWait(50);
        QCOMPARE(rig.listings().size(), 1);
    }

    void searchActsAtOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("submit") << u"submit"_s;
        QTest::newRow("recent search") << u"recent"_s;
    }
    void searchActsAtOnce()
    {
        QFETCH(QString, action);
        Rig rig(3);
        auto *debounce = new ManualDebouncer;
        SearchController c { std::unique_ptr<Debouncer>(debounce) };
        c.edit(u"xy"_s);
        // Both ways must start the search immediately and cancel the one scheduled by the edit. A
        // pending search left behind would send the same query a second time after the pause.
        if (action == u"submit"_s)
            c.submit();
        else
            c.pickRecent(u"xy"_s);
        QCOMPARE(c.text(), u"xy"_s);
        QVERIFY(c.loading());
        // The search waiting for the pause is the same one: it is not sent again.
        QVERIFY(!debounce->isPending());
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QCOMPARE(rig.listings(), QStringList { u"page=1&size=36&q=xy"_s });
    }

    void searchClearDropsThePendingSearch()
    {
        Rig rig(3);
        auto *debounce = new ManualDebouncer;
        SearchController c { std::unique_ptr<Debouncer>(debounce) };
        c.edit(u"ab"_s);
        c.clear();
        QVERIFY(c.text().isEmpty());
        QVERIFY(!debounce->isPending());
        // Must do nothing, since clear() has cancelled the action. If one were left it would run
        // here and show up as a listing request.
        debounce->fire();
        QTest::qWait(50);
        QVERIFY(rig.listings().isEmpty());
        QCOMPARE(c.body(), SearchController::Idle);
    }

    void searchWithTheRealTimer()
    {
        Rig rig(3);
        SearchController c;
        c.edit(u"a"_s);
        c.edit(u"ab"_s);
        // Checking loading() alone would pass at once, because it is also false during the typing
        // pause. searched() makes the wait last until the timer has fired and an answer has come.
        QVERIFY(QTest::qWaitFor([&] { return c.searched() && !c.loading(); }, kWaitMs));
        QCOMPARE(rig.listings(), QStringList { u"page=1&size=36&q=ab"_s });
    }

    void searchHistory_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("something found") << 2 << true;
        QTest::newRow("nothing found") << 0 << false;
    }
    void searchHistory()
    {
        QFETCH(int, found);
        QFETCH(bool, pushed);
        Rig rig(found);
        // Gives "h2" or "h0", a different query for each row, since the history is kept in the
        // store that all these tests share.
        const QString query = u"h%1"_s.arg(found);
        SearchController c;
        QSignalSpy history(&c, &SearchController::historyChanged);
        // The spaces around the query are there to show that it is remembered trimmed. The title
        // count decides whether it is remembered at all: two results push it to the front, none
        // leaves the history untouched.
        c.pickRecent(u"  "_s + query + u" "_s);
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QCOMPARE(c.history().contains(query), pushed);
        if (pushed) {
            QCOMPARE(c.history().first(), query);
            QCOMPARE(history.size(), 1);
            QCOMPARE(c.body(), SearchController::Results);
        } else {
            QCOMPARE(history.size(), 0);
            QCOMPARE(c.body(), SearchController::NothingFound);
            QCOMPARE(c.nothingFoundText(), u"«h0» ئۈچۈن نەتىجە تېپىلمىدى"_s);
        }
    }

    void searchShowsAtMost36()
    {
        Rig rig;
        // Sends 40 titles whatever size was requested: the smaller of 40 and 80 is 40. The
        // controller has to cut the list itself, down to the 36 it asks for.
        rig.service.route = [](const SeenRequest &) -> std::optional<ServiceStub::Answer> {
            // A service that sends more than it was asked for.
            return ServiceStub::Answer { 200, pageBody(u"q"_s, 1, 40, 2, 80), {} };
        };
        SearchController c;
        c.pickRecent(u"many"_s);
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QCOMPARE(c.results()->count(), 36);
    }

    void searchNewestQueryWins_data()
    {
        QTest::addColumn<bool>("olderFirst");
        QTest::newRow("older answer first") << true;
        QTest::newRow("older answer last") << false;
    }
    void searchNewestQueryWins()
    {
        QFETCH(bool, olderFirst);
        Rig rig(3);
        rig.service.held.insert(kMovies);
        SearchController c;
        c.pickRecent(u"older"_s);
        QVERIFY(rig.waitForWaiting(1));
        c.pickRecent(u"newer"_s);
        QVERIFY(rig.waitForWaiting(2));

        // The older query waits at index 0 and the newer at index 1. Once either is released the
        // other is at index 0, which is why both later releases use 0.
        rig.service.release(olderFirst ? 0 : 1);
        if (olderFirst) {
            QTest::qWait(100);
            QVERIFY(c.loading());
            QCOMPARE(c.results()->count(), 0);
            rig.service.release(0);
        }
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        // The older answer arrives after the newer one is already shown, so it must neither
        // replace the titles nor enter the history.
        if (!olderFirst) {
            rig.service.release(0);
            QTest::qWait(100);
        }
        QCOMPARE(c.query(), u"newer"_s);
        QCOMPARE(tags(*c.results()), QStringList { u"q=newer"_s });
        // The older query was never shown, so it is not remembered either.
        QVERIFY(!c.history().contains(u"older"_s));
        QCOMPARE(c.history().first(), u"newer"_s);
    }

    void searchClearedWhileAnswerIsOnItsWay()
    {
        Rig rig(3);
        rig.service.held.insert(kMovies);
        SearchController c;
        c.pickRecent(u"gone"_s);
        QVERIFY(rig.waitForWaiting(1));
        // Clearing has to disown the request in flight as well as empty the screen. Otherwise its
        // answer would bring results back for a query the viewer has removed.
        c.clear();
        QCOMPARE(c.body(), SearchController::Idle);
        rig.service.release(0);
        QTest::qWait(100);
        QCOMPARE(c.body(), SearchController::Idle);
        QCOMPARE(c.results()->count(), 0);
    }

    void searchFailureKeepsEarlierTitles()
    {
        Rig rig(3);
        SearchController c;
        c.pickRecent(u"first"_s);
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        rig.service.route = [](const SeenRequest &) -> std::optional<ServiceStub::Answer> {
            return ServiceStub::Answer { 500, "{}", {} };
        };
        c.pickRecent(u"second"_s);
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        // The query moves on to the new text although the titles shown are still those of the
        // previous search.
        QCOMPARE(c.query(), u"second"_s);
        QCOMPARE(tags(*c.results()), QStringList { u"q=first"_s });
        QCOMPARE(c.body(), SearchController::Results);

        // With nothing found before, a failure reads as nothing found for the new query.
        c.clear();
        c.pickRecent(u"third"_s);
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QCOMPARE(c.body(), SearchController::NothingFound);
        QCOMPARE(c.nothingFoundText(), u"«third» ئۈچۈن نەتىجە تېپىلمىدى"_s);
    }

    // ---- Mine ---------------------------------------------------------------------------------

    void minePlatformLabel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("label");
        // This row expects the name of the system the tests run on, so it holds on Linux.
        QTest::newRow("desktop: the system it runs on") << int(DeviceKind::Desktop) << u"Linux"_s;
        QTest::newRow("tv") << int(DeviceKind::Tv) << u"Android TV"_s;
        QTest::newRow("mobile") << int(DeviceKind::Mobile) << u"Android"_s;
    }
    void minePlatformLabel()
    {
        QFETCH(int, kind);
        QFETCH(QString, label);
        QCOMPARE(AppPlatform::nameFor(DeviceKind(kind)), label);
    }

    void mineHeaderAndSizes()
    {
        MineController c;
        // The version is written out here and in the version line below, so a new release number
        // has to be entered in both places.
        QCOMPARE(c.version(), u"1.0.4"_s);
        // One platform label for the whole application.
        QCOMPARE(c.platformLabel(), AppPlatform::name());
        QCOMPARE(c.versionLine(), AppPlatform::name() + u" · v1.0.4"_s);
        QCOMPARE(c.origin(), ServiceConfig::origin());
        QCOMPARE(c.domain(), ServiceConfig::domain());
        c.setTv(false);
        QCOMPARE(c.posterWidth(), 108.0);
        // The row is 1.46 times the poster width plus 48: 157.68 + 48 = 205.68.
        QCOMPARE(c.rowHeight(), 1.46 * 108 + 48);
        c.setTv(true);
        QCOMPARE(c.posterWidth(), 168.0);
        QCOMPARE(c.sideMargin(), 34.0);
    }

    void mineReadsAgainOnReturn()
    {
        Store &store = Store::instance();
        // Toggling a title that is already a favourite removes it, so the test starts with none,
        // whatever earlier tests left in the store.
        for (const MoviePtr &m : store.favorites())
            run(asValue(store.toggleFavorite(*m)));
        run(asValue(store.touchHistory(*movie(u"h1"_s))));

        MineController c;
        QVERIFY(QTest::qWaitFor([&] { return c.ready(); }, kWaitMs));
        QAbstractItemModelTester favTester(
            c.favorites(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(c.favorites()->count(), 0);
        QCOMPARE(ids(*c.history()).first(), u"h1"_s);

        // What a detail page does meanwhile: a new favourite, a title opened.
        run(asValue(store.toggleFavorite(*movie(u"f1"_s))));
        run(asValue(store.touchHistory(*movie(u"h2"_s))));
        // The screen does not follow the store by itself. The new favourite shows after reload(),
        // so the page has to call that each time it is returned to.
        QCOMPARE(c.favorites()->count(), 0);

        c.reload();
        QCOMPARE(ids(*c.favorites()), QStringList { u"f1"_s });
        // The title opened last comes first. Just the first two entries are compared, so older
        // ones in the shared store do not matter.
        QCOMPARE(ids(*c.history()).mid(0, 2), (QStringList { u"h2"_s, u"h1"_s }));

        // The favourite removed there is gone after the next return.
        run(asValue(store.toggleFavorite(*movie(u"f1"_s))));
        // Opening h1 a second time moves it ahead of h2, the reverse of the order checked above.
        run(asValue(store.touchHistory(*movie(u"h1"_s))));
        c.reload();
        QCOMPARE(c.favorites()->count(), 0);
        QCOMPARE(ids(*c.history()).mid(0, 2), (QStringList { u"h1"_s, u"h2"_s }));
    }
};

// Supplies main() with an application object, whose event loop the waits, timers and network
// answers above need. The moc output is included after it because the test class is declared in
// this source file and not in a header.
QTEST_MAIN(TestCatalogueScreens)
#include "test_catalogue_screens.moc"
