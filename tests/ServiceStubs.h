#pragma once

// Real servers on 127.0.0.1 for the service-client tests: a routed JSON service on the Qt HTTP
// server, and a raw TCP server whose connections can hang, reset, trickle or stop short. Plus a
// way to run a task to its end from a test function and keep its value or its exception.

#include <QAbstractHttpServer>
#include <QEventLoop>
#include <QHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace stubs {

// ---------------------------------------------------------------------------------------------
// Running tasks

template<typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;

    bool ok() const { return value.has_value(); }

    // The exception as E, or null when it is something else or there is none.
    template<typename E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }

    QByteArray describe() const
    {
        if (!finished)
            return "did not finish";
        if (!error)
            return "succeeded";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QByteArray("failed: ") + e.what();
        } catch (...) {
            return "failed with an unknown exception";
        }
    }
};

namespace detail {

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> *out, QPointer<QEventLoop> loop)
{
    try {
        out->value = co_await task;
    } catch (...) {
        out->error = std::current_exception();
    }
    out->finished = true;
    if (loop)
        loop->quit();
}

} // namespace detail

// Runs the event loop until the task ends; gives up after `limitMs` so a broken test cannot hang.
template<typename T>
Outcome<T> run(QCoro::Task<T> task, int limitMs = 30000)
{
    Outcome<T> out;
    QEventLoop loop;
    detail::capture(std::move(task), &out, &loop);
    if (!out.finished) {
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return out;
}

inline QCoro::Task<bool> asValue(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

// ---------------------------------------------------------------------------------------------
// A routed service on the Qt HTTP server

struct SeenRequest {
    QString path;
    QList<QPair<QString, QString>> query; // decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

class ServiceStub : public QAbstractHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    ServiceStub() { m_port = listen(QHostAddress::LocalHost, 0); }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // path is the full request path, e.g. "/api/home". Unknown paths answer 404.
    void answer(const QString &path, int status, const QByteArray &body,
        QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        m_answers.insert(path, Answer { status, body, std::move(headers) });
    }
    void answer(const QString &path, const QByteArray &body) { answer(path, 200, body); }

    int count(const QString &path) const
    {
        int n = 0;
        for (const SeenRequest &request : seen)
            n += request.path == path ? 1 : 0;
        return n;
    }

    QList<SeenRequest> seen;

    // Answers that depend on the whole request (its query, say); tried before the fixed ones.
    std::function<std::optional<Answer>(const SeenRequest &)> route;

    // Requests for these paths are not answered until release() is called for them, so a test
    // can let answers arrive in the order it wants.
    QSet<QString> held;
    int waiting() const { return int(m_waiting.size()); }
    const SeenRequest &waitingRequest(int index) const { return m_waiting.at(index).request; }
    // Answers the waiting request at index (in arrival order) with what it would get now.
    void release(int index)
    {
        Waiting waiting = m_waiting.takeAt(index);
        if (!waiting.socket)
            return;
        const Answer answer = answerFor(waiting.request);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status)
            + " Status\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(answer.body.size()) + "\r\n";
        for (const auto &[name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        waiting.socket->write(head + "\r\n" + answer.body);
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        SeenRequest record;
        record.path = request.url().path();
        record.query = request.query().queryItems(QUrl::FullyDecoded);
        record.headers = request.headers();
        seen.append(record);

        if (held.contains(record.path)) {
            m_waiting.append(Waiting { record, socket });
            return true;
        }
        const Answer answer = answerFor(record);
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
        responder.writeHeader("Content-Type", "application/json");
        responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
        for (const auto &[name, value] : answer.headers)
            responder.writeHeader(name, value);
        responder.writeBody(answer.body);
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override { }

private:
    struct Waiting {
        SeenRequest request;
        QPointer<QTcpSocket> socket;
    };

    Answer answerFor(const SeenRequest &request) const
    {
        if (route) {
            if (std::optional<Answer> routed = route(request))
                return *routed;
        }
        return m_answers.value(request.path, Answer { 404, "{}", {} });
    }

    quint16 m_port = 0;
    QHash<QString, Answer> m_answers;
    QList<Waiting> m_waiting;
};

// ---------------------------------------------------------------------------------------------
// A raw server for connections that misbehave

class RawServer : public QTcpServer {
public:
    struct Act {
        enum Kind { Write, Hang, Reset, Trickle, Flood };
        Kind kind = Hang;
        QByteArray data; // Write: sent at once; Trickle, Flood: sent first
        QList<QByteArray> pieces; // Trickle: sent one per gap; Flood: the first, over and over
        int gapMs = 0;
        bool close = true; // Write: close after sending
    };

    static QByteArray head(int status, qint64 contentLength, const QByteArray &extra = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Length: "
            + QByteArray::number(contentLength) + "\r\nConnection: close\r\n" + extra + "\r\n";
    }
    static Act respond(int status, const QByteArray &body, const QByteArray &extra = {})
    {
        return Act { Act::Write, head(status, body.size(), extra) + body, {}, 0, true };
    }
    // Closes after part of the announced body.
    static Act cutShort(const QByteArray &partialBody, qint64 announced)
    {
        return Act { Act::Write, head(200, announced) + partialBody, {}, 0, true };
    }
    // Sends the head and part of the body, then keeps the connection open in silence.
    static Act stall(int status, const QByteArray &partialBody, qint64 announced)
    {
        return Act { Act::Write, head(status, announced) + partialBody, {}, 0, false };
    }
    static Act hang() { return Act { Act::Hang, {}, {}, 0, false }; }
    static Act reset() { return Act { Act::Reset, {}, {}, 0, false }; }
    static Act trickle(const QList<QByteArray> &bodyPieces, int gapMs)
    {
        qint64 total = 0;
        for (const QByteArray &piece : bodyPieces)
            total += piece.size();
        return Act { Act::Trickle, head(200, total), bodyPieces, gapMs, true };
    }

    // `head` as it is, then `piece` again and again for as long as the client reads.
    static Act flood(const QByteArray &head, const QByteArray &piece)
    {
        return Act { Act::Flood, head, { piece }, 0, false };
    }

    RawServer() { listen(QHostAddress::LocalHost, 0); }

    QString origin(const char *scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(serverPort());
    }

    // Acts for the next requests, in order; after them every request gets `fallback`.
    QQueue<Act> script;
    Act fallback = hang();
    // Request heads as they arrived.
    QList<QByteArray> requests;
    int connections = 0;
    std::function<void()> onRequest;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        ++connections;
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0 || buffer->isEmpty())
                return;
            requests.append(buffer->left(end));
            buffer->clear();
            const Act act = script.isEmpty() ? fallback : script.dequeue();
            perform(socket, act);
            if (onRequest)
                onRequest();
        });
    }

private:
    void perform(QTcpSocket *socket, const Act &act)
    {
        switch (act.kind) {
        case Act::Write:
            socket->write(act.data);
            if (act.close)
                socket->disconnectFromHost();
            break;
        case Act::Hang:
            break;
        case Act::Reset:
            socket->abort();
            break;
        case Act::Trickle: {
            socket->write(act.data);
            auto *timer = new QTimer(socket);
            auto left = std::make_shared<QList<QByteArray>>(act.pieces);
            connect(timer, &QTimer::timeout, socket, [socket, timer, left] {
                if (left->isEmpty()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(left->takeFirst());
            });
            timer->start(act.gapMs);
            break;
        }
        case Act::Flood: {
            socket->write(act.data);
            const QByteArray piece = act.pieces.value(0, QByteArray(4096, ' '));
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket, piece] {
                // Keeps a little ahead of the reader instead of filling memory here.
                if (socket->state() == QAbstractSocket::ConnectedState
                    && socket->bytesToWrite() < 4 * piece.size())
                    socket->write(piece);
            });
            timer->start(0);
            break;
        }
        }
    }
};

// A port on which nothing listens: connections are refused.
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace stubs
