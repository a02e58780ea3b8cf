#include "ImageCache.h"

#include "ImageLoader.h"
#include "VelmoImageProvider.h"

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

} // namespace velmo
