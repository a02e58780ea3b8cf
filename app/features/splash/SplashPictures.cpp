#include "features/splash/SplashPictures.h"

#include "core/logging/Logging.h"
#include "features/splash/SplashController.h"

#include <QImageReader>
#include <QQmlEngine>

namespace velmo {

namespace {

bool isBrandPicture(const QString &file)
{
    // Fixed names only: an id never reaches outside the brand pictures.
    static const QStringList known { QStringLiteral("splash_h.jpg"), QStringLiteral("splash_v.jpg"),
        QStringLiteral("loading_v.jpg") };
    return known.contains(file);
}

} // namespace

SplashPictures::SplashPictures()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

// A decode nobody took is waited for here: the worker reads from this process's resources.
SplashPictures::~SplashPictures() = default;

void SplashPictures::install(QQmlEngine &engine, QSize windowPixels)
{
    auto *provider = new SplashPictures;
    if (windowPixels.isValid())
        provider->prepare(openingPicture(windowPixels), windowPixels);
    // The engine owns its providers.
    engine.addImageProvider(QLatin1String(providerId), provider);
}

QString SplashPictures::openingPicture(QSize window)
{
    return SplashController::isLandscape(window.width(), window.height())
        ? QStringLiteral("splash_h.jpg")
        : QStringLiteral("splash_v.jpg");
}

QImage SplashPictures::decode(const QString &file, QSize cover)
{
    if (!isBrandPicture(file))
        return {};
    QImageReader reader(QStringLiteral(":/assets/brand/") + file);
    const QSize full = reader.size();
    if (full.isValid() && cover.isValid()) {
        const QSize scaled = full.scaled(cover, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < full.width())
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        qCDebug(lcImages) << "splash picture" << file << "not decoded:" << reader.errorString();
    return image;
}

void SplashPictures::prepare(const QString &file, QSize cover)
{
    const std::lock_guard lock(m_mutex);
    m_prepared = Prepared { file, cover, std::async(std::launch::async, &decode, file, cover) };
}

QImage SplashPictures::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage image;
    {
        const std::lock_guard lock(m_mutex);
        // Only the first request can use it; a window of another size asks for another.
        if (m_prepared && m_prepared->file == id && m_prepared->cover == requestedSize)
            image = m_prepared->image.get();
        else if (m_prepared)
            qCDebug(lcImages) << "splash picture prepared as" << m_prepared->file
                              << m_prepared->cover << "but asked as" << id << requestedSize;
        m_prepared.reset();
    }
    if (image.isNull())
        image = decode(id, requestedSize);
    if (size)
        *size = image.size();
    return image;
}

} // namespace velmo
