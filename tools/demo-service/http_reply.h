#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace demo {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Answers are written straight to the socket: the media answers need control over status,
// headers and body streaming that the stock responder does not give.

// Status line and headers, with Content-Length; `close` adds "Connection: close".
void writeHead(
    QTcpSocket *socket, int status, const Headers &headers, qint64 contentLength, bool close);

// A whole answer. With `headOnly` the body is left out (HEAD); with `close` the connection is
// closed once the answer has gone out.
void writeReply(QTcpSocket *socket, int status, const Headers &headers, const QByteArray &body,
    bool headOnly, bool close);

} // namespace demo
