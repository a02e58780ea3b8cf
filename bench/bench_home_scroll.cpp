// Frame times of the home screen scrolling through the demo feed, in an OpenGL window.
// Needs a display: xvfb-run -a -s '-screen 0 1280x720x24' bench_home_scroll [seconds]
#include "BenchSupport.h"
#include "core/images/VelmoImageProvider.h"
#include "core/store/Store.h"
#include "main/AppMain.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <qcorotask.h>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    velmo::prepareProcess();
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 8;

    QTemporaryDir home;
    QProcess service;
    const QString origin
        = bench::startAppAgainstDemoService(home, service, QStringLiteral(DEMO_SERVICE_PATH));
    if (origin.isEmpty())
        return 1;
    QCoro::waitFor(velmo::Store::instance().init());

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    velmo::installImageProvider(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(QColor(0xFF07070B));
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/features/home/HomePage.qml")));
    view.resize(1280, 720);
    view.show();

    // Wait for the feed and give the first posters time to arrive.
    QQuickItem *feed = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!feed && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (view.rootObject()) {
            auto *found = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("homeFeed"));
            feed = found && found->isVisible() ? found : nullptr;
        }
    }
    if (!feed) {
        std::fprintf(stderr, "bench: the home feed never showed\n");
        return 1;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // Scroll down and up at a steady 1200 px/s, as a wheel or a flick would, and time every frame.
    QList<double> frames;
    QElapsedTimer clock;
    QElapsedTimer frameClock;
    const double maxY = feed->property("contentHeight").toDouble() - feed->height();
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (frameClock.isValid())
            frames.append(frameClock.nsecsElapsed() / 1e6);
        frameClock.restart();
        const double t = clock.elapsed() / 1000.0;
        const double span = std::max(1.0, maxY);
        const double travel = std::fmod(t * 1200.0, 2 * span);
        feed->setProperty("contentY", travel < span ? travel : 2 * span - travel);
        view.update();
    });
    clock.start();
    view.update();
    while (clock.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    view.close();
    service.terminate();
    service.waitForFinished(3000);

    if (frames.size() < 10) {
        std::fprintf(stderr, "bench: too few frames (%lld)\n", qlonglong(frames.size()));
        return 1;
    }
    std::sort(frames.begin(), frames.end());
    const auto pct = [&](double p) { return frames[qsizetype(p * (frames.size() - 1))]; };
    const auto over
        = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 20.0; });
    std::printf("home scroll (%d s, feed %.0f px): %lld frames, median %.1f ms, p95 %.1f ms, "
                "p99 %.1f ms, max %.1f ms, %lld over 20 ms\n",
        seconds, maxY, qlonglong(frames.size()), pct(0.5), pct(0.95), pct(0.99), frames.last(),
        qlonglong(over));
    return 0;
}
