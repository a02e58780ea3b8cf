// The media player over real libmpv (no picture, no sound) playing clips made with ffmpeg and
// served over 127.0.0.1.

#include "MediaTestSupport.h"
#include "core/media/MpvLibrary.h"
#include "core/media/MpvPlayer.h"
#include "core/media/MpvVideoItem.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace velmo;

namespace {

// Everything one player reported, in order.
struct Recorder {
    // A single row shape serves every signal: value is seconds for position and duration, 0 or 1
    // for playing and buffering, the level for volume, and plain 0 for an error, whose text goes
    // to errors.
    struct Report {
        QString kind;
        double value;
        quint64 generation;
    };

    // The connections use context as their receiver, so they end with the recorder. The tests
    // declare the recorder after the player, so it goes first, and anything the player still emits
    // while being destroyed finds no recorder to write to.
    explicit Recorder(MediaPlayer &player)
    {
        QObject::connect(
            &player, &MediaPlayer::positionChanged, &context, [this](double s, quint64 g) {
                reports.append({ QStringLiteral("position"), s, g });
            });
        QObject::connect(
            &player, &MediaPlayer::durationChanged, &context, [this](double s, quint64 g) {
                reports.append({ QStringLiteral("duration"), s, g });
            });
        QObject::connect(
            &player, &MediaPlayer::playingChanged, &context, [this](bool on, quint64 g) {
                reports.append({ QStringLiteral("playing"), double(on), g });
            });
        QObject::connect(
            &player, &MediaPlayer::bufferingChanged, &context, [this](bool on, quint64 g) {
                reports.append({ QStringLiteral("buffering"), double(on), g });
            });
        // This signal carries no generation, so 0 is stored. Checks that compare generations have
        // to skip the volume rows.
        QObject::connect(&player, &MediaPlayer::volumeChanged, &context, [this](double v) {
            reports.append({ QStringLiteral("volume"), v, 0 });
        });
        QObject::connect(&player, &MediaPlayer::errorOccurred, &context,
            [this](const QString &message, quint64 g) {
                errors.append(message);
                reports.append({ QStringLiteral("error"), 0, g });
            });
    }

    // An empty generation matches all of them. from is an index into reports, not a time: a test
    // notes reports.size() as its mark and later passes it here to see only what came afterwards.
    // The result is a copy, so reports arriving later do not change it.
    QList<Report> of(
        const QString &kind, std::optional<quint64> generation = {}, int from = 0) const
    {
        QList<Report> found;
        for (int i = from; i < reports.size(); ++i) {
            if (reports[i].kind == kind && (!generation || reports[i].generation == *generation))
                found.append(reports[i]);
        }
        return found;
    }
    // Gives -1 when nothing of that kind has come. Waiting for playing to be 0 therefore needs a
    // real report and is not met by silence.
    double last(const QString &kind) const
    {
        const QList<Report> all = of(kind);
        return all.isEmpty() ? -1 : all.last().value;
    }
    // Looks through the whole range, not just at the newest report, so a value that was quickly
    // followed by another still counts. The comparison is exact, which suits whole numbers such as
    // 35 or 100 but not positions.
    bool seen(const QString &kind, double value, int from = 0) const
    {
        for (const Report &report : of(kind, {}, from)) {
            if (report.value == value)
                return true;
        }
        return false;
    }
    // Also -1 without any position, so a check for "at most 0" passes when nothing was played at
    // all.
    double maxPosition(int from = 0) const
    {
        double best = -1;
        for (const Report &report : of(QStringLiteral("position"), {}, from))
            best = std::max(best, report.value);
        return best;
    }

    // Exists only to bound the lifetime of the connections made in the constructor.
    QObject context;
    QList<Report> reports;
    QStringList errors;
};

// The outcome of one open(), filled in when it completes.
struct Opening {
    // Both callbacks set this after the other fields, so a test waits for it first and reads the
    // rest afterwards.
    bool done = false;
    quint64 generation = 0;
    // Empty both before completion and after success, so it tells something only once done is
    // true.
    std::optional<MediaError::Kind> failure;
    QString message;
    // Reports already made when open() completed.
    int reportsBefore = -1;
};

// Both callbacks share ownership of the Opening, so a late completion still has somewhere to write
// when a failed check has already made the test function return. The recorder is only borrowed,
// and only the success callback reads it, so it has to live until then.
std::shared_ptr<Opening> startOpen(
    MediaPlayer &player, const QUrl &url, double start, const Recorder *recorder = nullptr)
{
    auto opening = std::make_shared<Opening>();
    player.open(url, start)
        .then(
            [opening, recorder](quint64 generation) {
                opening->generation = generation;
                // The count doubles as an index: with 3 reports so far, rows 0 to 2 came before
                // completion and row 3 will be the first after it. Without a recorder, or when the
                // open fails, it stays -1.
                opening->reportsBefore = recorder ? int(recorder->reports.size()) : -1;
                opening->done = true;
            },
            [opening](const std::exception &error) {
                const auto *mediaError = dynamic_cast<const MediaError *>(&error);
                // An exception of another type is filed as LoadFailed, so every failed open leaves
                // failure set and cannot pass for a success. Its text is kept for the failed check
                // to print.
                opening->failure = mediaError ? mediaError->kind() : MediaError::Kind::LoadFailed;
                opening->message = QString::fromUtf8(error.what());
                opening->done = true;
            });
    return opening;
}

MpvPlayer::Options headless()
{
    return { .video = false, .audio = false };
}

} // namespace

// Qt Test runs the slots in the order declared here, after initTestCase. The tests share one
// directory of clips and one server, while each makes its own player, so no playback state passes
// from one to the next.
class TestMpvPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openReportsDurationPlayingAndPositions();
    void startPositionIsTheFirstReport();
    void seeksForwardAndBack();
    void reachingTheEndStaysLoadedAndPaused();
    void volumeIsReportedAfterEachChange();
    void failedAddressesFailTheOpenWithTheLibrarysText();
    void onlyTheWebReachesTheLibrary_data();
    void onlyTheWebReachesTheLibrary();
    void reportsOfThePreviousFileStayWithIt();
    void newerOpenCancelsAWaitingOne();
    void disposeSilencesAndCancels();
    void missingLibraryIsAClearError();
    void videoItemWithoutOpenGLWarnsButPlaybackGoesOn();

private:
    // Declared before the server that serves from it, so the server is destroyed first and the
    // directory is removed after that.
    QTemporaryDir m_dir;
    std::unique_ptr<test::RangeFileServer> m_server;
};

void TestMpvPlayer::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class, including those that need no clip.
    if (!test::haveFfmpeg())
        QSKIP("ffmpeg is not installed");
    QVERIFY(m_dir.isValid());
    // An empty string means the clip was made. Comparing with it, instead of testing for
    // emptiness, prints the returned text when it was not.
    QCOMPARE(test::makeClip(m_dir.path(), QStringLiteral("six"), 6, true), QString());
    QCOMPARE(test::makeClip(m_dir.path(), QStringLiteral("four"), 4, false), QString());
    m_server = std::make_unique<test::RangeFileServer>(m_dir.path());
    QVERIFY(m_server->listen());
    // Two tests need an open that stays waiting: the one for the network timeout and the one that
    // destroys a player in the middle of an open.
    m_server->hang(QStringLiteral("stalled.m3u8"));
}

void TestMpvPlayer::openReportsDurationPlayingAndPositions()
{
    MpvPlayer player(headless());
    Recorder recorder(player);
    auto opening = startOpen(player, m_server->url(QStringLiteral("six.m3u8")), 0, &recorder);
    QTRY_VERIFY_WITH_TIMEOUT(opening->done, 15000);
    QVERIFY2(!opening->failure, qPrintable(opening->message));
    // 0 is what generation() gives while no file is loaded, so a completed open must have a higher
    // number.
    QVERIFY(opening->generation > 0);
    QCOMPARE(player.generation(), opening->generation);
    // The caller learns the generation before any report of it.
    for (int i = 0; i < opening->reportsBefore; ++i)
        QVERIFY(recorder.reports[i].generation != opening->generation);

    QTRY_VERIFY_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")) == 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.of(QStringLiteral("duration")).isEmpty(), 5000);
    QVERIFY(qAbs(recorder.last(QStringLiteral("duration")) - 6) < 0.2);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.maxPosition() > 1.5, 10000);

    // Positions move forward while playing, and everything belongs to this file.
    double previous = -1;
    for (const Recorder::Report &report : recorder.of(QStringLiteral("position"))) {
        QVERIFY2(report.value >= previous, qPrintable(QString::number(report.value)));
        previous = report.value;
    }
    // Volume rows were recorded with generation 0 and would fail the comparison.
    for (const Recorder::Report &report : recorder.reports) {
        if (report.kind != QStringLiteral("volume"))
            QCOMPARE(report.generation, opening->generation);
    }
    QVERIFY(recorder.errors.isEmpty());

    // Each step waits for the opposite of the state before it (0, 1, 0, 1), so an older report
    // cannot satisfy a wait. Waiting also lets the player settle before playOrPause, whose effect
    // depends on the current state.
    player.pause();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")), 0.0, 5000);
    QVERIFY(!player.isPlaying());
    player.playOrPause();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")), 1.0, 5000);
    player.playOrPause();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")), 0.0, 5000);
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")), 1.0, 5000);
}

void TestMpvPlayer::startPositionIsTheFirstReport()
{
    MpvPlayer player(headless());
    Recorder recorder(player);
    auto opening = startOpen(player, m_server->url(QStringLiteral("six.mp4")), 3, &recorder);
    QTRY_VERIFY_WITH_TIMEOUT(opening->done, 15000);
    QVERIFY2(!opening->failure, qPrintable(opening->message));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.maxPosition() > 3.5, 10000);
    const QList<Recorder::Report> positions = recorder.of(QStringLiteral("position"));
    // Checks the first report, not the highest: a single 0 sent before the jump to the start would
    // show up here. The 0.05 s below 3 leaves room for where the frames fall.
    QVERIFY2(positions.first().value >= 2.95, qPrintable(QString::number(positions.first().value)));
    // The start was reached over the network with byte ranges, not by reading from the beginning.
    QVERIFY(m_server->requests.filter(QStringLiteral("six.mp4 bytes=")).size() >= 1);
}

void TestMpvPlayer::seeksForwardAndBack()
{
    MpvPlayer player(headless());
    Recorder recorder(player);
    auto opening = startOpen(player, m_server->url(QStringLiteral("six.mp4")), 0, &recorder);
    QTRY_VERIFY_WITH_TIMEOUT(opening->done, 15000);
    QVERIFY2(!opening->failure, qPrintable(opening->message));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.maxPosition() > 0.5, 10000);

    // No event loop runs between the seek and the mark, so positions delivered from the event loop
    // after the seek lie past the mark.
    player.seek(4);
    int mark = recorder.reports.size();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.maxPosition(mark) >= 4, 10000);

    player.seek(1);
    mark = recorder.reports.size();
    // A highest position cannot show a move backwards, so this looks at the newest one. The
    // emptiness check comes first because last() must not be called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.of(QStringLiteral("position"), {}, mark).isEmpty()
            && recorder.of(QStringLiteral("position"), {}, mark).last().value < 2,
        10000);
    // Seeking stays within the same file, so the number given by open() still holds.
    QCOMPARE(player.generation(), opening->generation);
    QVERIFY(recorder.errors.isEmpty());
}

void TestMpvPlayer::reachingTheEndStaysLoadedAndPaused()
{
    MpvPlayer player(headless());
    Recorder recorder(player);
    // Starting at 4.5 of about 6 seconds leaves roughly 1.5 seconds to play before the end.
    auto opening = startOpen(player, m_server->url(QStringLiteral("six.m3u8")), 4.5, &recorder);
    QTRY_VERIFY_WITH_TIMEOUT(opening->done, 15000);
    QVERIFY2(!opening->failure, qPrintable(opening->message));
    // Playing has to be seen first. Otherwise a 0 reported before playback began could be taken
    // for the end.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")), 1.0, 5000);
    // Nothing here calls pause(), so this 0 comes from reaching the end.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")), 0.0, 10000);

    // The last position is close enough to the duration to count as the end.
    const double duration = recorder.last(QStringLiteral("duration"));
    QVERIFY(duration > 5.5);
    QVERIFY2(recorder.maxPosition() >= duration - 0.5,
        qPrintable(QStringLiteral("%1 of %2").arg(recorder.maxPosition()).arg(duration)));
    // An unchanged generation shows that the file is still loaded; it would be 0 with no file.
    QCOMPARE(player.generation(), opening->generation);
    QCOMPARE(recorder.last(QStringLiteral("buffering")), 0.0);
    QVERIFY(recorder.errors.isEmpty());
}

void TestMpvPlayer::volumeIsReportedAfterEachChange()
{
    MpvPlayer player(headless());
    Recorder recorder(player);
    // No file is open in this test: the volume can be set and is reported without one.
    player.setVolume(35);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.seen(QStringLiteral("volume"), 35), 5000);
    QCOMPARE(player.volume(), 35.0);

    // The same value again still gets its report.
    int mark = recorder.reports.size();
    // The mark leaves out the first report of 35, which would otherwise satisfy this check at
    // once.
    player.setVolume(35);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.seen(QStringLiteral("volume"), 35, mark), 5000);

    mark = recorder.reports.size();
    // Values outside 0 to 100 are brought to the nearest end: 140 is reported as 100, and -3 reads
    // back as 0.
    player.setVolume(140);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.seen(QStringLiteral("volume"), 100, mark), 5000);
    player.setVolume(-3);
    QTRY_COMPARE_WITH_TIMEOUT(player.volume(), 0.0, 5000);
}

void TestMpvPlayer::failedAddressesFailTheOpenWithTheLibrarysText()
{
    // libmpv hands ffmpeg's messages (the HTTP status among them) only to the oldest core alive:
    // let the cores of earlier tests finish ending.
    QThreadPool::globalInstance()->waitForDone();
    MpvPlayer player(headless());
    Recorder recorder(player);
    auto missing = startOpen(player, m_server->url(QStringLiteral("missing.m3u8")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(missing->done, 5000);
    QCOMPARE(missing->failure, MediaError::Kind::LoadFailed);
    // The text must hold both the library's own reason and the HTTP status, as the status is what
    // tells a missing file from other failures.
    QVERIFY2(missing->message.contains(QStringLiteral("loading failed"))
            && missing->message.contains(QStringLiteral("404")),
        qPrintable(missing->message));

    // A server that accepts and never answers fails after the network timeout, well before the
    // library's default minute.
    QElapsedTimer waited;
    waited.start();
    auto stalled = startOpen(player, m_server->url(QStringLiteral("stalled.m3u8")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(stalled->done, 25000);
    QCOMPARE(stalled->failure, MediaError::Kind::LoadFailed);
    qInfo("a stalled server failed the open after %lld ms: %s", waited.elapsed(),
        qPrintable(stalled->message));

    // Failed opens report nothing of their own; the player still plays the next address.
    QCOMPARE(player.generation(), quint64(0));
    // A failed open is told through the result of open() alone, not through errorOccurred as well.
    QVERIFY(recorder.errors.isEmpty());
    auto good = startOpen(player, m_server->url(QStringLiteral("four.mp4")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(good->done, 15000);
    QVERIFY2(!good->failure, qPrintable(good->message));
}

void TestMpvPlayer::onlyTheWebReachesTheLibrary_data()
{
    // When served is true, address is a file name on the test server; otherwise it is used as the
    // URL itself, except "local", which stands for the file URL of a clip that is only known at
    // run time.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("served");
    QTest::newRow("local file") << "local" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/six.mp4" << false;
    QTest::newRow("data") << "data:video/mp4;base64,AAAA" << false;
    QTest::newRow("bare path") << "/etc/hostname" << false;
    // Over http, but naming a segment on this machine.
    QTest::newRow("playlist naming a local segment") << "local-segment.m3u8" << true;
}

// Runs once for each row of the data function and writes the playlist anew each time, though only
// the last row uses it.
void TestMpvPlayer::onlyTheWebReachesTheLibrary()
{
    QFETCH(QString, address);
    QFETCH(bool, served);
    const QString segment = m_dir.filePath(QStringLiteral("six-0.ts"));
    QFile playlist(m_dir.filePath(QStringLiteral("local-segment.m3u8")));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.write("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                   "#EXTINF:1.0,\n"
        + QUrl::fromLocalFile(segment).toEncoded() + "\n#EXT-X-ENDLIST\n");
    // Closing writes out the buffered text before the server reads the file.
    playlist.close();

    QUrl url(address);
    if (served)
        url = m_server->url(address);
    else if (address == QLatin1String("local"))
        url = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("four.mp4")));
    MpvPlayer player(headless());
    Recorder recorder(player);
    auto opening = startOpen(player, url, 0);
    QTRY_VERIFY_WITH_TIMEOUT(opening->done, 15000);
    // For the served playlist both outcomes are accepted, a failed open or one that opens and
    // plays nothing; the position check at the end decides.
    if (!served) {
        QCOMPARE(opening->failure, MediaError::Kind::LoadFailed);
    } else if (!opening->failure) {
        // The playlist itself came over http; its local segment must never play.
        player.play();
        // Longer than the one second the playlist gives its segment, so playback would have had
        // time to report a position above 0.
        QTest::qWait(1500);
    }
    QVERIFY2(recorder.maxPosition() <= 0, qPrintable(QString::number(recorder.maxPosition())));
}

void TestMpvPlayer::reportsOfThePreviousFileStayWithIt()
{
    MpvPlayer player(headless());
    Recorder recorder(player);
    auto first = startOpen(player, m_server->url(QStringLiteral("six.m3u8")), 0, &recorder);
    QTRY_VERIFY_WITH_TIMEOUT(first->done, 15000);
    QVERIFY2(!first->failure, qPrintable(first->message));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.maxPosition() > 1, 10000);

    // Taken before open(), unlike the marks after a seek, because the end of the first file may be
    // reported while open() is still running.
    const int mark = recorder.reports.size();
    // The two files are easy to tell apart: 6 against 4 seconds long, and a start at 3 while the
    // first had only been seen to pass 1. A report such as position 1.2 under the second
    // generation would fail the checks below.
    auto second = startOpen(player, m_server->url(QStringLiteral("four.mp4")), 3, &recorder);
    // The old generation is dropped as soon as open() is called, and 0 stands until the new file
    // is loaded.
    QCOMPARE(player.generation(), quint64(0));
    QTRY_VERIFY_WITH_TIMEOUT(second->done, 15000);
    QVERIFY2(!second->failure, qPrintable(second->message));
    QVERIFY(second->generation > first->generation);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.of(QStringLiteral("duration"), second->generation).isEmpty()
            && recorder.maxPosition(mark) > 3.2,
        10000);

    // Between the second open() and its completion only the first file's end of play came.
    for (int i = mark; i < second->reportsBefore; ++i) {
        const Recorder::Report &report = recorder.reports[i];
        QCOMPARE(report.generation, first->generation);
        QVERIFY2(
            report.kind == QStringLiteral("playing") || report.kind == QStringLiteral("buffering"),
            qPrintable(report.kind));
        QCOMPARE(report.value, 0.0);
    }
    // After it, everything is the second file's: its own duration, positions from its start.
    for (int i = second->reportsBefore; i < recorder.reports.size(); ++i) {
        const Recorder::Report &report = recorder.reports[i];
        if (report.kind == QStringLiteral("volume"))
            continue;
        QCOMPARE(report.generation, second->generation);
        if (report.kind == QStringLiteral("duration"))
            QVERIFY2(qAbs(report.value - 4) < 0.2, qPrintable(QString::number(report.value)));
        if (report.kind == QStringLiteral("position"))
            QVERIFY2(report.value >= 2.95, qPrintable(QString::number(report.value)));
    }
}

// Both opens are issued before the event loop runs again, so the first is still waiting when the
// second replaces it. The replaced one must complete as cancelled, or its caller would wait
// forever.
void TestMpvPlayer::newerOpenCancelsAWaitingOne()
{
    MpvPlayer player(headless());
    auto first = startOpen(player, m_server->url(QStringLiteral("six.m3u8")), 0);
    auto second = startOpen(player, m_server->url(QStringLiteral("four.mp4")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 15000);
    QCOMPARE(first->failure, MediaError::Kind::Cancelled);
    QVERIFY2(!second->failure, qPrintable(second->message));
    QCOMPARE(player.generation(), second->generation);
    // About 4 seconds, not 6, confirms that the loaded file is the second one.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.duration() - 4) < 0.2, 5000);
}

void TestMpvPlayer::disposeSilencesAndCancels()
{
    auto player = std::make_unique<MpvPlayer>(headless());
    Recorder recorder(*player);
    auto opening = startOpen(*player, m_server->url(QStringLiteral("six.m3u8")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(opening->done, 15000);
    // Playing must be reported as 1 first, so that the 0 checked after dispose() is known to be a
    // new report.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.last(QStringLiteral("playing")), 1.0, 5000);

    QElapsedTimer disposing;
    disposing.start();
    player->dispose();
    qInfo("dispose took %lld ms on the calling thread", disposing.elapsed());
    // Checked without a wait: the last playing report and the reset generation must be there when
    // dispose() returns.
    QCOMPARE(recorder.last(QStringLiteral("playing")), 0.0);
    QCOMPARE(player->generation(), quint64(0));
    // Taken after that final report, so from here on the count must not grow.
    const int mark = recorder.reports.size();

    auto late = startOpen(*player, m_server->url(QStringLiteral("four.mp4")), 0);
    QTRY_VERIFY(late->done);
    QCOMPARE(late->failure, MediaError::Kind::Cancelled);
    // These calls, a second dispose() among them, must be harmless on a disposed player and cause
    // no report.
    player->play();
    player->seek(2);
    player->setVolume(10);
    player->dispose();
    // Runs the event loop for a while, so that a report queued earlier would arrive and be
    // counted.
    QTest::qWait(300);
    QCOMPARE(recorder.reports.size(), mark);

    // An open still waiting when the player goes away is cancelled, not left hanging.
    auto other = std::make_unique<MpvPlayer>(headless());
    // The stalled address gets no answer, so within the short wait below only the player's
    // destruction can end this open.
    auto orphan = startOpen(*other, m_server->url(QStringLiteral("stalled.m3u8")), 0);
    other.reset();
    QTRY_VERIFY(orphan->done);
    QCOMPARE(orphan->failure, MediaError::Kind::Cancelled);
}

void TestMpvPlayer::missingLibraryIsAClearError()
{
    // Written as try and catch because the error's kind and text are checked too; the macro used
    // further down checks only its type.
    try {
        MpvLibrary::load("libvelmo-absent.so.2");
        QFAIL("loading a missing library succeeded");
    } catch (const MediaError &error) {
        QCOMPARE(error.kind(), MediaError::Kind::LibraryMissing);
        QVERIFY2(error.message().startsWith(QStringLiteral(
                     "the media library libvelmo-absent.so.2 could not be loaded: ")),
            qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("libvelmo-absent.so.2: cannot open")));
    }
    // A library without libmpv's functions is refused as well.
    QVERIFY_THROWS_EXCEPTION(MediaError, MpvLibrary::load("libm.so.6"));
}

void TestMpvPlayer::videoItemWithoutOpenGLWarnsButPlaybackGoesOn()
{
    // These tests run on the offscreen platform, whose scene graph is not OpenGL.
    MpvPlayer player({ .video = true, .audio = false });
    QQuickWindow window;
    window.resize(160, 90);
    // Declared after the player and the window, so the item is destroyed first, while both still
    // exist.
    MpvVideoItem item(window.contentItem());
    item.setSize(QSizeF(160, 90));
    item.setPlayer(&player);
    // Must be set up before the window is shown, which is when the message can come. Qt Test also
    // fails the test if the expected message does not arrive, so this checks the warning as well
    // as hiding it.
    QTest::ignoreMessage(
        QtCriticalMsg, QRegularExpression(QStringLiteral("VIDEO WILL NOT BE SHOWN")));
    window.show();

    Recorder recorder(player);
    auto opening = startOpen(player, m_server->url(QStringLiteral("four.mp4")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(opening->done, 15000);
    QVERIFY2(!opening->failure, qPrintable(opening->message));
    // Positions moving on show that playback does not depend on the picture being drawn.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.maxPosition() > 0.5, 10000);
}

// Creates the application object before running the tests; the event loop behind the waits and the
// QQuickWindow both need it.
QTEST_MAIN(TestMpvPlayer)
#include "test_mpv_player.moc"
