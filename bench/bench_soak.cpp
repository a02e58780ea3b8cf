// Opens and closes detail screens and the player many times against the demo service and prints
// how the process's PSS grows after the first round (target: at most 10 MiB). One round opens
// every title of a small set once as a detail screen and once in the player, until it plays.
// Needs a display with OpenGL:
//   xvfb-run -a -s '-screen 0 1280x720x24' bench_soak [rounds] [both|detail|player]
// The third argument narrows the rounds to one kind of screen, to tell which one grows. Each round
// prints PSS beside the allocator's bytes in use and held; with SOAK_TRIM=1 freed memory is handed
// back before each reading, to tell memory held from memory used.
#include "BenchSupport.h"
#include "core/images/VelmoImageProvider.h"
#include "core/media/MpvVideoItem.h"
#include "core/store/Store.h"
#include "features/detail/DetailController.h"
#include "main/AppMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <qcorotask.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

using namespace bench;

namespace {

std::unique_ptr<QQuickView> showPage(const char *page, const QVariantMap &properties)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    velmo::installImageProvider(*view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(960, 540);
    view->setInitialProperties(properties);
    view->show();
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/features/") + QLatin1String(page)));
    return view;
}

// One detail screen until its title has loaded and its pictures had a moment.
bool detailRound(const QString &id)
{
    auto view = showPage("detail/DetailPage.qml", { { "movieId", id } });
    auto *detail
        = view->rootObject() ? view->rootObject()->findChild<velmo::DetailController *>() : nullptr;
    if (!detail)
        return false;
    const bool loaded = waitUntil([&] { return detail->hasDetail() && !detail->loading(); }, 10000);
    waitUntil([] { return false; }, 150);
    view.reset();
    return loaded;
}

// One player screen until its first video frame.
bool playerRound(const QString &id)
{
    auto view = showPage("player/DesktopPlayerPage.qml",
        { { "movieId", id }, { "title", "soak" }, { "ep", 1 }, { "total", 1 } });
    auto *surface
        = view->rootObject() ? view->rootObject()->findChild<velmo::MpvVideoItem *>() : nullptr;
    if (!surface)
        return false;
    bool framed = false;
    QObject::connect(
        surface, &velmo::MpvVideoItem::frameRendered, surface, [&framed] { framed = true; });
    const bool played = waitUntil([&] { return framed; }, 15000);
    view.reset();
    // The media core ends on a thread of its own.
    waitUntil([] { return false; }, 100);
    return played;
}

} // namespace

int main(int argc, char *argv[])
{
    velmo::prepareProcess();
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(2, atoi(argv[1])) : 40;
    const QStringList titles { "1001", "1002", "1003", "1004", "1005" };
    const QByteArray kind = argc > 2 ? QByteArray(argv[2]) : QByteArray("both");
    const bool details = kind != "player";
    const bool players = kind != "detail";

    QTemporaryDir home;
    QProcess service;
    if (startAppAgainstDemoService(home, service, QStringLiteral(DEMO_SERVICE_PATH)).isEmpty())
        return 1;
    QCoro::waitFor(velmo::Store::instance().init());

    double afterFirst = -1;
    int failures = 0;
    QList<double> samples;
    for (int round = 1; round <= rounds; ++round) {
        for (const QString &id : titles) {
            if (details)
                failures += detailRound(id) ? 0 : 1;
            if (players)
                failures += playerRound(id) ? 0 : 1;
        }
        // Closed media cores end on the shared pool; a core half-way through its end is not growth.
        QThreadPool::globalInstance()->waitForDone();
        if (qEnvironmentVariableIsSet("SOAK_TRIM"))
            malloc_trim(0);
        const double pss = pssMib();
        const struct mallinfo2 heap = mallinfo2();
        std::printf("round %d: PSS %.1f MiB, heap in use %.1f MiB, held %.1f MiB\n", round, pss,
            double(heap.uordblks + heap.hblkhd) / (1024 * 1024),
            double(heap.arena + heap.hblkhd) / (1024 * 1024));
        std::fflush(stdout);
        if (round == 1)
            afterFirst = pss;
        if (round == 1 || round % 10 == 0 || round == rounds)
            samples.append(pss);
    }
    service.terminate();
    service.waitForFinished(3000);

    const double last = samples.last();
    std::printf("soak: %d rounds x %lld titles (%s), %d screens failed to load\n", rounds,
        qlonglong(titles.size()), kind.constData(), failures);
    std::printf("PSS after round 1: %.1f MiB; after round %d: %.1f MiB; growth %.1f MiB "
                "(target <= 10)\n",
        afterFirst, rounds, last, last - afterFirst);
    std::printf("PSS every 10 rounds: %s MiB\n", qPrintable(list(samples)));
    return failures == 0 && last - afterFirst <= 10 ? 0 : 1;
}
