// The touch player against a service stub on 127.0.0.1 and the real store, with scripted media
// players (one per start): the controller's rules, and gestures sent to the page as touch and
// mouse events.

#include "AppTestSupport.h"
#include "core/media/FakeMediaPlayer.h"
#include "features/player/MobilePlayerController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace Qt::StringLiterals;
using Timings = MobilePlayerController::Timings;

namespace {

// The one message expected for all three ways a start can go wrong: two failed opens, a stall that
// outlasts the longer wait, and an error reported by the media.
const QString kStartFailed = u"قويۇش مەغلۇپ بولدى"_s;

// Timers that never fire during a test unless it waits for them on purpose.
constexpr Timings kSlow { 600000, 600000, 600000, 600000 };

// The body the service stub gives for a play request. The type and direct URL stay empty, so the
// episode count and the URL are the only values a test can vary.
QByteArray playBody(int count, const QString &url = u"/media/clip.mp4"_s)
{
    return QJsonDocument(QJsonObject { { u"episodeCount"_s, count }, { u"url"_s, url },
                             { u"type"_s, QString() }, { u"directUrl"_s, QString() } })
        .toJson(QJsonDocument::Compact);
}

// Polls the condition while the event loop keeps running, so replies, timers and queued calls
// still get through. It returns false on timeout and reports nothing itself, so the caller has to
// check the result.
bool waitFor(const std::function<bool()> &condition, int ms = kWaitMs)
{
    return QTest::qWaitFor(condition, ms);
}

// Puts a position into the shared store ahead of a start, which is how a test sets up an episode
// that was watched before.
void savePosition(const QString &id, int ep, int seconds)
{
    run(asValue(Store::instance().savePosition(id, ep, seconds)));
}

// Scripted players made on demand and kept by the test, so that what happened to each can be read
// after the controller has let it go.
class PlayerShelf {
public:
    // The returned function captures this shelf by address, so the shelf must outlive each
    // controller that holds it. The parent argument is ignored on purpose: the shelf owns the
    // players, and a QObject parent would be a second owner.
    MobilePlayerController::PlayerFactory factory()
    {
        return [this](QObject *) -> MediaPlayer * {
            players.push_back(std::make_unique<FakeMediaPlayer>());
            return players.back().get();
        };
    }
    // Null until the first start has made a player. The pointer stays valid when later players are
    // added, because the vector moves only the owning pointers and not the players themselves.
    FakeMediaPlayer *last() const { return players.empty() ? nullptr : players.back().get(); }
    int size() const { return int(players.size()); }
    // The n-th player has been made and waits for its open.
    bool waitForOpen(int n)
    {
        // The size is compared first, so last() is not reached on an empty shelf for n of 1 or
        // more. It must match exactly: one start too many makes the wait time out just as a
        // missing one does.
        return waitFor([&] { return size() == n && last()->isOpenWaiting(); });
    }

    // In order of starts, so the n-th start is at index n - 1. Nothing is removed, which keeps a
    // disposed player readable.
    std::vector<std::unique_ptr<FakeMediaPlayer>> players;
};

// Ties one controller to its own shelf, a fresh movie id and the service stub. The store is shared
// by the whole run, so the fresh id is what keeps the stored positions of one row out of the next.
class Rig : public ApiRig {
public:
    explicit Rig(Timings timings = kSlow)
        : id(freshId())
        , controller(std::make_unique<MobilePlayerController>(shelf.factory(), timings))
    {
    }
    // The controller goes first, while the shelf and the service still exist, because letting it
    // go also disposes the player it holds.
    ~Rig() { controller.reset(); }

    QString playPath() const { return u"/api/movies/"_s + id + u"/play"_s; }
    // Has to be called before begin(), so that the answer is in place when the controller asks for
    // it.
    void answerPlay(int count, int status = 200)
    {
        service.answer(playPath(), status, playBody(count));
    }
    // Counts the play requests for this movie, whichever episode they were for. Tests use it to
    // tell a new request from a reused answer.
    int requests() const { return service.count(playPath()); }

    // The inputs must be set before the start, since begin() takes no arguments and works from
    // them.
    void begin(int ep, int total)
    {
        controller->setInputs(id, u"title"_s, ep, total, false);
        controller->begin();
    }
    // Begins, lets the first open succeed and the media report playing 40 minutes.
    FakeMediaPlayer *beginPlaying(int ep = 1, int total = 3, int count = 3)
    {
        // Here total is what the controller is told beforehand, while count is the number of
        // episodes in the service's answer.
        answerPlay(count);
        begin(ep, total);
        // Qt Test's check macros return from the function without a value, so they cannot be used
        // in a helper that returns a pointer. A null result carries the failure to the test, which
        // verifies it.
        if (!shelf.waitForOpen(1))
            return nullptr;
        shelf.last()->completeOpen();
        shelf.last()->reportDuration(2400);
        shelf.last()->reportPlaying(true);
        return shelf.last();
    }

    // Declared before the controller because members are initialised in this order and the
    // controller's initialiser already calls shelf.factory().
    PlayerShelf shelf;
    QString id;
    std::unique_ptr<MobilePlayerController> controller;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls each one once per row of
// its matching _data slot. Each test builds its own Rig; the store is what they share.
class TestMobilePlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void eachStartGetsItsOwnPlayer_data();
    void eachStartGetsItsOwnPlayer();
    void retryRules_data();
    void retryRules();
    void positionIsSavedOnPauseOnLeavingAndEveryEightSeconds();
    void endOfAnEpisodeMovesOnOrShowsTheNotice_data();
    void endOfAnEpisodeMovesOnOrShowsTheNotice();
    void stalledPlaybackBuffersThenOffersRetry_data();
    void stalledPlaybackBuffersThenOffersRetry();

    void doubleTapByThirds_data();
    void doubleTapByThirds();
    void holdPlaysAtDoubleSpeed();
    void keys_data();
    void keys();
    void controlsHideAfterFourSecondsOnlyWhilePlaying();
    void stepsNeedAPlayingStart();

    void gesturesOnThePage();
};

void TestMobilePlayer::initTestCase()
{
    // When this check fails, Qt Test skips the test functions, so none of them runs without a
    // store.
    QVERIFY(openEmptyStore());
}

// ---------------------------------------------------------------------------------------------
// Starts

void TestMobilePlayer::eachStartGetsItsOwnPlayer_data()
{
    QTest::addColumn<int>("stored"); // for episode 2
    QTest::addColumn<double>("startAt");

    // The two rows sit on either side of the limit: a stored 5 is ignored and the episode opens at
    // 0, while a stored 6 is used as it is.
    QTest::newRow("5 s starts from the beginning") << 5 << 0.0;
    QTest::newRow("6 s resumes") << 6 << 6.0;
}

// Starts episode 1, switches to episode 2 while the first is playing, and checks the state before
// the second open, after it, and after a late report from the first player.
void TestMobilePlayer::eachStartGetsItsOwnPlayer()
{
    QFETCH(int, stored);
    QFETCH(double, startAt);

    Rig rig;
    // Stored for episode 2 although the rig starts on episode 1, so the value can only show up in
    // the second player's open.
    savePosition(rig.id, 2, stored);
    FakeMediaPlayer *first = rig.beginPlaying(1, 3, 3);
    QVERIFY(first);
    QCOMPARE(rig.controller->player(), first);
    QVERIFY(rig.controller->ready());
    QCOMPARE(first->calls.last(), u"play"_s);

    // Created after the first start, so it counts only what the switch causes. The single signal
    // expected below is the change to no player, as the second player is made later.
    QSignalSpy playerChanged(rig.controller.get(), &MobilePlayerController::playerChanged);
    rig.controller->pickEpisode(2);
    // Nothing of episode 1 plays while episode 2 loads.
    QVERIFY(first->isDisposed());
    QCOMPARE(rig.controller->player(), nullptr);
    QVERIFY(!rig.controller->ready());
    QVERIFY(rig.controller->loading());
    QCOMPARE(rig.controller->ep(), 2);
    QCOMPARE(playerChanged.count(), 1);

    QVERIFY(rig.shelf.waitForOpen(2));
    FakeMediaPlayer *second = rig.shelf.last();
    QCOMPARE(rig.controller->player(), second);
    QCOMPARE(second->opens.value(0).startSeconds, startAt);
    QVERIFY(!rig.controller->ready());
    second->completeOpen();
    QVERIFY(rig.controller->ready());
    QVERIFY(!rig.controller->loading());
    QCOMPARE(second->calls.last(), u"play"_s);
    // The old player's reports no longer reach the screen.
    first->reportPosition(2000);
    // Still 0 in the row that resumes at 6 as well, because the second player has not reported a
    // position yet.
    QCOMPARE(rig.controller->position(), 0.0);
    QCOMPARE(first->calls.count(u"play"_s), 1);
}

void TestMobilePlayer::retryRules_data()
{
    QTest::addColumn<QList<bool>>("attempts"); // open succeeds?, in order, for the first start
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("retriedAfter");

    // A start gets one automatic retry. Two failures use it up and show the error, one failure
    // followed by success leaves retried() set, and an immediate success leaves it unset.
    QTest::newRow("fails twice") << QList<bool> { false, false } << true << false;
    QTest::newRow("fails once") << QList<bool> { false, true } << false << true;
    QTest::newRow("plays at once") << QList<bool> { true } << false << false;
}

// Plays out the scripted attempts of the first start, then follows one of two paths: the retry
// button after a final failure, or the move to episode 2 after a success.
void TestMobilePlayer::retryRules()
{
    QFETCH(QList<bool>, attempts);
    QFETCH(bool, fails);
    QFETCH(bool, retriedAfter);

    Rig rig;
    rig.answerPlay(2);
    rig.begin(1, 2);
    for (int n = 0; n < attempts.size(); ++n) {
        QVERIFY(rig.shelf.waitForOpen(n + 1));
        // The automatic retry dropped the stored answer, so the service was asked again.
        QCOMPARE(rig.requests(), n + 1);
        if (attempts[n])
            rig.shelf.last()->completeOpen();
        else
            rig.shelf.last()->failOpen(u"cannot open"_s);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->loading(), kWaitMs);
    QCOMPARE(rig.controller->errorText(), fails ? kStartFailed : QString());
    QCOMPARE(rig.controller->retried(), retriedAfter);
    // No further start happened beyond the scripted ones, so a second failure does not lead to a
    // third attempt.
    QCOMPARE(rig.shelf.size(), attempts.size());
    // Every failed attempt's player is let go.
    for (int n = 0; n < attempts.size(); ++n)
        QCOMPARE(rig.shelf.players[n]->isDisposed(), !attempts[n]);

    if (fails) {
        // The retry button gets its own automatic retry.
        rig.controller->retry();
        QVERIFY(rig.controller->loading());
        QCOMPARE(rig.controller->errorText(), QString());
        // Players 1 and 2 belong to the failed start. The button makes player 3, and when that
        // fails, the automatic retry makes player 4.
        QVERIFY(rig.shelf.waitForOpen(3));
        rig.shelf.last()->failOpen(u"cannot open"_s);
        QVERIFY(rig.shelf.waitForOpen(4));
        rig.shelf.last()->completeOpen();
        QVERIFY(!rig.controller->loading());
        QCOMPARE(rig.controller->errorText(), QString());
        return;
    }

    // The automatic next episode: after a successful automatic retry its first failure is final.
    FakeMediaPlayer *playing = rig.shelf.last();
    // With a duration of 100 the episode counts as over from 99.5, so a report of 99.6 moves the
    // controller to episode 2 within the call.
    playing->reportDuration(100);
    playing->reportPosition(99.6);
    QCOMPARE(rig.controller->ep(), 2);
    const int made = rig.shelf.size();
    QVERIFY(rig.shelf.waitForOpen(made + 1));
    rig.shelf.last()->failOpen(u"cannot open"_s);
    if (retriedAfter) {
        // The retry spent on episode 1 is not renewed by the automatic move. In the row that fails
        // once, players 1 and 2 served episode 1, and player 3 fails for good.
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->errorText(), kStartFailed, kWaitMs);
        QVERIFY(!rig.controller->retried());
        // Leaves time for an unwanted extra start to appear before the shelf is counted again.
        QTest::qWait(50);
        QCOMPARE(rig.shelf.size(), made + 1);
    } else {
        // With no retry used on episode 1, episode 2 still has its own: player 2 fails and player
        // 3 opens.
        QVERIFY(rig.shelf.waitForOpen(made + 2));
        rig.shelf.last()->completeOpen();
        QCOMPARE(rig.controller->errorText(), QString());
        QVERIFY(rig.controller->retried());
    }
}

// Walks one player through periodic saves, a pause, a resume and the end of the controller,
// reading the store after each report or action.
void TestMobilePlayer::positionIsSavedOnPauseOnLeavingAndEveryEightSeconds()
{
    Rig rig;
    FakeMediaPlayer *player = rig.beginPlaying(2, 3, 3);
    QVERIFY(player);
    const QString id = rig.id;

    struct Step {
        double report;
        int stored;
    };
    // Saves fall on seconds 7 and 15, eight apart. 6.99 is still second 6, so nothing is stored,
    // and 14.9 leaves the 7 in place.
    for (const Step &step :
        { Step { 6.99, 0 }, Step { 7, 7 }, Step { 14.9, 7 }, Step { 15, 15 } }) {
        player->reportPosition(step.report);
        QCOMPARE(Store::instance().position(id, 2), step.stored);
    }

    // Pausing keeps the exact second at once; resuming stores nothing.
    player->reportPosition(42.7);
    rig.controller->togglePlay();
    QCOMPARE(player->calls.last(), u"pause"_s);
    // The fraction is cut off, not rounded: 42.7 is stored as 42.
    QCOMPARE(Store::instance().position(id, 2), 42);
    // The controller goes by what the player reports, so the pause has to be reported before the
    // next toggle can mean play.
    player->reportPlaying(false);
    rig.controller->togglePlay();
    QCOMPARE(player->calls.last(), u"play"_s);
    QCOMPARE(Store::instance().position(id, 2), 42);

    // Leaving keeps where playback stands, also between the 8-second marks.
    player->reportPlaying(true);
    player->reportPosition(45.2);
    // Destroying the controller stands for leaving the page. The player can still be read
    // afterwards because the shelf owns it.
    rig.controller.reset();
    QVERIFY(player->isDisposed());
    QCOMPARE(Store::instance().position(id, 2), 45);
}

void TestMobilePlayer::endOfAnEpisodeMovesOnOrShowsTheNotice_data()
{
    QTest::addColumn<int>("ep");
    QTest::addColumn<bool>("movesOn");

    QTest::newRow("episode 2 of 3") << 2 << true;
    QTest::newRow("episode 3 of 3") << 3 << false;
}

void TestMobilePlayer::endOfAnEpisodeMovesOnOrShowsTheNotice()
{
    QFETCH(int, ep);
    QFETCH(bool, movesOn);

    Rig rig;
    FakeMediaPlayer *player = rig.beginPlaying(ep, 3, 3);
    QVERIFY(player);
    // Hides the controls first, so that finding them shown at the end of the last episode proves
    // they were brought back.
    QVERIFY(rig.controller->handleKey(Qt::Key_Escape, false));
    QVERIFY(!rig.controller->showControls());

    // With a duration of 2400 an episode ends once half a second or less is left: 2399.4 leaves
    // 0.6 and does nothing, 2399.5 leaves 0.5 and ends it.
    player->reportPosition(2399.4);
    QVERIFY(!rig.controller->ended());
    player->reportPosition(2399.5);
    if (!movesOn) {
        QVERIFY(rig.controller->finished());
        QVERIFY(rig.controller->showControls());
        // No hide timer is running although playback was never reported as stopped, so the notice
        // keeps its controls.
        QVERIFY(!rig.controller->hidePending());
        return;
    }
    QCOMPARE(rig.controller->ep(), ep + 1);
    QVERIFY(player->isDisposed());
    QVERIFY(rig.shelf.waitForOpen(2));
    rig.shelf.last()->completeOpen();
    QVERIFY(!rig.controller->ended());
    // One request per episode: the answer for the first one is not reused for the next.
    QCOMPARE(rig.requests(), 2);
}

// ---------------------------------------------------------------------------------------------
// Gestures, keys and the controls

void TestMobilePlayer::stalledPlaybackBuffersThenOffersRetry_data()
{
    // Names the branch of the test to run. The fails column means failing through a stall, so the
    // row where the media itself reports an error has false there and still expects the error
    // text.
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("buffers");
    QTest::addColumn<bool>("fails");

    QTest::newRow("positions stop while playing") << u"stop"_s << true << true;
    QTest::newRow("paused by the viewer") << u"pause"_s << false << false;
    QTest::newRow("positions keep coming") << u"steady"_s << false << false;
    QTest::newRow("progress resumes after a stall") << u"recover"_s << true << false;
    QTest::newRow("last episode ended") << u"end"_s << false << false;
    QTest::newRow("the media failed by itself") << u"error"_s << false << false;
}

// Each scene changes what the player reports after 23.4 seconds, then waits until the error
// appears or until the longer wait has clearly passed without one.
void TestMobilePlayer::stalledPlaybackBuffersThenOffersRetry()
{
    QFETCH(QString, scene);
    QFETCH(bool, buffers);
    QFETCH(bool, fails);

    // Buffering shows after 300 ms without progress and the error after 1200 ms. The hide and
    // toast timers stay out of the way.
    Rig rig(Timings { 600000, 600000, 300, 1200 });
    FakeMediaPlayer *player = rig.beginPlaying(1, 1, 1);
    QVERIFY(player);
    // Replaces the 2400 reported by beginPlaying(), so that 39.8 in the end scene lies within the
    // last half second.
    player->reportDuration(40);
    player->reportPosition(20);
    player->reportPosition(23.4);
    // Remembers that buffering was seen at any moment, because it is off again by the time the
    // scene is judged.
    bool sawBuffering = false;
    QObject::connect(rig.controller.get(), &MobilePlayerController::playbackChanged,
        rig.controller.get(), [&] { sawBuffering = sawBuffering || rig.controller->buffering(); });

    if (scene == u"pause") {
        player->reportPlaying(false);
    } else if (scene == u"steady") {
        // Twelve steps of 50 ms make 600 ms, twice the buffering wait, while each single gap stays
        // far below it. Steps of only 0.05 seconds have to count as progress.
        for (int i = 1; i <= 12; ++i) {
            QTest::qWait(50);
            player->reportPosition(23.4 + i * 0.05);
        }
        // Then the viewer pauses: no stall while paused.
        player->reportPlaying(false);
    } else if (scene == u"recover") {
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller->buffering(), 5000);
        player->reportPosition(24);
        QVERIFY(!rig.controller->buffering());
        // About 480 ms of steady reports after the stall, longer than the buffering wait, so a
        // timer left over from the stall would show.
        for (int i = 1; i <= 12; ++i) {
            QTest::qWait(40);
            player->reportPosition(24 + i * 0.04);
        }
        player->reportPlaying(false);
    } else if (scene == u"end") {
        player->reportPosition(39.8);
        QVERIFY(rig.controller->finished());
    } else if (scene == u"error") {
        player->reportError(u"demuxer gave up"_s);
    }
    if (fails)
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->errorText().isEmpty(), 5000);
    else
        QTest::qWait(1400); // past the longer wait
    QCOMPARE(sawBuffering, buffers);
    QCOMPARE(rig.controller->errorText(), fails || scene == u"error" ? kStartFailed : QString());
    QVERIFY(!rig.controller->buffering());
    if (!fails) {
        // Only a stall makes the controller pause the player. In the pause scene the stop is
        // merely reported by the player.
        QVERIFY(!player->calls.contains(u"pause"_s));
        return;
    }

    // Playback stopped where it stood, and the retry opens the episode at that second.
    QCOMPARE(player->calls.last(), u"pause"_s);
    // The last report was 23.4, so second 23 is stored. It is above the 5-second limit, which is
    // why the retry opens there and not at 0.
    QCOMPARE(Store::instance().position(rig.id, 1), 23);
    rig.controller->retry();
    QVERIFY(rig.shelf.waitForOpen(2));
    QCOMPARE(rig.shelf.last()->opens.last().startSeconds, 23.0);
    rig.shelf.last()->completeOpen();
    QTRY_VERIFY(rig.controller->ready());
    QCOMPARE(rig.controller->errorText(), QString());
}

void TestMobilePlayer::doubleTapByThirds_data()
{
    QTest::addColumn<double>("at"); // share of the width
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("seek"); // -1: no seek, playback toggles
    QTest::addColumn<QString>("toast");

    // Seeking back is held at 0, so 4 - 10 gives 0. Seeking on is not held at the duration: 2395 +
    // 10 is passed to the player as 2405.
    QTest::newRow("left tenth seeks back") << 0.1 << 100.0 << 90.0 << u"-10 s"_s;
    QTest::newRow("back from 0:04 goes to 0:00") << 0.1 << 4.0 << 0.0 << u"-10 s"_s;
    QTest::newRow("right tenth seeks on") << 0.9 << 100.0 << 110.0 << u"+10s"_s;
    QTest::newRow("past the end is the player's") << 0.9 << 2395.0 << 2405.0 << u"+10s"_s;
    QTest::newRow("centre pauses") << 0.5 << 100.0 << -1.0 << QString();
    // On a width of 900 the middle third begins at 300, and 0.34 gives 306.
    QTest::newRow("just inside the middle third") << 0.34 << 100.0 << -1.0 << QString();
}

// Calls the controller directly with a position and a width, without a page. A seek must leave
// playback running, and a tap in the middle must toggle it without seeking.
void TestMobilePlayer::doubleTapByThirds()
{
    QFETCH(double, at);
    QFETCH(double, position);
    QFETCH(double, seek);
    QFETCH(QString, toast);

    Rig rig;
    FakeMediaPlayer *player = rig.beginPlaying();
    QVERIFY(player);
    player->reportPosition(position);
    rig.controller->doubleTapped(at * 900, 900);
    if (seek >= 0) {
        QCOMPARE(player->seeks, QList<double> { seek });
        QVERIFY(!player->calls.contains(u"pause"_s));
    } else {
        QVERIFY(player->seeks.isEmpty());
        QCOMPARE(player->calls.last(), u"pause"_s);
        QVERIFY(rig.controller->showControls());
    }
    QCOMPARE(rig.controller->toast(), toast);
}

void TestMobilePlayer::holdPlaysAtDoubleSpeed()
{
    // Only the toast timer is short, 30 ms, so the message can disappear while the double speed is
    // still held.
    Rig rig(Timings { 600000, 30, 600000, 600000 });
    FakeMediaPlayer *player = rig.beginPlaying();
    QVERIFY(player);
    rig.controller->setSpeed(true);
    QCOMPARE(player->speeds, QList<double> { 2.0 });
    QCOMPARE(rig.controller->toast(), u"2.0x"_s);
    QTRY_COMPARE(rig.controller->toast(), QString());
    rig.controller->setSpeed(false);
    QCOMPARE(player->speeds, (QList<double> { 2.0, 1.0 }));
    // Going back to normal speed shows no message.
    QCOMPARE(rig.controller->toast(), QString());
}

void TestMobilePlayer::keys_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shownAfter");
    // Here "play" means that the key caused no new call, because the start itself ended with that
    // call.
    QTest::addColumn<QString>("call"); // last call on the player afterwards
    QTest::addColumn<bool>("closes");

    QTest::newRow("up on hidden controls shows them")
        << false << int(Qt::Key_Up) << true << u"play"_s << false;
    QTest::newRow("up on shown controls does nothing")
        << true << int(Qt::Key_Up) << true << u"play"_s << false;
    QTest::newRow("down on hidden controls shows them")
        << false << int(Qt::Key_Down) << true << u"play"_s << false;
    QTest::newRow("select on hidden controls only shows them")
        << false << int(Qt::Key_Select) << true << u"play"_s << false;
    QTest::newRow("enter on shown controls pauses")
        << true << int(Qt::Key_Return) << true << u"pause"_s << false;
    QTest::newRow("space on shown controls pauses")
        << true << int(Qt::Key_Space) << true << u"pause"_s << false;
    QTest::newRow("left seeks back") << true << int(Qt::Key_Left) << true << u"seek"_s << false;
    QTest::newRow("right seeks on, controls stay hidden")
        << false << int(Qt::Key_Right) << false << u"seek"_s << false;
    QTest::newRow("escape hides shown controls")
        << true << int(Qt::Key_Escape) << false << u"play"_s << false;
    QTest::newRow("back on hidden controls closes")
        << false << int(Qt::Key_Back) << false << u"play"_s << true;
}

// One key press per row, from controls that are either shown or hidden, checking the controls, the
// player and the close request together.
void TestMobilePlayer::keys()
{
    QFETCH(bool, shown);
    QFETCH(int, key);
    QFETCH(bool, shownAfter);
    QFETCH(QString, call);
    QFETCH(bool, closes);

    Rig rig;
    FakeMediaPlayer *player = rig.beginPlaying();
    QVERIFY(player);
    // A start leaves the controls shown, so one toggle gives the hidden state.
    if (!shown)
        rig.controller->toggleControls();
    QCOMPARE(rig.controller->showControls(), shown);
    QSignalSpy close(rig.controller.get(), &MobilePlayerController::closeRequested);

    QVERIFY(rig.controller->handleKey(key, false));
    QCOMPARE(rig.controller->showControls(), shownAfter);
    QCOMPARE(player->calls.last(), call);
    QCOMPARE(close.count(), closes ? 1 : 0);
    // A key the controller has no use for is reported as not handled, so the caller can pass it
    // on.
    QVERIFY(!rig.controller->handleKey(Qt::Key_M, false));
}

void TestMobilePlayer::controlsHideAfterFourSecondsOnlyWhilePlaying()
{
    // Checks the real default here, because the rest of the test runs with a 40 ms timer in its
    // place.
    QCOMPARE(Timings {}.hideMs, 4000);
    Rig rig(Timings { 40, 600000, 600000, 600000 });
    rig.answerPlay(1);
    rig.begin(1, 1);
    QVERIFY(rig.shelf.waitForOpen(1));
    FakeMediaPlayer *player = rig.shelf.last();
    player->completeOpen();
    // Open but not yet playing: the controls stay up.
    QVERIFY(rig.controller->showControls());
    QVERIFY(!rig.controller->hidePending());
    player->reportPlaying(true);
    QVERIFY(rig.controller->hidePending());
    QTRY_VERIFY(!rig.controller->showControls());

    // A tap brings them back and they go again; paused, they stay.
    rig.controller->tapped();
    QVERIFY(rig.controller->showControls());
    QTRY_VERIFY(!rig.controller->showControls());
    // The tap shows the controls and starts the timer again; the pause that follows has to cancel
    // it.
    rig.controller->tapped();
    rig.controller->togglePlay();
    player->reportPlaying(false);
    // More than twice the 40 ms hide time, so a timer that was still running would have hidden the
    // controls by now.
    QTest::qWait(100);
    QVERIFY(rig.controller->showControls());
    QVERIFY(!rig.controller->hidePending());
}

// The open is left waiting on purpose. Until it succeeds, toggling, seeking, speed and double taps
// must neither reach the player nor show a message.
void TestMobilePlayer::stepsNeedAPlayingStart()
{
    Rig rig;
    rig.answerPlay(1);
    rig.begin(1, 1);
    QVERIFY(rig.shelf.waitForOpen(1));
    FakeMediaPlayer *player = rig.shelf.last();
    // A copy of the list, compared after the steps, so that calls made by the start itself do not
    // matter.
    const QStringList calls = player->calls;
    rig.controller->togglePlay();
    rig.controller->seekBy(10);
    rig.controller->setSpeed(true);
    rig.controller->doubleTapped(10, 900);
    QCOMPARE(player->calls, calls);
    QCOMPARE(rig.controller->toast(), QString());
}

// ---------------------------------------------------------------------------------------------
// The page

void TestMobilePlayer::gesturesOnThePage()
{
    // This rig serves for its shelf, id and service. Its own controller is never started, as the
    // page brings one of its own.
    Rig rig;
    rig.answerPlay(3);
    // Must be set before the page is created, since the page's controller has no factory passed to
    // it by the test.
    MobilePlayerController::setDefaultFactory(rig.shelf.factory());

    // Qt requires the graphics API to be chosen before the first Quick window is set up. The
    // software renderer needs no GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQuickWindow window;
    window.resize(900, 420);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velmo\nMobilePlayerPage { anchors.fill: parent }",
        QUrl(u"qrc:/test/Page.qml"_s));
    // The initial properties are set before the component completes, so the page already has its
    // movie and episode when it starts.
    std::unique_ptr<QObject> made(component.createWithInitialProperties({ { u"movieId"_s, rig.id },
        { u"title"_s, u"title"_s }, { u"ep"_s, 1 }, { u"total"_s, 3 } }));
    auto *page = qobject_cast<QQuickItem *>(made.get());
    QVERIFY2(page, qPrintable(component.errorString()));
    // Setting the parent item places the page in the window and gives its anchors something to
    // fill. It does not transfer ownership, which stays with the unique pointer.
    page->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *ctl = page->findChild<MobilePlayerController *>();
    QVERIFY(ctl);
    QVERIFY(rig.shelf.waitForOpen(1));
    FakeMediaPlayer *player = rig.shelf.last();
    player->completeOpen();
    player->reportDuration(2400);
    player->reportPlaying(true);
    player->reportPosition(100);
    QVERIFY(ctl->showControls());

    const std::unique_ptr<QPointingDevice> owned(QTest::createTouchDevice());
    QPointingDevice *touch = owned.get();
    const int interval = qGuiApp->styleHints()->mouseDoubleClickInterval();
    // Where the screen is empty between the top bar and the transport row.
    const auto at = [&](double share) { return QPoint(int(share * 900), 120); };
    // Press and release are separate statements because each touch sequence is sent when its
    // temporary object is destroyed at the end of the statement.
    const auto tap = [&](QPoint p) {
        QTest::touchEvent(&window, touch).press(0, p, &window);
        QTest::touchEvent(&window, touch).release(0, p, &window);
    };

    // A tap hides the controls once no second tap follows.
    tap(at(0.5));
    // A single tap takes effect only after the double-click interval has passed, so the time
    // allowed has to include it.
    QTRY_VERIFY_WITH_TIMEOUT(!ctl->showControls(), interval + 2000);
    tap(at(0.5));
    QTRY_VERIFY_WITH_TIMEOUT(ctl->showControls(), interval + 2000);

    // A double tap near the left edge seeks back, near the right edge on, in the middle pauses.
    QTest::qWait(interval + 50);
    // The pause before this line keeps the tap from pairing with the previous one. The 30 ms
    // between the two taps lies well within the interval, so they count as one double tap.
    tap(at(0.1));
    QTest::qWait(30);
    tap(at(0.1));
    QTRY_COMPARE(player->seeks, QList<double> { 90 });
    QCOMPARE(ctl->toast(), u"-10 s"_s);
    QTest::qWait(interval + 50);
    QTest::mouseDClick(&window, Qt::LeftButton, {}, at(0.9));
    // 110 is 100 + 10 and not 90 + 10: the last reported position is still 100, as the test
    // reports none after the first seek.
    QTRY_COMPARE(player->seeks, (QList<double> { 90, 110 }));
    QTest::qWait(interval + 50);
    QTest::mouseDClick(&window, Qt::LeftButton, {}, at(0.5));
    QTRY_COMPARE(player->calls.last(), u"pause"_s);
    QTest::qWait(interval + 50);
    // The controls' visibility was never flipped by the taps of a double tap.
    QVERIFY(ctl->showControls());

    // Holding a finger down plays at double speed until it lifts.
    QTest::touchEvent(&window, touch).press(0, at(0.5), &window);
    // The press is held without moving until the page takes it for a long press, hence the
    // generous limit.
    QTRY_COMPARE_WITH_TIMEOUT(player->speeds, QList<double> { 2.0 }, 3000);
    QCOMPARE(ctl->toast(), u"2.0x"_s);
    QTest::touchEvent(&window, touch).release(0, at(0.5), &window);
    QCOMPARE(player->speeds, (QList<double> { 2.0, 1.0 }));

    // Destroying the page takes its controller along, which must dispose the player. The shelf
    // still owns the player, so it can be checked.
    made.reset();
    QVERIFY(player->isDisposed());
    // The factory set above points into this rig's shelf, which ends with this function, so one
    // that captures nothing takes its place.
    MobilePlayerController::setDefaultFactory([](QObject *) -> MediaPlayer * { return nullptr; });
}

// Supplies main() with an application object and the test runner. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMobilePlayer)
#include "test_mobile_player.moc"
