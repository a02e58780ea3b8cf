/*
 * Clips are produced by running ffmpeg as a blocking child process, and a QObject server then
 * hands them out from memory, one whole file read per request. The server works through signals,
 * so the thread that owns it must run its event loop for anything to be answered. Bytes collect
 * per socket until a request head is complete; the head is then parsed, logged in the public
 * request list and answered, after which the connection closes. Call listen() before url(),
 * because the port is known only once the server listens.
 */
#pragma once

// Media for tests and benchmarks: short clips made with ffmpeg, served over 127.0.0.1 by a small
// HTTP server that honours byte ranges (mpv needs them to seek in mp4 files).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

namespace velmo::test {

inline bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// Runs ffmpeg with `arguments`; returns its complaint, empty on success.
inline QString runFfmpeg(const QStringList &arguments)
{
    // Merged channels put ffmpeg's error output into what readAll() returns below, so the
    // complaint carries its own text.
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
        QStringList { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-y") }
            + arguments);
    // The wait also returns false when ffmpeg could not be started, so a missing program is
    // reported like a run longer than 60 seconds; the text after the prefix may then be empty.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return {};
}

// Writes `name`.mp4 (moov first) into `dir`: `seconds` long, 160x90 at 25 fps with a picture that
// changes every frame, a keyframe every second, and a tone. With `hls`, also `name`.m3u8 with one
// second segments. Returns ffmpeg's complaint, empty on success.
inline QString makeClip(const QString &dir, const QString &name, int seconds, bool hls)
{
    const QString mp4 = dir + QLatin1Char('/') + name + QStringLiteral(".mp4");
    // A group size and minimum keyframe interval of 25 at 25 fps give one keyframe per second, and
    // a scene change threshold of 0 keeps extra ones from being inserted. The HLS step below
    // depends on this spacing.
    QString error = runFfmpeg({ QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=160x90:rate=25"), QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:sample_rate=44100"), QStringLiteral("-t"),
        QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
        QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"),
        QStringLiteral("25"), QStringLiteral("-keyint_min"), QStringLiteral("25"),
        QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
        QStringLiteral("-b:a"), QStringLiteral("32k"), QStringLiteral("-movflags"),
        QStringLiteral("+faststart"), mp4 });
    if (!error.isEmpty() || !hls)
        return error;
    // The streams are copied, not encoded again, so segments can be cut only at existing
    // keyframes; one-second segments work because the mp4 has a keyframe each second.
    return runFfmpeg({ QStringLiteral("-i"), mp4, QStringLiteral("-c"), QStringLiteral("copy"),
        QStringLiteral("-f"), QStringLiteral("hls"), QStringLiteral("-hls_time"),
        QStringLiteral("1"), QStringLiteral("-hls_playlist_type"), QStringLiteral("vod"),
        QStringLiteral("-hls_segment_filename"),
        dir + QLatin1Char('/') + name + QStringLiteral("-%d.ts"),
        dir + QLatin1Char('/') + name + QStringLiteral(".m3u8") });
}

// Serves the files of one folder over HTTP/1.1 on 127.0.0.1, one request per connection, with
// "Range: bytes=" answered as 206. Missing files answer 404; paths marked as hanging are accepted
// and never answered.
class RangeFileServer : public QObject {
public:
    explicit RangeFileServer(const QString &root, QObject *parent = nullptr)
        : QObject(parent)
        , m_root(root)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    // No port is given, so the system picks a free one and servers can run side by side.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path));
    }
    // The slash is added because answer() compares against the request path, which starts with
    // one; pass "a.mp4", not "/a.mp4".
    void hang(const QString &path) { m_hanging.insert(QLatin1Char('/') + path); }
    // Request lines with their Range header, as "GET /a.mp4 bytes=0-".
    QStringList requests;

private:
    void accept(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A head may arrive in several reads, so the bytes are kept per socket until the blank
            // line shows up.
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = buffer.left(end);
                // Removing the entry ends the life of `buffer`, so the head is copied out first
                // and the reference must not be used after this.
                m_buffers.remove(socket);
                answer(socket, head);
            }
        });
        // Drops the partial head of a connection that ended early. The socket is already being
        // destroyed here, so its pointer serves only as a key.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }

    void answer(QTcpSocket *socket, const QByteArray &head)
    {
        // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes
        // off. value() yields an empty element where a part is missing, so a malformed request
        // line does not index out of range.
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray method = requestLine.value(0);
        // The query is cut before decoding, so an encoded question mark stays in the name:
        // "/a%20b.mp4?x=1" becomes "/a b.mp4".
        const QString path = QUrl::fromPercentEncoding(requestLine.value(1).split('?').value(0));
        QByteArray range;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("range:"))
                range = line.mid(6).trimmed();
        }
        // Logged before any outcome is decided, so hanging, missing and refused requests appear
        // too. The outer trimmed() drops the space left when there is no range.
        requests.append(QStringLiteral("%1 %2 %3")
                            .arg(QString::fromLatin1(method), path, QString::fromLatin1(range))
                            .trimmed());
        if (m_hanging.contains(path))
            return;

        QFile file(m_root + path);
        if (path.contains(QStringLiteral("..")) || !file.open(QIODevice::ReadOnly)) {
            reply(socket, "404 Not Found", {}, "not found\n", method == "HEAD");
            return;
        }
        const QByteArray body = file.readAll();
        const qint64 size = body.size();
        QList<QByteArray> headers { "Content-Type: " + contentType(path), "Accept-Ranges: bytes" };
        if (range.startsWith("bytes=")) {
            // Only the first range of a list is served. Both ends are inclusive, as in the header.
            const QList<QByteArray> bounds = range.mid(6).split(',').value(0).split('-');
            qint64 first = 0;
            qint64 last = size - 1;
            if (bounds.value(0).isEmpty()) {
                // A suffix range counts from the end: "-200" of a 1000-byte file gives 800 to 999,
                // and a suffix longer than the file gives all of it.
                first = std::max<qint64>(0, size - bounds.value(1).toLongLong());
            } else {
                first = bounds.value(0).toLongLong();
                if (!bounds.value(1).isEmpty())
                    last = std::min(last, bounds.value(1).toLongLong());
            }
            // An empty file ends here for every range, since first is at least 0 and size is 0.
            if (first >= size || first > last) {
                reply(socket, "416 Range Not Satisfiable",
                    { "Content-Range: bytes */" + QByteArray::number(size) }, {}, method == "HEAD");
                return;
            }
            headers.append("Content-Range: bytes " + QByteArray::number(first) + '-'
                + QByteArray::number(last) + '/' + QByteArray::number(size));
            // The inclusive end needs the extra one: 0 to 499 is 500 bytes.
            reply(socket, "206 Partial Content", headers, body.mid(first, last - first + 1),
                method == "HEAD");
            return;
        }
        reply(socket, "200 OK", headers, body, method == "HEAD");
    }

    static void reply(QTcpSocket *socket, const QByteArray &status,
        const QList<QByteArray> &headers, const QByteArray &body, bool headOnly)
    {
        QByteArray out = "HTTP/1.1 " + status + "\r\n";
        for (const QByteArray &header : headers)
            out += header + "\r\n";
        // The length is that of the body even when only the head is sent, so a HEAD request still
        // learns the size.
        out += "Content-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n";
        if (!headOnly)
            out += body;
        socket->write(out);
        // Pending bytes are written out before the connection closes; the disconnected signal then
        // deletes the socket, as set up in accept().
        socket->disconnectFromHost();
    }

    static QByteArray contentType(const QString &path)
    {
        if (path.endsWith(QStringLiteral(".m3u8")))
            return "application/vnd.apple.mpegurl";
        if (path.endsWith(QStringLiteral(".ts")))
            return "video/mp2t";
        if (path.endsWith(QStringLiteral(".mp4")))
            return "video/mp4";
        return "application/octet-stream";
    }

    QString m_root;
    QSet<QString> m_hanging;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Declared last, so destroyed first: its sockets still find m_buffers on their way out.
    QTcpServer m_server;
};

} // namespace velmo::test
