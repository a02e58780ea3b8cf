#include "core/images/ImageCache.h"

#include "core/images/ImageLoader.h"
#include "core/images/VelmoImageProvider.h"

namespace velmo {

ImageCache::ImageCache(ImageLoader *loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader ? loader : &ImageLoader::instance())
{
}

bool ImageCache::isInMemory(const QString &url, int width) const
{
    return ImageLoader::isFetchable(url) && m_loader->isInMemory(url, width);
}

QString ImageCache::source(const QString &url, int width) const
{
    return VelmoImageProvider::sourceFor(url, width);
}

QString ImageCache::source(
    const QString &url, int width, qreal boxWidth, qreal boxHeight, qreal radius) const
{
    PictureShape shape;
    if (boxWidth > 0 && boxHeight > 0) {
        shape.aspect = boxWidth / boxHeight;
        shape.radius = radius > 0 ? radius / boxWidth : 0;
    }
    return VelmoImageProvider::sourceFor(url, width, shape);
}

} // namespace velmo
