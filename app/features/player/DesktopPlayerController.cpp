/*
 * Plays a title's episodes on one media player, made with the controller and kept until it goes.
 * setInputs() has to come before begin(), which subscribes to the player and starts the first
 * episode. start() saves the old place, resets the state, awaits the shared start sequence and
 * adopts the generation of the media it opened. Reports carrying that generation then feed the
 * saved position, the stall watch and the end check, which starts the next episode. Input from
 * keys, wheel and pointer goes to the player, and its reports bring the new state back.
 */
#include "features/player/DesktopPlayerController.h"

#include "core/api/Api.h"
#include "core/logging/Logging.h"
#include "core/media/MediaPlayer.h"
#include "core/store/Store.h"
#include "features/player/EpisodeStart.h"

#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

// Shown both when a start fails and when playing media makes no progress for too long.
const QString kStartFailed = QStringLiteral("قويۇش مەغلۇپ بولدى");

} // namespace

DesktopPlayerController::DesktopPlayerController(QObject *parent)
    : DesktopPlayerController(defaultMediaFactory(), Timings {}, parent)
{
}

DesktopPlayerController::DesktopPlayerController(
    PlayerFactory factory, Timings timings, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_timings(timings)
    , m_autoHide(timings.hideMs, [this] { setShowControls(false); })
    , m_toast(timings.toastMs)
    , m_stall(timings.stallMs, timings.stallFailMs)
{
    try {
        m_player = m_factory(this);
    } catch (const MediaError &e) {
        // Without the media library the screen still opens and says why nothing plays.
        qCDebug(lcMedia) << "no player:" << MediaError::kindName(e.kind()) << e.message();
        m_loading = false;
        m_errorText = e.message();
    }
    connect(&m_toast, &PlayerToast::textChanged, this, &DesktopPlayerController::toastChanged);
    connect(&m_stall, &StallWatch::stalledChanged, this, [this] { emit playbackChanged(); });
    connect(&m_stall, &StallWatch::failed, this, &DesktopPlayerController::stallFailed);
}

// The place is saved first, while the generation, episode and position still describe the open
// media. Disconnecting before dispose() keeps reports sent during disposal from reaching a
// half-destroyed controller.
DesktopPlayerController::~DesktopPlayerController()
{
    // Leaving keeps the exact place, not the last 8-second mark.
    savePositionNow();
    if (m_player) {
        m_player->disconnect(this);
        m_player->dispose();
    }
    if (m_window && m_window->visibility() != m_visibilityBefore)
        m_window->setVisibility(m_visibilityBefore);
}

void DesktopPlayerController::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    // Remembered once, when the window is handed over, so later full-screen changes made here
    // don't overwrite what the destructor restores.
    if (m_window)
        m_visibilityBefore = m_window->visibility();
    emit windowChanged();
}

bool DesktopPlayerController::isFullScreen() const
{
    return m_window && m_window->visibility() == QWindow::FullScreen;
}

void DesktopPlayerController::toggleFullScreen()
{
    if (!m_window)
        return;
    // Leaving full screen returns to the earlier state, such as maximized. If the window was
    // already full screen when handed over, that would change nothing, so it becomes windowed
    // instead.
    if (isFullScreen())
        m_window->setVisibility(
            m_visibilityBefore == QWindow::FullScreen ? QWindow::Windowed : m_visibilityBefore);
    else
        m_window->setVisibility(QWindow::FullScreen);
}

void DesktopPlayerController::setDefaultFactory(PlayerFactory factory)
{
    // Controllers copy the factory when constructed, so this affects the ones made afterwards, on
    // desktop and mobile alike.
    defaultMediaFactory() = std::move(factory);
}

void DesktopPlayerController::setInputs(
    const QString &movieId, const QString &title, int ep, int total)
{
    m_movieId = movieId;
    m_title = title;
    m_startEp = ep;
    m_total = total;
    emit inputsChanged();
}

void DesktopPlayerController::begin()
{
    // A second call would connect the signals twice and handle each report twice. Without a
    // player, the error set by the constructor stays on screen.
    if (m_begun || !m_player)
        return;
    m_begun = true;
    m_ep = m_startEp;
    // An unknown total counts as one episode until the play answer reports the real number through
    // countKnown.
    m_count = m_total < 1 ? 1 : m_total;
    m_volume = Store::instance().volume();
    m_player->setVolume(m_volume);

    connect(
        m_player, &MediaPlayer::positionChanged, this, [this](double seconds, quint64 generation) {
            if (generation == m_generation)
                onPosition(seconds);
        });
    connect(
        m_player, &MediaPlayer::durationChanged, this, [this](double seconds, quint64 generation) {
            if (generation != m_generation)
                return;
            m_duration = seconds;
            emit playbackChanged();
        });
    connect(m_player, &MediaPlayer::playingChanged, this, &DesktopPlayerController::onPlaying);
    connect(m_player, &MediaPlayer::bufferingChanged, this, [this](bool buffering, quint64) {
        m_buffering = buffering;
        emit playbackChanged();
    });
    // Volume belongs to the player, not to an episode, so this report carries no generation to
    // compare.
    connect(m_player, &MediaPlayer::volumeChanged, this, [this](double volume) {
        m_volume = volume;
        emit playbackChanged();
    });
    connect(m_player, &MediaPlayer::errorOccurred, this,
        [this](const QString &message, quint64 generation) {
            if (message.isEmpty() || generation != m_generation)
                return;
            m_errorText = message;
            emit stateChanged();
        });
    startEpisode(m_ep);
}

void DesktopPlayerController::startEpisode(int ep)
{
    start(ep, false);
}

void DesktopPlayerController::retry()
{
    // Passing true turns the automatic second attempt off: a start asked for by hand fails at once
    // if its one attempt fails.
    start(m_ep, true);
}

// Each call takes a new serial, which makes an earlier call still waiting in co_await out of date.
// The old place must be saved before anything is reset, because savePositionNow() reads the
// generation, episode and position that are overwritten below.
QCoro::Task<> DesktopPlayerController::start(int ep, bool retry)
{
    QPointer<DesktopPlayerController> self(this);
    if (!m_player)
        co_return;
    // Moving to another episode, or restarting this one, keeps where the current one stands.
    savePositionNow();
    m_autoHide.cancel();
    const quint64 serial = ++m_startSerial;
    m_loading = true;
    m_errorText.clear();
    m_ended = false;
    m_ep = ep;
    m_positions.restart();
    // Until the new media is open, whatever still plays belongs to the previous episode.
    m_generation = 0;
    m_stall.setRunning(false);
    m_position = 0;
    m_duration = 0;
    emit stateChanged();
    emit positionChanged();
    emit playbackChanged();

    EpisodeStart request;
    request.movieId = m_movieId;
    request.ep = ep;
    request.autoRetry = !retry;
    // self is tested first because the controller can be destroyed while the coroutine is
    // suspended. The two callbacks below capture plain this: runEpisodeStart() calls them directly
    // after this check passes, with no suspension in between.
    request.current = [self, serial] { return self && self->isCurrent(serial); };
    request.countKnown = [this](int count) {
        if (count != m_count) {
            m_count = count;
            emit stateChanged();
        }
    };
    request.playerFor = [this]() -> MediaPlayer * { return m_player; };
    const EpisodeStartResult result = co_await runEpisodeStart(std::move(request));
    // After the wait the controller may be gone or busy with a newer start, so no member is
    // touched before this check; self is tested before isCurrent() for the same reason.
    if (!self || !isCurrent(serial))
        co_return;
    if (result.outcome == EpisodeStartResult::Outcome::Failed) {
        setLoadingState(false, kStartFailed);
        co_return;
    }
    if (result.outcome != EpisodeStartResult::Outcome::Playing || !m_player)
        co_return;
    m_generation = result.generation;
    // Duration reports that came before the line above didn't match m_generation and were dropped,
    // so the value is read from the player here.
    m_duration = m_player->duration();
    emit playbackChanged();
    setLoadingState(false, m_errorText);
    // Not playing yet: the controls stay up until the media reports that it plays.
    m_autoHide.hideOncePlaying();
    // If the media already reported playing, this starts the delay now; otherwise it shows the
    // controls and the awaited report starts the delay.
    scheduleHide();
    watchForStalls();
}

// Stalls are watched only while open media is meant to move: playing, not at its end and without
// an error. Call it again after one of these changes.
void DesktopPlayerController::watchForStalls()
{
    m_stall.setRunning(m_generation != 0 && m_playing && !m_ended && m_errorText.isEmpty());
}

void DesktopPlayerController::stallFailed()
{
    // Generation 0 means a newer start has taken over and its media isn't open yet, so there is
    // nothing to give up on.
    if (m_generation == 0 || !m_player)
        return;
    qCDebug(lcMedia) << "episode" << m_ep << "made no progress at" << m_position << "s";
    // The retry opens the media again at the stored second: the one reached.
    savePositionNow();
    m_player->pause();
    setLoadingState(false, kStartFailed);
}

void DesktopPlayerController::setLoadingState(bool loading, const QString &error)
{
    m_loading = loading;
    m_errorText = error;
    emit stateChanged();
}

void DesktopPlayerController::onPlaying(bool playing, quint64 generation)
{
    // Taken over before the generation check on purpose: a report that arrives while start() still
    // waits has no matching generation yet, but start() needs m_playing afterwards to schedule the
    // hiding and the stall watch.
    m_playing = playing;
    emit playbackChanged();
    if (generation == 0 || generation != m_generation)
        return;
    watchForStalls();
    if (!playing) {
        // Paused by the viewer, by the surface going to the background, or at the end.
        savePositionNow();
        return;
    }
    if (m_autoHide.takePlayingReport())
        scheduleHide();
}

void DesktopPlayerController::savePositionNow()
{
    if (m_generation == 0)
        return; // nothing of the current start has played
    m_positions.saveNow(m_movieId, m_ep, m_position);
}

void DesktopPlayerController::onPosition(double seconds)
{
    // Repeated reports of the same second are no progress, so frozen media still runs into the
    // stall limit.
    if (seconds != m_position)
        m_stall.progressed();
    m_position = seconds;
    emit positionChanged();
    // Stored before the end check, since checkEnd() may start the next episode and m_ep would then
    // name the wrong one.
    m_positions.played(m_movieId, m_ep, seconds);
    checkEnd(seconds);
}

void DesktopPlayerController::checkEnd(double seconds)
{
    if (m_ended)
        return;
    // With the duration unknown (0), the test below would hold at position 0 and end the episode
    // at once.
    if (int(m_duration) <= 0)
        return;
    // The last half second counts as the end, because the final report may fall short of the full
    // length: with a duration of 1500 s, 1499.5 is the end and 1499.4 is not.
    if (seconds < m_duration - 0.5)
        return;
    // Set before anything else so that further reports from the same half second don't end the
    // episode again. start() clears it for the next one.
    m_ended = true;
    m_stall.setRunning(false);
    emit stateChanged();
    if (m_ep < m_count) {
        startEpisode(m_ep + 1);
        return;
    }
    // The finished notice stays readable: nothing hides the controls from here on.
    m_autoHide.cancel();
    setShowControls(true);
}

void DesktopPlayerController::togglePlay()
{
    if (!m_player)
        return;
    // Read before the call, because the player may report the change during it and m_playing would
    // then hold the new state.
    const bool wasPlaying = m_playing;
    m_player->playOrPause();
    if (wasPlaying) {
        setShowControls(true);
        m_autoHide.stopTimer();
    } else {
        scheduleHide();
    }
}

// play() and pause() act only when the state differs, so a repeated media command doesn't flip
// playback back.
void DesktopPlayerController::play()
{
    if (m_player && !m_playing)
        togglePlay();
}

void DesktopPlayerController::pause()
{
    if (m_player && m_playing)
        togglePlay();
}

bool DesktopPlayerController::nextEpisode()
{
    // Before begin() the episode and count are only defaults. On the last episode, 12 of 12 for
    // example, this returns false, and handleKey() passes that on so the key counts as unhandled.
    if (!m_begun || m_ep >= m_count)
        return false;
    startEpisode(m_ep + 1);
    return true;
}

bool DesktopPlayerController::previousEpisode()
{
    if (!m_begun || m_ep <= 1)
        return false;
    startEpisode(m_ep - 1);
    return true;
}

void DesktopPlayerController::scheduleHide()
{
    // Restarts the delay from now while playing; otherwise it brings the controls up with no delay
    // running. Only the timer is stopped, so an awaited report of playing stays awaited.
    m_autoHide.stopTimer();
    if (m_playing)
        m_autoHide.schedule();
    else
        setShowControls(true);
}

void DesktopPlayerController::seekBy(int seconds)
{
    // Kept inside the media: from 4 s, -10 gives 0, and from 1495 s of 1500, +10 gives 1500. With
    // an unknown duration there is no upper limit.
    double t = m_position + seconds;
    if (t < 0)
        t = 0;
    if (int(m_duration) > 0 && t > m_duration)
        t = m_duration;
    if (m_player)
        m_player->seek(t);
    showToast(
        seconds > 0 ? QStringLiteral("+%1s").arg(seconds) : QStringLiteral("%1s").arg(seconds));
    scheduleHide();
}

void DesktopPlayerController::seekTo(double seconds)
{
    // Cuts to whole seconds: 83.7 seeks to 83.
    if (m_player)
        m_player->seek(std::trunc(seconds));
}

void DesktopPlayerController::changeVolume(double delta)
{
    // From 98, a step of 5 ends at 100. m_volume isn't set here but follows from the player's
    // volumeChanged report.
    const double v = std::clamp(m_volume + delta, 0.0, 100.0);
    if (m_player)
        m_player->setVolume(v);
    Store::instance().saveVolume(v);
    showToast(QString::number(int(v)) + QLatin1Char('%'));
}

void DesktopPlayerController::toggleMute()
{
    if (!m_player)
        return;
    if (m_volume > 0) {
        // The mute is not saved, so the store keeps the level to return to. If the stored level is
        // itself 0, unmuting uses 60, since going back to 0 would do nothing.
        m_player->setVolume(0);
        return;
    }
    const double stored = Store::instance().volume();
    m_player->setVolume(stored > 0 ? stored : 60);
}

void DesktopPlayerController::showToast(const QString &text)
{
    m_toast.show(text);
}

void DesktopPlayerController::pointerMoved()
{
    if (!m_showControls)
        setShowControls(true);
    scheduleHide();
}

void DesktopPlayerController::clicked()
{
    setShowControls(!m_showControls);
    if (m_showControls)
        scheduleHide();
}

void DesktopPlayerController::wheel(int angleDeltaY)
{
    changeVolume(angleDeltaY > 0 ? 5 : -5);
}

bool DesktopPlayerController::handleKey(int key, bool autoRepeat)
{
    // A held key acts on its first press only; the repeats are reported as unhandled.
    if (autoRepeat)
        return false;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
        // With the controls hidden, the first press only brings them up; the next one pauses or
        // resumes.
        if (m_showControls) {
            togglePlay();
        } else {
            setShowControls(true);
            scheduleHide();
        }
        return true;
    case Qt::Key_Left:
        seekBy(-10);
        return true;
    case Qt::Key_Right:
        seekBy(10);
        return true;
    case Qt::Key_Up:
        changeVolume(5);
        return true;
    case Qt::Key_Down:
        changeVolume(-5);
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_F:
    case Qt::Key_F11:
        toggleFullScreen();
        return true;
    // Media keys, from the keyboard or the host's window messages.
    case Qt::Key_MediaTogglePlayPause:
        togglePlay();
        return true;
    case Qt::Key_MediaPlay:
        play();
        return true;
    case Qt::Key_MediaPause:
    case Qt::Key_MediaStop:
        pause();
        return true;
    case Qt::Key_MediaNext:
        return nextEpisode();
    case Qt::Key_MediaPrevious:
        return previousEpisode();
    case Qt::Key_AudioForward:
        seekBy(10);
        return true;
    case Qt::Key_AudioRewind:
        seekBy(-10);
        return true;
    case Qt::Key_Escape:
        // Full screen is left first, as desktop players do.
        if (isFullScreen())
            toggleFullScreen();
        else if (m_showControls)
            setShowControls(false);
        else
            emit closeRequested();
        return true;
    default:
        return false;
    }
}

void DesktopPlayerController::setShowControls(bool show)
{
    // Callers may ask for the state already shown, and controlsChanged is sent only for a real
    // change.
    if (show == m_showControls)
        return;
    m_showControls = show;
    emit controlsChanged();
}

} // namespace velmo
