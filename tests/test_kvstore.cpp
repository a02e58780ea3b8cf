// The key-value store under the application store: value forms in the file, ordering of writes,
// recovery from unusable files and durability of reported writes when the process is killed.
#include "RawKvRows.h"
#include "core/store/KvStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <qcorofuture.h>
#include <qcorotask.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>

using namespace velmo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the event loop until the write is reported done; true when it was stored.
bool waitWrite(const QFuture<bool> &write)
{
    // The wait runs an event loop, so continuations bound to this thread, such as those attached
    // with then(), can run before this returns.
    return QCoro::waitFor(qCoro(write).waitForFinished());
}

// Picks the KvValue alternative from the variant's own type. A plain int has no case here and
// would fall through to a string, which is why the integer rows are wrapped in qlonglong.
KvValue toKvValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QStringList:
        return v.toStringList();
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString();
    }
}

// The key is part of the value, so the parent process can rebuild the expected text from a
// reported key alone and need not be told the value.
QString burstValue(const QString &key)
{
    // Long enough that a burst spans many pages and the kill lands inside a commit.
    return QString(2000, QLatin1Char('v')) + key;
}

// Output to a pipe is block buffered, so without the flush a killed child would take finished
// lines with it and the waiting parent would see them late or not at all. The text is UTF-8
// because the parent decodes it as such.
void printLine(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Child process: opens the store, reports where an unusable file went, writes one key and exits.
int runOpenChild(const QString &path)
{
    KvStore kv(path);
    QCoro::waitFor(kv.open());
    // When nothing was moved the line is a bare "aside:", which the parent reads as an empty path.
    printLine(QStringLiteral("aside:") + kv.movedAsidePath());
    // Exit code 3 tells the parent that the store could not persist a write after opening,
    // whatever became of the old file.
    return waitWrite(kv.setString(QStringLiteral("after"), QStringLiteral("1"))) ? 0 : 3;
}

// Child process: opens an existing store under a fault of the disk ("full": files cannot grow
// past their size now; "readonly": the folder and file cannot be written, even by root) and
// reports what the store made of it, one fact a line.
int runFaultChild(const QString &path, const QString &fault)
{
    if (fault == QLatin1String("full")) {
        // The default action of SIGXFSZ ends the process. Ignored, a write past the limit fails
        // with an error that the store gets to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        // Room for the journal's 32 KiB index, not for the writes that follow.
        limit.rlim_cur = limit.rlim_max
            = rlim_t(std::max<qint64>(QFileInfo(path).size(), 32 * 1024) + 8 * 1024);
        // The limit holds for each file separately. For an existing file of 8192 bytes it is 32768
        // + 8192 = 40960 bytes, less than one of the 65536-character values written below.
        setrlimit(RLIMIT_FSIZE, &limit);
    } else if (fault == QLatin1String("readonly") && geteuid() == 0) {
        // Root writes anywhere: become nobody, for whom the modes hold.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return 4;
    }
    // The store is built after the fault is in place, so opening already runs under it. The group
    // has to be given up before the user above, since a process that is no longer root may not
    // change its group.
    KvStore kv(path);
    int stopped = 0;
    // Counts the emissions instead of setting a flag, so that a repeated notice shows up as
    // "stopped:2" and fails the parent's comparison.
    QObject::connect(&kv, &KvStore::keepingStopped, &kv, [&stopped] { ++stopped; });
    QCoro::waitFor(kv.open());
    printLine(u"persistent:%1"_s.arg(int(kv.isPersistent())));
    printLine(u"before:%1"_s.arg(kv.getString(u"before"_s).value_or(u"-"_s)));
    // Becomes true if even one of the five writes is stored. The |= operator does not
    // short-circuit, so each write is issued and awaited whatever the earlier ones gave.
    bool stored = false;
    for (int i = 0; i < 5; ++i)
        stored |= waitWrite(kv.setString(u"big%1"_s.arg(i), QString(64 * 1024, u'x')));
    // Delivers a notice that is still queued for this thread, so that the count printed below
    // includes it.
    QCoreApplication::processEvents();
    printLine(u"stored:%1"_s.arg(int(stored)));
    printLine(u"keeping:%1"_s.arg(int(kv.isKeeping())));
    printLine(u"stopped:%1"_s.arg(stopped));
    // Prints the length of the last value written: 65536 if memory still holds it although the
    // write failed, 0 if it was dropped.
    printLine(u"memory:%1"_s.arg(kv.getString(u"big4"_s).value_or(QString()).size()));
    return 0;
}

// Child process: one instance of the app beside another on the same file: adds its own entries
// to a list both write, and a key of its own, one write after the other.
int runShareChild(const QString &path, const QString &name)
{
    // Exit codes separate the failures: 2 when the store does not open persistently, 3 when a list
    // update is not stored.
    KvStore kv(path);
    if (!QCoro::waitFor(kv.open()))
        return 2;
    for (int i = 0; i < 60; ++i) {
        const QString entry = name + QString::number(i);
        // Overwritten on each pass, so the key named after this instance must end at 59, which the
        // parent checks.
        kv.setInt(name, i);
        // The change is handed over as a function of the current list, not as a finished list, so
        // entries the other instance added meanwhile can be kept. The new entry goes in front,
        // which leaves the newest first. The lambda owns a copy of the entry and does not depend
        // on the loop's local.
        if (!waitWrite(kv.updateStringList(u"shared"_s,
                [entry](const QStringList &list) { return QStringList { entry } + list; })))
            return 3;
    }
    return 0;
}

// Child process: writes keys without pause and prints each one once its write is reported done,
// until it is killed.
int runBurstChild(const QString &path, const QString &round)
{
    // The locals below are captured by reference in the callbacks. They stay alive because exec()
    // at the end keeps this function on the stack while the callbacks run.
    KvStore kv(path);
    if (!QCoro::waitFor(kv.open()))
        return 2;
    // Numbers the keys within the round. Together with the round in the key it keeps keys unique
    // over all kills on the file: round 3, number 17 gives "r3k17".
    qint64 next = 0;
    int outstanding = 0;
    QTimer timer;
    // A zero interval fires again whenever the event loop has no other events to handle, so
    // completions are delivered between the batches.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &kv, [&] {
        // Holds back new batches while the store catches up. At exactly 400 a batch is still
        // added, so at most 425 writes are in flight.
        if (outstanding > 400)
            return;
        for (int i = 0; i < 25; ++i) {
            const QString key = QStringLiteral("r%1k%2").arg(round).arg(next++);
            ++outstanding;
            // The key is printed from the completion and not when the write is issued, so a
            // printed key means an acknowledged write. With kv as context the continuation runs on
            // this thread, so the counter needs no lock.
            kv.setString(key, burstValue(key)).then(&kv, [key, &outstanding](bool ok) {
                --outstanding;
                if (ok)
                    printLine(key);
            });
        }
    });
    timer.start();
    return QCoreApplication::exec();
}

} // namespace

// Runs each case against its own store file in one temporary folder. Cases that need a separate
// process start this same executable with a mode argument, which main() routes to one of the child
// functions above, and then judge the exit code, the printed lines and the file left behind. Most
// cases write, destroy the store and open the path again, so that the second look comes from the
// file and not from memory.
class TestKvStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Grows with each call of freshPath(), data rows included, so no two cases share a file.
    int m_count = 0;

    // A path in a folder that does not exist yet: opening must create it.
    QString freshPath()
    {
        return m_dir.filePath(QStringLiteral("case%1/sub/store.sqlite").arg(++m_count));
    }

    // The result of open() is dropped here, so callers that depend on the file check
    // isPersistent() themselves. Callers bound the store's life with a block or by resetting the
    // pointer, since the file is examined after the store is gone.
    static std::unique_ptr<KvStore> openAt(const QString &path)
    {
        auto kv = std::make_unique<KvStore>(path);
        QCoro::waitFor(kv->open());
        return kv;
    }

    // Lists the names beside the store that carry its file name plus ".corrupt-", for example
    // "store.sqlite.corrupt-" followed by any ending.
    static QStringList asideFiles(const QString &path)
    {
        const QFileInfo info(path);
        return info.dir().entryList(
            { info.fileName() + QStringLiteral(".corrupt-*") }, QDir::Files);
    }

private slots:
    // A failure here makes Qt Test skip the remaining test functions, so none of them runs without
    // a folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTrip_data()
    {
        // The value goes through toKvValue() to become the stored alternative, while type and raw
        // are the texts expected in the row of the file.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("raw");

        QTest::newRow("string") << "greeting" << QVariant(u"سالام دۇنيا"_s) << "string"
                                << u"سالام دۇنيا"_s;
        // A null QString compares equal to an empty one, so this row asks for an empty text under
        // the key, not for a missing key.
        QTest::newRow("empty string") << "empty" << QVariant(QString()) << "string"
                                      << "";
        // Both texts contain SQL quoting and must come back unchanged as plain data.
        QTest::newRow("quotes in key and value")
            << "k'); DROP TABLE kv; --" << QVariant("x' OR '1'='1") << "string"
            << "x' OR '1'='1";
        QTest::newRow("string list") << "list" << QVariant(QStringList { "a", u"ب, \"c\""_s, "" })
                                     << "stringList" << u"[\"a\",\"ب, \\\"c\\\"\",\"\"]"_s;
        QTest::newRow("empty list") << "none" << QVariant(QStringList()) << "stringList"
                                    << "[]";
        QTest::newRow("int") << "pos_t812_3" << QVariant(qlonglong(42)) << "int"
                             << "42";
        QTest::newRow("negative int") << "neg" << QVariant(qlonglong(-7)) << "int"
                                      << "-7";
        // This number does not fit a double exactly, where it would become 9223372036854775808, so
        // the row fails if integers pass through floating point.
        QTest::newRow("largest int")
            << "max" << QVariant(std::numeric_limits<qlonglong>::max()) << "int"
            << "9223372036854775807";
        // Expects the shortest text that reads back as the same double, not a longer expansion
        // such as 0.10000000000000001.
        QTest::newRow("double") << "player_volume" << QVariant(0.1) << "double"
                                << "0.1";
        // The text is the same as that of the integer 70, so the type stored beside it is what
        // makes this a double again on load.
        QTest::newRow("whole double") << "whole" << QVariant(70.0) << "double"
                                      << "70";
        QTest::newRow("huge double") << "huge" << QVariant(-1.5e300) << "double"
                                     << "-1.5e+300";
    }

    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QString, raw);
        const KvValue expected = toKvValue(value);
        const QString path = freshPath();
        {
            // The block destroys the first store before the file is opened again.
            auto kv = openAt(path);
            QVERIFY(kv->isPersistent());
            QFuture<bool> done = kv->setValue(key, expected);
            // Visible before it is persisted.
            QVERIFY(kv->value(key) == expected);
            QVERIFY(waitWrite(done));
        }
        auto reopened = openAt(path);
        QVERIFY(reopened->value(key) == expected);
        QCOMPARE(reopened->keys(), QStringList { key });

        // Looks at the row itself, since a form that KvStore both writes and reads wrongly would
        // pass the checks above.
        const auto rows = readRawKvRows(path);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.value(key).type, type);
        // Lists are compared as parsed JSON, so spacing or escaping may differ from the expected
        // text while the elements and their order may not.
        if (type == QLatin1String("stringList")) {
            const QJsonDocument doc = QJsonDocument::fromJson(rows.value(key).value.toUtf8());
            QVERIFY(doc.isArray());
            QCOMPARE(doc.array().toVariantList(),
                QJsonDocument::fromJson(raw.toUtf8()).array().toVariantList());
        } else {
            QCOMPARE(rows.value(key).value, raw);
        }
    }

    // Reading with a getter of another type yields nothing instead of a conversion: the string "5"
    // is not given as an integer, nor the integer 5 as a string or double.
    void getterOfAnotherTypeGivesNothing()
    {
        auto kv = openAt(freshPath());
        kv->setInt(QStringLiteral("n"), 5);
        kv->setString(QStringLiteral("s"), QStringLiteral("5"));
        QCOMPARE(kv->getString(QStringLiteral("n")), std::nullopt);
        QCOMPARE(kv->getDouble(QStringLiteral("n")), std::nullopt);
        QCOMPARE(kv->getInt(QStringLiteral("s")), std::nullopt);
        QCOMPARE(kv->getStringList(QStringLiteral("s")), std::nullopt);
        QCOMPARE(kv->getInt(QStringLiteral("missing")), std::nullopt);
        QCOMPARE(kv->getInt(QStringLiteral("n")), 5);
        // The results of the two writes above were dropped, and the flush is what confirms that
        // they went through.
        QVERIFY(waitWrite(kv->flush()));
    }

    void overwritesAndRemovalsPersist()
    {
        const QString path = freshPath();
        {
            auto kv = openAt(path);
            kv->setString(QStringLiteral("a"), QStringLiteral("x"));
            // The same key changes from string to integer, so the row must take the new type along
            // with the new value.
            kv->setInt(QStringLiteral("a"), 5);
            kv->setInt(QStringLiteral("b"), 1);
            kv->remove(QStringLiteral("b"));
            // Removing a key that was never set must not make the flush below report failure.
            kv->remove(QStringLiteral("never"));
            kv->setStringList(QStringLiteral("c"), { QStringLiteral("1") });
            kv->setStringList(QStringLiteral("c"), { QStringLiteral("2"), QStringLiteral("3") });
            QCOMPARE(kv->getInt(QStringLiteral("a")), 5);
            QVERIFY(!kv->contains(QStringLiteral("b")));
            QVERIFY(waitWrite(kv->flush()));
        }
        auto kv = openAt(path);
        QCOMPARE(kv->getInt(QStringLiteral("a")), 5);
        QVERIFY(!kv->contains(QStringLiteral("b")));
        QCOMPARE(kv->getStringList(QStringLiteral("c")), QStringList({ "2", "3" }));
        const auto rows = readRawKvRows(path);
        // Two rows remain, "a" and "c". More would mean that an overwrite added a row or that the
        // removed "b" stayed.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(QStringLiteral("a")).type, QStringLiteral("int"));
        QCOMPARE(rows.value(QStringLiteral("a")).value, QStringLiteral("5"));
    }

    void completionsArriveInOrderOnTheCallingThread()
    {
        const QString path = freshPath();
        constexpr int count = 300;
        QList<int> completed;
        bool allOk = true;
        bool onCallingThread = true;
        {
            auto kv = openAt(path);
            for (int i = 0; i < count; ++i) {
                // The lambda refers to locals of this test, so every completion must have arrived
                // before the test goes on to leave them. Seven keys share the 300 writes, so most
                // writes replace an earlier one, yet each must still report its own completion.
                kv->setInt(QStringLiteral("k%1").arg(i % 7), i).then(this, [&, i](bool ok) {
                    completed.append(i);
                    allOk = allOk && ok;
                    onCallingThread = onCallingThread && QThread::currentThread() == thread();
                });
            }
            // The last write to key k is the greatest i below 300 with i % 7 == k. For k = 6 that
            // is 299 - 293 % 7 = 293, and for k = 0 it is 299 - 299 % 7 = 294. Here it is read
            // before the flush is awaited.
            QCOMPARE(kv->getInt(QStringLiteral("k6")), count - 1 - (count - 1 - 6) % 7);
            QVERIFY(waitWrite(kv->flush()));
            // The flush may be reported before the last continuations have run on this thread, so
            // this keeps the event loop going until all 300 have.
            QTRY_COMPARE(completed.size(), count);
        }
        QVERIFY(allOk);
        QVERIFY(onCallingThread);
        QVERIFY(std::is_sorted(completed.begin(), completed.end()));
        auto kv = openAt(path);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(kv->getInt(QStringLiteral("k%1").arg(k)), count - 1 - (count - 1 - k) % 7);
    }

    void writesDuringLoadLandOverTheFile()
    {
        const QString path = freshPath();
        {
            auto kv = openAt(path);
            kv->setInt(QStringLiteral("a"), 1);
            kv->setInt(QStringLiteral("b"), 2);
            QVERIFY(waitWrite(kv->flush()));
        }
        {
            KvStore kv(path);
            // Neither call is awaited before the writes below. Both must end in success, so
            // opening twice at once has to be harmless.
            auto first = kv.open();
            auto second = kv.open();
            // These changes are made before the load is awaited. The file still says a = 1 and b =
            // 2, and loading it must neither bring back the 1 nor revive the removed "b".
            kv.setInt(QStringLiteral("a"), 10);
            kv.remove(QStringLiteral("b"));
            kv.setInt(QStringLiteral("c"), 3);
            QVERIFY(QCoro::waitFor(first));
            QVERIFY(QCoro::waitFor(second));
            QCOMPARE(kv.getInt(QStringLiteral("a")), 10);
            QVERIFY(!kv.contains(QStringLiteral("b")));
            QCOMPARE(kv.getInt(QStringLiteral("c")), 3);
            QVERIFY(waitWrite(kv.flush()));
        }
        // A second store shows that the outcome of the merge also reached the file and was not
        // just right in memory.
        auto kv = openAt(path);
        QCOMPARE(kv->getInt(QStringLiteral("a")), 10);
        QVERIFY(!kv->contains(QStringLiteral("b")));
        QCOMPARE(kv->getInt(QStringLiteral("c")), 3);
    }

    void unusableFileIsMovedAside_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("movedAside");
        QTest::newRow("garbage bytes") << "garbage" << true;
        QTest::newRow("damaged pages") << "damaged" << true;
        QTest::newRow("database of another layout") << "foreign" << true;
        QTest::newRow("empty file is a fresh database") << "empty" << false;
    }

    void unusableFileIsMovedAside()
    {
        QFETCH(QString, content);
        QFETCH(bool, movedAside);
        const QString path = freshPath();
        // The file is planted before any store has run, so its folder has to be made here.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));

        if (content == QLatin1String("damaged")) {
            {
                auto kv = openAt(path);
                // Fills 400 values of 200 characters, at least 80000 bytes, so that the file is
                // well over the 32768 bytes required below.
                for (int i = 0; i < 400; ++i)
                    kv->setString(QStringLiteral("key%1").arg(i), QString(200, QLatin1Char('x')));
                QVERIFY(waitWrite(kv->flush()));
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 8 * 4096);
            // Overwrites bytes 8192 to 24575. The start of the file, with the SQLite header, stays
            // intact, so the damage lies in later pages and the file still looks like a database
            // at first sight.
            file.seek(2 * 4096);
            file.write(QByteArray(4 * 4096, '\xff'));
        } else if (content == QLatin1String("foreign")) {
            // A valid database whose table has the expected name but a single column "a", so the
            // file opens as SQLite and differs just in its layout.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE kv(a INTEGER); INSERT INTO kv VALUES(1)",
                         nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        } else {
            // Creates the file for the two remaining cases. For "empty" nothing is written, which
            // leaves it at zero bytes.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (content == QLatin1String("garbage")) {
                for (int i = 0; i < 8192; ++i)
                    file.putChar(char((i * 37 + 11) % 256));
            }
        }
        // Remembers the bytes as they are before the store touches them, to compare with the file
        // that was moved aside.
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray originalBytes = original.readAll();
        original.close();

        // A separate process lets the test read exactly what the store prints on stderr.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--open"), path });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        const QString err = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
        QVERIFY(out.startsWith(QLatin1String("aside:")));
        // Drops the six characters of "aside:".
        const QString aside = out.mid(6);

        if (movedAside) {
            QVERIFY(!aside.isEmpty());
            // Exactly one file may have been set aside, and it must be the one the store named.
            QCOMPARE(asideFiles(path), QStringList { QFileInfo(aside).fileName() });
            QFile kept(aside);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), originalBytes);
            // The text is trimmed, so no newline left in it means a single line.
            QCOMPARE(err.count(QLatin1Char('\n')), 0);
            QVERIFY2(err.contains(path) && err.contains(aside), qPrintable(err));
        } else {
            QVERIFY(aside.isEmpty());
            QVERIFY(asideFiles(path).isEmpty());
            QCOMPARE(err, QString());
        }

        // Opening once more must find a usable file with nothing but the child's key, and must not
        // move anything aside again.
        auto kv = openAt(path);
        QVERIFY(kv->isPersistent());
        QCOMPARE(kv->movedAsidePath(), QString());
        QCOMPARE(kv->keys(), QStringList { QStringLiteral("after") });
    }

    // The disk refuses: the app goes on with what it had, says so once on stderr and once to
    // the viewer, and the file is whole and usable again once the fault is gone.
    void storeFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("persistent");
        QTest::addColumn<QString>("before"); // what the existing file gave
        // With a full disk the store still opens persistently and fails at the writes. In the
        // read-only folder it is not persistent from the start, yet the old value must be readable
        // in both.
        QTest::newRow("full disk") << u"full"_s << true << u"kept"_s;
        QTest::newRow("read-only folder") << u"readonly"_s << false << u"kept"_s;
    }
    void storeFaults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, persistent);
        QFETCH(QString, before);
        // A folder others may enter, for the child that gives up root.
        QTemporaryDir base(QDir::tempPath() + u"/velmo-store-XXXXXX"_s);
        QVERIFY(QFile::setPermissions(base.path(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup));
        const QString folder = base.filePath(u"store"_s);
        const QString path = folder + u"/store.sqlite"_s;
        {
            auto kv = openAt(path);
            // Stored and closed before the fault, so the child has an existing value to find.
            QVERIFY(waitWrite(kv->setString(u"before"_s, u"kept"_s)));
        }
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadOther
            | QFileDevice::ReadGroup | QFileDevice::ExeOwner | QFileDevice::ExeOther
            | QFileDevice::ExeGroup;
        // The folder loses its write permission as well as the files, so no new file can be
        // created beside the store either.
        if (fault == u"readonly") {
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                QVERIFY(QFile::setPermissions(folder + u'/' + name,
                    QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup));
            QVERIFY(QFile::setPermissions(folder, readOnly));
        }

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { u"--fault"_s, path, fault });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QStringList facts
            = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString err = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
        // The whole list is compared, order included: no write stored, keeping given up, one
        // notice, and the last value still in memory at 64 * 1024 = 65536 characters.
        QCOMPARE(facts,
            (QStringList { u"persistent:%1"_s.arg(int(persistent)), u"before:"_s + before,
                u"stored:0"_s, u"keeping:0"_s, u"stopped:1"_s, u"memory:65536"_s }));
        // One line, however many writes failed.
        QVERIFY2(!err.isEmpty() && !err.contains(u'\n'), qPrintable(err));

        // Gives the owner write permission back, which the reopening below needs and the removal
        // of the temporary folder too. The size limit needs no undoing, since it applied to the
        // child.
        QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::setPermissions(
                folder + u'/' + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The file must open as it is, not by being moved aside and replaced, and must accept
        // writes again.
        auto kv = openAt(path);
        QVERIFY(kv->isPersistent());
        QCOMPARE(kv->movedAsidePath(), QString());
        QCOMPARE(kv->getString(u"before"_s), u"kept"_s);
        QVERIFY(waitWrite(kv->setString(u"after"_s, u"1"_s)));
    }

    // Two instances of the app at once: the file stays whole, and neither loses the other's
    // entries in a list they both change.
    void twoInstancesKeepEachOthersWrites()
    {
        const QString path = freshPath();
        {
            auto kv = openAt(path);
            QVERIFY(waitWrite(kv->setStringList(u"shared"_s, { u"first"_s })));
        }
        QProcess a;
        QProcess b;
        // Both children are started before either is awaited, so that their writes can overlap.
        a.start(QCoreApplication::applicationFilePath(), { u"--share"_s, path, u"a"_s });
        b.start(QCoreApplication::applicationFilePath(), { u"--share"_s, path, u"b"_s });
        for (QProcess *child : { &a, &b }) {
            QVERIFY(child->waitForFinished(120000));
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());
        }
        auto kv = openAt(path);
        QVERIFY(kv->isPersistent());
        QCOMPARE(kv->movedAsidePath(), QString());
        const QStringList shared = kv->getStringList(u"shared"_s).value_or(QStringList());
        // 1 entry from the start plus 60 from each child gives 121. An update based on an outdated
        // list would drop entries and leave fewer, and one applied twice would leave more.
        QCOMPARE(shared.size(), 121);
        for (const QString &name : { u"a"_s, u"b"_s }) {
            QCOMPARE(kv->getInt(name), 59);
            for (int i = 0; i < 60; ++i)
                QVERIFY2(shared.contains(name + QString::number(i)), qPrintable(name));
            // Each instance's own entries stay in the order it made them.
            QVERIFY(shared.indexOf(name + u"59"_s) < shared.indexOf(name + u"0"_s));
        }
        // Entries are added in front, so the one that was there first must still be at the end.
        QCOMPARE(shared.last(), u"first"_s);
    }

    void unwritableLocationKeepsValuesInMemory()
    {
        // A plain file stands where the store needs a folder, so the path cannot be created
        // whatever the user's rights, root included.
        QFile blocker(m_dir.filePath(QStringLiteral("plain-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        KvStore kv(blocker.fileName() + QStringLiteral("/store.sqlite"));
        // open() gives false, yet the store counts as open and serves values from memory, and the
        // write must report false instead of claiming to be stored.
        QVERIFY(!QCoro::waitFor(kv.open()));
        QVERIFY(kv.isOpen());
        QVERIFY(!kv.isPersistent());
        QFuture<bool> done = kv.setString(QStringLiteral("a"), QStringLiteral("b"));
        QCOMPARE(kv.getString(QStringLiteral("a")), QStringLiteral("b"));
        QVERIFY(!waitWrite(done));
    }

    // Several kills on one file: each round continues on what the previous one left, so the
    // file must also stay writable after a kill.
    void killedWriterKeepsReportedWrites()
    {
        const QString path = freshPath();
        // Collects the acknowledged keys of all rounds, since a later kill must not damage what an
        // earlier round stored.
        QStringList reported;
        // A hundred kills, at varied points of the burst.
        const QList<int> killAfter { 1, 40, 5, 120, 2, 60, 10, 200 };
        // The instrumented build runs fewer: each of its rounds costs several.
        const int rounds = qEnvironmentVariableIntValue("VELMO_KILL_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("VELMO_KILL_ROUNDS")
            : 100;
        qsizetype lost = 0;
        for (qsizetype round = 0; round < rounds; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--burst"), path, QString::number(round) });
            QVERIFY(child.waitForStarted());

            qsizetype reportedThisRound = 0;
            // Keeps the tail of a line that arrived in pieces until its newline comes, so half a
            // key is never counted as reported.
            QByteArray pending;
            auto takeLines = [&] {
                pending += child.readAllStandardOutput();
                qsizetype end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    reported.append(QString::fromUtf8(pending.left(end)));
                    ++reportedThisRound;
                    pending.remove(0, end + 1);
                }
            };
            while (reportedThisRound < killAfter.at(round % killAfter.size())) {
                // The wait can also return false when output has already arrived, so bytes at hand
                // count as success. With neither, the child is stuck or gone and its stderr
                // becomes the failure text.
                QVERIFY2(child.waitForReadyRead(30000) || child.bytesAvailable() > 0,
                    child.readAllStandardError().constData());
                takeLines();
            }
            // On Unix this is SIGKILL, which the child cannot catch, so no destructor or final
            // flush runs in it.
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            // Shows that the kill ended the child. A child that had quit by itself would give a
            // normal exit and prove nothing about durability.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            // Keys printed just before the kill may still sit in the pipe. They were acknowledged
            // too, so they are checked as well.
            takeLines();

            // This store is destroyed at the end of the round, before the next child opens the
            // file.
            auto kv = openAt(path);
            QVERIFY(kv->isPersistent());
            QCOMPARE(kv->movedAsidePath(), QString());
            // This round's writes each time, every earlier one now and then and at the end.
            const bool all = (round + 1) % 10 == 0 || round + 1 == rounds;
            // With 46 keys reported, 6 of them in this round, the check starts at index 40, or at
            // 0 when all are due. Reading every key in every round would make the cost grow with
            // the square of the rounds.
            for (qsizetype i = all ? 0 : reported.size() - reportedThisRound; i < reported.size();
                 ++i)
                lost += kv->getString(reported[i]) == burstValue(reported[i]) ? 0 : 1;
            QVERIFY2(lost == 0,
                qPrintable(QStringLiteral("%1 acknowledged writes lost by round %2")
                               .arg(lost)
                               .arg(round + 1)));
        }
    }
};

int main(int argc, char **argv)
{
    // Created before the modes are told apart, since the child functions need the event loop as
    // much as the tests do.
    QCoreApplication app(argc, argv);
    // The argument count includes the program name, so "--open" with a path makes 3 and the modes
    // with two arguments make 4. The modes are handled before qExec(), which would refuse them as
    // unknown options.
    if (argc == 3 && qstrcmp(argv[1], "--open") == 0)
        return runOpenChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--share") == 0)
        return runShareChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && qstrcmp(argv[1], "--fault") == 0)
        return runFaultChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && qstrcmp(argv[1], "--burst") == 0)
        return runBurstChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestKvStore test;
    // Returns the number of failed tests, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_kvstore.moc"
