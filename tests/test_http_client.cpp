/*
 * Runs HttpClient against local servers that answer, stall, reset or break the protocol, and
 * checks the value, the HttpError kind or the bytes that went over the wire. Most cases queue
 * answers in a RawServer, build a client on its origin, wait for the request with run() and then
 * inspect the Outcome and what the server recorded. Queued answers are used up in request order,
 * so redirects, repeats and kept connections are written as sequences. The certificate made once
 * in initTestCase is shared; the row that needs it is skipped when it could not be made.
 */
#include "ServiceStubs.h"
#include "core/api/HttpClient.h"

#include <QDirIterator>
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

#include <zlib.h>

using namespace velmo;
using namespace stubs;
using namespace Qt::StringLiterals;
using Kind = HttpError::Kind;

// Lets the kind be stored in a QVariant, which the data columns and the signal spy arguments both
// rely on.
Q_DECLARE_METATYPE(velmo::HttpError::Kind)

namespace {

// Keeps the rows that wait for a timeout quick, while leaving a local server ample time to answer.
constexpr auto kShort = std::chrono::milliseconds(400);

// The three values limit connecting, sending and receiving, in that order. The limit on the whole
// transfer keeps its default unless a case sets it, as hostileAnswers does.
HttpTimeouts shortTimeouts()
{
    return HttpTimeouts { kShort, kShort, kShort };
}

// A listener whose accept queue is full, so a new connection never completes.
class FullBacklog {
public:
    // Fills the queue by connecting sockets that the server never accepts, until one fails to
    // connect within 200 ms. If all 16 get through, isFull() stays false and the caller has to
    // skip its case.
    FullBacklog()
    {
        // Has to come before listen(), which is when the backlog size takes effect.
        m_server.setListenBacklogSize(1);
        m_server.listen(QHostAddress::LocalHost, 0);
        // Stops Qt from taking connections out of the system's queue, which would otherwise never
        // fill up.
        m_server.pauseAccepting();
        for (int i = 0; i < 16; ++i) {
            auto filler = std::make_unique<QTcpSocket>();
            filler->connectToHost(QHostAddress::LocalHost, m_server.serverPort());
            const bool connected = filler->waitForConnected(200);
            // Sockets are kept for the life of the object, including the one that did not connect,
            // so that the queue stays occupied while the client under test tries.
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
        // On the server side this only means that no certificate is asked of the client. The
        // client's own check of the server is unaffected.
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
    // Counts handshakes that began, which lets failureKinds tell a refused certificate from a
    // connection that never reached TLS.
    int handshakes = 0;

private:
    QSslServer m_server;
};

// `text` as one gzip member, as a server sends a compressed body.
QByteArray gzip(const QByteArray &text)
{
    z_stream z {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for this stream's settings, so the single deflate call
    // with Z_FINISH below can complete without a loop for more output space.
    QByteArray out(int(deflateBound(&z, uLong(text.size()))), Qt::Uninitialized);
    // zlib declares its input pointer without const but does not write through it, so the cast
    // leaves the caller's shared bytes untouched.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Cuts off the uninitialised rest of the buffer, which was sized for the worst case.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Frames the pieces as a chunked body, with sizes in hexadecimal: a single "a" becomes
// "1\r\na\r\n0\r\n\r\n". An empty piece must not be passed, because its size line of 0 would end
// the body early.
QByteArray chunked(const QList<QByteArray> &chunks)
{
    QByteArray out;
    for (const QByteArray &chunk : chunks)
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    return out + "0\r\n\r\n";
}

// An answer that leaves the connection open for the next request.
RawServer::Act keepAlive(const QByteArray &body, const QByteArray &extra = {})
{
    // The extra text goes directly before the blank line, so each header line in it must end with
    // CRLF. The final false is what keeps the connection open.
    return RawServer::Act { RawServer::Act::Write,
        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra
            + "\r\n" + body,
        {}, 0, false };
}

// Bytes as they are, then the server closes.
RawServer::Act verbatim(const QByteArray &bytes)
{
    // Adds no status line, length or framing of its own, so the caller can send a malformed answer
    // or one that ends only with the close.
    return RawServer::Act { RawServer::Act::Write, bytes, {}, 0, true };
}

// Names the server behaviour that failureKinds sets up for a row; the data function pairs each
// value with the expected kind and status.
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

// Has to stand outside the unnamed namespace, because the macro specialises a template of Qt's.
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

    void answerFraming_data();
    void answerFraming();
    void sendsOnlyItsOwnHeaders();
    void connectionsAreKeptForTheNextRequest_data();
    void connectionsAreKeptForTheNextRequest();
    void redirects_data();
    void redirects();

    void hostileAnswers_data();
    void hostileAnswers();

    void noCodeIgnoresCertificateErrors();

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    // Empty as long as the certificate is usable; otherwise it holds the text with which the
    // untrusted-certificate row is skipped.
    QString m_tlsSkipReason;
};

// Makes a fresh self-signed certificate and key for this run. Problems are recorded in
// m_tlsSkipReason rather than failed, since a failure here would stop all the cases and not just
// the one that needs TLS.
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
    // waitForFinished also returns false when the program could not be started, so a machine
    // without openssl takes this path too.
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
    // The algorithm must match the elliptic-curve key requested above; reading it as another type
    // would give a null key.
    m_key = QSslKey(&keyFile, QSsl::Ec, QSsl::Pem);
    // Text that cannot be parsed produces null objects without any error, so they have to be
    // checked explicitly.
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
    // raw holds the body exactly as sent: for " 12 \n" the value is 12, while raw still has the
    // spaces and the newline.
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
    // The base path /api is put before the target, and the value "a b&c" is escaped to a%20b%26c.
    // A bare & would have started another parameter. The trim removes the CR left by splitting at
    // newlines.
    QCOMPARE(
        lines.first().trimmed(), QByteArray("GET /api/mix/movies?page=2&q=a%20b%26c HTTP/1.1"));
    // Splitting at the newline leaves the CR on each line, so the expected text includes it.
    QVERIFY2(lines.contains("User-Agent: Velmo88App/1.2\r"), server.requests.first());
}

void TestHttpClient::absoluteTargetIgnoresBase()
{
    RawServer server;
    server.script.enqueue(RawServer::respond(200, "ok"));
    // The base points at a port other than the server's, so a request that wrongly used it could
    // not be answered with "ok".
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
    // The TCP connection succeeds here, but the handshake still belongs to the connect stage and
    // its timeout.
    QTest::newRow("connect: TLS handshake unanswered")
        << Scene::TlsUnanswered << Kind::ConnectionTimeout << 0;
    QTest::newRow("receive: no answer") << Scene::NoAnswer << Kind::ReceiveTimeout << 0;
    QTest::newRow("receive: body stalls") << Scene::BodyStalls << Kind::ReceiveTimeout << 0;
    QTest::newRow("untrusted certificate")
        << Scene::UntrustedCertificate << Kind::BadCertificate << 0;
    // A status accompanies BadResponse only; the other kinds are expected to report 0, even where
    // the server did send one.
    QTest::newRow("status 404") << Scene::NotFound << Kind::BadResponse << 404;
    QTest::newRow("status 500") << Scene::ServerError << Kind::BadResponse << 500;
    QTest::newRow("cancelled while waiting")
        << Scene::CancelledWhileWaiting << Kind::Cancelled << 0;
    QTest::newRow("connection refused") << Scene::Refused << Kind::ConnectionError << 0;
    QTest::newRow("reset on every attempt") << Scene::ResetEveryTime << Kind::ConnectionError << 0;
    QTest::newRow("body cut short") << Scene::BodyCutShort << Kind::ConnectionError << 0;
    // These last three rows arrive with status 200 and fail in decoding, which is why they count
    // as Other and not as BadResponse.
    QTest::newRow("body not JSON") << Scene::NotJson << Kind::Other << 0;
    QTest::newRow("empty body") << Scene::EmptyBody << Kind::Other << 0;
    QTest::newRow("two JSON values") << Scene::TwoJsonValues << Kind::Other << 0;
}

// Sets up the server for one scene, sends a single JSON request and checks which kind of error
// comes back. RawServer is created for all rows; scenes that need a different listener replace
// origin.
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
        // The server speaks no TLS, so a client told to use https connects and then waits for a
        // handshake reply that does not come.
        origin = raw.origin("https");
        break;
    // Nothing is queued and no fallback is set, so the request arrives and stays unanswered.
    case Scene::NoAnswer:
    case Scene::CancelledWhileWaiting:
        break;
    case Scene::BodyStalls:
        // Announces 100 bytes but sends 5 and keeps the connection open. BodyCutShort sends the
        // same 5 bytes and closes, which must give ConnectionError instead of a timeout.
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
        // Set as the fallback and not queued once, because a queued reset would be used up by the
        // first attempt and a repeated request would meet different behaviour.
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
    // Cancels only once the server has the request, so the transfer is certainly under way. The
    // zero timer moves cancelAll out of the server's own handler and into the next turn of the
    // event loop.
    if (scene == Scene::CancelledWhileWaiting)
        raw.onRequest = [&client] { QTimer::singleShot(0, &client, &HttpClient::cancelAll); };

    const Outcome<JsonResponse> out = run(client.getJson(QStringLiteral("/home")));
    // Requiring finished separates a reported error from run() giving up on a transfer that never
    // ended.
    QVERIFY2(out.finished && !out.ok(), out.describe());
    const std::optional<HttpError> error = out.errorAs<HttpError>();
    QVERIFY2(error, out.describe());
    QVERIFY2(error->kind() == kind, out.describe());
    QCOMPARE(error->status(), status);
    // Exactly one handshake shows that the client got as far as the certificate and did not try
    // again after refusing it.
    if (tls)
        QCOMPARE(tls->handshakes, 1);
}

void TestHttpClient::stageTimers_data()
{
    // Stages that no socket can be made to stall on are driven by hand here; the socket-level
    // rows above cover the stages a server can stall.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<Kind>("kind");

    // The connect limit runs from start() itself, without any event.
    QTest::newRow("nothing after start") << QStringList {} << Kind::ConnectionTimeout;
    QTest::newRow("connected, request not handed over")
        << QStringList { "connected" } << Kind::SendTimeout;
    QTest::newRow("request sent") << QStringList { "connected", "sent" } << Kind::ReceiveTimeout;
    QTest::newRow("headers then silence")
        << QStringList { "connected", "sent", "progress" } << Kind::ReceiveTimeout;
    // A server may answer before the socket confirms the write, so progress has to lead straight
    // to the receive stage even though sent never came.
    QTest::newRow("answer before the write is confirmed")
        << QStringList { "connected", "progress" } << Kind::ReceiveTimeout;
    // Going back to the send stage on the second connected would end in SendTimeout instead.
    QTest::newRow("a late connected signal changes nothing")
        << QStringList { "connected", "sent", "connected" } << Kind::ReceiveTimeout;
}

void TestHttpClient::stageTimers()
{
    QFETCH(QStringList, events);
    QFETCH(Kind, kind);

    qRegisterMetaType<velmo::HttpError::Kind>();
    // With three equal limits the elapsed time says nothing about the stage, so only the reported
    // kind can show which one expired.
    TransferPhases phases(HttpTimeouts { std::chrono::milliseconds(100),
        std::chrono::milliseconds(100), std::chrono::milliseconds(100) });
    QSignalSpy expired(&phases, &TransferPhases::expired);
    phases.start();
    // The events are delivered back to back with no waiting, so the timeout that follows belongs
    // to the last stage reached.
    for (const QString &event : events) {
        if (event == QLatin1String("connected"))
            phases.connected();
        else if (event == QLatin1String("sent"))
            phases.requestSent();
        else if (event == QLatin1String("progress"))
            phases.progress();
    }
    QVERIFY(expired.wait(5000));
    // One expiry ends the whole transfer: no later stage may time out as well, and the phase must
    // be Finished.
    QCOMPARE(expired.size(), 1);
    QVERIFY(expired.first().first().value<Kind>() == kind);
    QVERIFY(phases.phase() == TransferPhases::Phase::Finished);
}

void TestHttpClient::tricklingBodyIsNotAReceiveTimeout()
{
    // Each gap is well inside the receive timeout, the whole body takes longer than it.
    RawServer server;
    // Builds "[0,0,0,0,0,0,0,0,0]" in 11 pieces. At 100 ms apart they take about a second in
    // total, against a receive timeout of 600 ms.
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
    // Without this check a body that arrived too quickly would pass without having tested
    // anything.
    QVERIFY(clock.elapsed() >= 600);
}

void TestHttpClient::headersOnly_data()
{
    QTest::addColumn<QList<RawServer::Act>>("acts");
    QTest::addColumn<int>("successBelow");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fails");

    // Only 2048 of the announced 50,000,000 bytes are sent, so the body never completes and the
    // request can finish only if it stops at the headers.
    const QByteArray partial(2048, 'x');
    QTest::newRow("206 with an endless body")
        << QList<RawServer::Act> { RawServer::stall(206, partial, 50'000'000) } << 400 << 206
        << false;
    QTest::newRow("200 with an endless body")
        << QList<RawServer::Act> { RawServer::stall(200, partial, 50'000'000) } << 400 << 200
        << false;
    // A 302 is below 400 as well, but it must be followed and not handed back as the successful
    // answer.
    QTest::newRow("redirect followed to the real answer")
        << QList<RawServer::Act> { RawServer::respond(302, "", "Location: /next\r\n"),
               RawServer::stall(206, partial, 50'000'000) }
        << 400 << 206 << false;
    QTest::newRow("204 accepted below 400")
        << QList<RawServer::Act> { RawServer::respond(204, "") } << 400 << 204 << false;
    // At or above the limit the request fails, and it must do so from the headers alone, with the
    // status kept in the error.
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
    // Ten seconds is well under the 60-second receive timeout, so a client waiting for the body
    // shows up here as unfinished.
    const Outcome<HttpResponse> out = run(client.get(request), 10000);
    QVERIFY2(out.finished, "the transfer waited for the body");
    if (fails) {
        const std::optional<HttpError> error = out.errorAs<HttpError>();
        QVERIFY2(error && error->kind() == Kind::BadResponse, out.describe());
        QCOMPARE(error->status(), status);
    } else {
        QVERIFY2(out.ok(), out.describe());
        QCOMPARE(out.value->status, status);
        // The 2048 bytes that did arrive with the headers are not passed on.
        QVERIFY(out.value->body.isEmpty());
    }
}

void TestHttpClient::answerFraming_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("failure"); // -1: none, else the HttpError kind

    // The non-ASCII name takes several bytes per letter, so the gzip rows also check that such
    // bytes come through unchanged.
    const QByteArray json = R"({"rows":[1,2,3],"name":"ئا"})";
    const QByteArray packed = gzip(json);
    const int ok = -1;
    const int other = int(Kind::Other);

    QTest::newRow("length") << "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"_ba
                            << "hello"_ba << ok;
    QTest::newRow("field names in any case") << "HTTP/1.1 200 OK\r\ncontent-LENGTH:2\r\n\r\nok"_ba
                                             << "ok"_ba << ok;
    // The first chunk is "hello" and the second, of size 6, is " world". The extension after the
    // semicolon and the trailer line must not end up in the body.
    QTest::newRow("chunks with an extension and a trailer")
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=1\r\n "
           "world\r\n0\r\nX-Trailer: 1\r\n\r\n"_ba
        << "hello world"_ba << ok;
    // With neither a length nor chunks, the close is what marks the end, so here it is a success
    // and not a cut connection.
    QTest::newRow("up to the close") << "HTTP/1.0 200 OK\r\n\r\nhello"_ba
                                     << "hello"_ba << ok;
    QTest::newRow("interim answer first")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"_ba
        << "ok"_ba << ok;
    QTest::newRow("gzip") << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "
            + QByteArray::number(packed.size()) + "\r\n\r\n" + packed
                          << json << ok;
    // Cutting after 7 and 10 bytes splits the ten-byte gzip header over two chunks, so the
    // unpacker has to carry its state from one chunk to the next.
    QTest::newRow("gzip in chunks")
        << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
            + chunked({ packed.left(7), packed.mid(7, 3), packed.mid(10) })
        << json << ok;
    QTest::newRow("empty, no length") << "HTTP/1.1 204 No Content\r\n\r\n"_ba << QByteArray() << ok;

    QTest::newRow("not HTTP") << "hello\r\n\r\n"_ba << QByteArray() << other;
    QTest::newRow("chunk size not a number")
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"_ba
        << QByteArray() << other;
    // After the announced 2 bytes "he" comes "ll" where the CRLF should be, so the framing is
    // broken and the body cannot be trusted to continue.
    QTest::newRow("chunk longer than announced")
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n"_ba
        << QByteArray() << other;
    // The two lengths disagree on whether the body is "ok" or "ok!", so neither may be chosen.
    QTest::newRow("two lengths")
        << "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok!"_ba << QByteArray()
        << other;
    QTest::newRow("damaged gzip") << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n"
                                     "Content-Length: 8\r\n\r\nnot gzip"_ba
                                  << QByteArray() << other;
    QTest::newRow("an encoding not asked for")
        << "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 2\r\n\r\nok"_ba
        << QByteArray() << other;
    // The missing 4 bytes are the length field at the very end of the gzip member. The compressed
    // data is all there, yet the body still has to count as cut short.
    QTest::newRow("gzip cut short by the close")
        << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + packed.left(packed.size() - 4)
        << QByteArray() << int(Kind::ConnectionError);
    // Only 3 of the 5 announced bytes arrive before the close.
    QTest::newRow("chunks cut short")
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"_ba << QByteArray()
        << int(Kind::ConnectionError);
    QTest::newRow("closed without an answer")
        << QByteArray() << QByteArray() << int(Kind::ConnectionError);
}

void TestHttpClient::answerFraming()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, body);
    QFETCH(int, failure);

    RawServer server;
    server.script.enqueue(verbatim(answer));
    HttpClient client(server.origin(), QStringLiteral("Velmo88App/1.2"), shortTimeouts());
    // Uses get() and not getJson(), so that bodies such as "hello" are judged by their framing
    // alone.
    const Outcome<HttpResponse> out = run(client.get(HttpRequest { QStringLiteral("/x") }));
    QVERIFY2(out.finished, "did not finish");
    if (failure < 0) {
        QVERIFY2(out.ok(), out.describe());
        QCOMPARE(out.value->body, body);
    } else {
        const std::optional<HttpError> error = out.errorAs<HttpError>();
        QVERIFY2(error && int(error->kind()) == failure, out.describe());
    }
}

// Only what HTTP/1.1 needs, the agent and the offer of a gzip body: no cookie is kept from an
// answer or sent, no language is announced.
void TestHttpClient::sendsOnlyItsOwnHeaders()
{
    ServiceStub service;
    // The two cookies cover / and /api, so both would apply to the later requests if the client
    // kept them.
    service.answer(QStringLiteral("/api/a"), 200, "{}",
        { { "Set-Cookie", "session=1; Path=/" }, { "Set-Cookie", "lang=ug; Path=/api" } });
    service.answer(QStringLiteral("/api/b"), 200, "{}");
    HttpClient client(service.origin() + QStringLiteral("/api"), QStringLiteral("Velmo88App/1.2"),
        shortTimeouts());
    // The first /a sets the cookies; /b and the second /a are the requests on which they would be
    // sent back.
    for (const char *path : { "/a", "/b", "/a" }) {
        const Outcome<JsonResponse> out = run(client.getJson(QString::fromLatin1(path)));
        QVERIFY2(out.ok(), out.describe());
    }
    HttpRequest ranged;
    ranged.target = service.origin() + QStringLiteral("/api/b");
    ranged.headers = { { "Range", "bytes=0-1023" } };
    QVERIFY(run(client.get(ranged)).ok());

    QCOMPARE(service.seen.size(), 4);
    for (qsizetype i = 0; i < service.seen.size(); ++i) {
        const SeenRequest &seen = service.seen[i];
        QStringList names;
        for (const auto &[name, value] : seen.headers)
            names << QString::fromLatin1(name).toLower();
        // Sorting makes the comparison independent of the order in which the headers are sent.
        names.sort();
        QStringList expected { u"accept-encoding"_s, u"host"_s, u"user-agent"_s };
        // Index 3 is the ranged request, the one case where the caller asked for a further header.
        if (i == 3)
            expected = QStringList { u"accept-encoding"_s, u"host"_s, u"range"_s, u"user-agent"_s };
        QCOMPARE(names, expected);
        QCOMPARE(seen.header("User-Agent"), QByteArray("Velmo88App/1.2"));
        QCOMPARE(seen.header("Host"), service.origin().mid(7).toLatin1());
    }
}

void TestHttpClient::connectionsAreKeptForTheNextRequest_data()
{
    QTest::addColumn<QList<RawServer::Act>>("acts");
    QTest::addColumn<int>("connections");

    QTest::newRow("kept open") << QList<RawServer::Act> { keepAlive("a"), keepAlive("b") } << 1;
    // The connection can be used again only if the client reads the closing zero chunk as well;
    // leftover bytes would be taken for the start of the next answer.
    QTest::newRow("kept open after chunks") << QList<RawServer::Act> {
        RawServer::Act { RawServer::Act::Write,
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked({ "a" }), {}, 0,
            false },
        keepAlive("b")
    } << 1;
    QTest::newRow("server says close")
        << QList<RawServer::Act> { keepAlive("a", "Connection: close\r\n"), keepAlive("b") } << 2;
    // The server leaves the connection open, but HTTP/1.0 does not promise that without a header
    // saying so, so the client must open a new one.
    QTest::newRow("HTTP/1.0") << QList<RawServer::Act> {
        RawServer::Act {
            RawServer::Act::Write, "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\na", {}, 0, false },
        keepAlive("b")
    } << 2;
    // The server dropped the idle connection just as the second request went out on it: the
    // request goes out again on a new one.
    QTest::newRow("closed under the next request")
        << QList<RawServer::Act> { keepAlive("a"), RawServer::reset(), keepAlive("b") } << 2;
}

void TestHttpClient::connectionsAreKeptForTheNextRequest()
{
    QFETCH(QList<RawServer::Act>, acts);
    QFETCH(int, connections);

    RawServer server;
    for (const RawServer::Act &act : acts)
        server.script.enqueue(act);
    HttpClient client(server.origin(), QStringLiteral("Velmo88App/1.2"), shortTimeouts());
    // The second request starts after the first has finished, so a kept connection is idle and
    // available by then.
    for (const QByteArray body : { "a"_ba, "b"_ba }) {
        const Outcome<HttpResponse> out = run(client.get(HttpRequest { QStringLiteral("/x") }));
        QVERIFY2(out.ok(), out.describe());
        QCOMPARE(out.value->body, body);
    }
    QCOMPARE(server.connections, connections);
    // In the row closed under the next request, 3 requests arrive over 2 connections: "a" and the
    // reset one on the first, the repeated one on the second. In the other rows nothing is sent
    // twice.
    QCOMPARE(server.requests.size(), acts.size());
}

void TestHttpClient::redirects_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("ok");

    QTest::newRow("relative path") << "/next"_ba << 1 << true;
    QTest::newRow("three hops") << "/next"_ba << 3 << true;
    QTest::newRow("too many") << "/next"_ba << HttpClient::kMaxRedirects + 1 << false;
}

void TestHttpClient::redirects()
{
    QFETCH(QByteArray, location);
    QFETCH(int, hops);
    QFETCH(bool, ok);

    RawServer server;
    // The redirects carry a body, "moved", which has to be discarded and not mistaken for the
    // answer.
    for (int i = 0; i < hops; ++i)
        server.script.enqueue(RawServer::respond(302, "moved", "Location: " + location + "\r\n"));
    server.script.enqueue(RawServer::respond(200, "[1]"));
    HttpClient client(server.origin() + QStringLiteral("/api"), QStringLiteral("Velmo88App/1.2"),
        shortTimeouts());
    const Outcome<JsonResponse> out = run(client.getJson(QStringLiteral("/first")));
    if (ok) {
        QVERIFY2(out.ok(), out.describe());
        QCOMPARE(out.value->raw, "[1]"_ba);
        // A Location starting with a slash replaces the whole path, so the /api of the base must
        // not be put in front of it.
        QVERIFY(server.requests.last().startsWith("GET /next HTTP/1.1"));
    } else {
        const std::optional<HttpError> error = out.errorAs<HttpError>();
        QVERIFY2(error && error->kind() == Kind::Other, out.describe());
        // The first request and kMaxRedirects followed ones make kMaxRedirects + 1. The redirect
        // answering the last of them is refused, so the queued 200 is never requested.
        QCOMPARE(server.requests.size(), HttpClient::kMaxRedirects + 1);
    }
}

void TestHttpClient::hostileAnswers_data()
{
    // A small cap and a short whole-transfer deadline stand in for the real ones.
    QTest::addColumn<QList<RawServer::Act>>("acts");
    QTest::addColumn<int>("failure"); // -1: none, else the HttpError kind
    QTest::addColumn<qsizetype>("bodySize");

    // 65,536 bytes; it has to equal the limit given to the client in hostileAnswers, or the two
    // rows at the boundary lose their meaning.
    constexpr qsizetype cap = 64 << 10;
    const int ok = -1;
    const int other = int(Kind::Other);
    const int late = int(Kind::ReceiveTimeout);
    using Act = RawServer::Act;
    const QByteArray untilClose = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    // 4,194,304 equal characters, 64 times the cap, which pack down to a body far smaller than the
    // cap.
    const QByteArray bomb = gzip(QByteArray(4 << 20, '0'));

    QTest::newRow("endless body, no length")
        << QList<Act> { RawServer::flood(untilClose, QByteArray(4096, ' ')) } << other
        << qsizetype(0);
    // Each chunk is well formed, as hexadecimal 1000 is the 4096 bytes that follow, so only the
    // growing total can end this.
    QTest::newRow("endless chunks")
        << QList<Act> { RawServer::flood("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
               "1000\r\n" + QByteArray(4096, ' ') + "\r\n") }
        << other << qsizetype(0);
    // The unpacked body stays at 2 bytes, so a limit on unpacked size alone would not notice. The
    // bytes received have to be counted as well.
    QTest::newRow("endless padding after a small gzip body") << QList<Act> { RawServer::flood(
        "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n" + gzip("{}"),
        QByteArray(4096, '\0')) } << other << qsizetype(0);
    // The expected kind is Other and not ReceiveTimeout, so the announced length must be refused
    // at once, before the stalled body runs into the 400 ms limit.
    QTest::newRow("50 MB announced")
        << QList<Act> { RawServer::stall(200, "{", 50'000'000) } << other << qsizetype(0);
    QTest::newRow("small gzip body unpacking past the cap")
        << QList<Act> { RawServer::respond(200, bomb, "Content-Encoding: gzip\r\n") } << other
        << qsizetype(0);
    // No length is announced, so the excess byte is noticed only while reading. Together with the
    // next row this fixes the limit as inclusive.
    QTest::newRow("one byte over the cap, up to the close")
        << QList<Act> { verbatim(untilClose + QByteArray(cap + 1, 'x')) } << other << qsizetype(0);
    QTest::newRow("exactly the cap")
        << QList<Act> { RawServer::respond(200, QByteArray(cap, 'x')) } << ok << cap;

    QList<QByteArray> bytes;
    for (int i = 0; i < 60; ++i)
        bytes << "x";
    // 60 bytes at 60 ms apart take about 3.6 s. Each gap is well inside the 400 ms receive
    // timeout, so only the 1500 ms deadline can end it.
    QTest::newRow("body at one byte per gap")
        << QList<Act> { RawServer::trickle(bytes, 60) } << late << qsizetype(0);
    QList<QByteArray> headBytes;
    // Going through a QByteArray leaves out the literal's terminating zero, which a loop over the
    // literal itself would have sent. The 40 bytes take over 2 s.
    for (const char c : QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"))
        headBytes << QByteArray(1, c);
    QTest::newRow("head at one byte per gap")
        << QList<Act> { Act { Act::Trickle, {}, headBytes, 60, true } } << late << qsizetype(0);
    QList<Act> slowHops;
    for (int i = 0; i < 4; ++i) {
        QList<QByteArray> redirect;
        for (const char c : QByteArray("HTTP/1.1 302 Found\r\nLocation: /next\r\n"
                                       "Content-Length: 0\r\n\r\n"))
            redirect << QByteArray(1, c);
        // Each redirect is 58 bytes at 12 ms, about 0.7 s, and meets the deadline on its own. Four
        // take about 2.8 s, so the deadline must span all hops and not restart with each.
        slowHops << Act { Act::Trickle, {}, redirect, 12, true };
    }
    slowHops << RawServer::respond(200, "ok");
    QTest::newRow("redirects that each take most of the deadline")
        << slowHops << late << qsizetype(0);
}

void TestHttpClient::hostileAnswers()
{
    QFETCH(QList<RawServer::Act>, acts);
    QFETCH(int, failure);
    QFETCH(qsizetype, bodySize);

    RawServer server;
    for (const RawServer::Act &act : acts)
        server.script.enqueue(act);
    HttpTimeouts timeouts = shortTimeouts();
    // The limits per stage stay at 400 ms, so rows that keep sending small pieces pass those and
    // meet this one.
    timeouts.whole = std::chrono::milliseconds(1500);
    HttpClient client(server.origin(), QStringLiteral("Velmo88App/1.2"), timeouts, 64 << 10);
    // The outer wait is far longer than the deadline, so an unfinished result means that none of
    // the client's own limits took effect.
    const Outcome<HttpResponse> out = run(client.get(HttpRequest { QStringLiteral("/x") }), 10000);
    QVERIFY2(out.finished, "did not finish");
    if (failure < 0) {
        QVERIFY2(out.ok(), out.describe());
        QCOMPARE(out.value->body.size(), bodySize);
    } else {
        const std::optional<HttpError> error = out.errorAs<HttpError>();
        QVERIFY2(error && int(error->kind()) == failure, out.describe());
    }
}

// The untrusted-certificate rows above and the screens' fault table show the client refusing a
// bad certificate; this keeps any other way round it (ignoring errors, not verifying the peer,
// media without verification) out of the application's sources.
void TestHttpClient::noCodeIgnoresCertificateErrors()
{
    // Matched as plain text, so a mention in a comment fails the test too.
    const QStringList forbidden { u"ignoreSslErrors"_s, u"VerifyNone"_s, u"QueryPeer"_s,
        u"\"tls-verify\", \"no\""_s, u"tls-verify=no"_s };
    // Only the app folder is searched; the stub server in these tests uses VerifyNone itself.
    QDirIterator files(QStringLiteral(VELMO_SOURCE_DIR "/app"),
        { u"*.cpp"_s, u"*.h"_s, u"*.qml"_s }, QDir::Files, QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ++scanned;
        for (const QString &word : forbidden)
            QVERIFY2(!text.contains(word), qPrintable(file.fileName() + u": "_s + word));
    }
    // Guards against an empty search: a wrong path would give no files, no matches and a pass.
    QVERIFY(scanned > 50);
}

// The cases need an event loop for sockets and timers but no window, so no display is required.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
