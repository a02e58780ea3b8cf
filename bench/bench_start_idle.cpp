// The application as a viewer starts it, beside an empty Qt Quick window started the same way:
//  - process start to the first frame (each run alternates the programs; medians),
//  - process start to the home feed on screen when a stored snapshot exists,
//  - CPU time and frames drawn while the home screen sits idle, and its PSS afterwards.
// The first frame is also measured for the empty window showing one picture over all of it, for
// reference: the application's first frame is its splash picture.
// Times are taken here, from starting the child to reading the line it writes at that moment
// (the application's start-up trace, VELMO_STARTUP_TRACE=1); frames come from its frame log.
// Needs a display with OpenGL:
//   xvfb-run -a -s '-screen 0 1280x720x24' bench_start_idle [runs] [idle-seconds]
#include "BenchSupport.h"
#include "ChildProcess.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSplashMinimumMs = 1300;
constexpr int kCarouselStepMs = 8000;

QProcessEnvironment appEnvironment(const QTemporaryDir &home, const QString &origin, bool frames)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("VELMO_SERVICE_ORIGIN"), origin);
    env.insert(QStringLiteral("VELMO_STARTUP_TRACE"), QStringLiteral("1"));
    if (frames)
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmo.frames.debug=true"));
    return env;
}

QString ratio(double value, double floor)
{
    return floor > 0 && value >= 0 ? QString::number(value / floor, 'f', 2) : QStringLiteral("?");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(2, atoi(argv[2])) : 10;

    QTemporaryDir home;
    QProcess service;
    const QString origin = bench::startDemoService(service, QStringLiteral(DEMO_SERVICE_PATH),
        QDir::tempPath() + QStringLiteral("/velmo-bench-media"));
    if (origin.isEmpty()) {
        std::fprintf(stderr, "bench: the demo service did not start\n");
        return 1;
    }
    const QString appProgram = QStringLiteral(APP_PATH);
    const QString emptyProgram = QStringLiteral(EMPTY_WINDOW_PATH);

    // A first run stores the home snapshot and warms the file caches for both programs.
    {
        bench::ChildProcess warm(appProgram, appEnvironment(home, origin, false));
        if (warm.waitFor("home feed on screen", 30000) < 0) {
            std::fprintf(stderr, "bench: the application never showed the home feed\n");
            return 1;
        }
        warm.pause(3000);
        bench::ChildProcess empty(emptyProgram, QProcessEnvironment::systemEnvironment());
        empty.waitFor("first frame", 10000);
    }

    QList<double> emptyFirst, pictureFirst, appFirst, appHome;
    QList<double> appTraceFirst;
    // From the splash's end to the home feed on screen: the swap's own cost, from the application's
    // own trace.
    QList<double> afterSplash;
    for (int run = 0; run < runs; ++run) {
        {
            bench::ChildProcess empty(emptyProgram, QProcessEnvironment::systemEnvironment());
            emptyFirst.append(empty.waitFor("first frame", 10000));
        }
        {
            bench::ChildProcess empty(emptyProgram, QProcessEnvironment::systemEnvironment(),
                { QStringLiteral("--picture") });
            pictureFirst.append(empty.waitFor("first frame", 10000));
        }
        bench::ChildProcess velmo(appProgram, appEnvironment(home, origin, false));
        appFirst.append(velmo.waitFor("first frame", 10000));
        appHome.append(velmo.waitFor("home feed on screen", 10000));
        double splashDone = -1;
        double homeShown = -1;
        for (const auto &line : velmo.lines()) {
            const qsizetype plus = line.text.indexOf('+');
            const double at = line.text.mid(plus + 1).split(' ').value(0).toDouble();
            if (line.text.endsWith(" first frame"))
                appTraceFirst.append(at);
            else if (line.text.endsWith(" splash done"))
                splashDone = at;
            else if (line.text.endsWith(" home feed on screen"))
                homeShown = at;
        }
        if (splashDone >= 0 && homeShown >= 0)
            afterSplash.append(homeShown - splashDone);
        std::printf("run %d: first frame: empty window %.0f ms, with a picture %.0f ms, "
                    "application %.0f ms; home feed %.0f ms\n",
            run + 1, emptyFirst.last(), pictureFirst.last(), appFirst.last(), appHome.last());
        std::fflush(stdout);
    }

    // The idle home screen: posters are in, the first carousel step is behind.
    double emptyPss = -1;
    double emptyCpu = -1;
    {
        bench::ChildProcess empty(emptyProgram, QProcessEnvironment::systemEnvironment());
        empty.waitFor("first frame", 10000);
        empty.pause(2000);
        const double cpu0 = empty.cpuSeconds();
        empty.pause(2000);
        emptyCpu = (empty.cpuSeconds() - cpu0) / 2.0 * 100.0;
        emptyPss = empty.pssMib();
    }
    bench::ChildProcess velmo(appProgram, appEnvironment(home, origin, true));
    if (velmo.waitFor("home feed on screen", 20000) < 0) {
        std::fprintf(stderr, "bench: the application never showed the home feed\n");
        return 1;
    }
    velmo.pause(5000);
    const double from = velmo.now();
    const double cpu0 = velmo.cpuSeconds();
    // CPU in half-second slices, to tell the carousel's step from the time between steps.
    struct Slice {
        double from, to, cpu;
    };
    QList<Slice> slices;
    while (velmo.now() - from < idleSeconds * 1000) {
        const double at = velmo.now();
        const double before = velmo.cpuSeconds();
        velmo.pause(500);
        slices.append({ at, velmo.now(), velmo.cpuSeconds() - before });
    }
    const double cpu = velmo.cpuSeconds() - cpu0;
    const double to = velmo.now();
    const double pss = velmo.pssMib();
    // Frames in the window, and the bursts they come in (a gap of over a second ends a burst).
    int frames = 0;
    int bursts = 0;
    double last = -1e9;
    for (const auto &line : velmo.lines()) {
        if (!line.text.contains("velmo.frames") || line.ms < from || line.ms > to)
            continue;
        ++frames;
        if (line.ms - last > 1000)
            ++bursts;
        last = line.ms;
    }
    const double cpuShare = cpu / ((to - from) / 1000.0) * 100.0;
    // Slices in which no frame was drawn.
    double quietCpu = 0;
    double quietMs = 0;
    for (const Slice &slice : std::as_const(slices)) {
        const bool drew
            = std::any_of(velmo.lines().cbegin(), velmo.lines().cend(), [&](const auto &l) {
                  return l.text.contains("velmo.frames") && l.ms >= slice.from - 50
                      && l.ms <= slice.to + 50;
              });
        if (!drew) {
            quietCpu += slice.cpu;
            quietMs += slice.to - slice.from;
        }
    }
    const double quietShare = quietMs > 0 ? quietCpu / (quietMs / 1000.0) * 100.0 : -1;
    const int steps = int(std::ceil(double(idleSeconds) * 1000 / kCarouselStepMs));
    service.terminate();
    service.waitForFinished(3000);

    const double first = bench::median(appFirst);
    const double emptyMedian = bench::median(emptyFirst);
    const double homeMedian = bench::median(appHome);
    std::printf("first frame, empty window: %s ms\n", qPrintable(bench::list(emptyFirst)));
    std::printf("first frame, empty window with one picture over all of it: %s ms\n",
        qPrintable(bench::list(pictureFirst)));
    std::printf("first frame, application:  %s ms (its own trace: %s ms)\n",
        qPrintable(bench::list(appFirst)), qPrintable(bench::list(appTraceFirst)));
    std::printf("home feed on screen:       %s ms\n", qPrintable(bench::list(appHome)));
    std::printf("home feed after the splash's end: %s ms\n", qPrintable(bench::list(afterSplash)));
    std::printf("= start -> first frame: %.0f ms | floor (empty Qt Quick OpenGL window) %.0f ms | "
                "ratio %s | target <= 1.2\n",
        first, emptyMedian, qPrintable(ratio(first, emptyMedian)));
    // For reference, not a figure: what showing one picture over the window costs the driver.
    std::printf("  the empty window with one picture over all of it: %.0f ms, ratio %s to the "
                "empty window; the application's ratio to it %s\n",
        bench::median(pictureFirst), qPrintable(ratio(bench::median(pictureFirst), emptyMedian)),
        qPrintable(ratio(first, bench::median(pictureFirst))));
    std::printf("= CPU on the idle home screen (%d s): %.2f %% of a core, %.2f %% between "
                "carousel steps (%.1f s without a frame), %d frames in %d bursts | floor (empty "
                "window) %.2f %% | target <= 1 %%, bursts <= %d carousel steps\n",
        idleSeconds, cpuShare, quietShare, quietMs / 1000.0, frames, bursts, emptyCpu, steps);
    std::printf("= PSS on the idle home screen: %.0f MiB | floor (empty window) %.0f MiB | "
                "ratio %s | target <= 150 MiB\n",
        pss, emptyPss, qPrintable(ratio(pss, emptyPss)));
    std::printf("= start -> home feed on screen (stored snapshot): %.0f ms | floor (splash "
                "minimum) %d ms | ratio %s | target <= %d ms\n",
        homeMedian, kSplashMinimumMs, qPrintable(ratio(homeMedian, kSplashMinimumMs)),
        kSplashMinimumMs + 150);
    std::printf("= splash over -> home feed on screen (stored snapshot): %.0f ms | target <= 150 "
                "ms\n",
        afterSplash.isEmpty() ? -1.0 : bench::median(afterSplash));
    return 0;
}
