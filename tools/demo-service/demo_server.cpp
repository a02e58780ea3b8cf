/*
 * Answers GET and HEAD requests with catalogue JSON, painted pictures and media files.
 * handleRequest gathers what a reply needs into a Call and chooses answerApi, answerImage or
 * answerMedia by the start of the path; the chosen method writes the reply to the socket. The
 * options can delay API answers or make them fail at random, while pictures and media are answered
 * at once.
 */
#include "demo_server.h"

#include "http_reply.h"
#include "range_serving.h"

#include <QDir>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace demo {

namespace {

// Header names are compared without regard to case, as HTTP requires, and the first match wins. A
// missing header and an empty one look the same to the caller.
QByteArray header(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// no-store keeps clients from reusing an old API answer, a made-up failure included.
const Headers kJson { { "Content-Type", "application/json; charset=utf-8" },
    { "Cache-Control", "no-store" } };
const Headers kText { { "Content-Type", "text/plain; charset=utf-8" } };

} // namespace

// The failure generator gets a fresh seed on each start, so failures differ between runs even when
// the catalogue's seed is the same.
DemoServer::DemoServer(const Catalogue &catalogue, const ServerOptions &options)
    : m_catalogue(catalogue)
    , m_answers(catalogue)
    , m_options(options)
    , m_failures(QRandomGenerator::securelySeeded())
{
}

QString DemoServer::originOf(const QHttpServerRequest &request) const
{
    static const QRegularExpression hostForm(
        QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:\\d{1,5})?$"));
    const QString host = QString::fromLatin1(header(request, "Host")).trimmed();
    if (hostForm.match(host).hasMatch())
        return QStringLiteral("http://") + host;
    return m_fallbackOrigin;
}

// Returns true on every path, since unknown paths and methods get their reply here as well.
bool DemoServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    const bool close = header(request, "Connection").trimmed().toLower() == "close";
    const QUrl url = request.url();
    const QByteArray range = header(request, "Range");
    if (m_options.verbose)
        QTextStream(stderr) << (head ? "HEAD " : "GET ") << url.path(QUrl::FullyEncoded)
                            << (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded) : QString())
                            << (range.isEmpty() ? QString()
                                                : " [" + QString::fromLatin1(range) + "]")
                            << Qt::endl;
    if (!head && request.method() != QHttpServerRequest::Method::Get) {
        writeReply(socket, 405, { { "Allow", "GET, HEAD" } }, QByteArray(), false, close);
        return true;
    }

    // Holds copies of the values, because a delayed API answer runs after this function has
    // returned and can't rely on the request still existing.
    Call call;
    // path() decodes percent escapes, so the prefix tests here and the checks on media names see
    // the plain characters.
    call.path = url.path();
    // Query values may come with "+" for a space, as form encoding writes them.
    call.query = QUrlQuery(url.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%20")));
    call.origin = originOf(request);
    call.range = range;
    call.headOnly = head;
    call.close = close;

    if (call.path.startsWith(u"/api/")) {
        if (m_options.delayMs <= 0) {
            answerApi(socket, call);
        } else {
            // Tied to the socket: a client that gave up in the meantime gets nothing.
            QTimer::singleShot(
                m_options.delayMs, socket, [this, socket, call] { answerApi(socket, call); });
        }
    } else if (call.path.startsWith(u"/img/")) {
        answerImage(socket, call);
    } else if (call.path.startsWith(u"/media/")) {
        answerMedia(socket, call);
    } else if (call.path == u"/") {
        writeReply(socket, 200, kText,
            "Velmo88 demo catalogue service\n"
            "/api/home  /api/mix/movies?page=1&size=24  /api/movies/filters  /api/mix/tfilters\n"
            "/api/movies/<id>  /api/movies/<id>/play?ep=N\n"
            "/api/mix/tdetail/<tid>  /api/mix/tplay/<tid>?ep=N\n"
            "/img/poster/<id>.jpg  /img/banner/<n>.jpg  /media/clip<k>/index.m3u8|video.mp4\n",
            head, close);
    } else {
        writeReply(socket, 404, kText, "not found\n", head, close);
    }
    return true;
}

void DemoServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    writeReply(socket, 404, kText, "not found\n", false, false);
}

void DemoServer::answerApi(QTcpSocket *socket, const Call &call)
{
    // generateDouble gives 0 up to but not including 1, so a rate of 0.25 fails about one call in
    // four and a rate of 1 fails them all.
    if (m_options.failRate > 0 && m_failures.generateDouble() < m_options.failRate) {
        const QJsonObject body { { "ok", false }, { "msg", "demo failure" } };
        writeReply(socket, 500, kJson, QJsonDocument(body).toJson(QJsonDocument::Compact),
            call.headOnly, call.close);
        return;
    }
    // Removes "/api" but keeps the slash: "/api/home" is looked up as "/home".
    const ApiAnswer a = m_answers.answer(call.path.mid(4), call.query, call.origin);
    writeReply(socket, a.status, kJson, a.json, call.headOnly, call.close);
}

// Leaves the picture empty when the path, title or banner number is unknown, so all those cases
// share one 404 below.
void DemoServer::answerImage(QTcpSocket *socket, const Call &call)
{
    static const QRegularExpression posterPath(QStringLiteral("^/img/poster/(t?\\d+)\\.jpg$"));
    static const QRegularExpression bannerPath(QStringLiteral("^/img/banner/(\\d+)\\.jpg$"));
    auto typeLine = [](const Title &t) {
        return Catalogue::typeNames().at(t.turi) + QStringLiteral(" · ")
            + Catalogue::regionNames().at(t.rayun) + QStringLiteral(" · ")
            + QString::number(t.year);
    };
    QByteArray jpeg;
    if (const auto m = posterPath.match(call.path); m.hasMatch()) {
        if (const Title *t = m_catalogue.find(m.captured(1)))
            jpeg = m_painter.poster(t->id, t->name, typeLine(*t), t->vip);
    } else if (const auto m = bannerPath.match(call.path); m.hasMatch()) {
        const int index = m.captured(1).toInt();
        // The pattern admits digits only, so the index can't be negative and the upper bound is
        // enough.
        if (index < m_catalogue.banners().size()) {
            const Banner &b = m_catalogue.banners().at(index);
            // Null for an advertisement, whose title id is empty; the picture then gets a fixed
            // line instead of type, region and year.
            const Title *t = m_catalogue.find(b.titleId);
            // A banner sent without a title still shows its title's name in the picture.
            const QString title = !b.title.isEmpty() ? b.title : t ? t->name : QString();
            jpeg = m_painter.banner(
                index, title, t ? typeLine(*t) : QStringLiteral("Velmo88"), b.isAd);
        }
    }
    if (jpeg.isEmpty()) {
        writeReply(socket, 404, kText, "not found\n", call.headOnly, call.close);
        return;
    }
    // Pictures may be cached for a day (86400 seconds), unlike the API answers.
    writeReply(socket, 200,
        { { "Content-Type", "image/jpeg" }, { "Cache-Control", "max-age=86400" } }, jpeg,
        call.headOnly, call.close);
}

void DemoServer::answerMedia(QTcpSocket *socket, const Call &call)
{
    // Drops "/media/": "/media/clip1/index.m3u8" becomes "clip1/index.m3u8".
    const QString relative = call.path.mid(7);
    // Direct addresses that must fail the client's probe live under "locked/".
    if (relative.startsWith(u"locked/")) {
        writeReply(socket, 403, kText, "forbidden\n", call.headOnly, call.close);
        return;
    }
    // A part must begin with a letter, digit, underscore or hyphen. That rules out "..", hidden
    // files and the empty part in "a//b", so the joined path can't climb out of the media folder
    // by its names.
    static const QRegularExpression part(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    const QStringList parts = relative.split(u'/');
    for (const QString &p : parts) {
        if (!part.match(p).hasMatch() || p.endsWith(u".partial")) {
            writeReply(socket, 404, kText, "not found\n", call.headOnly, call.close);
            return;
        }
    }
    const QString file = QDir(m_options.mediaDir).filePath(parts.join(u'/'));
    // A folder is answered like a missing file, so directories are never listed.
    if (!QFileInfo(file).isFile()) {
        writeReply(socket, 404, kText, "not found\n", call.headOnly, call.close);
        return;
    }
    // The Range header is passed on as received, and is empty when the client sent none.
    serveFile(socket, file, call.range, call.headOnly, call.close);
}

} // namespace demo
