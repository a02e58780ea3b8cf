// The detail screen's controller against a service stub on 127.0.0.1 and the real store: the
// episode to play, the continue hint, the derived values, history, favourites and retry.
#include "AppTestSupport.h"
#include "features/detail/DetailController.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace Qt::StringLiterals;

namespace {

// The stub answers by path, so this has to match what the controller requests: "t5" goes to
// /api/mix/tdetail/t5 and "701" to /api/movies/701.
QString detailPath(const QString &id)
{
    return id.startsWith(u't') ? u"/api/mix/tdetail/"_s + id : u"/api/movies/"_s + id;
}

// Both arguments are pasted in as raw JSON: movieFields is a comma-separated member list without
// its braces, episodes a whole array. The default "[]" leaves the controller without a received
// episode list.
QByteArray detailBody(const QByteArray &movieFields, const QByteArray &episodes = "[]")
{
    return R"({"movie":{)" + movieFields + R"(},"episodes":)" + episodes
        + R"(,"playReady":true,"related":[]})";
}

// Sets the id as the view does and waits for the load it starts.
bool open(DetailController &c, const QString &id)
{
    // The wait ends when loading ends, whether or not the load succeeded, so callers check
    // hasDetail() themselves. False means the time ran out.
    c.setMovieId(id);
    return QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs);
}

// "1,2v,3x": episodes 1 to 3, the second VIP, the third not ready.
QList<Episode> episodesFrom(const QString &text)
{
    // Skipping empty parts makes an empty text an empty list instead of one episode numbered 0.
    QList<Episode> out;
    // One suffix at most is cut off before toInt(). "2v" becomes number 2, ready and VIP, so a VIP
    // row tests the VIP flag alone; "3x" becomes number 3, not ready and not VIP.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts))
        out.append(
            Episode { part.chopped(part.endsWith(u'v') || part.endsWith(u'x') ? 1 : 0).toInt(),
                !part.endsWith(u'x'), part.endsWith(u'v') });
    return out;
}

QString numbered(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QString::number(i);
    return out.join(u',');
}

// Keeps the store's order, which the history test relies on to see the latest title in front.
QStringList historyIds()
{
    QStringList out;
    for (const MoviePtr &m : Store::instance().history())
        out.append(m->id);
    return out;
}

// Keeps the store's order too, so comparing two of these lists also catches a favourite that came
// back in another place.
QStringList favoriteIds()
{
    QStringList out;
    for (const MoviePtr &m : Store::instance().favorites())
        out.append(m->id);
    return out;
}

} // namespace

// Qt Test runs the private slots in order and calls each test once for every row of its _data
// slot. The store is opened once and shared by all of them, so tests that load a title use ids of
// their own, while each ApiRig lives for a single call.
class TestDetailScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(openEmptyStore()); }

    // The stored episode is kept if it is ready and not VIP. Otherwise the search starts again
    // from the front of the list: with "1,2v,3" and 2 stored the result is 1, not 3. A list with
    // nothing playable gives 0, while an empty list gives the stored number, raised to at least 1.
    void firstPlayableEp_data()
    {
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

    // A received list is used as it is, even when the count disagrees with it. Without one,
    // episodes 1 to kisimLength are made up, ready and not VIP, stopping at 200; a zero or
    // negative count gives none.
    void episodeList_data()
    {
        QTest::addColumn<int>("kisimLength");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("shown");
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
        // Writes the result back in the notation episodesFrom() reads, so one comparison covers
        // numbers, order and both flags.
        QStringList text;
        for (const Episode &e : list)
            text << QString::number(e.no) + (e.vip ? u"v"_s : QString())
                    + (e.ready ? QString() : u"x"_s);
        QCOMPARE(text.join(u','), shown);
    }

    // The hint needs more than 5 saved seconds and a playable episode, so the last row hides it
    // despite 100 seconds. The hours field appears only when needed: 3725 is 3600 + 2 * 60 + 5,
    // hence 1:02:05. Saved positions stay in the shared store, which is why every row has its own
    // id.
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
        QTest::newRow("5 s: hidden") << u"701"_s << three << 2 << 5 << 2 << false << QString();
        QTest::newRow("6 s: shown") << u"702"_s << three << 2 << 6 << 2 << true << u"00:06"_s;
        QTest::newRow("3725 s: hours")
            << u"703"_s << three << 2 << 3725 << 2 << true << u"1:02:05"_s;
        QTest::newRow("made-up episodes")
            << u"704"_s << QByteArray("[]") << 3 << 60 << 3 << true << u"01:00"_s;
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
        // The position must be stored before the controller loads, since the episode and the hint
        // are derived from it.
        QVERIFY(run(asValue(Store::instance().savePosition(id, savedEp, seconds))).ok());
        // The kisimLength of 4 matters only to the row with an empty array, where it yields
        // episodes 1 to 4 and the saved 3 can be kept.
        ApiRig rig;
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
        // The current chip is the episode that would be played. When first is 0, no chip may be
        // marked.
        EpisodeListModel *chips = c.episodes();
        for (int row = 0; row < chips->rowCount(); ++row) {
            const QModelIndex i = chips->index(row);
            QCOMPARE(i.data(EpisodeListModel::CurrentRole).toBool(),
                i.data(EpisodeListModel::NumberRole).toInt() == first);
        }
    }

    // From 10000 on, the count is divided by 10000 and shown with one decimal. 12500 gives exactly
    // 1.25, a true tie, so formatting that rounds half to even would show 1.2w and fail. 99999
    // rounds up to 10.0w and keeps its decimal.
    void countText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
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
        // Although vip is set, a marlo title gets no VIP tag. The total is 12 from kisimLength,
        // not the 3 received episodes.
        QTest::newRow("marlo VIP: Marlo first, no VIP")
            << u"t5"_s
            << detailBody(R"("id":"t5","source":"marlo","vip":1,"score":8.26,"turiName":"Drama",)"
                          R"("kisimLength":12)",
                   R"([{"no":1,"ready":1},{"no":2,"ready":1},{"no":3,"ready":1}])")
            << QStringList { u"Marlo*"_s, u"Drama"_s, u"8.3$"_s, u"12"_s + parts } << 12 << false
            << u"0"_s << u"0"_s;
        // Type and year share one tag, and without a score there is no score tag.
        QTest::newRow("velmo VIP")
            << u"6"_s
            << detailBody(R"("id":"6","vip":true,"turiName":"A","yilName":"2020","kisimLength":24,)"
                          R"("plays":25000,"likes":3)")
            << QStringList { u"A · 2020"_s, u"24"_s + parts, u"VIP$"_s } << 24 << true << u"2.5w"_s
            << u"3"_s;
        // With a count of 0 the tag still reads 0, but the player's total falls back to the
        // received list, VIP episode included. Likes alone are enough to show the counts.
        QTest::newRow("no count: received episodes")
            << u"7"_s
            << detailBody(R"("id":"7","score":7,"kisimLength":0,"likes":3)",
                   R"([{"no":1,"ready":1},{"no":2,"ready":1},{"no":3,"vip":1}])")
            << QStringList { u"7.0$"_s, u"0"_s + parts } << 3 << true << u"0"_s << u"3"_s;
        // The tag shows the negative count unchanged, whereas the total is 0.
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
        ApiRig rig;
        rig.service.answer(detailPath(id), body);

        DetailController c;
        QVERIFY(open(c, id));
        QVERIFY(c.hasDetail());
        // Each tag is flattened to its text plus a marker per colour flag, so a single comparison
        // checks order, wording and colours.
        QStringList shownTags;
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
        ApiRig rig;
        for (const char *id : { "801", "802" })
            rig.service.answer(detailPath(QString::fromLatin1(id)),
                detailBody(R"("id":")" + QByteArray(id) + R"(","name":"n")"));

        DetailController first;
        QVERIFY(open(first, u"801"_s));
        // History is read right after open(), so the entry must be visible once loading ends.
        // value(0) yields an empty string for an empty list, turning that case into a plain
        // mismatch.
        QCOMPARE(historyIds().value(0), u"801"_s);
        DetailController second;
        QVERIFY(open(second, u"802"_s));
        // Only the front is compared because the shared store may hold titles opened by earlier
        // tests.
        QCOMPARE(historyIds().mid(0, 2), (QStringList { u"802"_s, u"801"_s }));

        // Opened again: answered from the client's cache, and still moved to the front.
        DetailController again;
        QVERIFY(open(again, u"801"_s));
        QCOMPARE(rig.service.count(detailPath(u"801"_s)), 1);
        QCOMPARE(historyIds().mid(0, 2), (QStringList { u"801"_s, u"802"_s }));
        // Reopening has to move the existing entry, not add a second one.
        QCOMPARE(historyIds().count(u"801"_s), 1);
    }

    void favouriteToggledTwiceRestoresStore()
    {
        ApiRig rig;
        rig.service.answer(detailPath(u"901"_s), detailBody(R"("id":"901","name":"n")"));
        DetailController c;
        QVERIFY(open(c, u"901"_s));
        const QStringList before = favoriteIds();
        // The starting state is read, not assumed, and every later check is relative to it.
        const bool original = Store::instance().isFavorite(u"901"_s);
        QCOMPARE(c.fav(), original);

        // Created after the load, so the spy counts only the signals from the toggles. It is never
        // cleared, hence 1 and then 2 below.
        QSignalSpy flips(&c, &DetailController::favChanged);
        c.toggleFavorite();
        // The first flip must have arrived before the second toggle is sent, or the two could not
        // be told apart.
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
        ApiRig rig;
        const QString path = detailPath(u"950"_s);
        rig.service.answer(path, 500, "{}");
        DetailController c;
        QVERIFY(open(c, u"950"_s));
        // open() succeeded above only because loading ended; the 500 answer shows up here as a
        // missing detail.
        QVERIFY(!c.hasDetail());
        QVERIFY(!c.loading());
        QVERIFY(!c.movie().isValid());

        rig.service.answer(path, detailBody(R"("id":"950","name":"back")"));
        // The id stays the same, so the retry goes through load() and not through setMovieId().
        c.load(true);
        // loading() must already be true when load() returns, otherwise the wait below would end
        // at once and check the old state.
        QVERIFY(c.loading());
        QVERIFY(QTest::qWaitFor([&] { return !c.loading(); }, kWaitMs));
        QVERIFY(c.hasDetail());
        QCOMPARE(c.movie().name(), u"back"_s);
        // One request for the failure and one for the retry: the failed answer was not reused from
        // the cache.
        QCOMPARE(rig.service.count(path), 2);
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc file has to be included after it for the slots to
// be found and the test to link.
QTEST_MAIN(TestDetailScreen)
#include "test_detail_screen.moc"
