// The browse grid of a demo catalogue of 1000 titles, scrolled from the top to the last title a
// screenful per frame; pages of titles are loaded as the grid nears its end, as a viewer's
// scrolling would load them. Prints the frame times of the frames that moved the grid (median,
// p95, p99), the process's PSS after the whole scroll, and its CPU time from the start of the
// process to the end of the scroll.
// Needs a display with OpenGL:
//   xvfb-run -a -s '-screen 0 1280x720x24' bench_browse_grid [titles] [step-px]
// step-px 0 (the default) moves by the grid's own height each frame.
//
// It drives the page through two of its parts: the BrowseController the page holds, and its
// grid, an item named "browseGrid" with a Flickable's contentY and contentHeight.
#include "BenchSupport.h"
#include "core/images/VelmoImageProvider.h"
#include "core/store/Store.h"
#include "features/browse/BrowseController.h"
#include "main/AppMain.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <qcorotask.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// User and system time of every thread of this process since it started, in seconds.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    velmo::prepareProcess();
    QGuiApplication app(argc, argv);
    const int titles = argc > 1 ? std::max(20, atoi(argv[1])) : 1000;
    const double requestedStep = argc > 2 ? std::max(0, atoi(argv[2])) : 0;

    QTemporaryDir home;
    QProcess service;
    const QString origin = bench::startAppAgainstDemoService(home, service,
        QStringLiteral(DEMO_SERVICE_PATH), { QStringLiteral("--titles"), QString::number(titles) });
    if (origin.isEmpty())
        return 1;
    QCoro::waitFor(velmo::Store::instance().init());

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    velmo::installImageProvider(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(QColor(0xFF07070B));
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/features/browse/BrowsePage.qml")));
    view.resize(1280, 720);
    view.show();

    // The first page on screen.
    velmo::BrowseController *controller = nullptr;
    QQuickItem *grid = nullptr;
    bench::waitUntil(
        [&] {
            if (QQuickItem *root = view.rootObject()) {
                controller = root->findChild<velmo::BrowseController *>();
                grid = root->findChild<QQuickItem *>(QStringLiteral("browseGrid"));
            }
            return controller && grid && !controller->loading() && grid->isVisible();
        },
        20000);
    if (!controller || !grid) {
        std::fprintf(stderr, "bench: the browse page has no %s yet\n",
            controller ? "grid named browseGrid" : "BrowseController");
        service.terminate();
        service.waitForFinished(3000);
        return 1;
    }
    if (controller->loading() || controller->items()->count() == 0) {
        std::fprintf(stderr, "bench: the first page never showed\n");
        return 1;
    }
    bench::runFor(1000); // the first posters

    // A screenful (or the given step) per frame, up to the end of what is loaded; while the next
    // page is on its way the grid waits at the end, and those idle frames are not counted.
    QList<double> frames;
    QElapsedTimer frameClock;
    bool movedLastFrame = false;
    bool done = false;
    QEventLoop scrolled;
    const auto atEnd = [&] {
        const double maxY = grid->property("contentHeight").toDouble() - grid->height();
        return grid->property("contentY").toDouble() >= maxY - 0.5;
    };
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (movedLastFrame)
            frames.append(frameClock.nsecsElapsed() / 1e6);
        frameClock.restart();
        const double maxY = grid->property("contentHeight").toDouble() - grid->height();
        const double y = grid->property("contentY").toDouble();
        const double step = requestedStep > 0 ? requestedStep : grid->height();
        movedLastFrame = y < maxY - 0.5;
        if (movedLastFrame)
            grid->setProperty("contentY", std::min(y + step, maxY));
        done = !movedLastFrame && controller->page() >= controller->pages()
            && !controller->loadingMore() && atEnd();
        if (done)
            scrolled.quit();
        view.update();
    });
    QElapsedTimer scroll;
    scroll.start();
    view.update();
    QTimer::singleShot(180000, &scrolled, &QEventLoop::quit);
    scrolled.exec();
    const double cpu = cpuSeconds();
    const double pss = bench::pssMib();
    const qint64 shown = controller->items()->count();
    view.close();
    service.terminate();
    service.waitForFinished(3000);

    if (!done)
        std::fprintf(stderr, "bench: the end of the grid was not reached in 180 s\n");
    if (frames.size() < 10) {
        std::fprintf(stderr, "bench: too few frames (%lld)\n", qlonglong(frames.size()));
        return 1;
    }
    std::sort(frames.begin(), frames.end());
    const auto pct = [&](double p) { return frames[qsizetype(p * (frames.size() - 1))]; };
    std::printf("browse grid (%d titles, %lld shown, %lld pages, %.1f s of scrolling): "
                "%lld frames, median %.1f ms, p95 %.1f ms, p99 %.1f ms, max %.1f ms; "
                "PSS %.1f MiB; CPU %.2f s\n",
        titles, shown, qlonglong(controller ? controller->page() : 0), scroll.elapsed() / 1000.0,
        qlonglong(frames.size()), pct(0.5), pct(0.95), pct(0.99), frames.last(), pss, cpu);
    std::printf("= browse grid of %d titles scrolled to the end: PSS %.0f MiB, CPU %.2f s, frame "
                "p95 %.1f ms | target PSS <= 250 MiB, CPU <= 6.5 s\n",
        titles, pss, cpu, pct(0.95));
    return done ? 0 : 1;
}
