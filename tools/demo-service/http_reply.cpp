/*
 * Puts HTTP/1.1 answers together as bytes and queues them on the socket. writeReply sends a whole
 * answer and gets its head from writeHead; a caller that streams a body uses writeHead alone and
 * must then write exactly the announced number of bytes, or a kept-open connection loses its
 * place.
 */
#include "http_reply.h"

#include <QTcpSocket>

namespace demo {

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

void writeHead(
    QTcpSocket *socket, int status, const Headers &headers, qint64 contentLength, bool close)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    socket->write(head);
}

void writeReply(QTcpSocket *socket, int status, const Headers &headers, const QByteArray &body,
    bool headOnly, bool close)
{
    // The length counts the full body even when headOnly drops it, since HEAD reports what a GET
    // would send.
    writeHead(socket, status, headers, body.size(), close);
    if (!headOnly)
        socket->write(body);
    if (close)
        socket->disconnectFromHost(); // waits for the pending bytes before closing
}

} // namespace demo
