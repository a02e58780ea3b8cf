/*
 * Keeps the reporting state shared by players and the hand-over between a waiting open and
 * whatever settles it. An open draws a number with beginOpen, which silences reports; once the
 * file has loaded, beginReports makes that number current and the report methods emit under it. A
 * pending open settles once, and later attempts are ignored.
 */
#include "core/media/MediaPlayer.h"

#include <QTimer>

#include <atomic>

namespace velmo {

namespace {

// Process-wide, so that numbers never repeat even across players.
std::atomic<quint64> lastGeneration { 0 };

} // namespace

MediaError::MediaError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
{
}

const char *MediaError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::LoadFailed:
        return "load failed";
    case Kind::Cancelled:
        return "cancelled";
    case Kind::LibraryMissing:
        return "library missing";
    }
    return "load failed";
}

void MediaPlayer::PendingOpen::succeed()
{
    if (m_settled)
        return;
    m_settled = true;
    resume();
}

void MediaPlayer::PendingOpen::fail(std::exception_ptr error)
{
    if (m_settled)
        return;
    m_settled = true;
    m_error = std::move(error);
    resume();
}

void MediaPlayer::PendingOpen::cancelLater(
    const std::shared_ptr<PendingOpen> &pending, const QString &why)
{
    if (!pending || pending->m_settled)
        return;
    // Settled now so that nothing else settles it; the waiter only hears of it later.
    pending->m_settled = true;
    pending->m_error = std::make_exception_ptr(MediaError(MediaError::Kind::Cancelled, why));
    // The lambda's copy of the shared_ptr keeps the object alive until the event loop runs it,
    // even if the player is gone by then.
    QTimer::singleShot(0, [pending] { pending->resume(); });
}

void MediaPlayer::PendingOpen::resume()
{
    // The handle is cleared before resuming, so it cannot be resumed twice. It is empty if the
    // open was settled before anyone awaited it; await_ready then lets the coroutine go straight
    // on.
    if (std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

quint64 MediaPlayer::PendingOpen::Awaiter::await_resume() const
{
    if (pending->m_error)
        std::rethrow_exception(pending->m_error);
    return pending->generation;
}

MediaPlayer::MediaPlayer(QObject *parent)
    : QObject(parent)
{
}

MediaPlayer::~MediaPlayer() = default;

quint64 MediaPlayer::beginOpen()
{
    reportBuffering(false);
    reportPlaying(false);
    endReports();
    // Incrementing first makes 1 the first number handed out, which leaves 0 to mean that no media
    // is reporting.
    return ++lastGeneration;
}

void MediaPlayer::beginReports(quint64 generation)
{
    // Values are reset without their change signals, even when the generation stays the same;
    // listeners learn of a new media from generationChanged.
    m_position = 0;
    m_duration = 0;
    m_playing = false;
    m_buffering = false;
    if (m_generation == generation)
        return;
    m_generation = generation;
    emit generationChanged(m_generation);
}

void MediaPlayer::endReports()
{
    beginReports(0);
}

void MediaPlayer::reportPosition(double seconds)
{
    // Unlike duration, playing and buffering, a repeated position is emitted again.
    if (m_generation == 0)
        return;
    m_position = seconds;
    emit positionChanged(seconds, m_generation);
}

void MediaPlayer::reportDuration(double seconds)
{
    // Duration starts at 0 for each generation, so a first report of 0 emits nothing.
    if (m_generation == 0 || seconds == m_duration)
        return;
    m_duration = seconds;
    emit durationChanged(seconds, m_generation);
}

void MediaPlayer::reportPlaying(bool playing)
{
    if (m_generation == 0 || playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged(playing, m_generation);
}

void MediaPlayer::reportBuffering(bool buffering)
{
    if (m_generation == 0 || buffering == m_buffering)
        return;
    m_buffering = buffering;
    emit bufferingChanged(buffering, m_generation);
}

void MediaPlayer::reportError(const QString &message)
{
    if (m_generation == 0)
        return;
    emit errorOccurred(message, m_generation);
}

void MediaPlayer::reportVolume(double volume)
{
    // No generation check and no comparison with the old value: volume is reported even with
    // nothing loaded or nothing changed.
    m_volume = volume;
    emit volumeChanged(volume);
}

} // namespace velmo
