#include "core/images/ImageLoader.h"

#include "core/api/HttpClient.h"
#include "core/config/ServiceConfig.h"
#include "core/images/PictureHeader.h"
#include "core/logging/Logging.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace velmo {

namespace {

// The disk and memory keep one copy per address and width; jobs are per shape too.
QString cacheKey(const QString &url, int width, const PictureShape &shape = {})
{
    return QString::number(std::max(width, 0)) + shapeTag(shape) + QLatin1Char('|') + url.trimmed();
}

QString diskName(const QString &key)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

ImageResult failure(const QString &error)
{
    return { QImage(), error, {} };
}

struct Decoded {
    ImageResult result;
    QByteArray format;
    bool reduced = false;
};

// The reader scales while decoding, so a large JPEG is never held at full size. A picture whose
// header declares more than `maxPixels` is refused unread.
Decoded decode(QIODevice *device, int width, qint64 maxPixels)
{
    QImageReader reader(device);
    const PictureHeader header = readPictureHeader(reader);
    Decoded out;
    out.format = header.format;
    const QSize stored = header.stored;
    if (stored.isValid() && qint64(stored.width()) * stored.height() > maxPixels) {
        out.result = failure(QStringLiteral("%1 x %2 pixels is more than any screen needs")
                                 .arg(stored.width())
                                 .arg(stored.height()));
        return out;
    }
    if (width > 0 && stored.isValid()) {
        const QSize shown = header.shown();
        if (shown.width() > width) {
            const int height = std::max(1, qRound(qreal(shown.height()) * width / shown.width()));
            const QSize target(width, height);
            reader.setScaledSize(header.turned ? target.transposed() : target);
            out.reduced = true;
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        out.result = failure(reader.errorString());
        return out;
    }
    // Formats that report no size up front are reduced after the fact.
    if (width > 0 && image.width() > width) {
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
        out.reduced = true;
    }
    // The formats the scene graph uploads without another conversion on the UI thread.
    const QImage::Format ready
        = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != ready)
        image.convertTo(ready);
    out.result.image = image;
    return out;
}

ImageResult readFromDisk(const QString &path, int width, qint64 maxPixels, PictureShape shape)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray kept = file.readAll();
    QBuffer buffer(&kept);
    buffer.open(QIODevice::ReadOnly);
    Decoded decoded = decode(&buffer, width, maxPixels);
    if (!decoded.result.ok()) {
        file.remove(); // damaged; fetch again
        return {};
    }
    // Keeps recently used copies the newest, so start-up pruning drops the unused ones.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    decoded.result.image = shapedPicture(decoded.result.image, shape);
    decoded.result.kept = kept;
    return decoded.result;
}

// Memory's copy was decoded once already, so it is within every limit and needs no reducing.
ImageResult decodeFromMemory(const QByteArray &kept, PictureShape shape)
{
    ImageResult result;
    result.image = decodeKeptCopy(kept, shape);
    if (result.ok())
        result.kept = kept;
    else
        result.error = QStringLiteral("Cannot read the copy kept in memory");
    return result;
}

ImageResult decodeAndStore(
    QByteArray bytes, int width, qint64 maxPixels, const QString &path, PictureShape shape)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Decoded decoded = decode(&buffer, width, maxPixels);
    if (!decoded.result.ok())
        return decoded.result;

    const bool keepOriginal
        = !decoded.reduced && (decoded.format == "jpeg" || decoded.format == "png");
    QByteArray kept;
    if (keepOriginal) {
        kept = bytes;
    } else {
        QBuffer encoded(&kept);
        encoded.open(QIODevice::WriteOnly);
        const bool alpha = decoded.result.image.hasAlphaChannel();
        QImageWriter writer(&encoded, alpha ? "png" : "jpeg");
        if (!alpha)
            writer.setQuality(88);
        if (!writer.write(decoded.result.image))
            kept.clear();
    }

    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside its place and renamed into it, so a reader never meets half a file; not
    // flushed to the disk, which a cache does not need and which costs every picture a sync. A
    // copy cut short by a crash fails to decode and is fetched again. Two shapes of one picture
    // may be stored at once, each from its own thread, and two running apps share the cache.
    const QString part = path
        + QStringLiteral(".%1-%2.part")
              .arg(QCoreApplication::applicationPid())
              .arg(quintptr(QThread::currentThreadId()), 0, 16);
    QFile file(part);
    if (!kept.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        bool written = file.write(kept) == kept.size();
        file.close();
        written = written && file.error() == QFileDevice::NoError;
        // A failed write only costs a later download.
        if (!written || std::rename(QFile::encodeName(part), QFile::encodeName(path)) != 0)
            QFile::remove(part);
    }
    decoded.result.image = shapedPicture(decoded.result.image, shape);
    decoded.result.kept = kept;
    return decoded.result;
}

void pruneDiskCache(const QString &dir, qint64 limit)
{
    const QFileInfoList files
        = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo &info : files)
        total += info.size();
    for (const QFileInfo &info : files) {
        if (total <= limit)
            break;
        if (QFile::remove(info.absoluteFilePath()))
            total -= info.size();
    }
}

// Runs `then` on `owner`'s thread; dropped if the owner is gone first.
template<typename T, typename F>
void whenDone(QObject *owner, QFuture<T> future, F then)
{
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, owner, [watcher, then = std::move(then)]() mutable {
            watcher->deleteLater();
            if (watcher->future().resultCount() > 0)
                then(watcher->result());
        });
    watcher->setFuture(future);
}

} // namespace

QImage decodeKeptCopy(const QByteArray &kept, const PictureShape &shape)
{
    QBuffer buffer;
    buffer.setData(kept);
    buffer.open(QIODevice::ReadOnly);
    // Kept copies passed the limits when they were first decoded.
    const Decoded decoded = decode(&buffer, 0, std::numeric_limits<qint64>::max());
    return shapedPicture(decoded.result.image, shape);
}

// A picture being loaded, with everyone waiting for it. Dropping it cancels the waiters' futures
// that are still open.
struct ImageLoader::Job {
    QString key;
    QString url;
    int width = 0;
    PictureShape shape;
    std::vector<std::shared_ptr<QPromise<ImageResult>>> waiters;
};

ImageLoader::ImageLoader(const QString &cacheDir, ImageLoaderLimits limits, QObject *parent)
    : QObject(parent)
    , m_cacheDir(cacheDir)
    , m_limits(limits)
    , m_memory(limits.memoryBytes)
{
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 4));
    m_pool.start([dir = m_cacheDir, limit = m_limits.diskBytes] { pruneDiskCache(dir, limit); });
}

ImageLoader::~ImageLoader()
{
    // Downloads under way end here and find the loader closing: they touch nothing.
    m_closing = true;
    if (m_http)
        m_http->cancelAll();
    m_http.reset();
}

ImageLoader::Job *ImageLoader::job(const QString &key) const
{
    const auto found = m_jobs.find(key);
    return found == m_jobs.end() ? nullptr : found->second.get();
}

ImageLoader &ImageLoader::instance()
{
    static ImageLoader *loader = [] {
        auto *created = new ImageLoader(defaultCacheDir());
        // Network objects must live on the UI thread even if the first caller is a reader thread.
        if (auto *app = QCoreApplication::instance(); app && created->thread() != app->thread())
            created->moveToThread(app->thread());
        return created; // lives as long as the process
    }();
    return *loader;
}

QString ImageLoader::defaultCacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/images");
}

bool ImageLoader::isFetchable(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl parsed(trimmed);
    const QString scheme = parsed.scheme();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

QFuture<ImageResult> ImageLoader::load(const QString &url, int width, PictureShape shape)
{
    if (!isFetchable(url)) {
        qCDebug(lcImages) << "not a web address:" << url;
        return QtFuture::makeReadyFuture(
            failure(QStringLiteral("Not a web address: \"%1\"").arg(url)));
    }
    width = std::max(width, 0);
    const QString key = cacheKey(url, width, shape);
    if (const QByteArray kept = keptInMemory(url, width); !kept.isEmpty())
        return QtConcurrent::run(&m_pool, decodeFromMemory, kept, shape);
    auto waiter = std::make_shared<QPromise<ImageResult>>();
    waiter->start();
    QFuture<ImageResult> future = waiter->future();
    if (QThread::currentThread() == thread()) {
        attach(key, url.trimmed(), width, shape, std::move(waiter));
    } else {
        QMetaObject::invokeMethod(
            this,
            [this, key, url = url.trimmed(), width, shape, waiter] {
                attach(key, url, width, shape, waiter);
            },
            Qt::QueuedConnection);
    }
    return future;
}

void ImageLoader::setMemoryBytes(qsizetype bytes)
{
    QMutexLocker lock(&m_memoryLock);
    m_memory.setMaxCost(std::max<qsizetype>(bytes, 0));
}

qsizetype ImageLoader::memoryBytesFor(QSize pixels)
{
    // A screenful of pixels holds some ten screenfuls of encoded pictures.
    constexpr qsizetype kScreenfuls = 1;
    constexpr qsizetype kLeast = qsizetype(8) << 20;
    constexpr qsizetype kMost = qsizetype(32) << 20;
    const qsizetype screen = qsizetype(std::max(pixels.width(), 0)) * std::max(pixels.height(), 0)
        * qsizetype(sizeof(QRgb));
    return std::clamp(kScreenfuls * screen, kLeast, kMost);
}

bool ImageLoader::isInMemory(const QString &url, int width, PictureShape) const
{
    QMutexLocker lock(&m_memoryLock);
    return m_memory.contains(cacheKey(url, std::max(width, 0)));
}

QByteArray ImageLoader::keptInMemory(const QString &url, int width) const
{
    QMutexLocker lock(&m_memoryLock);
    const QByteArray *kept = m_memory.object(cacheKey(url, std::max(width, 0)));
    return kept ? *kept : QByteArray();
}

ImageResult ImageLoader::fromMemory(const QString &url, int width, PictureShape shape) const
{
    const QByteArray kept = keptInMemory(url, width);
    return kept.isEmpty() ? ImageResult {} : decodeFromMemory(kept, shape);
}

void ImageLoader::attach(const QString &key, const QString &url, int width, PictureShape shape,
    std::shared_ptr<QPromise<ImageResult>> waiter)
{
    if (Job *running = job(key)) {
        running->waiters.push_back(std::move(waiter));
        return;
    }
    auto created = std::make_unique<Job>();
    created->key = key;
    created->url = url;
    created->width = width;
    created->shape = shape;
    created->waiters.push_back(std::move(waiter));
    m_jobs.emplace(key, std::move(created));

    // Another job may have filled memory since `load` looked.
    const QByteArray kept = keptInMemory(url, width);
    const QString path = m_cacheDir + QLatin1Char('/') + diskName(cacheKey(url, width));
    whenDone(this,
        kept.isEmpty()
            ? QtConcurrent::run(&m_pool, readFromDisk, path, width, m_limits.maxPixels, shape)
            : QtConcurrent::run(&m_pool, decodeFromMemory, kept, shape),
        [this, key](const ImageResult &fromDisk) {
            if (fromDisk.ok()) {
                complete(key, fromDisk);
            } else if (job(key) && !joinDownload(key)) {
                m_waiting.enqueue(key);
                pump();
            }
        });
}

bool ImageLoader::joinDownload(const QString &key)
{
    const Job *joining = job(key);
    const auto found = m_fetching.find(cacheKey(joining->url, joining->width));
    if (found == m_fetching.end())
        return false;
    found->second.push_back(key);
    return true;
}

void ImageLoader::pump()
{
    // While the decoders are behind, downloads wait: bytes must not pile up in memory.
    while (m_downloading < m_limits.parallelDownloads && m_decodeBytes < m_limits.decodeQueueBytes
        && !m_waiting.isEmpty()) {
        const QString key = m_waiting.dequeue();
        Job *queued = job(key);
        if (!queued)
            continue;
        // A view that went away while its picture was queued no longer needs the download.
        std::erase_if(queued->waiters, [](const auto &waiter) { return waiter->isCanceled(); });
        if (queued->waiters.empty()) {
            m_jobs.erase(key);
            continue;
        }
        // Another shape of this picture may have started its download while this one queued.
        if (joinDownload(key))
            continue;
        const QString fetchKey = cacheKey(queued->url, queued->width);
        m_fetching.emplace(fetchKey, std::vector<QString> { key });
        ++m_downloading;
        download(fetchKey, queued->url);
    }
}

QCoro::Task<> ImageLoader::download(QString fetchKey, QString url)
{
    if (!m_http) {
        m_http = std::make_unique<HttpClient>(
            QString(), ServiceConfig::userAgent(), m_limits.timeouts, m_limits.downloadBytes);
    }
    HttpRequest request;
    request.target = url;
    QByteArray bytes;
    QString error;
    try {
        bytes = (co_await m_http->get(std::move(request))).body;
    } catch (const HttpError &failed) {
        error = QString::fromUtf8(failed.what());
    }
    // Resumed at the latest from the destructor, which cancels every transfer first.
    if (m_closing)
        co_return;
    --m_downloading;
    const auto fetched = m_fetching.find(fetchKey);
    const std::vector<QString> keys = std::move(fetched->second);
    m_fetching.erase(fetched);
    for (const QString &key : keys) {
        if (!error.isEmpty())
            complete(key, failure(error));
        else
            downloaded(key, bytes); // shared, not copied
    }
    pump();
}

void ImageLoader::downloaded(const QString &key, QByteArray bytes)
{
    Job *done = job(key);
    if (!done)
        return;
    const QString path = m_cacheDir + QLatin1Char('/') + diskName(cacheKey(done->url, done->width));
    const qsizetype size = bytes.size();
    m_decodeBytes += size;
    whenDone(this,
        QtConcurrent::run(&m_pool, decodeAndStore, std::move(bytes), done->width,
            m_limits.maxPixels, path, done->shape),
        [this, key, size](const ImageResult &result) {
            m_decodeBytes -= size;
            complete(key, result);
            pump();
        });
}

void ImageLoader::complete(const QString &key, ImageResult result)
{
    const auto found = m_jobs.find(key);
    if (found == m_jobs.end())
        return;
    const std::unique_ptr<Job> job = std::move(found->second);
    m_jobs.erase(found);
    if (!result.ok() && result.error.isEmpty())
        result.error = QStringLiteral("Cannot read picture: %1").arg(job->url);
    if (!result.ok())
        qCDebug(lcImages) << "picture failed:" << job->url << result.error;
    if (result.ok() && !result.kept.isEmpty()) {
        QMutexLocker lock(&m_memoryLock);
        m_memory.insert(cacheKey(job->url, job->width), new QByteArray(result.kept),
            std::max<qsizetype>(result.kept.size(), 1));
    }
    for (const auto &waiter : job->waiters) {
        waiter->addResult(result);
        waiter->finish();
    }
}

} // namespace velmo
