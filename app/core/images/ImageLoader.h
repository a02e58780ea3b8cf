#pragma once

#include "core/api/TransferPhases.h"
#include "core/images/PictureShape.h"

#include <QCache>
#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QQueue>
#include <QString>
#include <QThreadPool>
#include <qcorotask.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace velmo {

class HttpClient;

// What a load delivers: a decoded picture, or why there is none.
struct ImageResult {
    QImage image;
    QString error; // empty on success
    // The stored copy the picture was decoded from (uncut, at the requested width), so that a
    // holder may let go of the pixels and decode them again; see `decodeKeptCopy`.
    QByteArray kept;
    bool ok() const { return !image.isNull(); }
};

// The picture in `kept` (a copy a load delivered) cut to `shape`; null if it cannot be read.
// Any thread.
QImage decodeKeptCopy(const QByteArray &kept, const PictureShape &shape);

struct ImageLoaderLimits {
    int parallelDownloads = 6;
    // Stored copies kept in memory, by their size in bytes.
    qsizetype memoryBytes = qsizetype(96) << 20;
    qint64 diskBytes = qint64(200) << 20;
    // A poster is a few hundred kilobytes and a banner one or two megabytes; a larger body is
    // not a picture meant for this app.
    qsizetype downloadBytes = qsizetype(10) << 20;
    // Downloaded bytes waiting for a decoder; no new download starts while more are waiting.
    qsizetype decodeQueueBytes = qsizetype(24) << 20;
    // Pictures declaring more pixels are refused before decoding: an 8K screen has 33 million.
    qint64 maxPixels = 40'000'000;
    // A download slot is given up when its deadline (`whole`) passes, however steadily bytes
    // arrive.
    HttpTimeouts timeouts { std::chrono::milliseconds(10000), std::chrono::milliseconds(10000),
        std::chrono::milliseconds(15000), std::chrono::milliseconds(30000) };
};

// Fetches pictures from the network, decodes them reduced to a requested width and keeps the
// reduced copy, encoded, in memory and on disk. One per process (`instance()`); tests build their
// own. Memory holds the encoded copy rather than pixels because the scene graph keeps the pixels of
// what is shown; a picture coming back is decoded again off the UI thread, which takes a
// millisecond for a poster, without touching the disk or the network.
//
// A picture is identified by its address and its width in pixels (0 means the source width).
// Only http and https addresses are fetched; anything else fails at once, so outside input can
// never make the app read a local file. Failures are neither cached nor retried.
//
// The object lives on the UI thread; `load`, `isInMemory` and `fromMemory` may be called from any
// thread. Downloads go through the service layer's HTTP client: the agent header and nothing
// else, no cookies. Failures are quiet (debug lines of the images category).
class ImageLoader : public QObject {
    Q_OBJECT

public:
    // `cacheDir` holds the disk copies.
    explicit ImageLoader(
        const QString &cacheDir, ImageLoaderLimits limits = {}, QObject *parent = nullptr);
    ~ImageLoader() override;

    // The process-wide loader, caching in the platform cache folder under "images".
    static ImageLoader &instance();
    static QString defaultCacheDir();

    // True for a trimmed address with an http or https scheme and a host.
    static bool isFetchable(const QString &url);

    // The picture decoded `width` pixels wide (never wider than the source) and cut to `shape`.
    // Memory and disk keep the uncut copy, which serves every shape. The future always finishes;
    // it is cancelled only if the loader goes away first. Cancelling it tells the loader the
    // caller has lost interest, which drops a download that has not started yet.
    QFuture<ImageResult> load(const QString &url, int width, PictureShape shape = {});

    // Bounds the copies kept in memory; the least recently used go first.
    void setMemoryBytes(qsizetype bytes);
    // A memory bound that fits a screen of `pixels`: the encoded copies of many screenfuls of
    // pictures, enough to come back to what was shown without the disk.
    static qsizetype memoryBytesFor(QSize pixels);

    // True when the picture at this width is in memory, whatever its shape.
    bool isInMemory(const QString &url, int width, PictureShape shape = {}) const;
    // The picture decoded from memory, on the calling thread; null when not in memory.
    ImageResult fromMemory(const QString &url, int width, PictureShape shape = {}) const;

    QString cacheDir() const { return m_cacheDir; }
    // Downloaded bytes handed to the decoders and not yet decoded.
    qsizetype bytesWaitingForDecode() const { return m_decodeBytes; }

private:
    struct Job;

    Job *job(const QString &key) const;
    void attach(const QString &key, const QString &url, int width, PictureShape shape,
        std::shared_ptr<QPromise<ImageResult>> waiter);
    // True when `key`'s job joined a download of the same picture and width already under way.
    bool joinDownload(const QString &key);
    void pump();
    QCoro::Task<> download(QString fetchKey, QString url);
    void downloaded(const QString &key, QByteArray bytes);
    void complete(const QString &key, ImageResult result);
    QByteArray keptInMemory(const QString &url, int width) const;

    const QString m_cacheDir;
    const ImageLoaderLimits m_limits;
    // Made on first use, on the thread the loader lives on.
    std::unique_ptr<HttpClient> m_http;

    mutable QMutex m_memoryLock;
    // Encoded copies by address and width.
    mutable QCache<QString, QByteArray> m_memory;

    std::unordered_map<QString, std::unique_ptr<Job>> m_jobs;
    QQueue<QString> m_waiting; // jobs waiting for a download slot
    // Downloads under way, by address and width, with the jobs that take their bytes: the shapes
    // of one picture share one download, as they share its disk copy.
    std::unordered_map<QString, std::vector<QString>> m_fetching;
    int m_downloading = 0;
    qsizetype m_decodeBytes = 0;
    bool m_closing = false;
    QThreadPool m_pool; // decoding and disk work; owned so it drains before the loader is gone
};

} // namespace velmo
