// Time to the first video frame: open() on an MpvPlayer shown by an MpvVideoItem in an OpenGL
// Qt Quick window, against the mpv program started on the same stream. Both play a local HLS clip
// served over 127.0.0.1. Needs a display with OpenGL (xvfb-run -a works).
//
//     bench_first_frame [runs] [--grab picture.png]

#include "BenchSupport.h"
#include "MediaTestSupport.h"
#include "core/media/MpvPlayer.h"
#include "core/media/MpvVideoItem.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace velmo;
using namespace bench;

namespace {

// open() to the first frame drawn in the item; nullopt when no frame came.
std::optional<double> itemRun(QQuickWindow &window, MpvVideoItem &item, const QUrl &url,
    double *loadedMs, bool *pictured, const QString &grab)
{
    auto player = std::make_unique<MpvPlayer>(MpvPlayer::Options { .video = true, .audio = false });
    item.setPlayer(player.get());
    // Let the item create its render context first, so that only the opening is timed.
    int swaps = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { ++swaps; }, Qt::QueuedConnection);
    item.update();
    waitUntil([&] { return swaps >= 2; }, 5000);
    QObject::disconnect(counting);

    std::optional<double> firstFrame;
    QElapsedTimer clock;
    const QMetaObject::Connection framing
        = QObject::connect(&item, &MpvVideoItem::frameRendered, &item, [&] {
              if (firstFrame)
                  return;
              firstFrame = clock.nsecsElapsed() / 1e6;
              // Make sure that what was drawn was the clip (never black in its middle).
              const QImage shown = window.grabWindow();
              if (shown.pixelColor(shown.rect().center()) == Qt::black)
                  *pictured = false;
          });
    bool loaded = false;
    clock.start();
    player->open(url).then(
        [&](quint64) {
            loaded = true;
            *loadedMs = clock.nsecsElapsed() / 1e6;
        },
        [&](const std::exception &error) {
            std::fprintf(stderr, "open failed: %s\n", error.what());
            loaded = true;
        });
    waitUntil([&] { return firstFrame.has_value(); }, 15000);
    QObject::disconnect(framing);
    if (firstFrame && !grab.isEmpty()) {
        waitUntil([] { return false; }, 300);
        window.grabWindow().save(grab);
    }
    waitUntil([&] { return loaded; }, 5000);
    item.setPlayer(nullptr);
    player.reset();
    return firstFrame;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);

    int runs = 7;
    QString grab;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--grab"))
            grab = arguments.value(++i);
        else
            runs = std::max(1, arguments[i].toInt());
    }

    if (!test::haveFfmpeg()) {
        std::fprintf(stderr, "ffmpeg is needed to make the clip\n");
        return 2;
    }
    QTemporaryDir dir;
    if (const QString error = test::makeClip(dir.path(), QStringLiteral("clip"), 6, true);
        !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    test::RangeFileServer server(dir.path());
    if (!server.listen())
        return 2;
    const QUrl url = server.url(QStringLiteral("clip.m3u8"));

    QQuickWindow window;
    window.resize(640, 480);
    MpvVideoItem item(window.contentItem());
    // Not the clip's shape: the picture is fitted inside, on black.
    item.setSize(QSizeF(640, 480));
    window.show();
    waitUntil([&] { return window.isExposed(); }, 5000);
    const auto api = window.rendererInterface()->graphicsApi();
    if (api != QSGRendererInterface::OpenGL) {
        std::fprintf(stderr, "the window does not render with OpenGL (api %d)\n", int(api));
        return 2;
    }

    QList<double> itemFrames;
    QList<double> itemLoads;
    QList<double> programFrames;
    QList<double> programOpens;
    int blankFirstFrames = 0;
    for (int run = 0; run < runs; ++run) {
        double loadedMs = -1;
        bool pictured = true;
        if (const auto ms
            = itemRun(window, item, url, &loadedMs, &pictured, run == 0 ? grab : QString())) {
            itemFrames.append(*ms);
            blankFirstFrames += pictured ? 0 : 1;
        }
        itemLoads.append(loadedMs);
        const ProgramRun program = programRun(url);
        if (program.startToPlaying)
            programFrames.append(*program.startToPlaying);
        if (program.openToPlaying)
            programOpens.append(*program.openToPlaying);
    }

    std::printf("runs: %d, clip: 6 s 160x90 HLS (1 s segments) over http://127.0.0.1\n", runs);
    std::printf("MpvVideoItem  open() -> first frame drawn: median %.0f ms  [%s]\n",
        median(itemFrames), qPrintable(list(itemFrames)));
    std::printf("              open() -> file loaded:        median %.0f ms  [%s]\n",
        median(itemLoads), qPrintable(list(itemLoads)));
    std::printf("              first frames that were black: %d\n", blankFirstFrames);
    std::printf("mpv --vo=null process start -> playing:     median %.0f ms  [%s]\n",
        median(programFrames), qPrintable(list(programFrames)));
    std::printf(
        "              opening the address -> playing: median %.0f ms  [%s] (mpv's clock)\n",
        median(programOpens), qPrintable(list(programOpens)));
    return itemFrames.size() == runs ? 0 : 1;
}
