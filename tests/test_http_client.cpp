#include "ServiceStubs.h"
#include "core/api/HttpClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>

using namespace velmo;
using namespace stubs;
using Kind = HttpError::Kind;

Q_DECLARE_METATYPE(velmo::HttpError::Kind)

namespace {

constexpr auto kShort = std::chrono::milliseconds(400);

HttpTimeouts shortTimeouts()
{
    return HttpTimeouts { kShort, kShort, kShort };
}

// A listener whose accept queue is full, so a new connection never completes.
class FullBacklog {
public:
    FullBacklog()
    {
        m_server.setListenBacklogSize(1);
        m_server.listen(QHostAddress::LocalHost, 0);
        m_server.pauseAccepting();
        for (int i = 0; i < 16; ++i) {
            auto filler = std::make_unique<QTcpSocket>();
            filler->connectToHost(QHostAddress::LocalHost, m_server.serverPort());
            const bool connected = filler->waitForConnected(200);
            m_fillers.push_back(std::move(filler));
            if (!connected) {
                m_full = true;
                break;
            }
        }
    }
    bool isFull() const { return m_full; }
    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
    bool m_full = false;
};

// A TLS listener with a certificate nobody trusts.
class UntrustedTls {
public:
    UntrustedTls(const QSslCertificate &certificate, const QSslKey &key)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(config);
        // Sockets are only handed out after a successful handshake, which never happens here.
        QObject::connect(&m_server, &QSslServer::startedEncryptionHandshake, &m_server,
            [this] { ++handshakes; });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString origin() const
    {
        return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
    }
    int handshakes = 0;

private:
    QSslServer m_server;
};

enum class Scene {
    AcceptQueueFull,
    TlsUnanswered,
    NoAnswer,
    BodyStalls,
    UntrustedCertificate,
    NotFound,
    ServerError,
    CancelledWhileWaiting,
    Refused,
    ResetEveryTime,
    BodyCutShort,
    NotJson,
    EmptyBody,
    TwoJsonValues,
};

} // namespace

Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(stubs::RawServer::Act)

class TestHttpClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void decodesAnyJsonValue_data();
    void decodesAnyJsonValue();
    void sendsAgentPathAndQuery();
    void absoluteTargetIgnoresBase();

    void failureKinds_data();
    void failureKinds();

    void stageTimers_data();
    void stageTimers();
    void tricklingBodyIsNotAReceiveTimeout();

    void headersOnly_data();
    void headersOnly();

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QString m_tlsSkipReason;
};

void TestHttpClient::initTestCase()
{
    const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
            QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
            QStringLiteral("/CN=127.0.0.1") });
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        m_tlsSkipReason = QStringLiteral("openssl could not make a test certificate");
        return;
    }
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        m_tlsSkipReason = QStringLiteral("the test certificate could not be read");
        return;
    }
    m_certificate = QSslCertificate(&certFile, QSsl::Pem);
    m_key = QSslKey(&keyFile, QSsl::Ec, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull())
        m_tlsSkipReason = QStringLiteral("the test certificate did not load");
}

void TestHttpClient::decodesAnyJsonValue_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonValue>("expected");

    QTest::newRow("object") << QByteArray(R"({"a":1})") << QJsonValue(QJsonObject { { "a", 1 } });
    QTest::newRow("array") << QByteArray("[1,2]") << QJsonValue(QJsonArray { 1, 2 });
    QTest::newRow("string") << QByteArray(R"("text")") << QJsonValue(QStringLiteral("text"));
    QTest::newRow("number with spaces") << QByteArray(" 12 \n") << QJsonValue(12);
    QTest::newRow("null") << QByteArray("null") << QJsonValue(QJsonValue::Null);
}

void TestHttpClient::decodesAnyJsonValue()
{
    QFETCH(QByteArray, body);
    QFETCH(QJsonValue, expected);

    RawServer server;
    server.script.enqueue(RawServer::respond(200, body));
    HttpClient client(server.origin() + QStringLiteral("/api"), QStringLiteral("Velmo88App/1.2"),
        shortTimeouts());
    const Outcome<JsonResponse> out = run(client.getJson(QStringLiteral("/x")));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(out.value->value, expected);
    QCOMPARE(out.value->raw, body);
}

void TestHttpClient::sendsAgentPathAndQuery()
{
    RawServer server;
    server.script.enqueue(RawServer::respond(200, "{}"));
    HttpClient client(server.origin() + QStringLiteral("/api"), QStringLiteral("Velmo88App/1.2"),
        shortTimeouts());
    const Outcome<JsonResponse> out = run(client.getJson(QStringLiteral("/mix/movies"),
        { { QStringLiteral("page"), QStringLiteral("2") },
            { QStringLiteral("q"), QStringLiteral("a b&c") } }));
    QVERIFY2(out.ok(), out.describe());

    QCOMPARE(server.requests.size(), 1);
    const QList<QByteArray> lines = server.requests.first().split('\n');
    QCOMPARE(
        lines.first().trimmed(), QByteArray("GET /api/mix/movies?page=2&q=a%20b%26c HTTP/1.1"));
    QVERIFY2(lines.contains("User-Agent: Velmo88App/1.2\r"), server.requests.first());
}

void TestHttpClient::absoluteTargetIgnoresBase()
{
    RawServer server;
    server.script.enqueue(RawServer::respond(200, "ok"));
    HttpClient client(QStringLiteral("http://127.0.0.1:1/api"), QStringLiteral("Velmo88App/1.2"),
        shortTimeouts());
    HttpRequest request;
    request.target = server.origin() + QStringLiteral("/media/a.m3u8?token=1");
    request.headers = { { "Range", "bytes=0-1023" } };
    const Outcome<HttpResponse> out = run(client.get(request));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(out.value->body, QByteArray("ok"));
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(server.requests.first().startsWith("GET /media/a.m3u8?token=1 HTTP/1.1"));
    QVERIFY(server.requests.first().contains("Range: bytes=0-1023"));
}

void TestHttpClient::failureKinds_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("status");

    QTest::newRow("connect: accept queue full")
        << Scene::AcceptQueueFull << Kind::ConnectionTimeout << 0;
    QTest::newRow("connect: TLS handshake unanswered")
        << Scene::TlsUnanswered << Kind::ConnectionTimeout << 0;
    QTest::newRow("receive: no answer") << Scene::NoAnswer << Kind::ReceiveTimeout << 0;
    QTest::newRow("receive: body stalls") << Scene::BodyStalls << Kind::ReceiveTimeout << 0;
    QTest::newRow("untrusted certificate")
        << Scene::UntrustedCertificate << Kind::BadCertificate << 0;
    QTest::newRow("status 404") << Scene::NotFound << Kind::BadResponse << 404;
    QTest::newRow("status 500") << Scene::ServerError << Kind::BadResponse << 500;
    QTest::newRow("cancelled while waiting")
        << Scene::CancelledWhileWaiting << Kind::Cancelled << 0;
    QTest::newRow("connection refused") << Scene::Refused << Kind::ConnectionError << 0;
    QTest::newRow("reset on every attempt") << Scene::ResetEveryTime << Kind::ConnectionError << 0;
    QTest::newRow("body cut short") << Scene::BodyCutShort << Kind::ConnectionError << 0;
    QTest::newRow("body not JSON") << Scene::NotJson << Kind::Other << 0;
    QTest::newRow("empty body") << Scene::EmptyBody << Kind::Other << 0;
    QTest::newRow("two JSON values") << Scene::TwoJsonValues << Kind::Other << 0;
}

void TestHttpClient::failureKinds()
{
    QFETCH(Scene, scene);
    QFETCH(Kind, kind);
    QFETCH(int, status);

    RawServer raw;
    std::unique_ptr<FullBacklog> backlog;
    std::unique_ptr<UntrustedTls> tls;
    QString origin = raw.origin();
    switch (scene) {
    case Scene::AcceptQueueFull:
        backlog = std::make_unique<FullBacklog>();
        if (!backlog->isFull())
            QSKIP("this system accepts connections beyond a full listen queue");
        origin = backlog->origin();
        break;
    case Scene::TlsUnanswered:
        origin = raw.origin("https");
        break;
    case Scene::NoAnswer:
    case Scene::CancelledWhileWaiting:
        break;
    case Scene::BodyStalls:
        raw.script.enqueue(RawServer::stall(200, "{\"a\":", 100));
        break;
    case Scene::UntrustedCertificate:
        if (!m_tlsSkipReason.isEmpty())
            QSKIP(qPrintable(m_tlsSkipReason));
        tls = std::make_unique<UntrustedTls>(m_certificate, m_key);
        origin = tls->origin();
        break;
    case Scene::NotFound:
        raw.script.enqueue(RawServer::respond(404, "{}"));
        break;
    case Scene::ServerError:
        raw.script.enqueue(RawServer::respond(500, "{}"));
        break;
    case Scene::Refused:
        origin = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        break;
    case Scene::ResetEveryTime:
        raw.fallback = RawServer::reset();
        break;
    case Scene::BodyCutShort:
        raw.script.enqueue(RawServer::cutShort("{\"a\":", 100));
        break;
    case Scene::NotJson:
        raw.script.enqueue(RawServer::respond(200, "<html>"));
        break;
    case Scene::EmptyBody:
        raw.script.enqueue(RawServer::respond(200, ""));
        break;
    case Scene::TwoJsonValues:
        raw.script.enqueue(RawServer::respond(200, "{} {}"));
        break;
    }

    HttpClient client(
        origin + QStringLiteral("/api"), QStringLiteral("Velmo88App/1.2"), shortTimeouts());
    if (scene == Scene::CancelledWhileWaiting)
        raw.onRequest = [&client] { QTimer::singleShot(0, &client, &HttpClient::cancelAll); };

    const Outcome<JsonResponse> out = run(client.getJson(QStringLiteral("/home")));
    QVERIFY2(out.finished && !out.ok(), out.describe());
    const std::optional<HttpError> error = out.errorAs<HttpError>();
    QVERIFY2(error, out.describe());
    QVERIFY2(error->kind() == kind, out.describe());
    QCOMPARE(error->status(), status);
    if (tls)
        QCOMPARE(tls->handshakes, 1);
}

void TestHttpClient::stageTimers_data()
{
    // The reply signals that no socket can be made to withhold are driven by hand here; the
    // socket-level rows above cover the stages a server can stall.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("nothing after start") << QStringList {} << Kind::ConnectionTimeout;
    QTest::newRow("handshake done, request not handed over")
        << QStringList { "encrypted" } << Kind::SendTimeout;
    QTest::newRow("request sent") << QStringList { "encrypted", "sent" } << Kind::ReceiveTimeout;
    QTest::newRow("plain http request sent") << QStringList { "sent" } << Kind::ReceiveTimeout;
    QTest::newRow("headers then silence")
        << QStringList { "sent", "progress" } << Kind::ReceiveTimeout;
    QTest::newRow("redirect opens a new connection")
        << QStringList { "sent", "progress", "connecting" } << Kind::ConnectionTimeout;
    QTest::newRow("late handshake signal after sending")
        << QStringList { "sent", "encrypted" } << Kind::ReceiveTimeout;
}

void TestHttpClient::stageTimers()
{
    QFETCH(QStringList, events);
    QFETCH(Kind, kind);

    qRegisterMetaType<velmo::HttpError::Kind>();
    TransferPhases phases(HttpTimeouts { std::chrono::milliseconds(100),
        std::chrono::milliseconds(100), std::chrono::milliseconds(100) });
    QSignalSpy expired(&phases, &TransferPhases::expired);
    phases.start();
    for (const QString &event : events) {
        if (event == QLatin1String("encrypted"))
            phases.encrypted();
        else if (event == QLatin1String("sent"))
            phases.requestSent();
        else if (event == QLatin1String("progress"))
            phases.progress();
        else if (event == QLatin1String("connecting"))
            phases.socketConnecting();
    }
    QVERIFY(expired.wait(5000));
    QCOMPARE(expired.size(), 1);
    QVERIFY(expired.first().first().value<Kind>() == kind);
    QVERIFY(phases.phase() == TransferPhases::Phase::Finished);
}

void TestHttpClient::tricklingBodyIsNotAReceiveTimeout()
{
    // Each gap is well inside the receive timeout, the whole body takes longer than it.
    RawServer server;
    QList<QByteArray> pieces { "[" };
    for (int i = 0; i < 9; ++i)
        pieces << (i == 0 ? "0" : ",0");
    pieces << "]";
    server.script.enqueue(RawServer::trickle(pieces, 100));
    HttpClient client(server.origin() + QStringLiteral("/api"), QStringLiteral("Velmo88App/1.2"),
        HttpTimeouts { kShort, kShort, std::chrono::milliseconds(600) });
    QElapsedTimer clock;
    clock.start();
    const Outcome<JsonResponse> out = run(client.getJson(QStringLiteral("/slow")));
    QVERIFY2(out.ok(), out.describe());
    QCOMPARE(out.value->value.toArray().size(), 9);
    QVERIFY(clock.elapsed() >= 600);
}

void TestHttpClient::headersOnly_data()
{
    QTest::addColumn<QList<RawServer::Act>>("acts");
    QTest::addColumn<int>("successBelow");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fails");

    const QByteArray partial(2048, 'x');
    QTest::newRow("206 with an endless body")
        << QList<RawServer::Act> { RawServer::stall(206, partial, 50'000'000) } << 400 << 206
        << false;
    QTest::newRow("200 with an endless body")
        << QList<RawServer::Act> { RawServer::stall(200, partial, 50'000'000) } << 400 << 200
        << false;
    QTest::newRow("redirect followed to the real answer")
        << QList<RawServer::Act> { RawServer::respond(302, "", "Location: /next\r\n"),
               RawServer::stall(206, partial, 50'000'000) }
        << 400 << 206 << false;
    QTest::newRow("204 accepted below 400")
        << QList<RawServer::Act> { RawServer::respond(204, "") } << 400 << 204 << false;
    QTest::newRow("403 refused") << QList<RawServer::Act> {
        RawServer::stall(403, partial, 50'000'000)
    } << 400 << 403 << true;
}

void TestHttpClient::headersOnly()
{
    QFETCH(QList<RawServer::Act>, acts);
    QFETCH(int, successBelow);
    QFETCH(int, status);
    QFETCH(bool, fails);

    RawServer server;
    for (const RawServer::Act &act : acts)
        server.script.enqueue(act);
    HttpClient client(QStringLiteral("http://127.0.0.1:1/api"), QStringLiteral("Velmo88App/1.2"),
        shortTimeouts());
    HttpRequest request;
    request.target = server.origin() + QStringLiteral("/v.m3u8");
    request.successBelow = successBelow;
    request.headersOnly = true;
    // A long receive timeout: a client that waited for the body would not finish in time.
    request.receiveTimeout = std::chrono::milliseconds(60000);
    const Outcome<HttpResponse> out = run(client.get(request), 10000);
    QVERIFY2(out.finished, "the transfer waited for the body");
    if (fails) {
        const std::optional<HttpError> error = out.errorAs<HttpError>();
        QVERIFY2(error && error->kind() == Kind::BadResponse, out.describe());
        QCOMPARE(error->status(), status);
    } else {
        QVERIFY2(out.ok(), out.describe());
        QCOMPARE(out.value->status, status);
        QVERIFY(out.value->body.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
