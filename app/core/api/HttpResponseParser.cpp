/*
 * Turns connection bytes, cut at arbitrary points, into a status, header fields and a plain body.
 * `feed()` appends to `m_buffer`, and `parse()` consumes whole pieces from its front, leaving a
 * partial line or marker for the next call. The head picks the framing; the body readers pass
 * their bytes through `append()`, which unpacks gzip and enforces the limit; `finish()` or
 * `fail()` sets the end state. Bytes left in `m_buffer` after the end show that the connection is
 * out of step.
 */
#include "core/api/HttpResponseParser.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace velmo {

namespace {

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Compares whole list elements: "keep-alive, Close" contains "close", but "closed" does not match
// it.
bool hasToken(const QByteArray &list, const QByteArray &token)
{
    const QList<QByteArray> parts = list.split(',');
    return std::any_of(parts.cbegin(), parts.cend(),
        [&](const QByteArray &part) { return sameName(part.trimmed(), token); });
}

} // namespace

// A gzip stream being unpacked piece by piece.
struct HttpResponseParser::Inflater {
    z_stream stream {};
    bool ready = false;
    bool ended = false;

    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format. `ready` also records whether `inflateEnd()` is due.
    Inflater() { ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    // A copy would share zlib's internal state, and both destructors would free it.
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
};

// Defined here because `unique_ptr<Inflater>` needs the complete type, which the header only
// declares.
HttpResponseParser::HttpResponseParser() = default;
HttpResponseParser::~HttpResponseParser() = default;

QByteArray HttpResponseParser::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (sameName(key, name))
            return value;
    }
    return {};
}

// An HTTP/1.0 answer is refused even if it asks for keep-alive, and so is one with surplus bytes
// behind it.
bool HttpResponseParser::connectionReusable() const
{
    return m_state == State::Done && m_minorVersion >= 1 && !m_closeAfter
        && m_framing != Framing::UntilClose && m_buffer.isEmpty();
}

void HttpResponseParser::feed(const QByteArray &bytes)
{
    if (m_state == State::Done) {
        // Anything after the answer means the connection is out of step.
        m_buffer += bytes;
        return;
    }
    if (m_state == State::Failed)
        return;
    m_buffer += bytes;
    parse();
}

void HttpResponseParser::closed()
{
    // Only this framing has the close as its regular end. `finish()` can still turn it into a
    // failure when a gzip stream stopped halfway.
    if (m_state == State::Body && m_framing == Framing::UntilClose) {
        finish();
        return;
    }
    if (m_state == State::Head || m_state == State::Body)
        fail(m_state == State::Head && m_buffer.isEmpty()
                ? QStringLiteral("the connection closed without an answer")
                : QStringLiteral("the connection closed before the answer was complete"));
}

void HttpResponseParser::parse()
{
    // An interim answer leaves the state at Head, so the loop goes on to the next head, which may
    // already be buffered.
    while (m_state == State::Head) {
        if (!parseHead())
            return;
    }
    if (m_state == State::Body)
        readBody();
}

bool HttpResponseParser::parseHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_buffer.size() > kMaxHeadBytes)
            fail(QStringLiteral("the answer's head is too large"));
        return false;
    }
    // Splitting at the line feed leaves a carriage return on each line; the `trimmed()` calls
    // below take it off.
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);

    // "HTTP/1.1 200 OK": the reason phrase may be missing.
    const QByteArray statusLine = lines.first().trimmed();
    // "HTTP/1.1 200" is exactly 12 characters: minor version at index 7, space at 8, code at 9 to
    // 11. The size test comes first so that the indexing stays in range.
    const bool wellFormed = statusLine.size() >= 12 && statusLine.startsWith("HTTP/1.")
        && std::isdigit(static_cast<unsigned char>(statusLine[7])) && statusLine[8] == ' '
        && (statusLine.size() == 12 || statusLine[12] == ' ');
    bool numeric = false;
    const int status = wellFormed ? statusLine.mid(9, 3).toInt(&numeric) : 0;
    if (!wellFormed || !numeric || status < 100 || status > 999) {
        fail(QStringLiteral("not an HTTP answer: ") + QString::fromLatin1(statusLine.left(80)));
        return false;
    }

    Headers headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // -1 means no colon and 0 means an empty name; both fail the whole answer.
        if (colon <= 0) {
            fail(QStringLiteral("a malformed header field"));
            return false;
        }
        headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    }
    // An interim answer ("100 Continue") is followed by the real one on the same connection.
    if (status < 200 && status != 101)
        return true;

    // Stored only for the final answer, so fields of an interim one never show up in `headers()`.
    m_status = status;
    m_minorVersion = statusLine[7] - '0';
    m_headers = std::move(headers);
    return beginBody();
}

bool HttpResponseParser::beginBody()
{
    m_closeAfter = hasToken(header("Connection"), "close");
    if (m_bodyWanted && !m_bodyWanted(m_status)) {
        // The body is left unread, so the connection cannot serve another request.
        m_closeAfter = true;
        finish();
        return true;
    }
    // HTTP gives these answers no body, whatever their fields say. Without this early end, a 304
    // that carries a Content-Length would wait for bytes that never come.
    if (m_status == 204 || m_status == 304 || m_status == 101) {
        m_framing = Framing::None;
        finish();
        return true;
    }

    const QByteArray encoding = header("Content-Encoding").trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip") {
        // From here on, the presence of `m_inflater` is what makes `append()` unpack.
        m_inflater = std::make_unique<Inflater>();
        if (!m_inflater->ready) {
            fail(QStringLiteral("cannot unpack a gzip body"));
            return false;
        }
    } else if (!encoding.isEmpty() && encoding != "identity") {
        fail(QStringLiteral("an answer in an encoding that was not asked for: ")
            + QString::fromLatin1(encoding));
        return false;
    }

    const QByteArray transfer = header("Transfer-Encoding").trimmed().toLower();
    // Chunked framing takes precedence: a Content-Length next to it is not even looked at.
    if (!transfer.isEmpty()) {
        if (transfer != "chunked") {
            fail(QStringLiteral("an unknown transfer coding: ") + QString::fromLatin1(transfer));
            return false;
        }
        m_framing = Framing::Chunked;
        m_chunkStep = ChunkStep::Size;
    } else {
        QByteArray length;
        for (const auto &[key, value] : std::as_const(m_headers)) {
            if (!sameName(key, "Content-Length"))
                continue;
            // Repeating the same length is accepted; 10 followed by 12 fails, since the end of the
            // body would be ambiguous.
            if (!length.isNull() && value != length) {
                fail(QStringLiteral("two different lengths for one body"));
                return false;
            }
            length = value;
        }
        if (length.isNull()) {
            m_framing = Framing::UntilClose;
        } else {
            bool ok = false;
            m_remaining = length.toLongLong(&ok);
            if (!ok || m_remaining < 0) {
                fail(QStringLiteral("a malformed body length"));
                return false;
            }
            // Fails on the announcement alone, before any of the body is stored.
            if (m_remaining > m_bodyLimit) {
                fail(QStringLiteral("the answer is too large"));
                return false;
            }
            m_framing = Framing::Length;
        }
    }
    m_state = State::Body;
    if (m_framing == Framing::Length && m_remaining == 0)
        finish();
    return true;
}

bool HttpResponseParser::readBody()
{
    switch (m_framing) {
    case Framing::Length: {
        // With 5 bytes remaining and 8 buffered, 5 are taken and 3 stay behind, which makes
        // `connectionReusable()` false.
        const qsizetype take = qsizetype(std::min<qint64>(m_remaining, m_buffer.size()));
        if (!append(m_buffer.constData(), take))
            return false;
        m_buffer.remove(0, take);
        m_remaining -= take;
        if (m_remaining == 0)
            finish();
        return true;
    }
    case Framing::UntilClose: {
        const bool ok = append(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return ok;
    }
    case Framing::Chunked:
        return readChunks();
    case Framing::None:
        finish();
        return true;
    }
    return false;
}

bool HttpResponseParser::readChunks()
{
    // "4", "Wiki", "0" and an empty line, each ended by CRLF, run Size (4), Data, DataEnd, Size
    // (0), Trailer and done. When a step lacks bytes the method returns true, and `m_chunkStep`
    // and `m_remaining` let the next call resume there.
    while (m_state == State::Body) {
        switch (m_chunkStep) {
        case ChunkStep::Size:
        case ChunkStep::Trailer: {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0) {
                if (m_buffer.size() > kMaxHeadBytes) {
                    fail(QStringLiteral("a malformed chunk"));
                    return false;
                }
                return true;
            }
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            if (m_chunkStep == ChunkStep::Trailer) {
                // Trailer fields are not used; the empty line ends the answer.
                if (line.isEmpty())
                    finish();
                continue;
            }
            // Sizes are hexadecimal and may carry an extension: "1a;name=value" gives 26.
            const qsizetype extension = line.indexOf(';');
            bool ok = false;
            m_remaining
                = line.left(extension < 0 ? line.size() : extension).trimmed().toLongLong(&ok, 16);
            // Bounds a single chunk; the sum over all chunks is checked in `append()`.
            if (!ok || m_remaining < 0 || m_remaining > m_bodyLimit) {
                fail(QStringLiteral("a malformed chunk size"));
                return false;
            }
            m_chunkStep = m_remaining == 0 ? ChunkStep::Trailer : ChunkStep::Data;
            break;
        }
        case ChunkStep::Data: {
            if (m_buffer.isEmpty())
                return true;
            // A chunk need not be complete to be used: its bytes move on as they arrive, and
            // `m_remaining` counts down across calls.
            const qsizetype take = qsizetype(std::min<qint64>(m_remaining, m_buffer.size()));
            if (!append(m_buffer.constData(), take))
                return false;
            m_buffer.remove(0, take);
            m_remaining -= take;
            if (m_remaining == 0)
                m_chunkStep = ChunkStep::DataEnd;
            break;
        }
        case ChunkStep::DataEnd:
            // The CRLF after the data may itself be split, so a lone carriage return waits for its
            // partner.
            if (m_buffer.size() < 2)
                return true;
            if (!m_buffer.startsWith("\r\n")) {
                fail(QStringLiteral("a chunk longer than announced"));
                return false;
            }
            m_buffer.remove(0, 2);
            m_chunkStep = ChunkStep::Size;
            break;
        }
    }
    return true;
}

// `data` points into `m_buffer`, so callers remove the bytes only afterwards. On false the parser
// has already failed and the buffer is cleared, so they must return at once.
bool HttpResponseParser::append(const char *data, qsizetype size)
{
    if (size == 0)
        return true;
    // Counted as sent too, so a compressed body that unpacks to little still ends.
    m_bodyBytesSeen += size;
    if (m_bodyBytesSeen > m_bodyLimit) {
        fail(QStringLiteral("the answer is too large"));
        return false;
    }
    if (!m_inflater) {
        if (m_body.size() + size > m_bodyLimit) {
            fail(QStringLiteral("the answer is too large"));
            return false;
        }
        m_body.append(data, size);
        return true;
    }
    if (m_inflater->ended)
        return true; // padding after the gzip member
    z_stream &z = m_inflater->stream;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    char out[16384];
    // Each pass unpacks at most 16384 bytes and checks the limit before storing them, so a small
    // body that expands enormously stops without filling memory.
    while (z.avail_in > 0 && !m_inflater->ended) {
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = sizeof out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        // zlib's `Z_BUF_ERROR` only means that no progress was possible, so it is not treated as
        // damage.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            fail(QStringLiteral("a damaged gzip body"));
            return false;
        }
        const qsizetype produced = qsizetype(sizeof out - z.avail_out);
        if (m_body.size() + produced > m_bodyLimit) {
            fail(QStringLiteral("the unpacked answer is too large"));
            return false;
        }
        m_body.append(out, produced);
        m_inflater->ended = rc == Z_STREAM_END;
        // Leaves the loop when a pass achieved nothing, which would otherwise repeat forever on
        // the same input.
        if (rc == Z_BUF_ERROR && produced == 0)
            break;
    }
    return true;
}

void HttpResponseParser::finish()
{
    // A gzip answer with an empty body is accepted because zlib consumed nothing; once it has
    // consumed input, the stream must have reached its end.
    if (m_inflater && m_inflater->stream.total_in > 0 && !m_inflater->ended) {
        fail(QStringLiteral("a gzip body cut short"));
        return;
    }
    m_state = State::Done;
}

void HttpResponseParser::fail(const QString &why)
{
    m_state = State::Failed;
    m_error = why;
    m_buffer.clear();
}

} // namespace velmo
