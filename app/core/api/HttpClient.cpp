/*
 * Carries a GET from its target to the final answer: get() builds the address, follows redirects
 * and judges the status, while exchange() performs each hop on an idle or a new connection. All
 * hops draw on one time budget. Transfers under way are listed in m_running through weak pointers,
 * so that cancelAll() can end them with an error and the destructor can abandon them without
 * resuming their callers.
 */
#include "core/api/HttpClient.h"

#include "core/api/ConnectionPool.h"
#include "core/api/HttpExchange.h"
#include "core/logging/Logging.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace velmo {

namespace {

// 300 and 304 are absent on purpose of the status check in get(), which handles them like other
// non-redirect answers.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Header text goes on the wire as it is: a line break in it would end the field early.
bool isFieldText(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n');
}

} // namespace

HttpClient::HttpClient(const QString &baseUrl, const QString &userAgent,
    const HttpTimeouts &timeouts, qsizetype maxBodyBytes, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_userAgent(userAgent.toLatin1())
    , m_timeouts(timeouts)
    , m_maxBodyBytes(maxBodyBytes)
    , m_pool(std::make_unique<ConnectionPool>())
{
}

HttpClient::~HttpClient()
{
    // Whoever still waits goes away with the client; nothing may resume into it.
    const QList<QPointer<HttpExchange>> running = m_running;
    // Works on a copy, and tests each pointer, because ending one exchange may destroy another or
    // change the member list.
    for (const QPointer<HttpExchange> &exchange : running) {
        if (exchange)
            exchange->abandon();
    }
}

QUrl HttpClient::urlFor(const HttpRequest &request) const
{
    const bool absolute = request.target.startsWith(QLatin1String("http://"))
        || request.target.startsWith(QLatin1String("https://"));
    QUrl url(absolute ? request.target : m_baseUrl + request.target);
    if (!request.query.isEmpty()) {
        // Starts from a query already present in the target, so "/a?x=1" with the item y=2 becomes
        // "/a?x=1&y=2".
        QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
        for (const auto &[key, value] : request.query) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        // The text is already encoded, with a value "a&b" written as "a%26b"; strict mode takes it
        // as it stands instead of trying to correct it.
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

// Uses only the path and the query, so a fragment in the address is not sent.
QByteArray HttpClient::requestFor(const QUrl &url, const HttpRequest &request) const
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 host without brackets, but the Host field needs them to set the port
    // apart: "::1" with port 8080 becomes "[::1]:8080".
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    // A user agent containing a line break is left out, whereas such a header of the request
    // itself makes the call fail below.
    if (!m_userAgent.isEmpty() && isFieldText(m_userAgent))
        head += "User-Agent: " + m_userAgent + "\r\n";
    head += "Accept-Encoding: gzip\r\n";
    for (const auto &[name, value] : request.headers) {
        if (name.isEmpty() || !isFieldText(name) || !isFieldText(value) || name.contains(':'))
            throw HttpError(HttpError::Kind::Other,
                QStringLiteral("a request header that cannot be sent: ")
                    + QString::fromLatin1(name));
        head += name + ": " + value + "\r\n";
    }
    return head + "\r\n";
}

QCoro::Task<HttpResponse> HttpClient::get(HttpRequest request)
{
    QUrl url = urlFor(request);
    // Started once, before the loop, so that redirects share the deadline instead of renewing it.
    QElapsedTimer started;
    started.start();
    for (int redirects = 0;; ++redirects) {
        const QString where = QStringLiteral("GET ") + url.toDisplayString();
        const QString scheme = url.scheme();
        const bool tls = scheme == QLatin1String("https");
        if (!url.isValid() || (!tls && scheme != QLatin1String("http")) || url.host().isEmpty())
            throw HttpError(HttpError::Kind::Other, where + QStringLiteral(": not a web address"));

        HttpEndpoint endpoint { url.host(QUrl::FullyEncoded), quint16(url.port(tls ? 443 : 80)),
            tls };
        // With a whole limit of 30 s and 12 s already spent on earlier hops, the next exchange
        // gets 18 s.
        const auto wholeLeft = m_timeouts.whole - std::chrono::milliseconds(started.elapsed());
        if (wholeLeft <= std::chrono::milliseconds(0))
            throw HttpError(HttpError::Kind::ReceiveTimeout,
                where + QStringLiteral(": the transfer took too long"));
        const std::shared_ptr<HttpExchange> done
            = co_await exchange(std::move(endpoint), requestFor(url, request), request, wholeLeft);
        // Has to precede any look at the response, which may be incomplete after a failed
        // transfer.
        if (const std::optional<HttpError::Kind> failure = done->failure())
            throw HttpError(*failure, where + QStringLiteral(": ") + done->failureDetail());

        const HttpResponseParser &answer = done->response();
        const int status = answer.status();
        const QByteArray location = answer.header("Location");
        // A redirect status without a Location falls through to the status check, where
        // successBelow decides whether it is an error.
        if (isRedirect(status) && !location.isEmpty()) {
            // The counter is 0 at the first answer, so ten redirects are followed and the eleventh
            // fails.
            if (redirects >= kMaxRedirects)
                throw HttpError(
                    HttpError::Kind::Other, where + QStringLiteral(": too many redirects"));
            // A relative Location is resolved against the current address. The request's query
            // items are not added again; the new address counts as complete.
            const QUrl next = url.resolved(QUrl::fromEncoded(location));
            // Going from http to https is allowed; only the step down is refused.
            if (tls && next.scheme() != QLatin1String("https"))
                throw HttpError(HttpError::Kind::Other,
                    where + QStringLiteral(": a redirect away from https is not followed"));
            url = next;
            continue;
        }
        if (status < 200 || status >= request.successBelow)
            throw HttpError(HttpError::Kind::BadResponse, where, status);
        co_return HttpResponse { status, request.headersOnly ? QByteArray() : answer.body() };
    }
}

QCoro::Task<std::shared_ptr<HttpExchange>> HttpClient::exchange(HttpEndpoint endpoint,
    QByteArray request, HttpRequest options, std::chrono::milliseconds wholeLeft)
{
    // A copy, so the overrides for this request do not reach the client's own settings.
    HttpTimeouts timeouts = m_timeouts;
    if (options.receiveTimeout)
        timeouts.receive = *options.receiveTimeout;
    timeouts.whole = wholeLeft;
    const bool headersOnly = options.headersOnly;
    const int successBelow = options.successBelow;
    const qsizetype bodyLimit = options.maxBodyBytes.value_or(m_maxBodyBytes);

    // The first pass may use an idle connection; a repeat skips the pool, so it cannot run into
    // another closed one.
    for (bool fresh = false;; fresh = true) {
        LaterPtr<QTcpSocket> idle = fresh ? nullptr : m_pool->take(endpoint.key());
        const std::shared_ptr<HttpExchange> current(
            new HttpExchange(endpoint, request, timeouts, std::move(idle)), DeleteLater {});
        // Set before start(), so it is in place when the status arrives. It declines the bodies of
        // redirects and errors, which get() does not use.
        current->response().setBodyWanted([headersOnly, successBelow](int status) {
            return !headersOnly && status >= 200 && status < successBelow;
        });
        current->response().setBodyLimit(bodyLimit);
        // Removes entries whose exchange is gone, since their weak pointers have become null.
        m_running.removeAll(nullptr);
        m_running.append(current.get());
        current->start();
        // The shared pointer in this frame keeps the exchange alive during the wait; the entry in
        // m_running does not.
        co_await *current;
        m_running.removeAll(current.get());

        // An idle connection that the server had closed fails before any answer: that says
        // nothing about the request, which goes out once more on a new connection.
        if (current->usedIdleConnection() && !current->answerStarted()
            && current->failure() == HttpError::Kind::ConnectionError) {
            qCDebug(lcApi) << "idle connection to" << endpoint.key()
                           << "was closed:" << current->failureDetail();
            continue;
        }
        // Done before returning, so that the next hop of a redirect to the same origin can already
        // reuse the connection.
        if (LaterPtr<QTcpSocket> reusable = current->takeReusableConnection())
            m_pool->put(endpoint.key(), std::move(reusable));
        co_return current;
    }
}

QCoro::Task<JsonResponse> HttpClient::getJson(QString path, QueryItems query)
{
    HttpRequest request;
    request.target = std::move(path);
    request.query = std::move(query);
    // Saved for the error message, because request is moved from on the next line.
    const QString target = request.target;
    HttpResponse response = co_await get(std::move(request));
    std::optional<QJsonValue> value = decodeJson(response.body);
    if (!value)
        throw HttpError(HttpError::Kind::Other, QStringLiteral("GET %1: not JSON").arg(target));
    co_return JsonResponse { *value, response.body };
}

void HttpClient::cancelAll()
{
    // Each cancelled caller resumes at once and may start or end other transfers.
    const QList<QPointer<HttpExchange>> running = m_running;
    for (const QPointer<HttpExchange> &exchange : running) {
        if (exchange)
            exchange->cancel();
    }
}

int HttpClient::idleConnections() const
{
    return m_pool->idleCount();
}

std::optional<QJsonValue> HttpClient::decodeJson(const QByteArray &body)
{
    // The document parser takes only objects and arrays at the top; wrapping lets a lone
    // scalar through as well, and a body with more than one value shows up as extra elements.
    QJsonParseError error;
    // The scalar 12 becomes "[12]" and yields one element. An empty body becomes "[]" and "1,2"
    // becomes "[1,2]"; both parse, so only the size check below rejects them.
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray wrapper = document.array();
    if (wrapper.size() != 1)
        return std::nullopt;
    return wrapper.first();
}

} // namespace velmo
