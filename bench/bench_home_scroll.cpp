// Frame times of the home screen scrolling through the demo feed, in an OpenGL window.
// Needs a display: xvfb-run -a -s '-screen 0 1280x720x24' bench_home_scroll [seconds]
#include "BenchSupport.h"
#include "core/images/VelmoImageProvider.h"
#include "core/store/Store.h"
#include "main/AppMain.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <qcorotask.h>

#include <algorithm>
#include <cstdio>

// One window scrolls twice: first the home feed, then a bare list given the same content height,
// so the two sets of frame times differ by the content and not by the window. The store is
// initialised after the service is up and before the page loads. Setup failures and passes with
// fewer than 10 frames return 1; missing the printed target does not change the exit code.
int main(int argc, char *argv[])
{
    velmo::prepareProcess();
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument is raised to 2 seconds, as 0
    // or 1 would be.
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 8;

    // The directory is declared before the process, so on an early return the QProcess destructor
    // ends the service before the directory is removed.
    QTemporaryDir home;
    QProcess service;
    const QString origin
        = bench::startAppAgainstDemoService(home, service, QStringLiteral(DEMO_SERVICE_PATH));
    if (origin.isEmpty())
        return 1;
    QCoro::waitFor(velmo::Store::instance().init());

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Installed before setSource, so that the provider is in place when the page makes its first
    // image requests.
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
    // Events are handled in slices of at most 50 ms, which lets the page load while this loop
    // polls. A feed that exists but is still hidden counts as not found, and after 20 s the wait
    // is given up.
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
    bench::runFor(2000);

    // Scroll down and up at a steady 1200 px/s, as a wheel or a flick would, and time every frame.
    const auto scroll = [&](QQuickItem *flickable) {
        QList<double> frames;
        QElapsedTimer clock;
        QElapsedTimer frameClock;
        // The largest contentY, read once: if the content grows during the pass, the scroll still
        // turns at the old end.
        const double maxY = flickable->property("contentHeight").toDouble() - flickable->height();
        // Swaps may arrive queued from the render thread: they die with this receiver, so none
        // reaches the next scroll.
        QObject receiver;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &receiver, [&] {
            // The first swap has no earlier one to measure from, so it adds no frame time.
            if (frameClock.isValid())
                frames.append(frameClock.nsecsElapsed() / 1e6);
            frameClock.restart();
            const double t = clock.elapsed() / 1000.0;
            const double span = std::max(1.0, maxY);
            // Position follows elapsed time and not the frame count, so a slow frame makes a
            // larger jump but the speed holds. The path is a triangle wave: with a span of 3000
            // px, 4 s gives 4800 px, past the turn, so contentY is 6000 - 4800 = 1200 on the way
            // up. A span of at least 1 keeps the divisor above zero.
            const double travel = std::fmod(t * 1200.0, 2 * span);
            flickable->setProperty("contentY", travel < span ? travel : 2 * span - travel);
            // Each swap asks for the next frame, so the chain goes on even when contentY did not
            // change. The update() after clock.start() sets it off.
            view.update();
        });
        clock.start();
        view.update();
        bench::runFor(seconds * 1000);
        // pct() and frames.last(), used as the maximum, both rely on ascending order.
        std::sort(frames.begin(), frames.end());
        return frames;
    };
    const auto pct = [](const QList<double> &frames, double p) {
        // The index is cut down to a whole number: for 480 frames p95 reads index 455, from 0.95 *
        // 479 = 455.05. An empty list gives -1.
        return frames.isEmpty() ? -1.0 : frames[qsizetype(p * (frames.size() - 1))];
    };
    const double feedHeight = feed->property("contentHeight").toDouble();
    const QList<double> frames = scroll(feed);

    // The floor: a plain list of boxes and text as tall as the feed, in the same window.
    QQmlComponent plain(view.engine());
    // The scroll range comes from feedHeight and not from the rows. The Repeaters create all their
    // items up front, so no row is built while frames are timed; a feed of 3000 px gets 10 rows.
    plain.setData(QByteArrayLiteral(R"(
import QtQuick
Flickable {
    id: list
    property real feedHeight
    contentHeight: feedHeight
    Column {
        width: list.width
        spacing: 18
        Repeater {
            model: Math.ceil(list.feedHeight / 318)
            Column {
                id: row
                required property int index
                spacing: 10
                x: 16
                Text { text: "row " + row.index; color: "white"; font.pixelSize: 16 }
                Row {
                    spacing: 10
                    Repeater {
                        model: 7
                        Column {
                            spacing: 8
                            Rectangle { width: 168; height: 245; radius: 10; color: "#1d1d26" }
                            Text { text: "title " + index; color: "#d0d0d8"; font.pixelSize: 13 }
                        }
                    }
                }
            }
        }
    }
}
)"),
        QUrl(QStringLiteral("qrc:/bench/PlainList.qml")));
    // The height is passed at creation, so the row count is worked out from it and not from 0.
    auto *list = qobject_cast<QQuickItem *>(
        plain.createWithInitialProperties({ { QStringLiteral("feedHeight"), feedHeight } }));
    if (!list) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(plain.errorString()));
        return 1;
    }
    // The page is hidden, not destroyed, so it is not drawn along with the list.
    view.rootObject()->setVisible(false);
    list->setParentItem(view.contentItem());
    list->setSize(view.contentItem()->size());
    bench::runFor(200);
    const QList<double> floor = scroll(list);
    view.close();
    service.terminate();
    service.waitForFinished(3000);

    // This check also guards frames.last() below, which needs a list that is not empty.
    if (frames.size() < 10 || floor.size() < 10) {
        std::fprintf(stderr, "bench: too few frames (%lld, %lld)\n", qlonglong(frames.size()),
            qlonglong(floor.size()));
        return 1;
    }
    const auto over
        = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 20.0; });
    std::printf("home scroll (%d s, feed %.0f px): %lld frames, median %.1f ms, p95 %.1f ms, "
                "p99 %.1f ms, max %.1f ms, %lld over 20 ms\n",
        seconds, feedHeight, qlonglong(frames.size()), pct(frames, 0.5), pct(frames, 0.95),
        pct(frames, 0.99), frames.last(), qlonglong(over));
    std::printf("plain list scroll (%d s, same height): %lld frames, median %.1f ms, p95 %.1f ms\n",
        seconds, qlonglong(floor.size()), pct(floor, 0.5), pct(floor, 0.95));
    std::printf("= home scroll frame p95: %.1f ms (median %.1f) | floor (plain list) p95 %.1f ms "
                "| ratio %.2f | target <= 1.5\n",
        pct(frames, 0.95), pct(frames, 0.5), pct(floor, 0.95),
        pct(frames, 0.95) / std::max(0.1, pct(floor, 0.95)));
    return 0;
}
