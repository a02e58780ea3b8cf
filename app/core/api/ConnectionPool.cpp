/*
 * Holds open connections between put() and take(), which pass ownership in and out. While a socket
 * is idle, its closing, an error, incoming data or the expiry timer leads to drop(); take()
 * removes these hooks first, so the next user's traffic cannot trigger them.
 */
#include "core/api/ConnectionPool.h"

#include <QSslSocket>
#include <QTimer>

namespace velmo {

namespace {

const QString kExpiry = QStringLiteral("velmo-idle-expiry");

// Forgets everything the pool attached to a connection it hands out or drops.
void detach(QTcpSocket *socket, QObject *pool)
{
    socket->disconnect(pool);
    // Later: this may run from the timer's own signal.
    if (auto *expiry = socket->findChild<QTimer *>(kExpiry, Qt::FindDirectChildrenOnly)) {
        expiry->stop();
        // The timer lives on until the event loop deletes it; without its name, a later search on
        // a socket put back meanwhile finds only the new timer.
        expiry->setObjectName(QString());
        expiry->deleteLater();
    }
}

} // namespace

ConnectionPool::ConnectionPool(QObject *parent)
    : QObject(parent)
{
}

ConnectionPool::~ConnectionPool()
{
    // Disconnected before abort(), whose signals would otherwise call drop() and change the map
    // during this loop.
    for (QTcpSocket *socket : std::as_const(m_idle)) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

LaterPtr<QTcpSocket> ConnectionPool::take(const QString &key)
{
    // Yields null once the key has no entries left, which ends the loop; unusable sockets met on
    // the way are discarded.
    while (QTcpSocket *socket = m_idle.take(key)) {
        detach(socket, this);
        LaterPtr<QTcpSocket> taken(socket);
        // Idle means silent: bytes waiting now belong to no request.
        const auto *tls = qobject_cast<QSslSocket *>(socket);
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0
            && (!tls || tls->isEncrypted()))
            return taken;
        socket->abort();
    }
    return nullptr;
}

void ConnectionPool::put(const QString &key, LaterPtr<QTcpSocket> socket)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (m_idle.count(key) >= kIdlePerOrigin) {
        socket->abort();
        return;
    }
    QTcpSocket *idle = socket.release();
    m_idle.insert(key, idle);
    const auto leave = [this, idle] { drop(idle); };
    connect(idle, &QTcpSocket::disconnected, this, leave);
    connect(idle, &QTcpSocket::errorOccurred, this, leave);
    connect(idle, &QTcpSocket::readyRead, this, leave);
    auto *expiry = new QTimer(idle);
    expiry->setObjectName(kExpiry);
    expiry->setSingleShot(true);
    connect(expiry, &QTimer::timeout, this, leave);
    expiry->start(kIdleMs);
}

void ConnectionPool::drop(QTcpSocket *socket)
{
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
        if (it.value() != socket)
            continue;
        // Leaves the map before abort(), so take() can no longer hand it out.
        m_idle.erase(it);
        detach(socket, this);
        socket->abort();
        socket->deleteLater();
        return;
    }
}

} // namespace velmo
