#pragma once

#include "core/images/PictureShape.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QQuickTextureFactory>

namespace velmo {

// Hands a loaded picture to the scene graph and then lets go of its pixels, which the texture
// holds from then on; only the encoded copy stays, a tenth of their size. Should the scene graph
// ask again (it let its textures go) or anyone want the image, the copy is decoded once more.
class PictureTextureFactory final : public QQuickTextureFactory {
    Q_OBJECT

public:
    // `kept` is what `image` was decoded from before it was cut to `shape`.
    PictureTextureFactory(const QImage &image, const QByteArray &kept, PictureShape shape);

    QSGTexture *createTexture(QQuickWindow *window) const override;
    QSize textureSize() const override { return m_size; }
    // The pixels' size, though they are let go: the pixmap cache bounds by it the textures it
    // keeps alive for pictures that are off screen.
    int textureByteCount() const override { return m_bytes; }
    QImage image() const override;

    // True while the decoded pixels are still held.
    bool holdsPixels() const;

private:
    mutable QMutex m_lock;
    mutable QImage m_image;
    const QByteArray m_kept;
    const PictureShape m_shape;
    const QSize m_size;
    const int m_bytes;
};

} // namespace velmo
