// The desktop player's controller against a service stub on 127.0.0.1 and the real store, with a
// scripted media player for exact control, and once with real libmpv on a generated clip.

#include "AppTestSupport.h"
#include "MediaTestSupport.h"
#include "core/media/FakeMediaPlayer.h"
#include "core/media/MpvPlayer.h"
#include "features/player/DesktopPlayerController.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Timings = DesktopPlayerController::Timings;

namespace {

// Compared literally with errorText(), both after a start that failed for good and after a stall
// that outlasted the longer wait, so the wording here must stay identical to the controller's.
const QString kStartFailed = u"قويۇش مەغلۇپ بولدى"_s;

// Timers that never fire during a test unless it waits for them on purpose.
constexpr Timings kSlow { 600000, 600000, 600000, 600000 };

// A play answer as the service stub sends it. The count may be 0, which leaves the controller on
// the total it was given. A url starting with a slash ends up resolved against the service's
// origin, while an absolute one is opened as it stands.
QByteArray playBody(int count, const QString &url)
{
    return QJsonDocument(QJsonObject { { u"episodeCount"_s, count }, { u"url"_s, url },
                             { u"type"_s, QString() }, { u"directUrl"_s, QString() } })
        .toJson(QJsonDocument::Compact);
}

// The episode a play request asks for.
QString epOf(const SeenRequest &request)
{
    // The first pair named ep wins. A request without one yields an empty string, so a comparison
    // with an episode number fails instead of passing by accident.
    for (const auto &[name, value] : request.query) {
        if (name == u"ep")
            return value;
    }
    return {};
}

// Runs the event loop until the condition holds, which is what lets sockets and timers make
// progress. It returns false on a timeout and fails nothing by itself, so callers wrap it in
// QVERIFY.
bool waitFor(const std::function<bool()> &condition, int ms = kWaitMs)
{
    return QTest::qWaitFor(condition, ms);
}

// One player screen: its own client on a service stub, a scripted player that outlives the
// controller (so what happened to it can still be read after closing), and the controller.
class Rig : public ApiRig {
public:
    // Without arguments the rig has slow timers and the scripted player. The id has to be one
    // nothing was stored under, because a single store serves the whole run and several tests
    // expect position 0 for episodes they have not touched.
    explicit Rig(Timings timings = kSlow, DesktopPlayerController::PlayerFactory factory = {})
        : id(freshId())
    {
        // The factory hands out the address of a member, so the rig stays the owner and must not
        // move in memory. The QObject parent is ignored for the same reason: a parented player
        // would be deleted together with its parent.
        if (!factory)
            factory = [this](QObject *) -> MediaPlayer * { return &fake; };
        controller = std::make_unique<DesktopPlayerController>(std::move(factory), timings);
    }
    // Closing the controller still saves the position and calls dispose on the player, so it has
    // to happen while the player and the service stub are alive. Doing it here keeps that true
    // whatever the order of the members.
    ~Rig() { controller.reset(); }

    // Worked out on each call, so a test may change the id after construction. It must do so
    // before answerPlay(), or the answer is registered under the old path.
    QString playPath() const
    {
        return id.startsWith(u't') ? u"/api/mix/tplay/"_s + id
                                   : u"/api/movies/"_s + id + u"/play"_s;
    }
    // Must come before begin(), since the request goes out on the strength of begin() alone. A
    // status of 500 still carries the same body.
    void answerPlay(int count, int status = 200, const QString &url = u"/media/clip.mp4"_s)
    {
        service.answer(playPath(), status, playBody(count, url));
    }
    int requests() const { return service.count(playPath()); }
    // Looks at the newest request of whatever path, so call it only once a request has arrived and
    // the play request is the latest one.
    QString lastEpAsked() const { return epOf(service.seen.last()); }

    // The inputs go in first because begin() starts the episode named by them.
    void begin(int ep, int total)
    {
        controller->setInputs(id, u"title"_s, ep, total);
        controller->begin();
    }
    // The n-th open of the scripted player has been asked for and waits.
    bool waitForOpen(int n)
    {
        // Both halves are needed: the list also counts opens that have already finished, and a
        // waiting open alone could be an earlier one. The count must match exactly, so a surplus
        // open makes this time out instead of slipping through.
        return waitFor([&] { return fake.isOpenWaiting() && fake.opens.size() == n; });
    }
    // Begins and lets the first open succeed; the generation it got, 0 on failure.
    quint64 beginPlaying(int ep, int total, int count)
    {
        // The open is completed here, but playback is not reported. A test that needs a playing
        // media calls reportPlaying(true) itself. The generation returned lets a test send reports
        // later in the name of this media.
        answerPlay(count);
        begin(ep, total);
        if (!waitForOpen(1))
            return 0;
        return fake.completeOpen();
    }
    int playOrPauses() const { return int(fake.calls.count(u"playOrPause"_s)); }

    FakeMediaPlayer fake;
    QString id;
    std::unique_ptr<DesktopPlayerController> controller;
};

// There is one volume for the whole run, unlike positions, which are kept per id and episode. A
// test that depends on the starting volume therefore has to set it itself.
void saveVolume(double volume)
{
    run(asValue(Store::instance().saveVolume(volume)));
}

// Fills the store directly, without a controller, as if an earlier viewing had left the position
// behind.
void savePosition(const QString &id, int ep, int seconds)
{
    run(asValue(Store::instance().savePosition(id, ep, seconds)));
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and they share one store, so that
// order matters for the volume. Apart from this each test builds its own screen. Reports from the
// scripted player take effect at once, which is why many checks follow a report directly, and
// event loop waits appear only for requests, opens and timers.
class TestDesktopPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Declared first: its first row needs a store in which no volume was saved yet.
    void muteRestoresTheStoredVolume_data();
    void muteRestoresTheStoredVolume();
    void volumeStepsClampAndAreStored_data();
    void volumeStepsClampAndAreStored();

    void resumesAtTheStoredPosition_data();
    void resumesAtTheStoredPosition();
    void episodeCountComesFromTheAnswerOrTheTotal_data();
    void episodeCountComesFromTheAnswerOrTheTotal();
    void positionIsSavedEveryEightSeconds();
    void endStepHappensOnceHalfASecondBeforeTheEnd_data();
    void endStepHappensOnceHalfASecondBeforeTheEnd();
    void reportsOfThePreviousEpisodeAreDropped();
    void failedStartIsRetriedOnceThenShowsTheError_data();
    void failedStartIsRetriedOnceThenShowsTheError();
    void libraryErrorsOfTheCurrentMediaAreShown();
    void overtakenStartNeverTouchesTheMedia_data();
    void overtakenStartNeverTouchesTheMedia();

    void seekByClampsAndToastsTheAmount_data();
    void seekByClampsAndToastsTheAmount();
    void overlaySeekTruncatesWithoutClampOrToast();
    void escapeHidesTheControlsThenCloses();
    void spaceOnHiddenControlsOnlyShowsThem_data();
    void spaceOnHiddenControlsOnlyShowsThem();
    void repeatedAndUnlistedKeysPassThrough_data();
    void repeatedAndUnlistedKeysPassThrough();
    void controlsHideOnlyWhilePlaying();
    void controlsHideOnceAnEpisodePlays_data();
    void controlsHideOnceAnEpisodePlays();
    void lastEpisodeEndKeepsTheControlsUp();
    void positionIsSavedWhenPlaybackStops_data();
    void positionIsSavedWhenPlaybackStops();
    void mediaKeysPlayPauseAndChangeEpisode_data();
    void mediaKeysPlayPauseAndChangeEpisode();

    void stalledPlaybackBuffersThenOffersRetry_data();
    void stalledPlaybackBuffersThenOffersRetry();

    void closingDuringAStartLeavesNothingRunning_data();
    void closingDuringAStartLeavesNothingRunning();

    void realClipResumesEndsAndMovesOn();
};

void TestDesktopPlayer::initTestCase()
{
    // If this fails, Qt Test runs none of the other slots, which is right because they all read or
    // write this store.
    QVERIFY(openEmptyStore());
}

// ---------------------------------------------------------------------------------------------
// Volume

void TestDesktopPlayer::muteRestoresTheStoredVolume_data()
{
    QTest::addColumn<double>("stored"); // below 0: nothing stored
    QTest::addColumn<double>("setUp");
    QTest::addColumn<double>("restored");

    // With nothing stored the player starts at 70. This has to stay the first row: the next one
    // saves a volume and nothing takes it away again.
    QTest::newRow("nothing stored") << -1.0 << 70.0 << 70.0;
    QTest::newRow("stored 55") << 55.0 << 55.0 << 55.0;
    // A stored 0 is honoured at the start, so the player opens silent. Unmuting to 0 would change
    // nothing, so 60 is used instead.
    QTest::newRow("stored 0") << 0.0 << 0.0 << 60.0;
}

void TestDesktopPlayer::muteRestoresTheStoredVolume()
{
    QFETCH(double, stored);
    QFETCH(double, setUp);
    QFETCH(double, restored);
    if (stored >= 0)
        saveVolume(stored);

    Rig rig;
    QVERIFY(rig.beginPlaying(1, 1, 1));
    QCOMPARE(rig.fake.volumes.value(0), setUp);
    QCOMPARE(rig.controller->volume(), setUp);

    // Moves the current volume away from the stored one. With 55 stored, M then sets 0 and a
    // second M sets 55, not 40, which shows that the restored value comes from the store and not
    // from the moment before muting.
    rig.fake.reportVolume(40);
    QVERIFY(rig.controller->handleKey(Qt::Key_M, false));
    QCOMPARE(rig.fake.volumes.last(), 0.0);
    // The scripted player does not echo requests. Without this report the controller would still
    // take the volume to be 40, and the next M would mute again instead of restoring.
    rig.fake.reportVolume(0);
    QCOMPARE(rig.controller->volume(), 0.0);

    QVERIFY(rig.controller->handleKey(Qt::Key_M, false));
    QCOMPARE(rig.fake.volumes.last(), restored);
    // Muting is neither stored nor announced.
    QCOMPARE(Store::instance().volume(), setUp);
    QCOMPARE(rig.controller->toast(), QString());
}

void TestDesktopPlayer::volumeStepsClampAndAreStored_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("key"); // 0: the wheel
    QTest::addColumn<int>("wheel");
    QTest::addColumn<double>("to");
    QTest::addColumn<QString>("toast");

    // Keys and wheel both move by 5 and the result is held within 0 to 100: 98 + 5 = 103 becomes
    // 100, and 3 - 5 = -2 becomes 0. The toast names the clamped value.
    QTest::newRow("up at 98 stops at 100") << 98.0 << int(Qt::Key_Up) << 0 << 100.0 << u"100%"_s;
    QTest::newRow("down at 3 stops at 0") << 3.0 << int(Qt::Key_Down) << 0 << 0.0 << u"0%"_s;
    QTest::newRow("up at 40") << 40.0 << int(Qt::Key_Up) << 0 << 45.0 << u"45%"_s;
    // 72.5 - 5 = 67.5 goes to the player and the store unchanged. Only the text drops the
    // fraction, without rounding up to 68.
    QTest::newRow("fraction is truncated in the toast")
        << 72.5 << int(Qt::Key_Down) << 0 << 67.5 << u"67%"_s;
    QTest::newRow("wheel up") << 50.0 << 0 << 120 << 55.0 << u"55%"_s;
    QTest::newRow("wheel down") << 50.0 << 0 << -120 << 45.0 << u"45%"_s;
    // An amount of 0 is not upward and so falls on the lowering side: 50 becomes 45. A change to
    // the sign test in wheel() shows up here.
    QTest::newRow("wheel without vertical amount lowers") << 50.0 << 0 << 0 << 45.0 << u"45%"_s;
}

void TestDesktopPlayer::volumeStepsClampAndAreStored()
{
    QFETCH(double, from);
    QFETCH(int, key);
    QFETCH(int, wheel);
    QFETCH(double, to);
    QFETCH(QString, toast);

    Rig rig;
    QVERIFY(rig.beginPlaying(1, 1, 1));
    // The step is counted from the last reported volume, so the report must come before the key or
    // the wheel.
    rig.fake.reportVolume(from);
    if (key)
        QVERIFY(rig.controller->handleKey(key, false));
    else
        rig.controller->wheel(wheel);

    QCOMPARE(rig.fake.volumes.last(), to);
    // Read with no event loop turn in between, so the new volume must be visible in the store as
    // soon as the key or wheel call returns.
    QCOMPARE(Store::instance().volume(), to);
    QCOMPARE(rig.controller->toast(), toast);
    // The shown volume follows the player's report, not the request.
    QCOMPARE(rig.controller->volume(), from);
}

// ---------------------------------------------------------------------------------------------
// Starting episodes

void TestDesktopPlayer::resumesAtTheStoredPosition_data()
{
    // True gives the rig an id that starts with t, which moves the play request to the other path.
    QTest::addColumn<bool>("marlo");
    QTest::addColumn<int>("stored"); // for episode 2; episode 1 holds another value
    QTest::addColumn<double>("startAt");

    QTest::newRow("nothing stored") << false << 0 << 0.0;
    // These two rows fix the threshold: 5 seconds is still treated as the beginning, and 6 is the
    // first whole second that resumes.
    QTest::newRow("5 s starts from the beginning") << false << 5 << 0.0;
    QTest::newRow("6 s resumes") << false << 6 << 6.0;
    QTest::newRow("t title resumes") << true << 90 << 90.0;
}

void TestDesktopPlayer::resumesAtTheStoredPosition()
{
    QFETCH(bool, marlo);
    QFETCH(int, stored);
    QFETCH(double, startAt);

    Rig rig;
    // Done before anything is stored or answered, since both the position and the service path are
    // keyed by the id.
    if (marlo)
        rig.id.prepend(u't');
    // A decoy. If the lookup ignored the episode, episode 2 would open at 500 instead of its own
    // value.
    savePosition(rig.id, 1, 500);
    if (stored)
        savePosition(rig.id, 2, stored);
    rig.answerPlay(3, 200, u"/media/ep2.mp4"_s);
    rig.begin(2, 3);
    // Checked before the event loop has run: begin() itself has to switch to loading and to the
    // requested episode, so the screen shows no stale state while the request is on its way.
    QVERIFY(rig.controller->loading());
    QCOMPARE(rig.controller->ep(), 2);

    QVERIFY(rig.waitForOpen(1));
    QCOMPARE(rig.requests(), 1);
    QCOMPARE(rig.lastEpAsked(), u"2"_s);
    QCOMPARE(rig.fake.opens[0].url, QUrl(rig.service.origin() + u"/media/ep2.mp4"_s));
    QCOMPARE(rig.fake.opens[0].startSeconds, startAt);
    // An answer from the service is not the end of loading. The start is complete only when the
    // media has opened, and play must not be called before that.
    QVERIFY(rig.controller->loading());
    QVERIFY(!rig.fake.calls.contains(u"play"_s));

    rig.fake.completeOpen();
    QVERIFY(!rig.controller->loading());
    QCOMPARE(rig.controller->errorText(), QString());
    QCOMPARE(rig.fake.calls.last(), u"play"_s);
}

void TestDesktopPlayer::episodeCountComesFromTheAnswerOrTheTotal_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    // A positive answer beats the total, even when it is smaller, as in the row that goes from 4
    // to 1. An answer of 0 counts as no information and keeps the total.
    QTest::newRow("answer 0 keeps the total") << 4 << 0 << 4 << 4;
    QTest::newRow("answer replaces the total") << 4 << 6 << 4 << 6;
    QTest::newRow("answer 1 replaces the total") << 4 << 1 << 4 << 1;
    // A total below 1 is raised to 1, so there is at least one episode to show before the answer
    // arrives.
    QTest::newRow("total 0 counts as one") << 0 << 0 << 1 << 1;
    QTest::newRow("negative total counts as one") << -3 << 0 << 1 << 1;
    QTest::newRow("total 0 then answered") << 0 << 3 << 1 << 3;
}

void TestDesktopPlayer::episodeCountComesFromTheAnswerOrTheTotal()
{
    QFETCH(int, total);
    QFETCH(int, answered);
    QFETCH(int, before);
    QFETCH(int, after);

    Rig rig;
    rig.answerPlay(answered);
    rig.begin(1, total);
    // The event loop has not run since begin(), so no answer can have been handled yet and the
    // count still rests on the total alone.
    QCOMPARE(rig.controller->count(), before);
    QVERIFY(rig.waitForOpen(1));
    // The new count is in place while the media is still opening; completing the open must not
    // change it again.
    QCOMPARE(rig.controller->count(), after);
    rig.fake.completeOpen();
    QCOMPARE(rig.controller->count(), after);
}

// Each report is cut to a whole second and saved once that is at least 8 above the last saved one.
// The last saved second starts at -1, so the first save comes at 7, because 7 - (-1) = 8, while
// 6.99 gives 6 and only 7. From 7 the next one is 15: 14.99 counts as 14, which is 7 on.
void TestDesktopPlayer::positionIsSavedEveryEightSeconds()
{
    Rig rig;
    QVERIFY(rig.beginPlaying(2, 3, 3));
    rig.fake.reportDuration(2400);
    QCOMPARE(rig.controller->lastSavedSecond(), -1);

    struct Step {
        double report;
        int stored; // in the store for episode 2 afterwards
    };
    // The jump to 200.5 saves at once, being far more than 8 above 15. Going back to 100 makes the
    // difference negative, so nothing is written until 208; 207.9 counts as 207 and is still one
    // short.
    const Step steps[] = {
        { 0.4, 0 },
        { 6.99, 0 },
        { 7.0, 7 },
        { 14.99, 7 },
        { 15.2, 15 },
        { 16, 15 },
        { 200.5, 200 }, // a seek forward
        { 100, 200 }, // and back: nothing until 8 s past the last save
        { 150, 200 },
        { 207.9, 200 },
        { 208, 208 },
    };
    for (const Step &step : steps) {
        rig.fake.reportPosition(step.report);
        const QByteArray where = "after " + QByteArray::number(step.report);
        QVERIFY2(rig.controller->position() == step.report, where);
        QVERIFY2(Store::instance().position(rig.id, 2) == step.stored,
            where + ": " + QByteArray::number(Store::instance().position(rig.id, 2)));
        // The store answers 0 for an episode without a saved position, and the controller says -1
        // for the same state, hence the translation.
        QVERIFY2(rig.controller->lastSavedSecond() == (step.stored ? step.stored : -1), where);
    }
    // Playing episode 2 must leave the entry of its neighbour alone.
    QCOMPARE(Store::instance().position(rig.id, 1), 0);
    // Recorded once the position is on disk.
    QTRY_COMPARE_WITH_TIMEOUT(Store::instance().lastEp(rig.id), 2, 5000);
}

void TestDesktopPlayer::endStepHappensOnceHalfASecondBeforeTheEnd_data()
{
    QTest::addColumn<int>("ep");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("movesOn");

    QTest::newRow("episode 1 of 3") << 1 << 3 << 3 << true;
    // The caller's total of 1 would make episode 2 the last. The answer of 3 has replaced it by
    // the time the end comes, so the player still moves on.
    QTest::newRow("episode 2 of 3, count from the answer") << 2 << 1 << 3 << true;
    QTest::newRow("episode 3 of 3") << 3 << 3 << 3 << false;
    // A total of 0 counts as one episode and the answer of 0 does not change that, so episode 1 is
    // also the last.
    QTest::newRow("single episode from total 0") << 1 << 0 << 0 << false;
}

void TestDesktopPlayer::endStepHappensOnceHalfASecondBeforeTheEnd()
{
    QFETCH(int, ep);
    QFETCH(int, total);
    QFETCH(int, answered);
    QFETCH(bool, movesOn);

    Rig rig;
    QVERIFY(rig.beginPlaying(ep, total, answered));
    rig.fake.reportPlaying(true);
    rig.fake.reportDuration(2400);
    // Hidden on purpose, so that the controls coming back at the end of the last episode can be
    // told from controls that were never away.
    QVERIFY(rig.controller->handleKey(Qt::Key_Escape, false)); // controls hidden
    QVERIFY(!rig.controller->showControls());

    // Created after the controls were hidden, so that change is not counted and the end step has
    // to account for exactly one signal.
    QSignalSpy state(rig.controller.get(), &DesktopPlayerController::stateChanged);
    // 2400 - 2399.4 leaves 0.6 seconds, which is too early. The next report leaves exactly 0.5,
    // and the boundary itself already counts as the end.
    rig.fake.reportPosition(2399.4);
    QVERIFY(!rig.controller->ended());
    QCOMPARE(state.count(), 0);

    rig.fake.reportPosition(2399.5);
    if (movesOn) {
        QCOMPARE(rig.controller->ep(), ep + 1);
        QVERIFY(rig.controller->loading());
        QVERIFY(!rig.controller->finished());
        QVERIFY(rig.waitForOpen(2));
        QCOMPARE(rig.requests(), 2);
        QCOMPARE(rig.lastEpAsked(), QString::number(ep + 1));
        // The next episode has no stored position here, so it starts at the beginning and does not
        // inherit the 2399 of the one before.
        QCOMPARE(rig.fake.opens[1].startSeconds, 0.0);
        rig.fake.completeOpen();
        QVERIFY(!rig.controller->loading());
        QVERIFY(!rig.controller->ended());
        QCOMPARE(rig.fake.opens.size(), 2);
        return;
    }
    QVERIFY(rig.controller->ended());
    QVERIFY(rig.controller->finished());
    QVERIFY(rig.controller->showControls());
    // The end, the finished notice and the returning controls are announced together in a single
    // change.
    QCOMPARE(state.count(), 1);

    // Once per episode: later reports of the same media change nothing.
    rig.fake.reportPosition(2399.8);
    rig.fake.reportPosition(2400);
    QCOMPARE(state.count(), 1);
    QVERIFY(rig.controller->finished());
    QCOMPARE(rig.controller->ep(), ep);
    // Gives a wrongly started episode time to reach the service or the player before the counts
    // are compared.
    QTest::qWait(50);
    QCOMPARE(rig.fake.opens.size(), 1);
    QCOMPARE(rig.requests(), 1);

    // Picking an episode again clears the end.
    rig.controller->startEpisode(ep);
    QVERIFY(!rig.controller->ended());
    QVERIFY(!rig.controller->finished());
    QVERIFY(rig.waitForOpen(2));
    rig.fake.completeOpen();
}

// Every report carries the generation of the media it belongs to, and the controller accepts only
// those of the current one. The test covers both gaps in which old reports can arrive: while the
// next episode is still being asked for, and after its media has opened.
void TestDesktopPlayer::reportsOfThePreviousEpisodeAreDropped()
{
    Rig rig;
    const quint64 first = rig.beginPlaying(1, 3, 3);
    QVERIFY(first);
    rig.fake.reportDuration(2400);
    rig.fake.reportPosition(2399.5); // the automatic next episode starts
    QCOMPARE(rig.controller->ep(), 2);
    QVERIFY(rig.controller->loading());
    // The report that triggers the move is first saved under episode 1. If the episode changed
    // before the save, 2399 would be stored for episode 2, which would then open at its end.
    QCOMPARE(Store::instance().position(rig.id, 1), 2399);

    // The old media plays its last half second while episode 2 is asked for.
    rig.fake.reportDuration(2400);
    // Were this accepted, episode 2 would take on position 2399, store it and, with the duration
    // from the line before, end at once and start episode 3.
    rig.fake.reportPosition(2399.7);
    rig.fake.reportPosition(2399.99);
    QCOMPARE(rig.controller->position(), 0.0);
    QCOMPARE(rig.controller->duration(), 0.0);
    QCOMPARE(Store::instance().position(rig.id, 2), 0);
    QCOMPARE(rig.controller->lastSavedSecond(), -1);

    QVERIFY(rig.waitForOpen(2));
    QCOMPARE(rig.controller->ep(), 2);
    QCOMPARE(rig.lastEpAsked(), u"2"_s);
    const quint64 second = rig.fake.completeOpen();
    QVERIFY(second != first);

    // Reports of the old media still queued after the new one opened.
    emit rig.fake.durationChanged(2400, first);
    emit rig.fake.positionChanged(2399.9, first);
    QCOMPARE(rig.controller->duration(), 0.0);
    QCOMPARE(rig.controller->position(), 0.0);
    QVERIFY(!rig.controller->ended());
    QCOMPARE(Store::instance().position(rig.id, 2), 0);

    // The counterpart: the same kinds of report from the new media do get through. 9.5 is saved as
    // 9, since the last saved second was reset to -1 and 9 is 10 above it.
    rig.fake.reportDuration(1800);
    rig.fake.reportPosition(9.5);
    QCOMPARE(rig.controller->duration(), 1800.0);
    QCOMPARE(rig.controller->position(), 9.5);
    QCOMPARE(Store::instance().position(rig.id, 2), 9);
    QCOMPARE(rig.controller->ep(), 2);

    // No third episode was started by any of it.
    QTest::qWait(50);
    QCOMPARE(rig.fake.opens.size(), 2);
    QCOMPARE(rig.requests(), 2);
}

void TestDesktopPlayer::failedStartIsRetriedOnceThenShowsTheError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failedOpens"); // opens failed before one is let through
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("requestsAfterRetry");

    // The automatic retry drops the stored answer, so it asks the service again; the retry
    // action finds the answer of that second request still fresh.
    QTest::newRow("open fails twice") << 200 << 2 << true << 2 << 2;
    QTest::newRow("open fails once") << 200 << 1 << false << 2 << 2;
    // A failed answer is not kept, so each attempt asks again: the first, the automatic second,
    // and a third from the retry action. The player is never asked to open anything.
    QTest::newRow("service answers 500") << 500 << 0 << true << 2 << 3;
}

void TestDesktopPlayer::failedStartIsRetriedOnceThenShowsTheError()
{
    QFETCH(int, status);
    QFETCH(int, failedOpens);
    QFETCH(bool, fails);
    QFETCH(int, requests);
    QFETCH(int, requestsAfterRetry);

    Rig rig;
    rig.answerPlay(2, status);
    rig.begin(2, 2);
    for (int n = 1; n <= failedOpens; ++n) {
        QVERIFY(rig.waitForOpen(n));
        // The n-th open follows the n-th request, which shows that the automatic attempt fetched a
        // new answer and did not reuse the url that had just failed.
        QCOMPARE(rig.requests(), n);
        rig.fake.failOpen(u"cannot open"_s);
    }
    if (!fails) {
        QVERIFY(rig.waitForOpen(failedOpens + 1));
        rig.fake.completeOpen();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->loading(), 10000);
    QCOMPARE(rig.controller->errorText(), fails ? kStartFailed : QString());
    QCOMPARE(rig.requests(), requests);
    // Opens expected up to here: two failed ones give 2, one failed and one good give 2, and an
    // answer of 500 gives 0.
    const int opens = status == 200 ? (fails ? failedOpens : failedOpens + 1) : 0;
    QCOMPARE(rig.fake.opens.size(), opens);
    QCOMPARE(rig.controller->ep(), 2);
    if (!fails)
        return;

    // The retry action: one more attempt, and no automatic one after it.
    rig.controller->retry();
    QVERIFY(rig.controller->loading());
    QCOMPARE(rig.controller->errorText(), QString());
    if (status == 200) {
        QVERIFY(rig.waitForOpen(opens + 1));
        rig.fake.failOpen(u"cannot open"_s);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->loading(), 10000);
    QCOMPARE(rig.controller->errorText(), kStartFailed);
    // A second automatic attempt would switch back to loading within this wait and raise the
    // counts checked below.
    QTest::qWait(50);
    QVERIFY(!rig.controller->loading());
    QCOMPARE(rig.requests(), requestsAfterRetry);
    QCOMPARE(rig.fake.opens.size(), status == 200 ? opens + 1 : 0);
    QCOMPARE(rig.controller->ep(), 2);
}

// Errors reported by the player after a successful open are shown in their own words and not
// replaced by the start failure text. An empty text is ignored.
void TestDesktopPlayer::libraryErrorsOfTheCurrentMediaAreShown()
{
    Rig rig;
    const quint64 generation = rig.beginPlaying(1, 2, 2);
    QVERIFY(generation);
    rig.fake.reportError(QString());
    QCOMPARE(rig.controller->errorText(), QString());
    rig.fake.reportError(u"stream unreadable"_s);
    QCOMPARE(rig.controller->errorText(), u"stream unreadable"_s);

    // A new start clears it, and the old media's errors are not the new one's.
    rig.controller->startEpisode(2);
    QCOMPARE(rig.controller->errorText(), QString());
    // Sent while episode 2 is being asked for, under the generation of episode 1. Shown, it would
    // blame the new episode for a fault of the old one.
    emit rig.fake.errorOccurred(u"late"_s, generation);
    QCOMPARE(rig.controller->errorText(), QString());
    QVERIFY(rig.waitForOpen(2));
    rig.fake.completeOpen();
    QCOMPARE(rig.controller->errorText(), QString());
}

void TestDesktopPlayer::overtakenStartNeverTouchesTheMedia_data()
{
    QTest::addColumn<bool>("whileOpening"); // else while asking the service
    QTest::newRow("overtaken while asking the service") << false;
    QTest::newRow("overtaken while its media opens") << true;
}

void TestDesktopPlayer::overtakenStartNeverTouchesTheMedia()
{
    QFETCH(bool, whileOpening);

    // The service answers only when told to, so the older start can be made to finish first.
    Rig rig;
    // Has to be set before begin(), or the first request would be answered before episode 2 can be
    // picked.
    rig.service.held.insert(rig.playPath());
    // Gives each episode its own url, so the recorded opens tell which start they came from. It
    // captures the rig by reference, which works because the rig outlives the requests. Other
    // paths fall through to the stub's usual handling.
    rig.service.route = [&](const SeenRequest &request) -> std::optional<ServiceStub::Answer> {
        if (request.path != rig.playPath())
            return std::nullopt;
        const QString url = u"/media/ep%1.mp4"_s.arg(epOf(request));
        return ServiceStub::Answer { 200, playBody(3, url), {} };
    };
    // Releases the waiting request for one episode, wherever it stands in the queue, and returns
    // false if there is none. It returns straight after the release because that shortens the list
    // being walked.
    auto answer = [&](int ep) {
        for (int i = 0; i < rig.service.waiting(); ++i) {
            if (epOf(rig.service.waitingRequest(i)) == QString::number(ep)) {
                rig.service.release(i);
                return true;
            }
        }
        return false;
    };
    auto opened = [&](int ep) { return QUrl(rig.service.origin() + u"/media/ep%1.mp4"_s.arg(ep)); };

    rig.begin(1, 3);
    // The first request must really be waiting before the second episode is picked; otherwise the
    // older start might not have reached the stage under test.
    QVERIFY(waitFor([&] { return rig.service.waiting() == 1; }));
    if (whileOpening) {
        QVERIFY(answer(1));
        QVERIFY(rig.waitForOpen(1));
        QCOMPARE(rig.fake.opens[0].url, opened(1));
    }
    // An episode picked from the strip while the first one is still on its way.
    rig.controller->startEpisode(2);
    QCOMPARE(rig.controller->ep(), 2);
    // In the opening case the first request was already released, leaving only that of episode 2.
    // In the other case both are waiting.
    QVERIFY(waitFor([&] { return rig.service.waiting() == (whileOpening ? 1 : 2); }));

    // A snapshot, so that calls made from here on can be told from those before.
    const QStringList before = rig.fake.calls;
    if (whileOpening) {
        rig.fake.completeOpen();
        // Its media opened after all, but nothing of it may play under episode 2's title.
        QVERIFY(!rig.fake.calls.mid(before.size()).contains(u"play"_s));
        QVERIFY(rig.fake.calls.mid(before.size()).contains(u"pause"_s));
    } else {
        QVERIFY(answer(1));
        // The cached entry proves that the older answer arrived and was handled. Without this wait
        // the next comparison would pass simply because nothing had happened yet.
        QVERIFY(waitFor([&] { return rig.api.cachedKeys().contains(u"play:%1:1"_s.arg(rig.id)); }));
        QCOMPARE(rig.fake.calls, before);
    }
    QVERIFY(rig.controller->loading());
    QCOMPARE(rig.controller->ep(), 2);

    QVERIFY(answer(2));
    // When episode 1 was overtaken before its answer, it never reached the player, so the open of
    // episode 2 is the first one.
    QVERIFY(rig.waitForOpen(whileOpening ? 2 : 1));
    QCOMPARE(rig.fake.opens.last().url, opened(2));
    rig.fake.completeOpen();
    QCOMPARE(rig.fake.calls.last(), u"play"_s);
    QVERIFY(!rig.controller->loading());
    QCOMPARE(rig.controller->errorText(), QString());
    QCOMPARE(rig.controller->ep(), 2);
    QCOMPARE(rig.fake.opens.size(), whileOpening ? 2 : 1);
}

// ---------------------------------------------------------------------------------------------
// Seeking, keys and pointer

void TestDesktopPlayer::seekByClampsAndToastsTheAmount_data()
{
    QTest::addColumn<double>("duration"); // 0: none reported
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("toast");

    // 2395 + 10 = 2405 is held at the duration, 2400, and in the next row 4 - 10 = -6 is held at
    // 0. The toast names the step asked for, not the 5 or 4 seconds actually moved.
    QTest::newRow("right at 39:55 of 40:00")
        << 2400.0 << 2395.0 << int(Qt::Key_Right) << 2400.0 << u"+10s"_s;
    QTest::newRow("left at 0:04") << 2400.0 << 4.0 << int(Qt::Key_Left) << 0.0 << u"-10s"_s;
    QTest::newRow("right in the middle")
        << 2400.0 << 100.5 << int(Qt::Key_Right) << 110.5 << u"+10s"_s;
    QTest::newRow("left in the middle")
        << 2400.0 << 100.5 << int(Qt::Key_Left) << 90.5 << u"-10s"_s;
    QTest::newRow("no duration yet, no upper bound")
        << 0.0 << 30.0 << int(Qt::Key_Right) << 40.0 << u"+10s"_s;
    // A duration below one second is treated like none. Held to 0.6 the key would hardly move;
    // instead 0.3 + 10 = 10.3 is requested.
    QTest::newRow("duration under a second, no upper bound")
        << 0.6 << 0.3 << int(Qt::Key_Right) << 10.3 << u"+10s"_s;
}

void TestDesktopPlayer::seekByClampsAndToastsTheAmount()
{
    QFETCH(double, duration);
    QFETCH(double, position);
    QFETCH(int, key);
    QFETCH(double, target);
    QFETCH(QString, toast);

    // The first value is the wait before the controls hide and the second how long a toast stays.
    // 40 ms lets the toast vanish within the test while the hide stays out of the way.
    Rig rig(Timings { 600000, 40 });
    QVERIFY(rig.beginPlaying(1, 1, 1));
    if (duration > 0)
        rig.fake.reportDuration(duration);
    rig.fake.reportPosition(position);
    QVERIFY(rig.controller->handleKey(key, false));
    QCOMPARE(rig.fake.seeks.size(), 1);
    QCOMPARE(rig.fake.seeks[0], target);
    QCOMPARE(rig.controller->toast(), toast);
    QTRY_COMPARE_WITH_TIMEOUT(rig.controller->toast(), QString(), 5000);

    // A newer toast replaces the shown one.
    rig.controller->showToast(u"a"_s);
    rig.controller->showToast(u"b"_s);
    QCOMPARE(rig.controller->toast(), u"b"_s);
    QTRY_COMPARE_WITH_TIMEOUT(rig.controller->toast(), QString(), 5000);
}

// The overlay's seek differs from the arrow keys: it drops the fraction, shows no toast and passes
// a target beyond the end through. 5000.7 becomes 5000 although the media lasts 2400 seconds.
void TestDesktopPlayer::overlaySeekTruncatesWithoutClampOrToast()
{
    Rig rig;
    QVERIFY(rig.beginPlaying(1, 1, 1));
    rig.fake.reportDuration(2400);
    rig.fake.reportPosition(30);
    const struct {
        double asked;
        double sought;
    } cases[] = { { 12.9, 12 }, { 5000.7, 5000 }, { 0.4, 0 } };
    for (const auto &c : cases) {
        rig.controller->seekTo(c.asked);
        QCOMPARE(rig.fake.seeks.last(), c.sought);
    }
    QCOMPARE(rig.controller->toast(), QString());
    QVERIFY(rig.controller->showControls());
}

void TestDesktopPlayer::escapeHidesTheControlsThenCloses()
{
    Rig rig;
    QVERIFY(rig.beginPlaying(1, 1, 1));
    QSignalSpy closed(rig.controller.get(), &DesktopPlayerController::closeRequested);
    QVERIFY(rig.controller->showControls());

    QVERIFY(rig.controller->handleKey(Qt::Key_Escape, false));
    QVERIFY(!rig.controller->showControls());
    QCOMPARE(closed.count(), 0);

    // With the controls already hidden there is nothing left to dismiss, so the same key now asks
    // to close. The controller only emits the request; it does not close itself.
    QVERIFY(rig.controller->handleKey(Qt::Key_Escape, false));
    QCOMPARE(closed.count(), 1);
}

void TestDesktopPlayer::spaceOnHiddenControlsOnlyShowsThem_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
}

// The first press on hidden controls is spent on showing them, and only the next one reaches the
// player. The last part repeats it while paused, where a press acts at once because the controls
// are still up.
void TestDesktopPlayer::spaceOnHiddenControlsOnlyShowsThem()
{
    QFETCH(int, key);

    Rig rig;
    QVERIFY(rig.beginPlaying(1, 1, 1));
    rig.fake.reportPlaying(true);
    QVERIFY(rig.controller->handleKey(Qt::Key_Escape, false));
    QVERIFY(!rig.controller->showControls());

    QVERIFY(rig.controller->handleKey(key, false));
    QVERIFY(rig.controller->showControls());
    QCOMPARE(rig.playOrPauses(), 0);

    QVERIFY(rig.controller->handleKey(key, false));
    QCOMPARE(rig.playOrPauses(), 1);
    QVERIFY(rig.controller->showControls());

    rig.fake.reportPlaying(false);
    QVERIFY(rig.controller->handleKey(key, false));
    QCOMPARE(rig.playOrPauses(), 2);
    QVERIFY(rig.controller->showControls());
}

void TestDesktopPlayer::repeatedAndUnlistedKeysPassThrough_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");

    // Every one of these keys is handled on a first press, so here only the repeat flag can make
    // it pass through. Holding M or Space would otherwise toggle over and over.
    for (const auto &[name, key] : std::initializer_list<std::pair<const char *, int>> {
             { "space", Qt::Key_Space }, { "enter", Qt::Key_Return }, { "left", Qt::Key_Left },
             { "right", Qt::Key_Right }, { "up", Qt::Key_Up }, { "down", Qt::Key_Down },
             { "m", Qt::Key_M }, { "escape", Qt::Key_Escape } })
        QTest::addRow("repeated %s", name) << key << true;
    // Fresh presses of keys the controller does not take. The keypad's Enter is a separate key
    // code from Return and is not treated like it.
    for (const auto &[name, key] :
        std::initializer_list<std::pair<const char *, int>> { { "keypad enter", Qt::Key_Enter },
            { "a", Qt::Key_A }, { "tab", Qt::Key_Tab }, { "page up", Qt::Key_PageUp },
            { "backspace", Qt::Key_Backspace }, { "home", Qt::Key_Home } })
        QTest::addRow("%s", name) << key << false;
}

void TestDesktopPlayer::repeatedAndUnlistedKeysPassThrough()
{
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);

    Rig rig;
    QVERIFY(rig.beginPlaying(1, 1, 1));
    rig.fake.reportDuration(2400);
    rig.fake.reportPosition(100);
    rig.fake.reportVolume(50);
    // Taken after the setup, so the comparison covers only what the key causes.
    const QStringList calls = rig.fake.calls;
    QSignalSpy closed(rig.controller.get(), &DesktopPlayerController::closeRequested);

    QVERIFY(!rig.controller->handleKey(key, autoRepeat));
    QCOMPARE(rig.fake.calls, calls);
    QVERIFY(rig.controller->showControls());
    QCOMPARE(rig.controller->toast(), QString());
    QCOMPARE(closed.count(), 0);
}

void TestDesktopPlayer::mediaKeysPlayPauseAndChangeEpisode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("ep"); // the episode playing: 2 of 3
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("call"); // the player's last call afterwards, "(key)": none
    QTest::addColumn<int>("epAfter");

    QTest::newRow("play/pause while playing")
        << int(Qt::Key_MediaTogglePlayPause) << true << 2 << true << u"playOrPause"_s << 2;
    QTest::newRow("play while paused")
        << int(Qt::Key_MediaPlay) << false << 2 << true << u"playOrPause"_s << 2;
    // The player offers only a toggle. Passing this key on while playing would pause, so it is
    // accepted without a call.
    QTest::newRow("play while playing does nothing")
        << int(Qt::Key_MediaPlay) << true << 2 << true << u"(key)"_s << 2;
    QTest::newRow("pause while playing")
        << int(Qt::Key_MediaPause) << true << 2 << true << u"playOrPause"_s << 2;
    // Stop is treated as a pause: the episode stays and the player is not closed.
    QTest::newRow("stop pauses") << int(Qt::Key_MediaStop) << true << 2 << true << u"playOrPause"_s
                                 << 2;
    QTest::newRow("next episode") << int(Qt::Key_MediaNext) << true << 2 << true << u"open"_s << 3;
    QTest::newRow("previous episode")
        << int(Qt::Key_MediaPrevious) << true << 2 << true << u"open"_s << 1;
    // At either end of the list the key is reported as not handled, and the player is left
    // untouched.
    QTest::newRow("no episode after the last")
        << int(Qt::Key_MediaNext) << true << 3 << false << u"(key)"_s << 3;
    QTest::newRow("no episode before the first")
        << int(Qt::Key_MediaPrevious) << true << 1 << false << u"(key)"_s << 1;
    QTest::newRow("fast forward seeks")
        << int(Qt::Key_AudioForward) << true << 2 << true << u"seek"_s << 2;
}

void TestDesktopPlayer::mediaKeysPlayPauseAndChangeEpisode()
{
    QFETCH(int, key);
    QFETCH(bool, playing);
    QFETCH(int, ep);
    QFETCH(bool, handled);
    QFETCH(QString, call);
    QFETCH(int, epAfter);

    Rig rig;
    QVERIFY(rig.beginPlaying(ep, 3, 3));
    rig.fake.reportPlaying(playing);
    QCOMPARE(rig.controller->playing(), playing);
    // A mark: still the last call when the key did nothing to the player.
    rig.fake.calls.append(u"(key)"_s);

    QCOMPARE(rig.controller->handleKey(key, false), handled);
    QCOMPARE(rig.controller->ep(), epAfter);
    // The episode number changes at once, but its open follows only after the service has
    // answered, so the last call can be judged only after this wait.
    if (epAfter != ep)
        QVERIFY(rig.waitForOpen(2));
    QCOMPARE(rig.fake.calls.last(), call);
}

void TestDesktopPlayer::controlsHideOnlyWhilePlaying()
{
    // Controls hide after 30 ms here, while a toast would stay far longer than the test runs.
    Rig rig(Timings { 30, 600000 });
    QVERIFY(rig.beginPlaying(1, 1, 1));
    rig.fake.reportPlaying(true);

    // Hover shows hidden controls and hides them again after a while.
    rig.controller->pointerMoved();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->showControls(), 5000);
    rig.controller->pointerMoved();
    QVERIFY(rig.controller->showControls());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->showControls(), 5000);

    // A click toggles them.
    rig.controller->clicked();
    QVERIFY(rig.controller->showControls());
    rig.controller->clicked();
    QVERIFY(!rig.controller->showControls());

    // Pausing cancels a pending hide, and while paused nothing hides them. (Waits that can only
    // pass late, never fail early.)
    rig.controller->pointerMoved();
    // The pointer has just started a 30 ms hide. Requesting the pause must cancel it without
    // waiting for the player's report, which is given only further down. The 150 ms wait is five
    // times the delay, enough for a hide left running to show.
    QVERIFY(rig.controller->handleKey(Qt::Key_Space, false));
    QCOMPARE(rig.playOrPauses(), 1);
    QTest::qWait(150);
    QVERIFY(rig.controller->showControls());
    rig.fake.reportPlaying(false);
    // A click is an explicit wish and hides the controls even while paused; only the automatic
    // hide is held back.
    rig.controller->clicked();
    QVERIFY(!rig.controller->showControls());
    rig.controller->pointerMoved();
    QVERIFY(rig.controller->showControls());
    QTest::qWait(150);
    QVERIFY(rig.controller->showControls());
}

void TestDesktopPlayer::controlsHideOnceAnEpisodePlays_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("first open") << u"first"_s;
    QTest::newRow("automatic next episode") << u"next"_s;
    QTest::newRow("episode picked from the strip") << u"picked"_s;
}

void TestDesktopPlayer::controlsHideOnceAnEpisodePlays()
{
    QFETCH(QString, how);

    Rig rig(Timings { 30, 600000 });
    QVERIFY(rig.beginPlaying(1, 3, 3));
    if (how != u"first") {
        // The duration is needed for the automatic step, which compares it with the position: 2400
        // - 2399.5 = 0.5.
        rig.fake.reportDuration(2400);
        rig.fake.reportPlaying(true);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->showControls(), 5000);
        // The viewer moves the mouse just before episode 2 starts.
        rig.controller->pointerMoved();
        QVERIFY(rig.controller->showControls());
        if (how == u"next")
            rig.fake.reportPosition(2399.5);
        else
            rig.controller->startEpisode(2);
        QCOMPARE(rig.controller->ep(), 2);
        QVERIFY(rig.waitForOpen(2));
        rig.fake.completeOpen();
    }
    // Opened but not playing yet: the controls stay up and nothing is due to hide them.
    QVERIFY(!rig.controller->loading());
    QVERIFY(rig.controller->showControls());
    // The pointer movement above had started a hide. It must have been cancelled by the new start,
    // or the controls would disappear while the episode is still loading.
    QVERIFY(!rig.controller->hidePending());

    // The report of running playback arms the hide, not the completed open.
    rig.fake.reportPlaying(true);
    QVERIFY(rig.controller->hidePending());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->showControls(), 5000);
}

void TestDesktopPlayer::lastEpisodeEndKeepsTheControlsUp()
{
    // With the slow timers a hide can be pending but never fires, so hidePending() alone tells
    // whether the end cancelled it.
    Rig rig;
    QVERIFY(rig.beginPlaying(3, 3, 3));
    rig.fake.reportDuration(2400);
    rig.fake.reportPlaying(true);
    rig.fake.reportPosition(2390);
    // The mouse moved a moment before the end: a hide is due.
    rig.controller->pointerMoved();
    QVERIFY(rig.controller->hidePending());

    // 0.4 seconds before the end of episode 3 of 3: the title is finished, and the hide that was
    // due is dropped so that the notice stays visible.
    rig.fake.reportPosition(2399.6);
    QVERIFY(rig.controller->finished());
    QVERIFY(rig.controller->showControls());
    QVERIFY(!rig.controller->hidePending());
    // The media stops at its end; the notice stays.
    rig.fake.reportPlaying(false);
    QVERIFY(rig.controller->showControls());
    QVERIFY(!rig.controller->hidePending());
    QVERIFY(rig.controller->finished());
}

void TestDesktopPlayer::positionIsSavedWhenPlaybackStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("pause") << u"pause"_s;
    QTest::newRow("leaving the player") << u"leave"_s;
    QTest::newRow("another episode") << u"other"_s;
    QTest::newRow("the same episode again") << u"again"_s;
}

void TestDesktopPlayer::positionIsSavedWhenPlaybackStops()
{
    QFETCH(QString, how);

    Rig rig;
    savePosition(rig.id, 1, 600);
    QVERIFY(rig.beginPlaying(1, 3, 3));
    rig.fake.reportDuration(2400);
    rig.fake.reportPlaying(true);
    // Stopping before the media reported where it is keeps the stored place.
    rig.fake.reportPlaying(false);
    QCOMPARE(Store::instance().position(rig.id, 1), 600);
    rig.fake.reportPlaying(true);

    rig.fake.reportPosition(600.2);
    QCOMPARE(Store::instance().position(rig.id, 1), 600);
    rig.fake.reportPosition(605.9);
    // Not yet 8 seconds past the last save.
    QCOMPARE(Store::instance().position(rig.id, 1), 600);
    // Stopping keeps the latest position, not the furthest: the result below is 604, although
    // 605.9 was reached. The usual 8-second distance does not apply to this save.
    rig.fake.reportPosition(604.7); // a step back just before stopping

    if (how == u"pause") {
        QVERIFY(rig.controller->handleKey(Qt::Key_Space, false));
        // The request alone saves nothing, because the media can still move on until it reports
        // that it has stopped.
        QCOMPARE(Store::instance().position(rig.id, 1), 600); // on the report, not the request
        rig.fake.reportPlaying(false);
    } else if (how == u"leave") {
        // Destroying the controller is the only signal it gets when the player is left, so the
        // save has to happen on the way out.
        rig.controller.reset();
    } else {
        rig.controller->startEpisode(how == u"other" ? 2 : 1);
    }
    QCOMPARE(Store::instance().position(rig.id, 1), 604);
    // The place belongs to the episode that was playing. Saved after the switch, 604 would end up
    // here.
    QCOMPARE(Store::instance().position(rig.id, 2), 0);
    if (how == u"pause") {
        // The 8-second rule counts from the place kept at the pause.
        rig.fake.reportPlaying(true);
        // 611 - 604 = 7 is still too close, and 612 gives the required 8. Counted from the earlier
        // save at 600, it would already have been written at 608.
        rig.fake.reportPosition(611.9);
        QCOMPARE(Store::instance().position(rig.id, 1), 604);
        rig.fake.reportPosition(612);
        QCOMPARE(Store::instance().position(rig.id, 1), 612);
    }
}

// ---------------------------------------------------------------------------------------------
// Closing

void TestDesktopPlayer::stalledPlaybackBuffersThenOffersRetry_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("buffers");
    QTest::addColumn<bool>("fails");

    QTest::newRow("positions stop while playing") << u"stop"_s << true << true;
    QTest::newRow("paused by the viewer") << u"pause"_s << false << false;
    QTest::newRow("positions keep coming") << u"steady"_s << false << false;
    QTest::newRow("progress resumes after a stall") << u"recover"_s << true << false;
    QTest::newRow("last episode ended") << u"end"_s << false << false;
}

void TestDesktopPlayer::stalledPlaybackBuffersThenOffersRetry()
{
    QFETCH(QString, scene);
    QFETCH(bool, buffers);
    QFETCH(bool, fails);

    // The last two values drive the stall: after 300 ms without progress the controller shows
    // buffering, and after 1200 ms it gives up with an error.
    Rig rig(Timings { 600000, 600000, 300, 1200 });
    QVERIFY(rig.beginPlaying(1, 1, 1));
    rig.fake.reportDuration(40);
    rig.fake.reportPlaying(true);
    rig.fake.reportPosition(20);
    // 20 was saved by the report before, and 23 is only 3 further, so it is not stored yet. The 23
    // expected at the end can therefore come only from the stop after the stall.
    rig.fake.reportPosition(23.4);
    bool sawBuffering = false;
    // Buffering is over again by the time the error shows, so it has to be noted as it happens.
    // Reading it once at the end would miss it.
    QObject::connect(rig.controller.get(), &DesktopPlayerController::playbackChanged,
        rig.controller.get(), [&] { sawBuffering = sawBuffering || rig.controller->buffering(); });

    if (scene == u"pause") {
        rig.fake.reportPlaying(false);
    } else if (scene == u"steady") {
        // Twelve steps of 50 ms make 600 ms, twice the buffering wait. Only the small advance in
        // each report keeps the stall from being noticed.
        for (int i = 1; i <= 12; ++i) {
            QTest::qWait(50);
            rig.fake.reportPosition(23.4 + i * 0.05);
        }
        // Then the viewer pauses: no stall while paused.
        rig.fake.reportPlaying(false);
    } else if (scene == u"recover") {
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller->buffering(), 5000);
        // A single step forward ends the buffering at once; the loop after it then runs past 300
        // ms to show that the watch started afresh.
        rig.fake.reportPosition(24);
        QVERIFY(!rig.controller->buffering());
        for (int i = 1; i <= 12; ++i) {
            QTest::qWait(40);
            rig.fake.reportPosition(24 + i * 0.04);
        }
        rig.fake.reportPlaying(false);
    } else if (scene == u"end") {
        // 0.2 seconds before the end, so the title is finished. Playback is still reported as
        // running, yet positions that stop now are not a stall.
        rig.fake.reportPosition(39.8);
        QVERIFY(rig.controller->finished());
    }
    if (fails) {
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->errorText().isEmpty(), 5000);
    } else {
        QTest::qWait(1400); // past the longer wait
    }
    QCOMPARE(sawBuffering, buffers);
    QCOMPARE(rig.controller->errorText(), fails ? kStartFailed : QString());
    QVERIFY(!rig.controller->buffering());
    if (!fails)
        return;

    // Playback stopped where it stood, and the retry opens the episode at that second.
    QCOMPARE(rig.fake.calls.last(), u"pause"_s);
    QCOMPARE(Store::instance().position(rig.id, 1), 23);
    rig.controller->retry();
    QVERIFY(rig.waitForOpen(2));
    // The retry picks up the place saved by the stall. 23 is above the resume threshold, so the
    // episode does not start over.
    QCOMPARE(rig.fake.opens.last().startSeconds, 23.0);
    rig.fake.completeOpen();
    QCOMPARE(rig.controller->errorText(), QString());
}

void TestDesktopPlayer::closingDuringAStartLeavesNothingRunning_data()
{
    QTest::addColumn<bool>("awaitingMedia"); // else awaiting the service
    QTest::newRow("awaiting the service") << false;
    QTest::newRow("awaiting the media") << true;
}

void TestDesktopPlayer::closingDuringAStartLeavesNothingRunning()
{
    QFETCH(bool, awaitingMedia);

    RawServer server;
    // The complete response as bytes, to be written to the socket by hand once the controller is
    // gone.
    const QByteArray answer = RawServer::respond(200, playBody(2, u"/media/a.mp4"_s)).data;
    if (awaitingMedia)
        server.script.enqueue(RawServer::respond(200, playBody(2, u"/media/a.mp4"_s)));
    // Requests beyond the scripted answer are accepted and left without one. When awaiting the
    // service, that is already the first request.
    server.fallback = RawServer::hang();
    Api api(server.origin(), &Store::instance(), quickSettings());
    // The controller reaches the service through this global instance. It is a local object here,
    // so the pointer is taken back at the end of the test.
    Api::setInstanceForTest(&api);
    FakeMediaPlayer fake;
    const QString id = freshId();
    saveVolume(50);

    // Both timers are 20 ms, so that one surviving the controller would go off well within the 100
    // ms wait below.
    auto controller = std::make_unique<DesktopPlayerController>(
        [&fake](QObject *) -> MediaPlayer * { return &fake; }, Timings { 20, 20 });
    QPointer<DesktopPlayerController> watched(controller.get());
    controller->setInputs(id, u"title"_s, 1, 2);
    controller->begin();
    if (awaitingMedia)
        QVERIFY(waitFor([&] { return fake.isOpenWaiting(); }));
    else
        QVERIFY(waitFor([&] { return server.requests.size() == 1; }));
    // Leaves a toast timer running and a volume change just made, so closing has more to clean up
    // than the start itself.
    controller->showToast(u"x"_s);
    controller->changeVolume(5);

    controller.reset();
    QVERIFY(!watched);
    QVERIFY(fake.isDisposed());
    const QStringList calls = fake.calls;
    QCOMPARE(calls.last(), u"dispose"_s);

    if (!awaitingMedia) {
        // The service answers after the screen is gone.
        for (QTcpSocket *socket : server.findChildren<QTcpSocket *>()) {
            // The request was left hanging, so its socket is still open. The answer goes to a
            // client whose caller no longer exists.
            socket->write(answer);
            socket->disconnectFromHost();
        }
        // The client finishes the request and keeps the answer even without the controller.
        // Waiting for this makes sure the late answer was really handled before its lack of effect
        // is checked.
        QVERIFY(waitFor([&] { return !api.cachedKeys().isEmpty(); }));
    }
    QTest::qWait(100);
    QCOMPARE(fake.calls, calls);
    // Closing must not look like a failed start, which would have been retried with a second
    // request.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(Store::instance().position(id, 1), 0);
    // 50 + 5: the change made just before closing is kept, whereas no position is stored because
    // none was ever reported.
    QCOMPARE(Store::instance().volume(), 55.0);
    Api::setInstanceForTest(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Real libmpv

void TestDesktopPlayer::realClipResumesEndsAndMovesOn()
{
    if (!test::haveFfmpeg())
        QSKIP("ffmpeg is not installed, so no clip can be made");
    // Without video and audio output the library needs neither a display nor a sound device, so
    // the test can run on a bare machine.
    const MpvPlayer::Options headless { .video = false, .audio = false };
    try {
        // Built once just to find out whether the library works here. A failure throws MediaError
        // and skips the test, where it would otherwise surface in the middle of a start.
        MpvPlayer probe(headless);
    } catch (const MediaError &error) {
        QSKIP(qPrintable(u"libmpv cannot be used here: "_s + error.message()));
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Long enough to resume past the 5 s threshold and still reach the end quickly.
    QCOMPARE(test::makeClip(dir.path(), u"clip"_s, 8, false), QString());
    test::RangeFileServer files(dir.path());
    QVERIFY(files.listen());

    // This factory makes a real player owned by the parent it is given, so the rig's scripted
    // player stays idle and its records say nothing in this test.
    Rig rig(kSlow,
        [headless](QObject *parent) -> MediaPlayer * { return new MpvPlayer(headless, parent); });
    DesktopPlayerController &controller = *rig.controller;
    rig.answerPlay(2, 200, files.url(u"clip.mp4"_s).toString());
    // 6 seconds is just above the resume threshold and leaves about 2 of the clip's 8 to play, for
    // each of the two episodes.
    savePosition(rig.id, 1, 6);
    savePosition(rig.id, 2, 6);

    struct Seen {
        int ep;
        double position;
    };
    QList<Seen> seen;
    QObject::connect(&controller, &DesktopPlayerController::positionChanged, &controller, [&] {
        // Reports during a start are left out, because the episode number has then already changed
        // while the position may still be a reset value.
        if (!controller.loading())
            seen.append({ controller.ep(), controller.position() });
    });
    auto positionsOf = [&](int ep) {
        QList<double> out;
        for (const Seen &s : seen) {
            if (s.ep == ep)
                out.append(s.position);
        }
        return out;
    };

    rig.begin(1, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.loading(), 20000);
    QCOMPARE(controller.errorText(), QString());
    QCOMPARE(controller.ep(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!positionsOf(1).isEmpty(), 10000);
    // The 0.05 seconds of slack allow for the first position lying slightly below the 6 requested.
    // A start from the beginning would still be far below.
    QVERIFY2(positionsOf(1).first() >= 5.95, QByteArray::number(positionsOf(1).first()));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(controller.duration() - 8) < 0.3, 10000);
    const double duration = controller.duration();

    // The end step starts episode 2 on its own; it resumes too.
    QTRY_COMPARE_WITH_TIMEOUT(controller.ep(), 2, 20000);
    const QList<double> first = positionsOf(1);
    // The largest position seen for episode 1 must lie in the last half second, which shows that
    // the move came from the end step and not from something earlier.
    QVERIFY(*std::max_element(first.cbegin(), first.cend()) >= duration - 0.5);
    // The end step comes at about 7.5 seconds and the saved place is cut to whole seconds. The 6
    // stored beforehand has been replaced.
    QCOMPARE(Store::instance().position(rig.id, 1), 7);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.loading(), 20000);
    QCOMPARE(controller.errorText(), QString());
    // One request per episode: both starts worked at the first attempt, with no automatic retry
    // hidden behind the result.
    QCOMPARE(rig.requests(), 2);
    QCOMPARE(rig.lastEpAsked(), u"2"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!positionsOf(2).isEmpty(), 10000);
    QVERIFY2(positionsOf(2).first() >= 5.95, QByteArray::number(positionsOf(2).first()));

    // Episode 2 of 2 ends the title.
    QTRY_VERIFY_WITH_TIMEOUT(controller.finished(), 20000);
    QVERIFY(controller.showControls());
    QCOMPARE(controller.ep(), 2);
    QCOMPARE(rig.requests(), 2);
}

// Supplies main() with an application object, which the event loop and sockets need. The generated
// file included next is required because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestDesktopPlayer)
#include "test_desktop_player.moc"
