#pragma once

#include "core/images/PictureShape.h"

#include <QQuickAsyncImageProvider>
#include <QString>

class QQmlEngine;

namespace velmo {

class ImageLoader;

// Serves network pictures to QML `Image` items through `ImageLoader`.
//
// Source form: "image://velmo/<width>/<percent-encoded address>", for example
// "image://velmo/352/https%3A%2F%2Fcdn.example%2Fp%2F1.jpg", or with a shape
// "image://velmo/352,0.6849,0.0595/...". <width> is the decode width in
// pixels (0 keeps the source width); the address is encoded whole, so its own '/', '?', '#' and
// '%' survive the trip through QUrl. Build it with `sourceFor`, never by hand.
//
// A failed load finishes with an error string, so the item goes to Image.Error.
class VelmoImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto providerId = "velmo";

    // `loader` (not owned) defaults to ImageLoader::instance().
    explicit VelmoImageProvider(ImageLoader *loader = nullptr);

    // The full "image://velmo/..." source, or an empty string when the address cannot be fetched
    // (blank, or not http/https): the view shows its fallback then without asking.
    static QString sourceFor(const QString &url, int width, PictureShape shape = {});

    // The reverse of the id part of `sourceFor`; false for an id not made by it.
    static bool parseId(const QString &id, QString *url, int *width, PictureShape *shape = nullptr);

    QQuickImageResponse *requestImageResponse(
        const QString &id, const QSize &requestedSize) override;

private:
    ImageLoader *m_loader;
};

// Adds the "velmo" provider to `engine`. Call on the UI thread before loading any QML.
void installImageProvider(QQmlEngine &engine, ImageLoader *loader = nullptr);

// An Image item reports a picture of ours that failed as an engine warning, one line each. These
// go to the images category at debug level, where the loader logged why; every other warning of
// the engine is passed on as a warning.
void routeEngineWarnings(QQmlEngine &engine);

} // namespace velmo
