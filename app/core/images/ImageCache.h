#pragma once

#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

namespace velmo {

class ImageLoader;

// QML face of the picture caches, meant as the singleton `ImageCache`:
//
//     Image {
//         source: ImageCache.source(url, cacheWidth)   // "" → show the fallback, no request
//         // true when the picture can be shown at once: skip the placeholder and the fade
//         readonly property bool ready: ImageCache.isInMemory(url, cacheWidth)
//         // or, for a picture cut to its box, both with (url, cacheWidth, width, height, radius)
//     }
class ImageCache : public QObject {
    Q_OBJECT

public:
    // `loader` (not owned) defaults to ImageLoader::instance().
    explicit ImageCache(ImageLoader *loader = nullptr, QObject *parent = nullptr);

    // For registration as a QML singleton; the engine owns the result.
    static ImageCache *create(QQmlEngine *, QJSEngine *) { return new ImageCache; }

    Q_INVOKABLE bool isInMemory(const QString &url, int width) const;
    // The same for the picture cut to a box: memory keeps one copy for every box.
    Q_INVOKABLE bool isInMemory(
        const QString &url, int width, qreal boxWidth, qreal boxHeight, qreal radius) const;
    // The "image://velmo/..." source for `url` decoded `width` pixels wide, or "" when the address
    // is blank or not http/https.
    Q_INVOKABLE QString source(const QString &url, int width) const;
    // The same, cut to a box of boxWidth x boxHeight with corners of the given radius, so that
    // the picture covers the box exactly (Image.Stretch) and needs no clipping layer.
    Q_INVOKABLE QString source(
        const QString &url, int width, qreal boxWidth, qreal boxHeight, qreal radius) const;

private:
    ImageLoader *m_loader;
};

} // namespace velmo
