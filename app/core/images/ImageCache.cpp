#include "core/images/ImageCache.h"

#include "core/images/ImageLoader.h"
#include "core/images/VelmoImageProvider.h"

namespace velmo {

namespace {

PictureShape boxShape(qreal boxWidth, qreal boxHeight, qreal radius)
{
    PictureShape shape;
    if (boxWidth > 0 && boxHeight > 0) {
        shape.aspect = boxWidth / boxHeight;
        shape.radius = radius > 0 ? radius / boxWidth : 0;
    }
    return shape;
}

} // namespace

ImageCache::ImageCache(ImageLoader *loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader ? loader : &ImageLoader::instance())
{
}

bool ImageCache::isInMemory(const QString &url, int width) const
{
    return ImageLoader::isFetchable(url) && m_loader->isInMemory(url, width);
}

bool ImageCache::isInMemory(
    const QString &url, int width, qreal boxWidth, qreal boxHeight, qreal radius) const
{
    if (!ImageLoader::isFetchable(url))
        return false;
    // Keys hold the shape as its source writes it, so this names the copy the provider keeps.
    return m_loader->isInMemory(url, width, boxShape(boxWidth, boxHeight, radius));
}

QString ImageCache::source(const QString &url, int width) const
{
    return VelmoImageProvider::sourceFor(url, width);
}

QString ImageCache::source(
    const QString &url, int width, qreal boxWidth, qreal boxHeight, qreal radius) const
{
    return VelmoImageProvider::sourceFor(url, width, boxShape(boxWidth, boxHeight, radius));
}

} // namespace velmo
