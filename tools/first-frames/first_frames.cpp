// Screenshots of a program's window area taken as fast as the X server answers, from the moment
// the program is started, and a check that every frame until the end of the splash is either
// what was there before (the window not shown yet), the page colour, or the splash (also fading
// in, or partly drawn over the page colour). Any other frame - white, black, garbage - fails.
//
//   velmo-first-frames [--seconds S] [--out DIR] [--region X,Y,W,H] -- PROGRAM [ARGS...]
//
// Screenshots go on for S seconds (default 1.8) after the first frame with content. The splash is
// recognised as the picture that stays longest on the screen during the run, so the run should
// end before anything after the splash has stayed as long (the default does for a splash of at
// least 1.3 s). Distinct frames are written to DIR.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb kPage = 0xFF07070B;
constexpr int kTolerance = 4;

struct Frame {
    qint64 ms = 0; // since the program was started
    QImage image;
    int repeats = 1;
};

enum class Kind { Before, Page, Splash, Other };

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Before:
        return "before (window not shown yet)";
    case Kind::Page:
        return "page colour";
    case Kind::Splash:
        return "splash";
    case Kind::Other:
        break;
    }
    return "OTHER";
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= kTolerance
        && std::abs(qGreen(a) - qGreen(b)) <= kTolerance
        && std::abs(qBlue(a) - qBlue(b)) <= kTolerance;
}

// Whether each channel of `p` lies between the page colour and `target` (a fade between them).
bool between(QRgb p, QRgb target)
{
    const auto inside = [](int v, int from, int to) {
        return v >= std::min(from, to) - kTolerance && v <= std::max(from, to) + kTolerance;
    };
    return inside(qRed(p), qRed(kPage), qRed(target))
        && inside(qGreen(p), qGreen(kPage), qGreen(target))
        && inside(qBlue(p), qBlue(kPage), qBlue(target));
}

struct Counts {
    qint64 same = 0;
    qint64 page = 0;
    qint64 fade = 0;
    qint64 total = 0;
};

Counts compare(const QImage &image, const QImage &reference)
{
    Counts counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *ref = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            ++counts.total;
            if (near(line[x], ref[x]))
                ++counts.same;
            else if (near(line[x], kPage))
                ++counts.page;
            else if (between(line[x], ref[x]))
                ++counts.fade;
        }
    }
    return counts;
}

bool allPage(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!near(line[x], kPage))
                return false;
        }
    }
    return true;
}

// Text that comes and goes on the splash (its loading line) is allowed to differ.
constexpr double kSplashSlack = 0.02;

Kind classify(const Frame &frame, const QImage &before, const QImage &splash)
{
    if (frame.image == before)
        return Kind::Before;
    if (allPage(frame.image))
        return Kind::Page;
    const Counts counts = compare(frame.image, splash);
    const qint64 explained = counts.same + counts.page + counts.fade;
    if (explained >= qint64(double(counts.total) * (1.0 - kSplashSlack)))
        return Kind::Splash;
    return Kind::Other;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    double seconds = 1.8;
    QString outDir = QStringLiteral("first-frames");
    QRect region(10, 10, 1280, 720);
    while (!args.isEmpty() && args.first() != QLatin1String("--")) {
        const QString option = args.takeFirst();
        const QString value = args.isEmpty() ? QString() : args.takeFirst();
        if (option == QLatin1String("--seconds")) {
            seconds = value.toDouble();
        } else if (option == QLatin1String("--out")) {
            outDir = value;
        } else if (option == QLatin1String("--region")) {
            const QStringList parts = value.split(QLatin1Char(','));
            if (parts.size() == 4)
                region
                    = QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        } else {
            std::fprintf(stderr, "first-frames: unknown option %s\n", qPrintable(option));
            return 2;
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr,
            "usage: velmo-first-frames [--seconds S] [--out DIR] [--region X,Y,W,H] -- PROGRAM "
            "[ARGS...]\n");
        return 2;
    }
    args.removeFirst();
    QScreen *screen = QGuiApplication::primaryScreen();
    region &= screen->geometry();
    QDir().mkpath(outDir);

    const auto grab = [&] {
        return screen->grabWindow(0, region.x(), region.y(), region.width(), region.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = grab();

    QProcess program;
    program.setStandardOutputFile(outDir + QStringLiteral("/program.log"));
    program.setStandardErrorFile(outDir + QStringLiteral("/program.log"), QIODevice::Append);
    QElapsedTimer clock;
    clock.start();
    program.start(args.first(), args.mid(1));

    std::vector<Frame> frames;
    qint64 grabs = 0;
    qint64 firstShown = -1;
    constexpr qint64 kGiveUpMs = 30000;
    while (clock.elapsed() < (firstShown < 0 ? kGiveUpMs : firstShown + qint64(seconds * 1000))) {
        Frame frame { clock.elapsed(), grab() };
        ++grabs;
        if (firstShown < 0 && frame.image != before && !allPage(frame.image))
            firstShown = frame.ms;
        if (!frames.empty() && frames.back().image == frame.image)
            ++frames.back().repeats;
        else
            frames.push_back(std::move(frame));
        if (program.state() == QProcess::NotRunning && program.waitForFinished(0))
            break;
    }
    const qint64 elapsed = clock.elapsed();
    program.terminate();
    if (!program.waitForFinished(3000))
        program.kill();
    program.waitForFinished(3000);

    QTextStream out(stdout);
    out << "grabbed " << grabs << " screenshots of " << region.width() << "x" << region.height()
        << " in " << elapsed << " ms (" << (grabs * 1000 / std::max<qint64>(elapsed, 1))
        << " per second), " << frames.size() << " distinct\n";

    // The splash: the picture shown for the longest time, not counting the page colour and what
    // was there before the program.
    qint64 longest = -1;
    QImage splash;
    for (size_t i = 0; i < frames.size(); ++i) {
        const qint64 until = i + 1 < frames.size() ? frames[i + 1].ms : elapsed;
        if (frames[i].image == before || allPage(frames[i].image))
            continue;
        if (until - frames[i].ms > longest) {
            longest = until - frames[i].ms;
            splash = frames[i].image;
        }
    }
    if (splash.isNull()) {
        out << "FAIL: nothing but the page colour was ever shown\n";
        return 1;
    }
    splash.save(outDir + QStringLiteral("/splash-reference.png"));

    std::vector<Kind> kinds;
    int lastSplash = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        kinds.push_back(classify(frames[i], before, splash));
        if (kinds.back() == Kind::Splash)
            lastSplash = int(i);
    }
    int bad = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool checked = int(i) <= lastSplash;
        const QString file = QStringLiteral("%1/frame-%2-%3ms.png")
                                 .arg(outDir)
                                 .arg(i, 3, 10, QLatin1Char('0'))
                                 .arg(frames[i].ms);
        frames[i].image.save(file);
        const bool wrong = checked && kinds[i] == Kind::Other;
        bad += wrong ? 1 : 0;
        out << QStringLiteral("  %1 ms  x%2  %3%4\n")
                   .arg(frames[i].ms, 5)
                   .arg(frames[i].repeats, -3)
                   .arg(QString::fromLatin1(
                       checked ? kindName(kinds[i]) : "after the splash (not checked)"))
                   .arg(wrong ? QStringLiteral("   <-- ") + file : QString());
    }
    if (bad > 0) {
        out << "FAIL: " << bad
            << " frame(s) before the end of the splash were neither the page colour nor the "
               "splash\n";
        return 1;
    }
    out << "ok: every frame until the end of the splash was the page colour or the splash\n";
    return 0;
}
