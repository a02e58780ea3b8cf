#pragma once

// Small helpers shared by the benchmark programs: waiting on the event loop, medians, and timing
// the mpv program itself on an address.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace bench {

// Proportional set size of a process (its /proc entry: "self" or a pid), in MiB; -1 when the
// kernel does not say.
inline double pssMibOf(const QString &proc)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(proc));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

inline double pssMib()
{
    return pssMibOf(QStringLiteral("self"));
}

// Runs the event loop until `done` holds or `ms` pass; true when it holds.
template<typename Done>
bool waitUntil(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Runs the event loop for `ms`, waking for nothing else: a measure of what the application costs
// must not include a harness that polls.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline QString list(const QList<double> &values)
{
    QStringList parts;
    for (double value : values)
        parts.append(QString::number(value, 'f', 0));
    return parts.join(QLatin1Char(' '));
}

struct ProgramRun {
    // Process start to the message at the start of playback, by our clock.
    std::optional<double> startToPlaying;
    // mpv's own clock: from opening the address to that message.
    std::optional<double> openToPlaying;
};

// mpv's time stamp of a line written with --msg-time: "[  0.084779] ...".
inline std::optional<double> stampOf(const QByteArray &line)
{
    const qsizetype close = line.indexOf(']');
    if (!line.startsWith('[') || close < 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = line.mid(1, close - 1).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(seconds * 1000) : std::nullopt;
}

inline ProgramRun programRun(const QUrl &url)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    ProgramRun run;
    std::optional<double> opening;
    QByteArray pending;
    QObject::connect(&mpv, &QProcess::readyRead, &mpv, [&] {
        pending += mpv.readAll();
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline);
            pending.remove(0, newline + 1);
            if (!opening && line.contains("Opening " + url.toEncoded()))
                opening = stampOf(line);
            // Not the echo of the option itself.
            if (line.trimmed().endsWith("] FIRSTFRAME") && !run.startToPlaying) {
                run.startToPlaying = clock.nsecsElapsed() / 1e6;
                if (const auto stamp = stampOf(line); stamp && opening)
                    run.openToPlaying = *stamp - *opening;
            }
        }
    });
    clock.start();
    mpv.start(QStringLiteral("mpv"),
        { QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
            QStringLiteral("--length=1"), QStringLiteral("--term-playing-msg=FIRSTFRAME"),
            QStringLiteral("--msg-time"), QStringLiteral("--msg-level=all=v"), url.toString() });
    waitUntil([&] { return run.startToPlaying.has_value() || mpv.state() == QProcess::NotRunning; },
        15000);
    mpv.waitForFinished(10000);
    return run;
}

// Starts the demo catalogue service on a free port, with any further options of its own; its
// origin, or empty when it did not start.
inline QString startDemoService(QProcess &service, const QString &program, const QString &mediaDir,
    const QStringList &options = {})
{
    service.setProgram(program);
    service.setArguments(QStringList { QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--media-dir"), mediaDir }
        + options);
    service.start();
    QElapsedTimer waited;
    waited.start();
    QByteArray out;
    while (waited.elapsed() < 300000 && service.state() != QProcess::NotRunning) {
        service.waitForReadyRead(200);
        out += service.readAllStandardOutput();
        const qsizetype at = out.indexOf("listening on ");
        const qsizetype end = at >= 0 ? out.indexOf('\n', at) : -1;
        if (end > at)
            return QString::fromUtf8(out.mid(at + 13, end - at - 13)).trimmed();
    }
    return {};
}

// A private data and cache folder, and the demo service the app under test talks to (through
// VELMO_SERVICE_ORIGIN). Call before anything reads the store or the service settings.
inline QString startAppAgainstDemoService(const QTemporaryDir &home, QProcess &service,
    const QString &program, const QStringList &options = {})
{
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    const QString origin = startDemoService(
        service, program, QDir::tempPath() + QStringLiteral("/velmo-bench-media"), options);
    if (origin.isEmpty())
        std::fprintf(stderr, "bench: the demo service did not start\n");
    else
        qputenv("VELMO_SERVICE_ORIGIN", origin.toUtf8());
    return origin;
}

} // namespace bench
