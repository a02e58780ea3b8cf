#pragma once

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

#include <memory>
#include <unordered_map>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmo {

// What a load delivers: a decoded picture, or why there is none.
struct ImageResult {
    QImage image;
    QString error; // empty on success
    bool ok() const { return !image.isNull(); }
};

struct ImageLoaderLimits {
    int parallelDownloads = 6;
    qsizetype memoryBytes = qsizetype(96) << 20;
    qint64 diskBytes = qint64(200) << 20;
};

// Fetches pictures from the network, decodes them reduced to a requested width and keeps the
// reduced copy in memory and on disk. One per process (`instance()`); tests build their own.
//
// A picture is identified by its address and its width in pixels (0 means the source width).
// Only http and https addresses are fetched; anything else fails at once, so outside input can
// never make the app read a local file. Failures are neither cached nor retried.
//
// The object lives on the UI thread; `load`, `isInMemory` and `fromMemory` may be called from any
// thread.
class ImageLoader : public QObject {
    Q_OBJECT

public:
    // `cacheDir` holds the disk copies; `network` (not owned) defaults to a manager of our own.
    explicit ImageLoader(const QString &cacheDir, QNetworkAccessManager *network = nullptr,
        ImageLoaderLimits limits = {}, QObject *parent = nullptr);
    ~ImageLoader() override;

    // The process-wide loader, caching in the platform cache folder under "images".
    static ImageLoader &instance();
    static QString defaultCacheDir();

    // True for a trimmed address with an http or https scheme and a host.
    static bool isFetchable(const QString &url);

    // The picture decoded `width` pixels wide (never wider than the source). The future always
    // finishes; it is cancelled only if the loader goes away first. Cancelling it tells the loader
    // the caller has lost interest, which drops a download that has not started yet.
    QFuture<ImageResult> load(const QString &url, int width);

    bool isInMemory(const QString &url, int width) const;
    QImage fromMemory(const QString &url, int width) const; // null when not in memory

    QString cacheDir() const { return m_cacheDir; }

private:
    struct Job;

    Job *job(const QString &key) const;
    void attach(const QString &key, const QString &url, int width,
        std::shared_ptr<QPromise<ImageResult>> waiter);
    void pump();
    void startDownload(Job *job);
    void downloaded(const QString &key);
    void complete(const QString &key, ImageResult result);
    QNetworkAccessManager *network();

    const QString m_cacheDir;
    const ImageLoaderLimits m_limits;
    // Made on first use when none was given; declared before the jobs, whose replies it parents.
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    QPointer<QNetworkAccessManager> m_network;

    mutable QMutex m_memoryLock;
    mutable QCache<QString, QImage> m_memory;

    std::unordered_map<QString, std::unique_ptr<Job>> m_jobs;
    QQueue<QString> m_waiting; // jobs waiting for a download slot
    int m_downloading = 0;
    QThreadPool m_pool; // decoding and disk work; owned so it drains before the loader is gone
};

} // namespace velmo
