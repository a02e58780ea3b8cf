#pragma once

#include <QByteArray>
#include <QString>

class QTcpSocket;

namespace demo {

struct ByteRange {
    enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
    qint64 first = 0; // inclusive
    qint64 last = -1; // inclusive
};

// Reads a "Range" header against a file of `size` bytes. One range is honoured; a malformed
// header or a list of ranges is ignored (the whole file is sent), as HTTP allows.
ByteRange parseRange(const QByteArray &header, qint64 size);

QByteArray contentTypeFor(const QString &path);

// Sends a file or the asked slice of it (200, 206 or 416), streaming it in chunks as the
// socket drains rather than reading it whole.
void serveFile(QTcpSocket *socket, const QString &filePath, const QByteArray &rangeHeader,
    bool headOnly, bool close);

} // namespace demo
