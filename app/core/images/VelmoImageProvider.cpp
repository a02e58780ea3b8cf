#include "core/images/VelmoImageProvider.h"

#include "core/images/ImageLoader.h"
#include "core/images/PictureTextureFactory.h"
#include "core/logging/Logging.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QScreen>
#include <QUrl>

namespace velmo {

namespace {

// Lives on the pixmap reader's thread. The watcher is what makes the hand-over from the UI
// thread safe: once the response is deleted, its watcher no longer receives anything.
class VelmoImageResponse final : public QQuickImageResponse {
public:
    VelmoImageResponse(ImageLoader &loader, const QString &url, int width, PictureShape shape)
        : m_shape(shape)
    {
        // A picture in memory is decoded here, on the reader's thread, sparing a hop to the
        // loader's.
        if (ImageResult kept = loader.fromMemory(url, width, shape); kept.ok()) {
            m_result = std::move(kept);
            // The reader connects to `finished` only after this constructor returns.
            QMetaObject::invokeMethod(
                this, [this] { finish(); }, Qt::QueuedConnection);
            return;
        }
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
            const QFuture<ImageResult> future = m_watcher.future();
            if (future.resultCount() > 0)
                m_result = future.result();
            else
                m_result.error = QStringLiteral("Loading stopped");
            finish();
        });
        m_watcher.setFuture(loader.load(url, width, shape));
    }

    QQuickTextureFactory *textureFactory() const override
    {
        if (!m_result.ok())
            return nullptr;
        return new PictureTextureFactory(m_result.image, m_result.kept, m_shape);
    }

    QString errorString() const override { return m_result.error; }

    // The engine still waits for `finished` to clean the response up.
    void cancel() override
    {
        if (m_finished)
            return;
        m_watcher.disconnect(this);
        m_watcher.future().cancel();
        m_result = { QImage(), QStringLiteral("Cancelled"), {} };
        finish();
    }

    static VelmoImageResponse *failed(const QString &error)
    {
        auto *response = new VelmoImageResponse;
        response->m_result.error = error;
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
    ImageResult m_result;
    PictureShape m_shape;
    bool m_finished = false;
};

} // namespace

VelmoImageProvider::VelmoImageProvider(ImageLoader *loader)
    : m_loader(loader ? loader : &ImageLoader::instance())
{
}

QString VelmoImageProvider::sourceFor(const QString &url, int width, PictureShape shape)
{
    if (!ImageLoader::isFetchable(url))
        return {};
    const QString head = QString::number(std::max(width, 0)) + shapeTag(shape);
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(providerId), head,
            QString::fromLatin1(QUrl::toPercentEncoding(url.trimmed())));
}

bool VelmoImageProvider::parseId(const QString &id, QString *url, int *width, PictureShape *shape)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    const QStringList head = id.left(slash).split(QLatin1Char(','));
    bool ok = false;
    const int w = head.first().toInt(&ok);
    if (!ok || w < 0)
        return false;
    PictureShape parsed;
    if (head.size() == 3) {
        bool okAspect = false, okRadius = false;
        parsed.aspect = head[1].toDouble(&okAspect);
        parsed.radius = head[2].toDouble(&okRadius);
        if (!okAspect || !okRadius || !(parsed.aspect >= 0) || !(parsed.radius >= 0))
            return false;
    } else if (head.size() != 1) {
        return false;
    }
    if (shape)
        *shape = parsed;
    // QUrl may have decoded the harmless characters already; decoding again leaves them be.
    *url = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    *width = w;
    return true;
}

QQuickImageResponse *VelmoImageProvider::requestImageResponse(const QString &id, const QSize &)
{
    QString url;
    int width = 0;
    PictureShape shape;
    if (!parseId(id, &url, &width, &shape))
        return VelmoImageResponse::failed(QStringLiteral("Bad picture id: %1").arg(id));
    return new VelmoImageResponse(*m_loader, url, width, shape);
}

void installImageProvider(QQmlEngine &engine, ImageLoader *loader)
{
    // Creating the loader here keeps it on the UI thread.
    if (!loader) {
        loader = &ImageLoader::instance();
        // Pictures are decoded at the size they are shown at, so the screen bounds what is worth
        // keeping; memory keeps them encoded, and the scene graph holds the pixels on screen.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QSizeF pixels = QSizeF(screen->size()) * screen->devicePixelRatio();
            loader->setMemoryBytes(ImageLoader::memoryBytesFor(pixels.toSize()));
        }
    }
    engine.addImageProvider(
        QLatin1String(VelmoImageProvider::providerId), new VelmoImageProvider(loader));
}

} // namespace velmo

namespace velmo {

void routeEngineWarnings(QQmlEngine &engine)
{
    engine.setOutputWarningsToStandardError(false);
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            // An Image item speaks only of loading its picture; the engine does not always name
            // the item, so its type in the text says it.
            const QObject *item = error.object();
            const QUrl source = item ? item->property("source").toUrl() : QUrl();
            const bool ours = source.scheme() == QLatin1String("image")
                && source.host() == QLatin1String(VelmoImageProvider::providerId);
            if (ours || error.description().startsWith(QLatin1String("QML Image: "))) {
                qCDebug(lcImages).noquote() << "picture not shown:" << error.description();
            } else {
                qCWarning(lcScreens).noquote() << error.toString();
            }
        }
    });
}

} // namespace velmo
