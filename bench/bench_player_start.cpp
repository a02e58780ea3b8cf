// Time from the desktop player's start to the first rendered video frame, in an OpenGL window,
// against the demo service (play request, stream choice, open, resume, play), beside the mpv
// program opening the same address. Needs a display: xvfb-run -a bench_player_start [runs]
#include "BenchSupport.h"
#include "core/media/MpvPlayer.h"
#include "core/media/MpvVideoItem.h"
#include "core/store/Store.h"
#include "main/AppMain.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <cstdio>
#include <memory>

using namespace bench;

// The player is timed first, with a new view for each run, then the mpv program is run as often on
// one address taken from the service. A run without a frame is left out, so the printed list can
// be shorter than the number of runs; the exit code is 1 only when setup fails or no run drew a
// frame.
int main(int argc, char *argv[])
{
    velmo::prepareProcess();
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    QTemporaryDir home;
    QProcess service;
    const QString origin
        = startAppAgainstDemoService(home, service, QStringLiteral(DEMO_SERVICE_PATH));
    if (origin.isEmpty())
        return 1;
    QCoro::waitFor(velmo::Store::instance().init());

    QList<double> starts;
    for (int i = 0; i < runs; ++i) {
        // A new view brings its own QML engine, so no run reuses the engine or the objects of the
        // one before.
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(960, 540);
        view->show();
        // The window is on screen before the clock starts, which keeps its creation out of the
        // result.
        waitUntil([&] { return view->isExposed(); }, 5000);
        // Each run plays another title so nothing is served from the play-answer cache.
        const QString movieId = QString::number(1010 + i);
        // These must be set before setSource, which creates the root object with them.
        view->setInitialProperties(
            { { "movieId", movieId }, { "title", "bench" }, { "ep", 1 }, { "total", 1 } });
        QElapsedTimer clock;
        std::optional<double> firstFrame;
        // Started ahead of setSource, so loading and creating the page is part of the time.
        clock.start();
        view->setSource(
            QUrl(QStringLiteral("qrc:/qt/qml/Velmo/features/player/DesktopPlayerPage.qml")));
        // The root is null when the page failed to load. The search runs once, right after
        // loading, so the page must create its video item at once and not later.
        auto *surface
            = view->rootObject() ? view->rootObject()->findChild<velmo::MpvVideoItem *>() : nullptr;
        if (!surface) {
            std::fprintf(stderr, "bench: no video surface\n");
            return 1;
        }
        QObject::connect(surface, &velmo::MpvVideoItem::frameRendered, surface, [&] {
            if (!firstFrame)
                firstFrame = clock.nsecsElapsed() / 1e6;
        });
        // On a timeout firstFrame stays empty, so the run is dropped and not counted as 15000 ms.
        waitUntil([&] { return firstFrame.has_value(); }, 15000);
        if (firstFrame)
            starts.append(*firstFrame);
        // The frame handler refers to clock and firstFrame, which would be destroyed before the
        // view at the end of the loop body. Destroying the view here ends the connection while
        // both still exist.
        view.reset();
        // The condition is never true, so this is simply a pause between runs.
        waitUntil([] { return false; }, 300);
    }

    // The address the player resolved, opened by the mpv program.
    QNetworkAccessManager net;
    QNetworkReply *reply = net.get(QNetworkRequest(QUrl(origin + "/api/movies/1010/play?ep=1")));
    waitUntil([&] { return reply->isFinished(); }, 5000);
    QString url = QJsonDocument::fromJson(reply->readAll()).object().value("url").toString();
    // A relative address is completed with the origin: both "/a/b" and "a/b" become origin +
    // "/a/b".
    if (!url.startsWith(QLatin1String("http")))
        url = origin + (url.startsWith('/') ? url : '/' + url);
    QList<double> programStarts, programOpens;
    for (int i = 0; i < runs; ++i) {
        const ProgramRun run = programRun(QUrl(url));
        // The two times are stored independently, so one list can end up longer than the other.
        if (run.startToPlaying)
            programStarts.append(*run.startToPlaying);
        if (run.openToPlaying)
            programOpens.append(*run.openToPlaying);
    }
    // The service is stopped only now because the mpv runs may still read from it.
    service.terminate();
    service.waitForFinished(3000);

    std::printf("player start -> first frame (play request, stream choice, open, play): "
                "median %.0f ms  [%s]\n",
        median(starts), qPrintable(list(starts)));
    std::printf("mpv --no-config --vo=null, process start -> playing:             "
                "median %.0f ms  [%s]\n",
        median(programStarts), qPrintable(list(programStarts)));
    std::printf("mpv --no-config --vo=null, opening the address -> playing:       "
                "median %.0f ms  [%s] (mpv's clock)\n",
        median(programOpens), qPrintable(list(programOpens)));
    return starts.isEmpty() ? 1 : 0;
}
