#include "VelmoImageProvider.h"

#include "ImageLoader.h"

#include <QFutureWatcher>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QUrl>

namespace velmo {

namespace {

// Lives on the pixmap reader's thread. The watcher is what makes the hand-over from the UI
// thread safe: once the response is deleted, its watcher no longer receives anything.
class VelmoImageResponse final : public QQuickImageResponse {
public:
    VelmoImageResponse(ImageLoader &loader, const QString &url, int width)
    {
        if (QImage image = loader.fromMemory(url, width); !image.isNull()) {
            m_image = image;
            // The reader connects to `finished` only after this constructor returns.
            QMetaObject::invokeMethod(
                this, [this] { finish(); }, Qt::QueuedConnection);
            return;
        }
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
            const QFuture<ImageResult> future = m_watcher.future();
            if (future.resultCount() > 0) {
                const ImageResult result = future.result();
                m_image = result.image;
                m_error = result.error;
            } else {
                m_error = QStringLiteral("Loading stopped");
            }
            finish();
        });
        m_watcher.setFuture(loader.load(url, width));
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override { return m_error; }

    // The engine still waits for `finished` to clean the response up.
    void cancel() override
    {
        if (m_finished)
            return;
        m_watcher.disconnect(this);
        m_watcher.future().cancel();
        m_image = QImage();
        m_error = QStringLiteral("Cancelled");
        finish();
    }

    static VelmoImageResponse *failed(const QString &error)
    {
        auto *response = new VelmoImageResponse;
        response->m_error = error;
        QMetaObject::invokeMethod(
            response, [response] { response->finish(); }, Qt::QueuedConnection);
        return response;
    }

private:
    VelmoImageResponse() = default;

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        emit finished();
    }

    QFutureWatcher<ImageResult> m_watcher;
    QImage m_image;
    QString m_error;
    bool m_finished = false;
};

} // namespace

VelmoImageProvider::VelmoImageProvider(ImageLoader *loader)
    : m_loader(loader ? loader : &ImageLoader::instance())
{
}

QString VelmoImageProvider::sourceFor(const QString &url, int width)
{
    if (!ImageLoader::isFetchable(url))
        return {};
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(providerId))
        .arg(std::max(width, 0))
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(url.trimmed())));
}

bool VelmoImageProvider::parseId(const QString &id, QString *url, int *width)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    bool ok = false;
    const int w = id.left(slash).toInt(&ok);
    if (!ok || w < 0)
        return false;
    // QUrl may have decoded the harmless characters already; decoding again leaves them be.
    *url = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    *width = w;
    return true;
}

QQuickImageResponse *VelmoImageProvider::requestImageResponse(const QString &id, const QSize &)
{
    QString url;
    int width = 0;
    if (!parseId(id, &url, &width))
        return VelmoImageResponse::failed(QStringLiteral("Bad picture id: %1").arg(id));
    return new VelmoImageResponse(*m_loader, url, width);
}

void installImageProvider(QQmlEngine &engine, ImageLoader *loader)
{
    // Creating the loader here keeps it on the UI thread.
    engine.addImageProvider(QLatin1String(VelmoImageProvider::providerId),
        new VelmoImageProvider(loader ? loader : &ImageLoader::instance()));
}

} // namespace velmo
