// The application store: keys, list limits, ordering, de-duplication and bounds, each checked in
// memory right after the call, again after reopening the file, and in the raw file where the
// stored form matters.
#include "RawKvRows.h"
#include "core/models/Models.h"
#include "core/store/KvStore.h"
#include "core/store/Store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qcorofuture.h>
#include <qcorotask.h>

#include <cmath>
#include <vector>

using namespace velmo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the event loop until the write is reported done; true when it was stored.
bool waitWrite(const QFuture<bool> &write)
{
    // waitForFinished() hands back the future's own bool, and QCoro::waitFor runs a nested event
    // loop until it arrives, so this needs a running application object.
    return QCoro::waitFor(qCoro(write).waitForFinished());
}

// Builds a movie whose fields depend on its arguments alone. Calling it twice with one id gives
// equal movies, which lets history() rebuild the expected stored text instead of keeping the
// originals.
Movie title(const QString &id, const QString &name = {})
{
    Movie m;
    m.id = id;
    // The source follows the first letter of the id: "t812" gets "marlo", "5521" gets "velmo".
    m.source = id.startsWith(u't') ? u"marlo"_s : u"velmo"_s;
    m.name = name.isEmpty() ? u"ئىسىم "_s + id : name;
    m.img = u"https://img.example/"_s + id + u".jpg"_s;
    m.turiName = u"فىلىم"_s;
    m.score = 7.5;
    m.kisimLength = 12;
    return m;
}

// One list entry as the store writes it: a movie's JSON in compact form. Seeding and the raw-file
// comparison both go through here, so they agree on the form.
QString movieText(const Movie &m)
{
    return QString::fromUtf8(QJsonDocument(m.toJson()).toJson(QJsonDocument::Compact));
}

QStringList idsOf(const QList<MoviePtr> &movies)
{
    QStringList ids;
    for (const MoviePtr &m : movies)
        ids.append(m->id);
    return ids;
}

// Counts from one number to the other, both included, in either direction: ("s", 9, 2) gives s9,
// s8 and so on down to s2, eight entries. Equal ends give a single entry.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList out;
    const int step = from <= to ? 1 : -1;
    // The loop has no condition of its own because the end is tested after the append. That keeps
    // the last number in the list and lets one loop serve both directions.
    for (int i = from;; i += step) {
        out.append(prefix + QString::number(i));
        if (i == to)
            return out;
    }
}

// Puts a value into the file through a separate KvStore, without the rules of Store, so a test can
// start from contents such as duplicates or broken entries. Call it before openStore(), since the
// lists under test are then loaded from the file.
void seed(const QString &path, const QString &key, const KvValue &value)
{
    KvStore kv(path);
    QCoro::waitFor(kv.open());
    // The write is waited for here because kv is destroyed when the function returns.
    waitWrite(kv.setValue(key, value));
}

// Stores the movies in the order given. The lists are kept newest first, so the first id plays the
// newest entry.
void seedMovies(const QString &path, const QString &key, const QStringList &ids)
{
    QStringList texts;
    for (const QString &id : ids)
        texts.append(movieText(title(id)));
    seed(path, key, texts);
}

// Waits for every write started by the calls under test. The calls themselves are made back to
// back without waiting, so each rule is also checked against updates not yet persisted.
void finish(std::vector<QCoro::Task<>> &tasks)
{
    // Waiting in call order is enough: the calls have already started their work, and a task that
    // finished earlier returns at once.
    for (QCoro::Task<> &task : tasks)
        QCoro::waitFor(task);
    tasks.clear();
}

} // namespace

// Tests of Store against real files. The usual pattern is to seed the file if needed, call the
// store without waiting, compare its memory, wait for the writes, then compare a second store
// opened on the same path. Several tests also read the raw rows to pin down key names and value
// types.
class TestStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the store files, so that each run of a test function gets its own.
    int m_count = 0;
    QString m_path;

    // Returns a store that has finished loading from m_path. Calling it again after the first
    // store is gone is how the tests show that a value came from the file and not from memory.
    std::unique_ptr<Store> openStore()
    {
        auto store = std::make_unique<Store>(m_path);
        QCoro::waitFor(store->init());
        return store;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Test mode moves the standard locations away from the user's real ones. It has to be set
        // before defaultLocation() builds a store with no path.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Qt Test calls this before each test function and again for each data row, so rows never see
    // one another's data. The first run uses case1/store.sqlite. The folder is not made here, so
    // opening the store has to make it.
    void init() { m_path = m_dir.filePath(u"case%1/store.sqlite"_s.arg(++m_count)); }

    // The getters must answer with defaults before init() as well as after opening an empty file.
    void defaultsBeforeAndAfterOpening()
    {
        Store store(m_path);
        QVERIFY(!store.isOpen());
        QCOMPARE(store.databasePath(), m_path);
        QVERIFY(store.favorites().isEmpty());
        QCOMPARE(store.volume(), 70.0);
        QCOMPARE(store.lastEp(u"1"_s), 1);

        // Two overlapping init() calls must both complete, and the third one below must be
        // harmless on a store that is already open.
        auto first = store.init();
        auto second = store.init();
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QVERIFY(store.isOpen());
        QCoro::waitFor(store.init());
        QVERIFY(QFileInfo::exists(m_path));

        QVERIFY(store.favorites().isEmpty());
        QVERIFY(store.history().isEmpty());
        QVERIFY(store.searchHistory().isEmpty());
        QCOMPARE(store.position(u"1"_s, 1), 0);
        QCOMPARE(store.lastEp(u"1"_s), 1);
        QCOMPARE(store.volume(), 70.0);
        // No snapshot is reported as nullopt, which callers can tell apart from a stored empty
        // text.
        QCOMPARE(store.homeSnapshot(), std::nullopt);
    }

    // A store built without a path must use the application data folder, here the test-mode one,
    // instead of m_dir.
    void defaultLocation()
    {
        Store store;
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + u"/store.sqlite"_s;
        QCOMPARE(store.databasePath(), expected);
        QCoro::waitFor(store.init());
        QVERIFY(store.isOpen());
        QVERIFY(QFileInfo::exists(expected));
    }

    // The pushes are listed in call order, the expected list newest first, so the two run in
    // opposite directions.
    void searchHistory_data()
    {
        QTest::addColumn<QStringList>("pushes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("trimmed") << QStringList { u"  cats \t"_s } << QStringList { u"cats"_s };
        QTest::newRow("newest first")
            << QStringList { "a", "b", "c" } << QStringList { "c", "b", "a" };
        QTest::newRow("repeat moves to front")
            << QStringList { "a", "b", "a" } << QStringList { "a", "b" };
        QTest::newRow("repeat after trimming")
            << QStringList { "a", "b", " a " } << QStringList { "a", "b" };
        QTest::newRow("other case is another entry")
            << QStringList { "abc", "ABC" } << QStringList { "ABC", "abc" };
        QTest::newRow("blank texts write nothing")
            << QStringList { "", "   ", "\t\n" } << QStringList {};
        QTest::newRow("blank text keeps the list")
            << QStringList { "a", "  " } << QStringList { "a" };
        QTest::newRow("uyghur text") << QStringList { u" كىنو "_s } << QStringList { u"كىنو"_s };
        QTest::newRow("eight kept") << numbered(u"s"_s, 1, 8) << numbered(u"s"_s, 8, 1);
        // Nine pushes against a limit of eight: s1 falls out and s9 to s2 remain.
        QTest::newRow("ninth drops the oldest") << numbered(u"s"_s, 1, 9) << numbered(u"s"_s, 9, 2);
        // Repeating s3 takes out its old entry before putting it in front, so the list stays at
        // eight and s1 is not pushed out.
        QTest::newRow("repeat in a full list")
            << numbered(u"s"_s, 1, 8) + QStringList { "s3" }
            << QStringList { "s3", "s8", "s7", "s6", "s5", "s4", "s2", "s1" };
    }

    void searchHistory()
    {
        QFETCH(QStringList, pushes);
        QFETCH(QStringList, expected);
        {
            auto store = openStore();
            std::vector<QCoro::Task<>> tasks;
            for (const QString &text : pushes)
                tasks.push_back(store->pushSearch(text));
            // Compared before finish(), so the list has to be right in memory while writes may
            // still be under way.
            QCOMPARE(store->searchHistory(), expected);
            finish(tasks);
        }
        QCOMPARE(openStore()->searchHistory(), expected);
        const auto rows = readRawKvRows(m_path);
        // Blank pushes must leave no row at all, not a row holding an empty list.
        QCOMPARE(rows.contains(u"search_history"_s), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(rows.value(u"search_history"_s).type, u"stringList"_s);
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("touches");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("newest first")
            << QStringList {} << QStringList { "1", "2", "t3" } << QStringList { "t3", "2", "1" };
        QTest::newRow("opened again moves to front")
            << QStringList {} << QStringList { "1", "2", "3", "1" }
            << QStringList { "1", "3", "2" };
        QTest::newRow("thirty kept")
            << QStringList {} << numbered(u"m"_s, 1, 30) << numbered(u"m"_s, 30, 1);
        // With a limit of thirty, the 31st movie pushes out m1 and leaves m31 to m2.
        QTest::newRow("31st drops the oldest")
            << QStringList {} << numbered(u"m"_s, 1, 31) << numbered(u"m"_s, 31, 2);
        // The file may already hold an id twice. Touching x must remove both copies before adding
        // the new one, which gives x, y and not x, y, x.
        QTest::newRow("stored duplicates all removed")
            << QStringList { "x", "y", "x" } << QStringList { "x" } << QStringList { "x", "y" };
        QTest::newRow("older stored entries follow")
            << QStringList { "a", "b" } << QStringList { "c" } << QStringList { "c", "a", "b" };
    }

    void history()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, touches);
        QFETCH(QStringList, expected);
        // Seeding comes before openStore(). With nothing to seed, the key stays absent, so those
        // rows also cover a first run.
        if (!stored.isEmpty())
            seedMovies(m_path, u"watch_history"_s, stored);
        {
            auto store = openStore();
            std::vector<QCoro::Task<>> tasks;
            for (const QString &id : touches)
                tasks.push_back(store->touchHistory(title(id)));
            QCOMPARE(idsOf(store->history()), expected);
            finish(tasks);
        }
        QCOMPARE(idsOf(openStore()->history()), expected);

        // The raw row shows the stored form: a JSON array of strings, each string being the JSON
        // text of one movie.
        const RawKvRow row = readRawKvRows(m_path).value(u"watch_history"_s);
        QCOMPARE(row.type, u"stringList"_s);
        QStringList texts;
        for (const QString &id : expected)
            texts.append(movieText(title(id)));
        // Both sides are compared as parsed arrays, so spacing and escaping in the outer array do
        // not matter, while the text of each entry must match exactly.
        QCOMPARE(QJsonDocument::fromJson(row.value.toUtf8()).array().toVariantList(),
            QJsonArray::fromStringList(texts).toVariantList());
    }

    void favorites_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("toggles");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("notFavorite");
        QTest::newRow("added") << QStringList {} << QStringList { "1" } << QStringList { "1" }
                               << QStringList { "2" };
        QTest::newRow("newest first") << QStringList {} << QStringList { "1", "2", "t3" }
                                      << QStringList { "t3", "2", "1" } << QStringList {};
        QTest::newRow("toggled twice is removed") << QStringList {} << QStringList { "1", "2", "1" }
                                                  << QStringList { "2" } << QStringList { "1" };
        // A stored x counts as a favorite, so the toggle means remove, and it must take both
        // copies. If one stayed, isFavorite("x") would still be true.
        QTest::newRow("every stored duplicate removed")
            << QStringList { "x", "y", "x" } << QStringList { "x" } << QStringList { "y" }
            << QStringList { "x" };
        QTest::newRow("ids are case-sensitive") << QStringList {} << QStringList { "A1", "a1" }
                                                << QStringList { "a1", "A1" } << QStringList {};
        // Fifty entries go past the limits of the search list (8) and the history (30), so a limit
        // shared with either would show up here.
        QTest::newRow("no upper limit") << QStringList {} << numbered(u"f"_s, 1, 50)
                                        << numbered(u"f"_s, 50, 1) << QStringList {};
    }

    void favorites()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, toggles);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, notFavorite);
        if (!stored.isEmpty())
            seedMovies(m_path, u"fav_movies"_s, stored);
        // The same checks run on the live store and on a reopened one, so the list and
        // isFavorite() must agree in both.
        auto check = [&](const Store &store) {
            QCOMPARE(idsOf(store.favorites()), expected);
            for (const QString &id : expected)
                QVERIFY2(store.isFavorite(id), qPrintable(id));
            for (const QString &id : notFavorite)
                QVERIFY2(!store.isFavorite(id), qPrintable(id));
        };
        {
            auto store = openStore();
            std::vector<QCoro::Task<>> tasks;
            for (const QString &id : toggles)
                tasks.push_back(store->toggleFavorite(title(id)));
            check(*store);
            finish(tasks);
        }
        check(*openStore());
    }

    // Fills fields that are stored and fields that are not, then checks which ones survive a
    // reopen and that each raw entry equals toJson().
    void storedTitlesKeepOnlyTheirStoredFields()
    {
        Movie full = title(u"t77"_s, u"تولۇق"_s);
        full.rayunName = u"ئامېرىكا"_s;
        full.yilName = u"2023"_s;
        full.score = 8.25;
        full.kisimLength = 24;
        full.notes = u"ئىزاھات"_s;
        full.plays = 900;
        full.likes = 12;
        full.vip = true;
        // The stored source wins over the id rule.
        Movie ownWithT = title(u"t5"_s);
        // title() gave this movie "marlo" because its id starts with t. The override makes the two
        // disagree, so reading the source back shows which one was used.
        ownWithT.source = u"velmo"_s;
        {
            auto store = openStore();
            QCoro::waitFor(store->toggleFavorite(full));
            QCoro::waitFor(store->toggleFavorite(ownWithT));
            QCoro::waitFor(store->touchHistory(full));
        }
        auto store = openStore();
        for (const QList<MoviePtr> &list : { store->favorites(), store->history() }) {
            // Favorites come back as t5, t77 and history as t77 alone, so the last entry is the
            // full movie in both lists.
            const Movie &m = *list.constLast();
            QCOMPARE(m.id, full.id);
            QCOMPARE(m.source, u"marlo"_s);
            QCOMPARE(m.name, full.name);
            QCOMPARE(m.img, full.img);
            QCOMPARE(m.turiName, full.turiName);
            QCOMPARE(m.rayunName, full.rayunName);
            QCOMPARE(m.yilName, full.yilName);
            QCOMPARE(m.score, 8.25);
            QCOMPARE(m.kisimLength, 24);
            // The notes, plays, likes and vip values set above are not stored, so they must come
            // back as the defaults of a new Movie.
            QCOMPARE(m.notes, QString());
            QCOMPARE(m.plays, 0);
            QCOMPARE(m.likes, 0);
            QCOMPARE(m.vip, false);
        }
        QCOMPARE(store->favorites().constFirst()->id, u"t5"_s);
        QCOMPARE(store->favorites().constFirst()->source, u"velmo"_s);

        const RawKvRow row = readRawKvRows(m_path).value(u"fav_movies"_s);
        QCOMPARE(row.type, u"stringList"_s);
        const QJsonDocument doc = QJsonDocument::fromJson(row.value.toUtf8());
        QVERIFY(doc.isArray());
        const QJsonArray entries = doc.array();
        QCOMPARE(entries.size(), 2);
        // The file keeps the list newest first, so the movie toggled second is entry 0.
        const QList<Movie> order { ownWithT, full };
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QVERIFY(entries.at(i).isString());
            const QJsonDocument entry = QJsonDocument::fromJson(entries.at(i).toString().toUtf8());
            QVERIFY(entry.isObject());
            QCOMPARE(entry.object(), order.at(i).toJson());
        }
    }

    // A damaged entry must cost only itself: the readable movies around it load in their stored
    // order, and the list still accepts changes.
    void entriesThatAreNotObjectsAreSkipped()
    {
        // The bad entries cover text that does not parse as well as an array, a string and a
        // number, which are not objects. Just a and b are movies.
        const QStringList stored { u"not json"_s, u"[1,2]"_s, u"\"text\""_s,
            movieText(title(u"a"_s)), u"42"_s, u"{broken"_s, movieText(title(u"b"_s)) };
        seed(m_path, u"fav_movies"_s, stored);
        seed(m_path, u"watch_history"_s, stored);
        auto store = openStore();
        QCOMPARE(idsOf(store->favorites()), QStringList({ "a", "b" }));
        QCOMPARE(idsOf(store->history()), QStringList({ "a", "b" }));
        QVERIFY(store->isFavorite(u"a"_s));
        QCoro::waitFor(store->toggleFavorite(title(u"c"_s)));
        QCOMPARE(idsOf(store->favorites()), QStringList({ "c", "a", "b" }));
    }

    void savePosition_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("ep");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("written");
        QTest::newRow("zero seconds") << "t812" << 3 << 0 << false;
        QTest::newRow("negative seconds") << "t812" << 3 << -5 << false;
        QTest::newRow("one second") << "t812" << 3 << 1 << true;
        QTest::newRow("own catalogue id") << "5521" << 12 << 1500 << true;
    }

    void savePosition()
    {
        QFETCH(QString, id);
        QFETCH(int, ep);
        QFETCH(int, seconds);
        QFETCH(bool, written);
        auto check = [&](const Store &store) {
            QCOMPARE(store.position(id, ep), written ? seconds : 0);
            QCOMPARE(store.lastEp(id), written ? ep : 1);
            // Positions are kept per episode, so saving episode 3 must leave episode 4 at 0.
            QCOMPARE(store.position(id, ep + 1), 0);
        };
        {
            auto store = openStore();
            QCoro::waitFor(store->savePosition(id, ep, seconds));
            check(*store);
        }
        check(*openStore());

        const auto rows = readRawKvRows(m_path);
        // For id t812 and episode 3 the keys are pos_t812_3 and last_t812.
        const QString posKey = u"pos_%1_%2"_s.arg(id).arg(ep);
        const QString lastKey = u"last_"_s + id;
        // A save writes both rows or neither: at zero or negative seconds the last episode must
        // stay unwritten too.
        QCOMPARE(rows.size(), written ? 2 : 0);
        if (written) {
            QCOMPARE(rows.value(posKey).type, u"int"_s);
            QCOMPARE(rows.value(posKey).value, QString::number(seconds));
            // The last episode is stored as text although it is a number, while the position is
            // stored as an integer. lastEpParsing() depends on this difference.
            QCOMPARE(rows.value(lastKey).type, u"string"_s);
            QCOMPARE(rows.value(lastKey).value, QString::number(ep));
        }
    }

    void positionIsStoredBeforeLastEpisode()
    {
        auto store = openStore();
        QCoro::waitFor(store->savePosition(u"7"_s, 2, 100));
        // Not waited for, so the next two lines see the state in between: the position is already
        // set, but the last episode is still 2 from the save above.
        auto task = store->savePosition(u"7"_s, 5, 40);
        // The last episode follows only once the position is persisted.
        QCOMPARE(store->position(u"7"_s, 5), 40);
        QCOMPARE(store->lastEp(u"7"_s), 2);
        QCoro::waitFor(task);
        QCOMPARE(store->lastEp(u"7"_s), 5);
        QCOMPARE(store->position(u"7"_s, 2), 100);
    }

    // The column is a QVariant so that a row can choose the stored type as well as the value; an
    // invalid one means no row.
    void lastEpParsing_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QVariant() << 1;
        QTest::newRow("empty") << QVariant(u""_s) << 1;
        QTest::newRow("not a number") << QVariant(u"abc"_s) << 1;
        QTest::newRow("trailing letters") << QVariant(u"7x"_s) << 1;
        QTest::newRow("fraction") << QVariant(u"2.5"_s) << 1;
        QTest::newRow("number") << QVariant(u"12"_s) << 12;
        // Zero is a valid number and is returned as it is. The default of 1 is for text that does
        // not parse.
        QTest::newRow("zero parses") << QVariant(u"0"_s) << 0;
        // The value must be stored as text. An integer row under the same key is not converted and
        // gives the default.
        QTest::newRow("stored as an integer") << QVariant(qlonglong(4)) << 1;
    }

    void lastEpParsing()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        // The seeded type follows the variant: text goes in as a string, the integer case as
        // qint64, and an invalid variant writes nothing.
        if (stored.typeId() == QMetaType::QString)
            seed(m_path, u"last_9"_s, stored.toString());
        else if (stored.isValid())
            seed(m_path, u"last_9"_s, qint64(stored.toLongLong()));
        QCOMPARE(openStore()->lastEp(u"9"_s), expected);
    }

    void volume_data()
    {
        QTest::addColumn<QList<double>>("saves");
        QTest::addColumn<double>("expected");
        QTest::newRow("nothing stored") << QList<double> {} << 70.0;
        QTest::newRow("upper bound") << QList<double> { 100 } << 100.0;
        QTest::newRow("lower bound") << QList<double> { 0 } << 0.0;
        QTest::newRow("fraction") << QList<double> { 55.5 } << 55.5;
        // The value out of range is dropped, not clamped: after 40, saving 100.5 leaves 40 and
        // does not give 100.
        QTest::newRow("above range ignored") << QList<double> { 40, 100.5 } << 40.0;
        QTest::newRow("below range ignored") << QList<double> { 40, -1 } << 40.0;
        QTest::newRow("ignored without earlier value") << QList<double> { 100.5 } << 70.0;
        // NaN compares false with everything, so a check written as "below 0 or above 100" would
        // let it through.
        QTest::newRow("not a number ignored") << QList<double> { 40, std::nan("") } << 40.0;
    }

    void volume()
    {
        QFETCH(QList<double>, saves);
        QFETCH(double, expected);
        {
            auto store = openStore();
            std::vector<QCoro::Task<>> tasks;
            for (double v : saves)
                tasks.push_back(store->saveVolume(v));
            QCOMPARE(store->volume(), expected);
            finish(tasks);
        }
        QCOMPARE(openStore()->volume(), expected);
        const auto rows = readRawKvRows(m_path);
        // Rows whose saves are all ignored leave no key, so the type is checked only where
        // something was stored.
        if (rows.contains(u"player_volume"_s))
            QCOMPARE(rows.value(u"player_volume"_s).type, u"double"_s);
    }

    void homeSnapshot_data()
    {
        // Texts are given as (unit, repeat count): a surrogate pair counts as two characters.
        const QString pair = u"\U0001F3AC"_s;
        // expectedIndex points into saves at the text that should remain; -1 means no snapshot.
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<int>("expectedIndex");
        QTest::newRow("nothing stored") << QStringList {} << -1;
        QTest::newRow("exactly at the limit") << QStringList { QString(800000, u'a') } << 0;
        QTest::newRow("one over the limit") << QStringList { QString(800001, u'a') } << -1;
        // A text that is too long is refused whole, neither cut short nor allowed to clear the
        // snapshot saved before it.
        QTest::newRow("over the limit keeps the earlier")
            << QStringList { u"{\"rows\":[]}"_s, QString(800001, u'b') } << 0;
        QTest::newRow("newer replaces") << QStringList { u"{\"a\":1}"_s, u"{\"b\":2}"_s } << 1;
        // Each pair takes two QChars, so 400000 of them make exactly 800000. The next row adds one
        // more character and must be refused.
        QTest::newRow("pairs at the limit") << QStringList { pair.repeated(400000) } << 0;
        QTest::newRow("pairs over the limit")
            << QStringList { u"{}"_s, pair.repeated(400000) + u'x' } << 0;
    }

    void homeSnapshot()
    {
        QFETCH(QStringList, saves);
        QFETCH(int, expectedIndex);
        const std::optional<QString> expected
            = expectedIndex < 0 ? std::nullopt : std::optional(saves.at(expectedIndex));
        {
            auto store = openStore();
            std::vector<QCoro::Task<>> tasks;
            for (const QString &text : saves)
                tasks.push_back(store->saveHomeSnapshot(text));
            // Checked before the writes are waited for, so the limit has to apply to the value in
            // memory as well as to the file.
            QVERIFY(store->homeSnapshot() == expected);
            finish(tasks);
        }
        QVERIFY(openStore()->homeSnapshot() == expected);
    }
};

// The tests need an event loop for QCoro::waitFor but no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
