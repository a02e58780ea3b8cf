#pragma once

// A catalogue service on 127.0.0.1 that answers its routes correctly until told to fail in one
// way, then answers every request with that fault until it is cleared. Serves plain HTTP, or
// HTTPS with either a certificate the test trusts or one nobody trusts.

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace velmo::test {

class FaultyService : public QObject {
public:
    enum class Fault {
        None,
        Refused, // nothing listens
        ResetMidBody, // half the body, then the connection is torn down
        Silent, // the request is taken and never answered
        Trickle, // the body comes a few bytes at a time, for longer than any deadline
        NotFound,
        ServerError,
        NotJson,
        TruncatedJson, // a complete answer whose JSON stops halfway
        OverCap, // a body larger than the client takes
        UntrustedCertificate, // TLS only: the handshake shows a certificate nobody trusts
    };

    struct Tls {
        QSslCertificate trusted;
        QSslKey trustedKey;
        QSslCertificate untrusted;
        QSslKey untrustedKey;
    };

    // Plain HTTP without `tls`.
    explicit FaultyService(std::shared_ptr<Tls> tls = nullptr)
        : m_tls(std::move(tls))
    {
        if (m_tls) {
            auto *server = new QSslServer(this);
            server->setSslConfiguration(serverConfig());
            connect(server, &QSslServer::sslErrors, server,
                [](QSslSocket *, const QList<QSslError> &) {});
            connect(server, &QSslServer::errorOccurred, server,
                [](QSslSocket *, QAbstractSocket::SocketError) {});
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
        }
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                accept(socket);
        });
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
    }

    QString origin() const
    {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(m_port);
    }

    // The answer to a path (without its query), e.g. "/api/home".
    void route(const QString &path, const QByteArray &json) { m_routes.insert(path, json); }
    // Bodies over this size are what OverCap sends.
    qsizetype overCapBytes = qsizetype(1) << 20;

    void setFault(Fault fault)
    {
        m_fault = fault;
        if (fault == Fault::Refused) {
            m_server->close();
        } else if (!m_server->isListening()) {
            m_server->listen(QHostAddress::LocalHost, m_port);
        }
        if (m_tls) {
            static_cast<QSslServer *>(m_server)->setSslConfiguration(serverConfig());
        }
    }
    Fault fault() const { return m_fault; }
    int requests = 0;

private:
    QSslConfiguration serverConfig() const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        const bool bad = m_fault == Fault::UntrustedCertificate;
        config.setLocalCertificate(bad ? m_tls->untrusted : m_tls->trusted);
        config.setPrivateKey(bad ? m_tls->untrustedKey : m_tls->trustedKey);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        return config;
    }

    void accept(QTcpSocket *socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray target = buffer->left(end).split(' ').value(1);
            buffer->remove(0, end + 4);
            ++requests;
            answer(socket, QUrl(QString::fromLatin1(target)).path());
        });
    }

    static QByteArray head(int status, qsizetype length)
    {
        return "HTTP/1.1 " + QByteArray::number(status)
            + " Status\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    }

    void answer(QTcpSocket *socket, const QString &path)
    {
        const auto found = m_routes.constFind(path);
        const QByteArray body = found == m_routes.cend() ? QByteArray("{}") : *found;
        const int status = found == m_routes.cend() ? 404 : 200;
        switch (m_fault) {
        case Fault::None:
        case Fault::Refused:
        case Fault::UntrustedCertificate:
            socket->write(head(status, body.size()) + body);
            socket->disconnectFromHost();
            break;
        case Fault::ResetMidBody:
            socket->write(head(200, body.size()) + body.left(body.size() / 2));
            socket->flush();
            QTimer::singleShot(20, socket, [socket] { socket->abort(); });
            break;
        case Fault::Silent:
            break;
        case Fault::Trickle: {
            socket->write(head(200, 1 << 20));
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            timer->start(20);
            break;
        }
        case Fault::NotFound:
            socket->write(head(404, 2) + "{}");
            socket->disconnectFromHost();
            break;
        case Fault::ServerError:
            socket->write(head(500, 2) + "{}");
            socket->disconnectFromHost();
            break;
        case Fault::NotJson: {
            const QByteArray page = "<html><body>busy</body></html>";
            socket->write(head(200, page.size()) + page);
            socket->disconnectFromHost();
            break;
        }
        case Fault::TruncatedJson: {
            const QByteArray half = body.left(body.size() / 2);
            socket->write(head(200, half.size()) + half);
            socket->disconnectFromHost();
            break;
        }
        case Fault::OverCap: {
            const QByteArray padded = body.left(1) + QByteArray(overCapBytes, ' ') + body.mid(1);
            socket->write(head(200, padded.size()) + padded);
            socket->disconnectFromHost();
            break;
        }
        }
    }

    std::shared_ptr<Tls> m_tls;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    Fault m_fault = Fault::None;
    QHash<QString, QByteArray> m_routes;
};

} // namespace velmo::test
