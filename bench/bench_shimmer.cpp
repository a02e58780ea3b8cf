// CPU taken by shimmering placeholders in an OpenGL window of 1280x720: the home screen's skeleton
// alone, then the same with 66 picture placeholders over it, as while a screenful of posters
// loads. Needs a display with OpenGL:
//   xvfb-run -a -s '-screen 0 1280x720x24' bench_shimmer [seconds]
#include "BenchSupport.h"
#include "main/AppMain.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// User plus system time of the whole process, so the work of all its threads counts, including a
// render thread. Only differences between two calls are meaningful here.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The Repeater's parent is the Flow and the Flow's parent is the root, so parent.parent reaches
// the placeholders property that measure() sets.
const char *const kScene = R"(
import QtQuick
import Velmo

Rectangle {
    property int placeholders: 0
    color: AppTheme.background
    HomeSkeleton { anchors.fill: parent }
    Flow {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        Repeater {
            model: parent.parent.placeholders
            Item {
                width: 110; height: 160
                ShimmerBox { anchors.fill: parent; radius: 10 }
            }
        }
    }
}
)";

} // namespace

// The scene is built once and measured twice, changing only the number of placeholders. The target
// is printed but does not affect the exit code.
int main(int argc, char *argv[])
{
    velmo::prepareProcess();
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 4;

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/Shimmer.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    // The view shows the object already created, so root stays the handle through which measure()
    // changes the scene.
    view.setContent(component.url(), &component, root);
    view.resize(1280, 720);
    view.show();

    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { ++frames; });
    const auto measure = [&](int placeholders) {
        root->setProperty("placeholders", placeholders);
        // One second for creating the items and settling, before the counters are read.
        bench::runFor(1000);
        frames = 0;
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        bench::runFor(seconds * 1000);
        // Divided by the measured time, since the wait may overrun. 2 s of processor time in 4 s
        // gives 0.50; several busy threads can take it above 1.
        const double share = (cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
        std::printf("shimmer, skeleton and %d placeholders: %.2f of a core, %.0f frames/s\n",
            placeholders, share, frames / (wall.elapsed() / 1000.0));
        return share;
    };
    const double skeleton = measure(0);
    const double full = measure(66);
    root->setProperty("placeholders", 0);
    // Growth is a quotient: 0.10 rising to 0.15 prints 1.50. A skeleton share of zero prints 0 and
    // avoids the division.
    std::printf("= CPU while placeholders shimmer: skeleton %.2f, with 66 placeholders %.2f of a "
                "core | growth %.2f | target <= 0.3\n",
        skeleton, full, skeleton > 0 ? full / skeleton : 0.0);
    return 0;
}
