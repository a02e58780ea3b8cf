#pragma once

#include "core/util/DeleteLater.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpSocket>

namespace velmo {

// Open connections left idle by finished answers, per origin, so that the next request to the
// same service skips the connect and TLS handshake. A connection that the server closes, that
// says anything while idle, or that stays unused too long is dropped.
class ConnectionPool : public QObject {
    Q_OBJECT

public:
    static constexpr int kIdlePerOrigin = 6;
    static constexpr int kIdleMs = 30000;

    explicit ConnectionPool(QObject *parent = nullptr);
    ~ConnectionPool() override;

    // An idle connection to `key` that is still open, or null.
    LaterPtr<QTcpSocket> take(const QString &key);
    void put(const QString &key, LaterPtr<QTcpSocket> socket);
    int idleCount() const { return int(m_idle.size()); }

private:
    void drop(QTcpSocket *socket);

    // The pool owns these; each one is in the map exactly once.
    QMultiHash<QString, QTcpSocket *> m_idle;
};

} // namespace velmo
