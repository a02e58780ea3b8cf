/*
 * Stands in for a real player by logging calls and leaving the outcome of an open to the test. An
 * open parks its coroutine on a shared pending object, which completeOpen, failOpen, a newer open,
 * dispose or the destructor takes and settles.
 */
#include "core/media/FakeMediaPlayer.h"

namespace velmo {

FakeMediaPlayer::FakeMediaPlayer(QObject *parent)
    : MediaPlayer(parent)
{
}

FakeMediaPlayer::~FakeMediaPlayer()
{
    PendingOpen::cancelLater(m_pending, QStringLiteral("the player was destroyed"));
}

QCoro::Task<quint64> FakeMediaPlayer::open(QUrl url, double startSeconds)
{
    calls.append(QStringLiteral("open"));
    opens.append({ url, startSeconds });
    // After dispose no new number is drawn; the open is failed before it is awaited, so it throws
    // without suspending.
    auto pending = std::make_shared<PendingOpen>(m_disposed ? 0 : beginOpen());
    if (m_disposed) {
        pending->fail(std::make_exception_ptr(
            MediaError(MediaError::Kind::Cancelled, QStringLiteral("the player was disposed"))));
    } else {
        PendingOpen::cancelLater(
            std::exchange(m_pending, pending), QStringLiteral("replaced by a newer open"));
    }
    // The awaiter holds a raw pointer, so the local shared_ptr in this coroutine's frame is what
    // keeps the object alive while it waits.
    co_return co_await PendingOpen::Awaiter { pending.get() };
}

void FakeMediaPlayer::play()
{
    calls.append(QStringLiteral("play"));
}

void FakeMediaPlayer::pause()
{
    calls.append(QStringLiteral("pause"));
}

void FakeMediaPlayer::playOrPause()
{
    calls.append(QStringLiteral("playOrPause"));
}

void FakeMediaPlayer::seek(double seconds)
{
    calls.append(QStringLiteral("seek"));
    seeks.append(seconds);
}

void FakeMediaPlayer::setVolume(double volume)
{
    calls.append(QStringLiteral("setVolume"));
    volumes.append(volume);
}

void FakeMediaPlayer::setSpeed(double speed)
{
    calls.append(QStringLiteral("setSpeed"));
    speeds.append(speed);
}

void FakeMediaPlayer::dispose()
{
    calls.append(QStringLiteral("dispose"));
    if (m_disposed)
        return;
    m_disposed = true;
    // These two must come before endReports, which sets the generation to 0 and so silences them.
    reportBuffering(false);
    reportPlaying(false);
    endReports();
    PendingOpen::cancelLater(
        std::exchange(m_pending, nullptr), QStringLiteral("the player was disposed"));
}

quint64 FakeMediaPlayer::completeOpen()
{
    // Emptied before resuming, because the resumed caller may call open() again at once and store
    // a new pending object here.
    std::shared_ptr<PendingOpen> pending = std::exchange(m_pending, nullptr);
    if (!pending)
        return 0;
    beginReports(pending->generation);
    pending->succeed();
    return pending->generation;
}

void FakeMediaPlayer::failOpen(const QString &message)
{
    if (std::shared_ptr<PendingOpen> pending = std::exchange(m_pending, nullptr)) {
        pending->fail(std::make_exception_ptr(MediaError(MediaError::Kind::LoadFailed, message)));
    }
}

} // namespace velmo
