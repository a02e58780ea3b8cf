/*
 * Fills a media folder with short test clips by running ffmpeg as a child process, each clip being
 * an MP4 plus an HLS playlist cut from it. prepareMedia() finds which clips are missing and looks
 * for ffmpeg only when there is something to make. makeClip() then builds a missing clip in a side
 * folder, which takes its final name only after both ffmpeg runs succeed. Everything blocks the
 * calling thread until the last clip is done.
 */
#include "media_prep.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace demo {

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// drawtext needs a font file; without one the clips simply carry no lettering.
QString labelFont()
{
    const char *candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    };
    for (const char *path : candidates)
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    return {};
}

// Runs a program to its end. True only if it started, finished within ten minutes and exited
// normally with code 0; its error output goes straight to our own.
bool run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    // The limit is given because waitForFinished() otherwise gives up after 30 s, which an encode
    // may exceed.
    if (!process.waitForStarted() || !process.waitForFinished(10 * 60 * 1000)) {
        // kill() does not wait, so wait for the process to be gone before the caller deletes the
        // folder it was writing to.
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeClip(const QString &ffmpeg, int clip, const QString &work, const QString &font)
{
    // Clips differ in length and tone: clip 0 is 12 s at 330 Hz, clip 1 is 14 s at 440 Hz, clip 2
    // is 16 s at 550 Hz. The generated sources have no end of their own, so -t is what stops the
    // encode.
    const int seconds = 12 + 2 * clip;
    static const char *const sources[] = { "testsrc2=size=640x360:rate=24",
        "mandelbrot=size=640x360:rate=24", "testsrc=size=640x360:rate=24" };
    QStringList args { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
        QString::fromLatin1(sources[clip % 3]), "-f", "lavfi", "-i",
        QStringLiteral("sine=frequency=%1:sample_rate=48000").arg(330 + 110 * clip), "-t",
        QString::number(seconds) };
    if (!font.isEmpty()) {
        // A letter rather than a number: one clip serves many episode numbers.
        const QString letter = QString(QChar(u'A' + clip));
        // The two-argument arg() fills both places in one pass. "%{pts" has no digit after the
        // percent sign, so it reaches ffmpeg untouched and becomes the running time.
        args << "-vf"
             << QStringLiteral("drawtext=fontfile=%1:text=%2:fontsize=180:fontcolor=white:"
                               "borderw=6:x=(w-tw)/2:y=(h-th)/2-20,"
                               "drawtext=fontfile=%1:text='%{pts\\:hms}':fontsize=30:"
                               "fontcolor=white:box=1:boxcolor=black@0.5:boxborderw=8:"
                               "x=20:y=h-th-24")
                    .arg(font, letter);
    }
    // Key frames every 2 s so that the playlist's 2 s segments cut cleanly.
    args << "-c:v"
         << "libx264"
         << "-preset"
         << "veryfast"
         << "-profile:v"
         << "main"
         << "-pix_fmt"
         << "yuv420p"
         << "-crf"
         << "26"
         << "-g"
         << "48"
         << "-keyint_min"
         << "48"
         << "-sc_threshold"
         << "0"
         << "-c:a"
         << "aac"
         << "-b:a"
         << "96k"
         << "-ac"
         << "2"
         << "-movflags"
         << "+faststart"
         << "-f"
         << "mp4" << work + "/video.mp4";
    if (!run(ffmpeg, args))
        return false;
    // Copies the streams without encoding again, so a segment can only start at a key frame. One
    // every 48 frames at 24 per second is one every 2 s, which -hls_time must match.
    return run(ffmpeg,
        { "-hide_banner", "-loglevel", "error", "-y", "-i", work + "/video.mp4", "-c", "copy", "-f",
            "hls", "-hls_time", "2", "-hls_playlist_type", "vod", "-hls_segment_filename",
            work + "/seg%03d.ts", work + "/index.m3u8" });
}

} // namespace

bool prepareMedia(const QString &dir)
{
    QDir root(dir);
    if (!root.mkpath(QStringLiteral("."))) {
        err() << "cannot create media folder " << dir << Qt::endl;
        return false;
    }
    // Looks only at whether the two files exist, not at their content. After a change to the
    // encoding settings, old clips stay in use until their folders are deleted.
    auto complete = [&root](int clip) {
        const QString d = root.filePath(clipName(clip));
        return QFileInfo::exists(d + "/index.m3u8") && QFileInfo::exists(d + "/video.mp4");
    };
    bool missing = false;
    for (int clip = 0; clip < kClipCount; ++clip)
        missing = missing || !complete(clip);
    if (!missing)
        return true;

    // Looked up only now, so a folder that is already filled needs no ffmpeg.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        err() << "ffmpeg not found; media addresses will answer 404" << Qt::endl;
        return false;
    }
    const QString font = labelFont();
    bool allMade = true;
    for (int clip = 0; clip < kClipCount; ++clip) {
        if (complete(clip))
            continue;
        err() << "making clip " << clip + 1 << "/" << kClipCount << " in " << root.absolutePath()
              << Qt::endl;
        // Built aside and renamed at the end, so an interrupted run never leaves a clip that
        // looks complete.
        const QString work = root.filePath(clipName(clip) + ".partial");
        const QString done = root.filePath(clipName(clip));
        // Clears what an interrupted run left, or its old segments could end up in the finished
        // clip.
        QDir(work).removeRecursively();
        root.mkpath(work);
        if (!makeClip(ffmpeg, clip, work, font)) {
            err() << "ffmpeg failed for clip " << clip + 1 << Qt::endl;
            QDir(work).removeRecursively();
            allMade = false;
            continue;
        }
        // A folder holding just one of the two files counts as missing but still occupies the
        // name, and a rename does not replace an existing target.
        QDir(done).removeRecursively();
        if (!root.rename(work, done)) {
            QDir(work).removeRecursively();
            allMade = false;
        }
    }
    return allMade;
}

} // namespace demo
