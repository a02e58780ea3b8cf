#include "features/splash/SplashPictures.h"

#include "core/logging/Logging.h"
#include "core/theme/AppTheme.h"
#include "core/util/ThreadPriority.h"
#include "features/splash/SplashController.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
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

// Smaller copies of a brand picture, rendered with it (tools/make-brand): one that covers the page
// without being scaled up decodes with less work than the full picture scaled down.
struct Rendition {
    QLatin1StringView picture;
    QLatin1StringView file;
    QSize size;
};
constexpr Rendition kRenditions[] = {
    { QLatin1StringView("splash_h.jpg"), QLatin1StringView("splash_h_1280x720.jpg"),
        QSize(1280, 720) },
};

// The splash's shades, from the top and from the bottom, in parts of the page's height: the same
// as SplashPage draws over its drawn mark when there is no picture.
constexpr qreal kTopShade = 0.18;
constexpr qreal kBottomShade = 0.42;

// The part of a picture of `size` that a cropping fill of `cover` shows: the largest centred
// rectangle of the cover's shape.
QRect coveredPart(QSize size, QSize cover)
{
    const QSize part = cover.scaled(size, Qt::KeepAspectRatio);
    return { QPoint((size.width() - part.width()) / 2, (size.height() - part.height()) / 2), part };
}

// Painted into the picture once rather than blended over it in every frame.
void paintShades(QImage &image)
{
    const qreal height = image.height();
    const QColor black = QColor::fromRgba(Palette::black);
    const QColor page = QColor::fromRgba(Palette::background);
    QPainter painter(&image);
    QLinearGradient top(0, 0, 0, height * kTopShade);
    top.setColorAt(0, AppTheme::alpha(black, 0.4));
    top.setColorAt(1, AppTheme::alpha(black, 0));
    painter.fillRect(QRectF(0, 0, image.width(), height * kTopShade), top);

    const qreal bottomFrom = height * (1 - kBottomShade);
    QLinearGradient bottom(0, bottomFrom, 0, height);
    bottom.setColorAt(0, AppTheme::alpha(page, 0));
    bottom.setColorAt(0.85, AppTheme::alpha(page, 0.85));
    bottom.setColorAt(1, AppTheme::alpha(page, 0.85));
    painter.fillRect(QRectF(0, bottomFrom, image.width(), height - bottomFrom), bottom);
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

QString SplashPictures::sourceFile(const QString &file, QSize cover)
{
    if (!cover.isValid())
        return file;
    for (const Rendition &rendition : kRenditions) {
        if (rendition.picture == file
            && rendition.size.scaled(cover, Qt::KeepAspectRatioByExpanding).width()
                <= rendition.size.width())
            return rendition.file;
    }
    return file;
}

QImage SplashPictures::decode(const QString &file, QSize cover)
{
    if (!isBrandPicture(file))
        return {};
    QImageReader reader(QStringLiteral(":/assets/brand/") + sourceFile(file, cover));
    const QSize full = reader.size();
    if (full.isValid() && cover.isValid()) {
        QSize decoded = full;
        const QSize scaled = full.scaled(cover, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < full.width()) {
            reader.setScaledSize(scaled);
            decoded = scaled;
        }
        // Only what the page shows is decoded and kept.
        if (const QRect part = coveredPart(decoded, cover); part.size() != decoded)
            reader.setScaledClipRect(part);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        qCDebug(lcImages) << "splash picture" << file << "not decoded:" << reader.errorString();
        return image;
    }
    if (cover.isValid())
        paintShades(image);
    return image;
}

void SplashPictures::prepare(const QString &file, QSize cover)
{
    const std::lock_guard lock(m_mutex);
    m_prepared = Prepared { file, cover, std::async(std::launch::async, [file, cover] {
                               // Needed only once the root view is made; until then the UI thread
                               // has the processor.
                               yieldToInterface();
                               return decode(file, cover);
                           }) };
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
