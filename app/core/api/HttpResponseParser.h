#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace velmo {

// Reads one HTTP/1.x answer from the bytes of a connection as they arrive: the status line and
// header fields, then the body as the answer frames it (a length, chunks, or up to the close of
// the connection), un-gzipped when it came compressed. Interim 1xx answers are skipped.
class HttpResponseParser {
public:
    enum class State { Head, Body, Done, Failed };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // A body, compressed or not, never grows beyond the limit; a larger answer fails as soon as
    // it announces or reaches a larger size.
    static constexpr qsizetype kDefaultBodyLimit = qsizetype(64) << 20;
    static constexpr qsizetype kMaxHeadBytes = qsizetype(64) << 10;

    HttpResponseParser();
    ~HttpResponseParser();
    HttpResponseParser(const HttpResponseParser &) = delete;
    HttpResponseParser &operator=(const HttpResponseParser &) = delete;

    // Decides from the status whether the body is read; when not, the answer is done as soon as
    // its head is in (a redirect, a refused request, a probe).
    void setBodyWanted(std::function<bool(int status)> wanted) { m_bodyWanted = std::move(wanted); }
    void setBodyLimit(qsizetype bytes) { m_bodyLimit = bytes; }
    qsizetype bodyLimit() const { return m_bodyLimit; }

    // Takes the next bytes of the connection. Bytes beyond the end of the answer are kept aside.
    void feed(const QByteArray &bytes);
    // The connection was closed: ends a body that runs to the close, fails anything unfinished.
    void closed();

    State state() const { return m_state; }
    bool isHeadComplete() const { return m_state == State::Body || m_state == State::Done; }
    // Why the answer failed, for the log.
    QString error() const { return m_error; }

    int status() const { return m_status; }
    const Headers &headers() const { return m_headers; }
    // The first field of that name (case-insensitive), empty when there is none.
    QByteArray header(const QByteArray &name) const;
    const QByteArray &body() const { return m_body; }

    // The connection can carry another request: HTTP/1.1, no "Connection: close", a body framed
    // by length or chunks and read whole, and nothing after it.
    bool connectionReusable() const;

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };
    struct Inflater;

    void parse();
    bool parseHead();
    bool beginBody();
    bool readBody();
    bool readChunks();
    bool append(const char *data, qsizetype size);
    void finish();
    void fail(const QString &why);

    State m_state = State::Head;
    std::function<bool(int)> m_bodyWanted;
    qsizetype m_bodyLimit = kDefaultBodyLimit;
    QByteArray m_buffer;
    QString m_error;

    int m_status = 0;
    int m_minorVersion = 1;
    Headers m_headers;
    bool m_closeAfter = false;

    Framing m_framing = Framing::None;
    qint64 m_remaining = 0;
    ChunkStep m_chunkStep = ChunkStep::Size;
    std::unique_ptr<Inflater> m_inflater;
    QByteArray m_body;
    qint64 m_bodyBytesSeen = 0;
};

} // namespace velmo
