// The keep-awake lock following a (scripted) player, against a stand-in screen saver service on
// a private session bus, against the desktop portal alone when there is no screen saver, and
// without any bus at all.

#include "core/media/FakeMediaPlayer.h"
#include "core/media/ScreenKeepAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

using namespace velmo;

// Stands in for the desktop's screen saver: hands out cookies and remembers what was asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;
    QSet<uint> held;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        const uint cookie = ++m_lastCookie + 1000;
        calls.append(QStringLiteral("Inhibit %1 %2 -> %3").arg(application, reason).arg(cookie));
        held.insert(cookie);
        return cookie;
    }
    void UnInhibit(uint cookie)
    {
        calls.append(QStringLiteral("UnInhibit %1").arg(cookie));
        held.remove(cookie);
    }

private:
    uint m_lastCookie = 0;
};

// A lock handed out by the stand-in portal: it lasts until the request object is closed.
class FakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    bool closed = false;

public slots:
    void Close() { closed = true; }
};

// Stands in for the desktop portal's Inhibit interface.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    QStringList calls;
    std::vector<std::unique_ptr<FakePortalRequest>> requests;

    int held() const
    {
        return int(std::count_if(requests.begin(), requests.end(),
            [](const auto &request) { return !request->closed; }));
    }

public slots:
    QDBusObjectPath Inhibit(const QString &window, uint flags, const QVariantMap &options)
    {
        const QString path
            = QStringLiteral("/org/freedesktop/portal/desktop/request/t%1").arg(requests.size());
        calls.append(QStringLiteral("Inhibit '%1' %2 %3")
                         .arg(window)
                         .arg(flags)
                         .arg(options.value(QStringLiteral("reason")).toString()));
        requests.push_back(std::make_unique<FakePortalRequest>());
        QDBusConnection::sessionBus().registerObject(
            path, requests.back().get(), QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }
};

class TestScreenKeepAwake : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsPlayingThroughItsLife();
    void fakePlayerFollowsTheRealPlayersRules();
    void backgroundPausesWithoutResuming();
    void withoutAScreenSaverThePortalHoldsTheLock();
    void withoutASessionBusNothingBreaks();

private:
    // Runs one test function again in a process of its own, with `mode` as its bus set-up.
    void runInChild(const char *function, const QByteArray &mode, const QByteArray &busAddress);

    // The session bus of a process is fixed at its first use: other set-ups run in child
    // processes. "none": no bus; "portal": a bus with the portal and no screen saver.
    QByteArray m_mode = qgetenv("VELMO_TEST_KEEP_AWAKE_BUS");
    bool m_haveBus = false;
    QProcess m_bus;
    FakeScreenSaver m_saver;
    FakePortal m_portal;
};

void TestScreenKeepAwake::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("velmo-test"));
    if (m_mode == "none")
        return;
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString config = QStringLiteral("/usr/share/dbus-1/session.conf");
    if (daemon.isEmpty() || !QFile::exists(config))
        return;
    // The bus ends with this process, even when the process ends badly.
    m_bus.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_bus.start(daemon,
        { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    QVERIFY(m_bus.waitForReadyRead(10000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Before the first use of the session bus in this process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.isConnected());
    if (m_mode == "portal") {
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
            QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    } else {
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_saver,
            QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }
    m_haveBus = true;
}

void TestScreenKeepAwake::runInChild(
    const char *function, const QByteArray &mode, const QByteArray &busAddress)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_TEST_KEEP_AWAKE_BUS"), QString::fromLatin1(mode));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(busAddress));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(function) });
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestScreenKeepAwake::cleanupTestCase()
{
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }
}

void TestScreenKeepAwake::followsPlayingThroughItsLife()
{
    if (m_mode == "portal")
        return; // the screen saver is the one missing there
    if (!m_haveBus)
        QSKIP("needs a private session bus (dbus-daemon)");
    auto player = std::make_unique<FakeMediaPlayer>();
    auto keepAwake = std::make_unique<ScreenKeepAwake>();
    keepAwake->setPlayer(player.get());
    auto open = player->open(QUrl(QStringLiteral("http://127.0.0.1/a.m3u8")));
    player->completeOpen();

    player->reportPlaying(true);
    QVERIFY(keepAwake->isHeld());
    QTRY_COMPARE(m_saver.held.size(), 1);
    QVERIFY(m_saver.calls.first().startsWith(QStringLiteral("Inhibit velmo-test ")));

    // Paused: given back with the cookie it was given.
    player->reportPlaying(false);
    QTRY_VERIFY(m_saver.held.isEmpty());
    QCOMPARE(m_saver.calls.size(), 2);
    QCOMPARE(
        m_saver.calls[1], QStringLiteral("UnInhibit %1").arg(m_saver.calls[0].section(' ', -1)));

    // Playing again and paused before the screen saver has even answered: nothing stays held.
    player->reportPlaying(true);
    player->reportPlaying(false);
    QTRY_COMPARE(m_saver.calls.size(), 4);
    QTRY_VERIFY(m_saver.held.isEmpty());

    // Disposed while playing.
    player->reportPlaying(true);
    QTRY_COMPARE(m_saver.held.size(), 1);
    player->dispose();
    QVERIFY(!keepAwake->isHeld());
    QTRY_VERIFY(m_saver.held.isEmpty());

    // The player deleted while playing.
    player = std::make_unique<FakeMediaPlayer>();
    keepAwake->setPlayer(player.get());
    auto again = player->open(QUrl(QStringLiteral("http://127.0.0.1/b.m3u8")));
    player->completeOpen();
    player->reportPlaying(true);
    QTRY_COMPARE(m_saver.held.size(), 1);
    player.reset();
    QVERIFY(!keepAwake->isHeld());
    QTRY_VERIFY(m_saver.held.isEmpty());

    // The lock's owner goes away while playing.
    player = std::make_unique<FakeMediaPlayer>();
    keepAwake->setPlayer(player.get());
    auto third = player->open(QUrl(QStringLiteral("http://127.0.0.1/c.m3u8")));
    player->completeOpen();
    player->reportPlaying(true);
    QTRY_COMPARE(m_saver.held.size(), 1);
    keepAwake.reset();
    QTRY_VERIFY(m_saver.held.isEmpty());
}

void TestScreenKeepAwake::fakePlayerFollowsTheRealPlayersRules()
{
    FakeMediaPlayer player;
    QList<quint64> positionGenerations;
    connect(&player, &MediaPlayer::positionChanged, this,
        [&](double, quint64 generation) { positionGenerations.append(generation); });

    quint64 first = 0;
    bool firstCancelled = false;
    player.open(QUrl(QStringLiteral("http://127.0.0.1/1.m3u8")), 6)
        .then([&](quint64 generation) { first = generation; },
            [&](const std::exception &) { firstCancelled = true; });
    QCOMPARE(player.opens.last().startSeconds, 6.0);
    player.reportPosition(1); // nothing is loaded yet
    QVERIFY(positionGenerations.isEmpty());

    // A newer open cancels the waiting one.
    quint64 second = 0;
    player.open(QUrl(QStringLiteral("http://127.0.0.1/2.m3u8"))).then([&](quint64 generation) {
        second = generation;
    });
    const quint64 completed = player.completeOpen();
    QCOMPARE(completed, player.generation());
    QCOMPARE(second, completed);
    QTRY_VERIFY(firstCancelled);
    QCOMPARE(first, quint64(0));
    player.reportPosition(2);
    QCOMPARE(positionGenerations, QList<quint64> { second });

    QString failure;
    player.open(QUrl(QStringLiteral("http://127.0.0.1/3.m3u8")))
        .then([](quint64) {}, [&](const std::exception &error) { failure = error.what(); });
    player.reportPosition(3);
    player.failOpen(QStringLiteral("loading failed"));
    QCOMPARE(failure, QStringLiteral("loading failed"));
    QCOMPARE(player.generation(), quint64(0));
    QCOMPARE(positionGenerations.size(), 1);
    QCOMPARE(player.calls,
        QStringList({ QStringLiteral("open"), QStringLiteral("open"), QStringLiteral("open") }));
}

void TestScreenKeepAwake::backgroundPausesWithoutResuming()
{
    FakeMediaPlayer player;
    ScreenKeepAwake keepAwake;
    keepAwake.setPlayer(&player);
    auto open = player.open(QUrl(QStringLiteral("http://127.0.0.1/a.m3u8")));
    player.completeOpen();

    player.reportPlaying(true);
    keepAwake.onApplicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(player.calls.filter(QStringLiteral("pause")).isEmpty());
    keepAwake.onApplicationStateChanged(Qt::ApplicationHidden);
    QCOMPARE(player.calls.last(), QStringLiteral("pause"));
    player.reportPlaying(false);
    keepAwake.onApplicationStateChanged(Qt::ApplicationActive);
    keepAwake.onApplicationStateChanged(Qt::ApplicationSuspended);
    QCOMPARE(player.calls.filter(QStringLiteral("pause")).size(), 1);
    QVERIFY(player.calls.filter(QStringLiteral("play")).isEmpty());
}

void TestScreenKeepAwake::withoutAScreenSaverThePortalHoldsTheLock()
{
    if (m_mode.isEmpty()) {
        runInChild("withoutAScreenSaverThePortalHoldsTheLock", "portal", QByteArray());
        return;
    }
    if (m_mode != "portal")
        return;
    QVERIFY(m_haveBus);

    auto player = std::make_unique<FakeMediaPlayer>();
    auto keepAwake = std::make_unique<ScreenKeepAwake>();
    keepAwake->setPlayer(player.get());
    auto open = player->open(QUrl(QStringLiteral("http://127.0.0.1/a.m3u8")));
    player->completeOpen();

    // The screen saver does not answer; the portal's lock keeps the session from going idle.
    player->reportPlaying(true);
    QVERIFY(keepAwake->isHeld());
    QTRY_COMPARE(m_portal.held(), 1);
    QCOMPARE(m_portal.calls, QStringList { QStringLiteral("Inhibit '' 8 Playing video") });

    // Paused: the request is closed.
    player->reportPlaying(false);
    QTRY_COMPARE(m_portal.held(), 0);

    // Later locks go to the portal at once; paused before it answered, nothing stays held.
    player->reportPlaying(true);
    player->reportPlaying(false);
    QTRY_COMPARE(m_portal.calls.size(), 2);
    QTRY_COMPARE(int(m_portal.requests.size()), 2);
    QTRY_COMPARE(m_portal.held(), 0);

    // The lock's owner goes away while playing.
    player->reportPlaying(true);
    QTRY_COMPARE(m_portal.held(), 1);
    keepAwake.reset();
    QTRY_COMPARE(m_portal.held(), 0);
}

void TestScreenKeepAwake::withoutASessionBusNothingBreaks()
{
    if (m_mode.isEmpty()) {
        runInChild("withoutASessionBusNothingBreaks", "none", "unix:path=/nonexistent/velmo-bus");
        return;
    }
    if (m_mode != "none")
        return;

    QVERIFY(!QDBusConnection::sessionBus().isConnected());
    FakeMediaPlayer player;
    {
        ScreenKeepAwake keepAwake;
        keepAwake.setPlayer(&player);
        auto open = player.open(QUrl(QStringLiteral("http://127.0.0.1/a.m3u8")));
        player.completeOpen();
        player.reportPlaying(true);
        QVERIFY(keepAwake.isHeld());
        player.reportPlaying(false);
        QVERIFY(!keepAwake.isHeld());
        player.reportPlaying(true);
    }
    QTest::qWait(100);
}

QTEST_MAIN(TestScreenKeepAwake)
#include "test_screen_keep_awake.moc"
