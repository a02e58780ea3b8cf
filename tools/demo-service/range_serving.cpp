/*
 * Answers a request for a file with the whole of it, one slice, or an error status. serveFile()
 * turns the range header into byte bounds through parseRange(), sends the head, then hands the
 * open file to a FileStreamer and returns before the body has gone out. From there the socket's
 * bytesWritten signal drives the reading, so the event loop has to keep running.
 */
#include "range_serving.h"

#include "http_reply.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>

namespace demo {

namespace {

// Feeds a file slice to the socket, keeping only a bounded amount queued. A child of the
// socket, so it goes away with a connection the client dropped.
class FileStreamer : public QObject {
public:
    // Create it with new: both the parent socket and the deleteLater() in pump() delete it. The
    // first pump() runs right here, so the head must already be written and the file placed at the
    // first byte to send.
    FileStreamer(QTcpSocket *socket, std::unique_ptr<QFile> file, qint64 remaining, bool close)
        : QObject(socket)
        , m_socket(socket)
        , m_file(std::move(file))
        , m_remaining(remaining)
        , m_close(close)
    {
        connect(socket, &QTcpSocket::bytesWritten, this, &FileStreamer::pump);
        pump();
    }

private:
    void pump()
    {
        constexpr qint64 chunk = 64 * 1024;
        // Tested before each 64 KiB read, so the socket's queue stays below 576 KiB however large
        // the file is.
        constexpr qint64 queued = 512 * 1024;
        while (m_remaining > 0 && m_socket->bytesToWrite() < queued) {
            // A slice of 100000 bytes is read as 65536 and then 34464, never past its end.
            const QByteArray data = m_file->read(qMin(chunk, m_remaining));
            if (data.isEmpty()) {
                // The file shrank under us; the length already promised cannot be kept.
                m_socket->abort();
                return;
            }
            m_socket->write(data);
            m_remaining -= data.size();
        }
        if (m_remaining == 0) {
            // All bytes are queued, though perhaps not yet sent. Without this, later writes on a
            // connection kept open would call pump() again; disconnectFromHost() still sends what
            // is queued.
            disconnect(m_socket, nullptr, this, nullptr);
            if (m_close)
                m_socket->disconnectFromHost();
            deleteLater();
        }
    }

    QTcpSocket *m_socket;
    std::unique_ptr<QFile> m_file;
    qint64 m_remaining;
    bool m_close;
};

} // namespace

// For a file of 1000 bytes, "bytes=0-499" gives 0 to 499, "bytes=500-" gives 500 to 999 and
// "bytes=-200" gives 800 to 999. Returning {} means Whole.
ByteRange parseRange(const QByteArray &header, qint64 size)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(QString::fromLatin1(header));
    if (header.isEmpty() || !m.hasMatch())
        return {};
    const QString a = m.captured(1), b = m.captured(2);
    if (a.isEmpty() && b.isEmpty())
        return {};
    // The pattern lets only digits through, so a conversion fails only on a number too large for
    // 64 bits; the header is then ignored.
    bool okA = true, okB = true;
    if (a.isEmpty()) { // suffix: the last N bytes
        const qint64 n = b.toLongLong(&okB);
        if (!okB)
            return {};
        if (n == 0 || size == 0)
            return { ByteRange::Unsatisfiable };
        // A suffix longer than the file means all of it: 5000 of 1000 bytes gives 0 to 999.
        return { ByteRange::Part, qMax<qint64>(0, size - n), size - 1 };
    }
    const qint64 first = a.toLongLong(&okA);
    const qint64 last = b.isEmpty() ? size - 1 : b.toLongLong(&okB);
    // The order check skips open ranges: in an empty file "bytes=0-" has last = -1 and must reach
    // the unsatisfiable case below.
    if (!okA || !okB || (!b.isEmpty() && last < first))
        return {};
    if (first >= size)
        return { ByteRange::Unsatisfiable };
    return { ByteRange::Part, first, qMin(last, size - 1) };
}

QByteArray contentTypeFor(const QString &path)
{
    // Suffixes are matched case-sensitively; others get the generic binary type.
    if (path.endsWith(u".m3u8"))
        return "application/vnd.apple.mpegurl";
    if (path.endsWith(u".ts"))
        return "video/mp2t";
    if (path.endsWith(u".mp4"))
        return "video/mp4";
    if (path.endsWith(u".jpg"))
        return "image/jpeg";
    return "application/octet-stream";
}

void serveFile(QTcpSocket *socket, const QString &filePath, const QByteArray &rangeHeader,
    bool headOnly, bool close)
{
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        writeReply(
            socket, 404, { { "Content-Type", "text/plain" } }, "not found\n", headOnly, close);
        return;
    }
    // Read once, so the range check, Content-Range and body length agree.
    const qint64 size = file->size();
    const ByteRange range = parseRange(rangeHeader, size);
    Headers headers { { "Content-Type", contentTypeFor(filePath) }, { "Accept-Ranges", "bytes" },
        { "Cache-Control", "no-cache" } };

    if (range.kind == ByteRange::Unsatisfiable) {
        headers = { { "Content-Range", "bytes */" + QByteArray::number(size) },
            { "Accept-Ranges", "bytes" } };
        writeReply(socket, 416, headers, QByteArray(), headOnly, close);
        return;
    }
    qint64 first = 0, length = size;
    int status = 200;
    if (range.kind == ByteRange::Part) {
        first = range.first;
        // Both bounds are inclusive: 800 to 999 is 200 bytes.
        length = range.last - range.first + 1;
        status = 206;
        headers.append({ "Content-Range",
            "bytes " + QByteArray::number(range.first) + '-' + QByteArray::number(range.last) + '/'
                + QByteArray::number(size) });
    }
    writeHead(socket, status, headers, length, close);
    // No FileStreamer is created here, so closing the connection has to happen on this path too.
    if (headOnly || length == 0) {
        if (close)
            socket->disconnectFromHost();
        return;
    }
    file->seek(first);
    new FileStreamer(socket, std::move(file), length, close);
}

} // namespace demo
