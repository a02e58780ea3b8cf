/*
 * Passes QML's picture queries on: isInMemory asks the loader, and source has VelmoImageProvider
 * build the address. The box matters only to source, where it becomes a shape.
 */
#include "core/images/ImageCache.h"

#include "core/images/ImageLoader.h"
#include "core/images/VelmoImageProvider.h"

namespace velmo {

namespace {

// The shape is relative to the box width: 200 x 100 with radius 10 gives aspect 2 and radius 0.05.
// A box with no width or height yet keeps the default shape, which also avoids dividing by zero.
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

bool ImageCache::isInMemory(const QString &url, int width, qreal, qreal, qreal) const
{
    // Memory keeps one copy for every shape of a picture.
    return isInMemory(url, width);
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
