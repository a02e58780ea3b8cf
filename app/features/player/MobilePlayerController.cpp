/*
 * Plays a title's episodes with a fresh media player for each attempt to open one. start() saves
 * the old place, releases the old player and awaits the shared start sequence, which calls back
 * into releasePlayer() and makePlayer(). Once the media is open, start() adopts its generation and
 * sets m_ready, which togglePlay(), the seeks and setSpeed() require. Player reports with that
 * generation then drive saving, the stall watch and the end check, which starts the next episode.
 * setInputs() has to come before begin().
 */
#include "features/player/MobilePlayerController.h"

#include "core/logging/Logging.h"
#include "features/player/EpisodeStart.h"

#include <cmath>

namespace velmo {

namespace {

const QString kStartFailed = QStringLiteral("قويۇش مەغلۇپ بولدى");

} // namespace

MobilePlayerController::MobilePlayerController(QObject *parent)
    : MobilePlayerController(defaultMediaFactory(), Timings {}, parent)
{
}

MobilePlayerController::MobilePlayerController(
    PlayerFactory factory, Timings timings, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_timings(timings)
    , m_autoHide(timings.hideMs, [this] { setShowControls(false); })
    , m_toast(timings.toastMs)
    , m_stall(timings.stallMs, timings.stallFailMs)
{
    connect(&m_toast, &PlayerToast::textChanged, this, &MobilePlayerController::toastChanged);
    connect(&m_stall, &StallWatch::stalledChanged, this, [this] { emit playbackChanged(); });
    connect(&m_stall, &StallWatch::failed, this, [this] {
        // Without open media there is no place to save and nothing to pause. The position is saved
        // before the pause so that a retry resumes where playback stood.
        if (m_generation == 0 || !m_player)
            return;
        qCDebug(lcMedia) << "episode" << m_ep << "made no progress at" << m_position << "s";
        savePositionNow();
        m_player->pause();
        m_errorText = kStartFailed;
        emit stateChanged();
        emit playbackChanged();
    });
}

MobilePlayerController::~MobilePlayerController()
{
    // Leaving keeps the exact place, not the last 8-second mark.
    savePositionNow();
    // A start still waiting must stop counting as current now: its QPointer to this object clears
    // only later, in the QObject destructor, after dispose() below has run.
    ++m_startSerial;
    if (m_player) {
        m_player->disconnect(this);
        m_player->dispose();
    }
}

void MobilePlayerController::setDefaultFactory(PlayerFactory factory)
{
    defaultMediaFactory() = std::move(factory);
}

void MobilePlayerController::setInputs(
    const QString &movieId, const QString &title, int ep, int total, bool tv)
{
    m_movieId = movieId;
    m_title = title;
    m_startEp = ep;
    m_total = total;
    m_tv = tv;
    emit inputsChanged();
}

void MobilePlayerController::begin()
{
    if (m_begun)
        return;
    m_begun = true;
    m_ep = m_startEp;
    m_count = m_total < 1 ? 1 : m_total;
    start(m_ep);
}

void MobilePlayerController::pickEpisode(int ep)
{
    // A start chosen by the viewer gets its automatic second attempt back, even if an earlier
    // start used it up.
    m_retried = false;
    start(ep);
}

void MobilePlayerController::retry()
{
    m_retried = false;
    start(m_ep);
}

// Called from inside attempt(), so an exception from the factory, or null, becomes a failed
// attempt there. The player is wired up before it is published, so that no report is missed.
MediaPlayer *MobilePlayerController::makePlayer()
{
    MediaPlayer *player = m_factory(this);
    if (!player)
        return nullptr;
    connect(player, &MediaPlayer::positionChanged, this, [this](double seconds, quint64 g) {
        // While nothing is open m_generation is 0, and a report numbered 0 would match it; the
        // first test rules that out.
        if (g != 0 && g == m_generation)
            onPosition(seconds);
    });
    connect(player, &MediaPlayer::durationChanged, this, [this](double seconds, quint64 g) {
        if (g == 0 || g != m_generation)
            return;
        m_duration = seconds;
        emit playbackChanged();
    });
    connect(player, &MediaPlayer::playingChanged, this, [this](bool playing, quint64 g) {
        if (g != 0 && g == m_generation)
            onPlaying(playing);
    });
    connect(player, &MediaPlayer::bufferingChanged, this, [this](bool buffering, quint64 g) {
        if (g == 0 || g != m_generation)
            return;
        m_buffering = buffering;
        emit playbackChanged();
    });
    connect(player, &MediaPlayer::errorOccurred, this, [this](const QString &message, quint64 g) {
        if (message.isEmpty() || g == 0 || g != m_generation)
            return;
        // The viewer sees the fixed text and can start again; the library's words are for us.
        qCDebug(lcMedia) << "episode" << m_ep << "stopped playing:" << message;
        // Set before watchForStalls(), which reads the text and stops the watch because of it.
        m_errorText = kStartFailed;
        watchForStalls();
        emit stateChanged();
    });
    m_player = player;
    emit playerChanged();
    return player;
}

// Drops the player and everything known about its media. Callers must save the position first,
// since it is cleared here. Calling it with no player only resets the state, which is what happens
// before a first attempt.
void MobilePlayerController::releasePlayer()
{
    m_generation = 0;
    m_ready = false;
    m_position = 0;
    m_duration = 0;
    m_playing = false;
    m_buffering = false;
    watchForStalls();
    MediaPlayer *player = m_player;
    if (!player)
        return;
    // Cleared and announced before disposal, so whoever listens to playerChanged reads null
    // instead of a player about to be disposed.
    m_player = nullptr;
    emit playerChanged();
    player->disconnect(this);
    player->dispose();
    // Only a player this controller owns is deleted. Deletion is deferred because this can run
    // inside the player's own signal: a position report at the end leads through checkEnd() and
    // start() to here.
    if (player->parent() == this)
        player->deleteLater();
}

QCoro::Task<> MobilePlayerController::start(int ep)
{
    QPointer<MobilePlayerController> self(this);
    // Moving to another episode, or restarting this one, keeps where the current one stands.
    savePositionNow();
    m_autoHide.cancel();
    const quint64 serial = ++m_startSerial;
    m_loading = true;
    m_errorText.clear();
    m_ended = false;
    m_ep = ep;
    releasePlayer();
    m_positions.restart();
    emit stateChanged();
    emit positionChanged();
    emit playbackChanged();

    EpisodeStart request;
    request.movieId = m_movieId;
    request.ep = ep;
    // m_retried carries over from one episode to the next: if episode 3 needed its second attempt,
    // the automatic start of episode 4 gets just one. A failure, pickEpisode() or retry() gives
    // the second attempt back.
    request.autoRetry = !m_retried;
    request.current = [self, serial] { return self && self->isCurrent(serial); };
    // A second attempt starts from a fresh player too.
    request.beforeAttempt = [this] { releasePlayer(); };
    request.countKnown = [this](int count) {
        if (count != m_count) {
            m_count = count;
            emit stateChanged();
        }
    };
    request.playerFor = [this] { return makePlayer(); };
    const EpisodeStartResult result = co_await runEpisodeStart(std::move(request));
    // The controller may have been destroyed during the wait, so self is tested before any member
    // is read.
    if (!self || !isCurrent(serial))
        co_return;
    if (result.retried)
        m_retried = true;
    if (result.outcome == EpisodeStartResult::Outcome::Failed) {
        m_retried = false;
        releasePlayer();
        m_loading = false;
        m_errorText = kStartFailed;
        emit stateChanged();
        emit playbackChanged();
        co_return;
    }
    if (result.outcome != EpisodeStartResult::Outcome::Playing || !m_player)
        co_return;
    m_generation = result.generation;
    // Reports sent before m_generation was set were dropped, so duration and playing state are
    // read from the player instead.
    m_duration = m_player->duration();
    m_playing = m_player->isPlaying();
    m_ready = true;
    m_loading = false;
    emit stateChanged();
    emit playbackChanged();
    m_autoHide.hideOncePlaying();
    scheduleHide();
    watchForStalls();
}

void MobilePlayerController::watchForStalls()
{
    // Reads the current state each time, so callers update their field first and then call this.
    m_stall.setRunning(m_generation != 0 && m_playing && !m_ended && m_errorText.isEmpty());
}

void MobilePlayerController::onPlaying(bool playing)
{
    m_playing = playing;
    watchForStalls();
    emit playbackChanged();
    if (!playing) {
        // Paused by the viewer, by the surface going to the background, or at the end.
        savePositionNow();
        return;
    }
    if (m_autoHide.takePlayingReport())
        scheduleHide();
}

void MobilePlayerController::savePositionNow()
{
    if (m_generation == 0)
        return; // nothing of the current start has played
    m_positions.saveNow(m_movieId, m_ep, m_position);
}

void MobilePlayerController::onPosition(double seconds)
{
    // Only a changed position counts as progress; the same second reported again leaves the stall
    // watch running towards its limit.
    if (seconds != m_position)
        m_stall.progressed();
    m_position = seconds;
    emit positionChanged();
    // Has to come before checkEnd(), which may move m_ep on to the next episode.
    m_positions.played(m_movieId, m_ep, seconds);
    checkEnd(seconds);
}

void MobilePlayerController::checkEnd(double seconds)
{
    // The end is the last half second: for 600 s, from 599.5 on. An unknown duration (0) is
    // excluded, as position 0 would otherwise already be the end. m_ended lets this pass once per
    // start.
    if (m_ended || int(m_duration) <= 0 || seconds < m_duration - 0.5)
        return;
    m_ended = true;
    watchForStalls();
    emit stateChanged();
    if (m_ep < m_count) {
        start(m_ep + 1);
        return;
    }
    // The finished notice stays readable: nothing hides the controls from here on.
    m_autoHide.cancel();
    setShowControls(true);
}

void MobilePlayerController::togglePlay()
{
    if (!m_ready || !m_player)
        return;
    if (m_playing) {
        m_player->pause();
        savePositionNow();
        // Also drops an awaited report of playing, so the controls stay up for as long as the
        // pause lasts.
        m_autoHide.cancel();
        setShowControls(true);
        return;
    }
    m_player->play();
    // The player usually hasn't reported yet, so scheduleHide() keeps the controls up and this
    // flag makes the coming report start the delay.
    m_autoHide.hideOncePlaying();
    scheduleHide();
}

void MobilePlayerController::toggleControls()
{
    setShowControls(!m_showControls);
    if (m_showControls)
        scheduleHide();
    else
        m_autoHide.stopTimer();
}

void MobilePlayerController::scheduleHide()
{
    m_autoHide.stopTimer();
    // Only opened media that isn't playing holds the controls up. While an episode is still
    // loading the delay runs, so they can hide then too.
    if (m_ready && !m_playing) {
        setShowControls(true);
        return;
    }
    m_autoHide.schedule();
}

void MobilePlayerController::seekBy(int seconds)
{
    if (!m_ready || !m_player)
        return;
    // Past the end is the player's to handle; before the start is the start.
    const double t = std::max(0.0, m_position + seconds);
    m_player->seek(t);
    showToast(
        seconds > 0 ? QStringLiteral("+%1s").arg(seconds) : QStringLiteral("%1 s").arg(seconds));
    scheduleHide();
}

void MobilePlayerController::seekTo(double seconds)
{
    // Cuts to whole seconds: 83.7 seeks to 83.
    if (m_ready && m_player)
        m_player->seek(std::trunc(seconds));
}

void MobilePlayerController::setSpeed(bool fast)
{
    if (!m_ready || !m_player)
        return;
    // Fast is double speed for as long as the caller keeps it on; false returns to normal without
    // a toast.
    m_player->setSpeed(fast ? 2.0 : 1.0);
    if (fast)
        showToast(QStringLiteral("2.0x"));
}

void MobilePlayerController::showToast(const QString &text)
{
    m_toast.show(text);
}

void MobilePlayerController::tapped()
{
    toggleControls();
}

void MobilePlayerController::doubleTapped(double x, double width)
{
    // On a width of 900, x below 300 goes back, above 600 goes forward, and the middle, including
    // 300 and 600 themselves, pauses or resumes.
    if (x < width / 3)
        seekBy(-10);
    else if (x > 2 * width / 3)
        seekBy(10);
    else
        togglePlay();
}

bool MobilePlayerController::handleKey(int key, bool autoRepeat)
{
    switch (key) {
    // Repeats are let through here, so holding the key keeps seeking in steps of 10 s.
    case Qt::Key_Left:
        seekBy(-10);
        return true;
    case Qt::Key_Right:
        seekBy(10);
        return true;
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key acts once; its repeats are swallowed so they move no focus either.
        if (autoRepeat)
            return true;
        if (m_showControls)
            togglePlay();
        else
            toggleControls();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Brings hidden controls up but doesn't hide visible ones. The key counts as handled
        // either way.
        if (!autoRepeat && !m_showControls)
            toggleControls();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Back:
        if (autoRepeat)
            return true;
        // The first press hides the controls, the next one asks to close. The running delay is
        // stopped since there is nothing left for it to hide.
        if (m_showControls) {
            m_autoHide.stopTimer();
            setShowControls(false);
        } else {
            emit closeRequested();
        }
        return true;
    default:
        return false;
    }
}

void MobilePlayerController::setShowControls(bool show)
{
    if (show == m_showControls)
        return;
    m_showControls = show;
    emit controlsChanged();
}

} // namespace velmo
