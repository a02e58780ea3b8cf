// The player screen as an MPRIS media player on a private session bus: on the bus exactly while a
// player screen (its controller) is there, PlayPause, Next and the rest reach the controller, and
// the metadata names the title, the episode and the poster. A client of its own connection talks
// to it as the desktop's media controls would.

#include "ServiceStubs.h"
#include "core/api/Api.h"
#include "core/media/FakeMediaPlayer.h"
#include "core/store/Store.h"
#include "features/player/DesktopPlayerController.h"
#include "platform/mpris/MprisService.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

using namespace velmo;
using namespace stubs;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kName = u"org.mpris.MediaPlayer2.velmo88"_s;
const QString kPath = u"/org/mpris/MediaPlayer2"_s;
const QString kPlayer = u"org.mpris.MediaPlayer2.Player"_s;

ApiSettings quickSettings()
{
    ApiSettings settings;
    settings.timeouts = HttpTimeouts { 5000ms, 5000ms, 5000ms };
    settings.retryDelay = 10ms;
    return settings;
}

QByteArray playBody(int count)
{
    return QJsonDocument(
        QJsonObject { { u"episodeCount"_s, count }, { u"url"_s, u"/media/a.mp4"_s },
            { u"type"_s, QString() }, { u"directUrl"_s, QString() } })
        .toJson(QJsonDocument::Compact);
}

// The desktop's side of the bus.
class Client {
public:
    explicit Client(const QString &address)
        : bus(QDBusConnection::connectToBus(address, u"mpris-client"_s))
    {
    }
    ~Client() { QDBusConnection::disconnectFromBus(u"mpris-client"_s); }

    bool hasPlayer() { return bus.interface()->isServiceRegistered(kName).value(); }
    QDBusMessage call(
        const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kName, kPath, interface, method);
        message.setArguments(args);
        // The service answers from this thread's event loop.
        return bus.call(message, QDBus::BlockWithGui, 10000);
    }
    QVariant property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply
            = call(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, { interface, name });
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    QVariantMap metadata()
    {
        QVariantMap map;
        property(kPlayer, u"Metadata"_s).value<QDBusArgument>() >> map;
        return map;
    }

    QDBusConnection bus;
};

} // namespace

class TestMpris : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onTheBusExactlyWhileAPlayerScreenIsOpen();
    void controlsReachTheControllerAndMetadataNamesTheEpisode();

private:
    QProcess m_bus;
    QString m_address;
};

void TestMpris::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    const QString config = u"/usr/share/dbus-1/session.conf"_s;
    QVERIFY2(!daemon.isEmpty() && QFile::exists(config), "needs dbus-daemon");
    // The bus ends with this process, even when the process ends badly.
    m_bus.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_bus.start(daemon, { u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s });
    QVERIFY(m_bus.waitForReadyRead(10000));
    m_address = QString::fromUtf8(m_bus.readLine().trimmed());
    QVERIFY(!m_address.isEmpty());
    // Before the first use of the session bus in this process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());

    const QString path = Store::instance().databasePath();
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        QFile::remove(path + QLatin1String(suffix));
    QVERIFY(run(asValue(Store::instance().init())).ok());
}

void TestMpris::cleanupTestCase()
{
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }
}

void TestMpris::onTheBusExactlyWhileAPlayerScreenIsOpen()
{
    Client client(m_address);
    QVERIFY(client.bus.isConnected());
    QVERIFY(!client.hasPlayer());

    FakeMediaPlayer player;
    {
        auto controller = std::make_unique<DesktopPlayerController>(
            [&](QObject *) -> MediaPlayer * { return &player; },
            DesktopPlayerController::Timings {});
        MprisService service;
        QVERIFY(!client.hasPlayer()); // not before the screen hands it its controller
        service.setController(controller.get());
        QCOMPARE(service.busName(), kName);
        QTRY_VERIFY(client.hasPlayer());
        QCOMPARE(client.property(u"org.mpris.MediaPlayer2"_s, u"DesktopEntry"_s).toString(),
            QGuiApplication::desktopFileName());
    }
    QTRY_VERIFY(!client.hasPlayer());

    // With the name taken by another running copy, this one takes a name of its own; the
    // controller going first takes it off the bus as well.
    QVERIFY(client.bus.registerService(kName));
    auto controller = std::make_unique<DesktopPlayerController>(
        [&](QObject *) -> MediaPlayer * { return &player; }, DesktopPlayerController::Timings {});
    MprisService service;
    service.setController(controller.get());
    const QString own = service.busName();
    QVERIFY2(own.startsWith(kName + u".instance"_s), qPrintable(own));
    QTRY_VERIFY(client.bus.interface()->isServiceRegistered(own).value());
    controller.reset();
    QVERIFY(service.busName().isEmpty());
    QTRY_VERIFY(!client.bus.interface()->isServiceRegistered(own).value());
    client.bus.unregisterService(kName);
}

void TestMpris::controlsReachTheControllerAndMetadataNamesTheEpisode()
{
    ServiceStub stub;
    Api api(stub.origin(), &Store::instance(), quickSettings());
    Api::setInstanceForTest(&api);
    const QString id = u"4242"_s;
    stub.answer(u"/api/movies/4242/play"_s, playBody(3));
    stub.answer(u"/api/movies/4242"_s,
        R"({"movie":{"id":"4242","name":"Tagh","img":"/img/4242.jpg"},"episodes":[],"related":[]})");

    FakeMediaPlayer player;
    auto controller = std::make_unique<DesktopPlayerController>(
        [&](QObject *) -> MediaPlayer * { return &player; },
        DesktopPlayerController::Timings { 600000, 600000, 600000, 600000 });
    MprisService service;
    controller->setInputs(id, u"تاغ"_s, 1, 3);
    service.setController(controller.get());
    controller->begin();
    QTRY_VERIFY(player.isOpenWaiting());
    player.completeOpen();
    player.reportDuration(1500);
    player.reportPlaying(true);
    QTRY_VERIFY(controller->playing());

    Client client(m_address);
    QTRY_VERIFY(client.hasPlayer());
    QCOMPARE(client.property(kPlayer, u"PlaybackStatus"_s).toString(), u"Playing"_s);
    QTRY_COMPARE(
        client.metadata().value(u"mpris:artUrl"_s).toString(), stub.origin() + u"/img/4242.jpg"_s);
    QVariantMap metadata = client.metadata();
    QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"تاغ · 1-قىسىم"_s);
    QCOMPARE(metadata.value(u"xesam:album"_s).toString(), u"تاغ"_s);
    QCOMPARE(metadata.value(u"xesam:trackNumber"_s).toInt(), 1);
    QCOMPARE(metadata.value(u"mpris:length"_s).toLongLong(), 1500LL * 1000 * 1000);
    QCOMPARE(client.property(kPlayer, u"CanGoPrevious"_s).toBool(), false);
    QCOMPARE(client.property(kPlayer, u"CanGoNext"_s).toBool(), true);

    // PlayPause reaches the controller's player.
    const qsizetype toggles = player.calls.count(u"playOrPause"_s);
    QCOMPARE(client.call(kPlayer, u"PlayPause"_s).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(player.calls.count(u"playOrPause"_s), toggles + 1);

    // Seek: relative, in microseconds.
    player.reportPosition(100);
    QTRY_COMPARE(client.property(kPlayer, u"Position"_s).toLongLong(), 100LL * 1000 * 1000);
    client.call(kPlayer, u"Seek"_s, { QVariant::fromValue(qlonglong(30) * 1000 * 1000) });
    QCOMPARE(player.seeks.last(), 130.0);

    // Next: the controller starts episode 2, and the metadata follows.
    QCOMPARE(client.call(kPlayer, u"Next"_s).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(controller->ep(), 2);
    QTRY_COMPARE(stub.count(u"/api/movies/4242/play"_s), 2);
    metadata = client.metadata();
    QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"تاغ · 2-قىسىم"_s);
    QCOMPARE(metadata.value(u"xesam:trackNumber"_s).toInt(), 2);
    QCOMPARE(metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
        u"/org/velmo88/track/m4242_e2"_s);
    QCOMPARE(client.property(kPlayer, u"CanGoPrevious"_s).toBool(), true);

    // Previous goes back; on the last episode Next does nothing.
    client.call(kPlayer, u"Previous"_s);
    QCOMPARE(controller->ep(), 1);
    controller->startEpisode(3);
    client.call(kPlayer, u"Next"_s);
    QCOMPARE(controller->ep(), 3);
    QCOMPARE(client.property(kPlayer, u"CanGoNext"_s).toBool(), false);

    service.setController(nullptr);
    controller.reset();
    // The start of episode 3 still waited for its media; the disposed player ends that wait
    // from the event loop.
    QTest::qWait(0);
    Api::setInstanceForTest(nullptr);
}

QTEST_MAIN(TestMpris)
#include "test_mpris.moc"
