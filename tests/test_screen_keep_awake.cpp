// The keep-awake lock following a (scripted) player, against a stand-in screen saver service on
// a private session bus, and without any bus at all.

#include "core/media/FakeMediaPlayer.h"
#include "core/media/ScreenKeepAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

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

class TestScreenKeepAwake : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsPlayingThroughItsLife();
    void fakePlayerFollowsTheRealPlayersRules();
    void backgroundPausesWithoutResuming();
    void withoutASessionBusNothingBreaks();

private:
    bool m_noBusChild = qEnvironmentVariableIsSet("VELMO_TEST_NO_BUS");
    bool m_haveBus = false;
    QProcess m_bus;
    FakeScreenSaver m_saver;
};

void TestScreenKeepAwake::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("velmo-test"));
    if (m_noBusChild)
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
    QVERIFY(bus.registerObject(
        QStringLiteral("/org/freedesktop/ScreenSaver"), &m_saver, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    m_haveBus = true;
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

void TestScreenKeepAwake::withoutASessionBusNothingBreaks()
{
    if (!m_noBusChild) {
        // The session bus of a process is fixed at its first use: try it in a process of its own.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMO_TEST_NO_BUS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=/nonexistent/velmo-bus"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("withoutASessionBusNothingBreaks") });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }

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
