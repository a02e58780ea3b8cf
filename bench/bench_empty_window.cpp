// The floor for the application's start-up and memory: an empty Qt Quick window on OpenGL, built
// the way the application builds its own (QML engine, one window), at the same size. Writes
// "first frame" on stderr when the first frame is on screen and stays open until it is ended.
// With --picture the window shows one opaque picture over all of it, made in memory as it is
// asked for: what any first frame that shows a picture costs the driver, for reference.
// Needs a display with OpenGL: xvfb-run -a bench_empty_window [--picture]
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>

namespace {

class PictureProvider : public QQuickImageProvider {
public:
    PictureProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &, QSize *size, const QSize &requested) override
    {
        QImage image(requested.isValid() ? requested : QSize(1280, 720), QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient shade(0, 0, 0, image.height());
        shade.setColorAt(0, QColor(0x07, 0x07, 0x0b));
        shade.setColorAt(1, QColor(0x60, 0x10, 0x10));
        painter.fillRect(image.rect(), shade);
        if (size)
            *size = image.size();
        return image;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const bool picture = argc > 1 && std::strcmp(argv[1], "--picture") == 0;
    QQmlApplicationEngine engine;
    // The engine owns its providers.
    engine.addImageProvider(QStringLiteral("floor"), new PictureProvider);
    engine.loadData(picture
            ? "import QtQuick\n"
              "Window { visible: true; width: 1280; height: 720; color: \"#07070b\"\n"
              "  Image { anchors.fill: parent; source: \"image://floor/picture\"; cache: false\n"
              "          sourceSize.width: 1280; sourceSize.height: 720; smooth: false } }\n"
            : "import QtQuick\n"
              "Window { visible: true; width: 1280; height: 720; color: \"#07070b\" }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::fputs("first frame\n", stderr);
            std::fflush(stderr);
        },
        Qt::SingleShotConnection);
    return app.exec();
}
