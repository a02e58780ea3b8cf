#include "core/images/PictureTextureFactory.h"

#include "core/images/ImageLoader.h"

#include <QQuickWindow>

#include <algorithm>
#include <limits>
#include <utility>

namespace velmo {

PictureTextureFactory::PictureTextureFactory(
    const QImage &image, const QByteArray &kept, PictureShape shape)
    : m_image(image)
    , m_kept(kept)
    , m_shape(shape)
    , m_size(image.size())
    , m_bytes(int(std::min<qsizetype>(image.sizeInBytes(), std::numeric_limits<int>::max())))
{
}

QSGTexture *PictureTextureFactory::createTexture(QQuickWindow *window) const
{
    QImage image;
    {
        QMutexLocker lock(&m_lock);
        // Without a copy to decode again, the pixels are the only source and stay.
        image = m_kept.isEmpty() ? m_image : std::exchange(m_image, QImage());
    }
    if (image.isNull())
        image = decodeKeptCopy(m_kept, m_shape);
    // As Qt's own factory does, so a picture draws exactly as before.
    return window->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas);
}

QImage PictureTextureFactory::image() const
{
    {
        QMutexLocker lock(&m_lock);
        if (!m_image.isNull())
            return m_image;
    }
    return decodeKeptCopy(m_kept, m_shape);
}

bool PictureTextureFactory::holdsPixels() const
{
    QMutexLocker lock(&m_lock);
    return !m_image.isNull();
}

} // namespace velmo
