#pragma once

#include <QQuickImageProvider>

#include <future>
#include <mutex>
#include <optional>

class QQmlEngine;

namespace velmo {

// The splash's brand pictures, served to its Image items as "image://splash/<file>". The first
// picture is decoded on a worker thread from the moment the window's size is known, while the
// root view loads, so the splash's first frame does not wait for the JPEG decoder on the UI
// thread. Nothing is kept once a picture is handed over.
class SplashPictures : public QQuickImageProvider {
public:
    static constexpr const char *providerId = "splash";

    SplashPictures();
    ~SplashPictures() override;

    // Adds the provider to the engine and, when `windowPixels` is valid, starts decoding the
    // picture the splash opens with for a window of that size (in device pixels).
    static void install(QQmlEngine &engine, QSize windowPixels = {});

    // The file the splash opens with for a window of this shape.
    static QString openingPicture(QSize window);

    // `file` from the brand pictures as the splash shows it in a page of `cover`'s shape: scaled
    // down (never up) and cropped as its cropping fill does, with the page's shades painted in;
    // a null image for an unknown file. Without a size, the picture as it is.
    static QImage decode(const QString &file, QSize cover);

    // The file that `decode` reads for `file` in a page of `cover`'s shape: a smaller copy of the
    // picture when one covers the page without being scaled up, else `file` itself.
    static QString sourceFile(const QString &file, QSize cover);

    void prepare(const QString &file, QSize cover);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    struct Prepared {
        QString file;
        QSize cover;
        std::future<QImage> image;
    };
    std::mutex m_mutex;
    std::optional<Prepared> m_prepared;
};

} // namespace velmo
