/*
 * Runs the start of one episode as a loop of at most two attempts. attempt() walks from play
 * answer to playing media and turns exceptions into a flag, so runEpisodeStart() alone decides
 * whether to try again. Both ask current() after each wait, before using the caller's callbacks.
 */
#include "features/player/EpisodeStart.h"

#include "core/api/Api.h"
#include "core/logging/Logging.h"
#include "core/store/ResumePoint.h"
#include "core/store/Store.h"

namespace velmo {

namespace {

using Outcome = EpisodeStartResult::Outcome;

struct Attempt {
    bool failed = false;
    bool overtaken = false;
    QPointer<MediaPlayer> player;
    quint64 generation = 0;
};

// The reference stays valid across the waits because runEpisodeStart() holds the request in its
// own frame while it awaits this.
QCoro::Task<Attempt> attempt(const EpisodeStart &start)
{
    Attempt result;
    try {
        const PlayInfoPtr info = co_await Api::instance().play(start.movieId, start.ep);
        // The screen may have closed during the wait, and the callbacks may point into it, so this
        // check has to come first.
        if (!start.current()) {
            result.overtaken = true;
            co_return result;
        }
        if (info->episodeCount >= 1 && start.countKnown)
            start.countKnown(info->episodeCount);
        const QString address = co_await Api::instance().resolveStream(*info);
        if (!start.current()) {
            result.overtaken = true;
            co_return result;
        }
        result.player = start.playerFor();
        // Thrown to reach the catch below, so a missing player counts as a failed attempt like an
        // error from the media.
        if (!result.player)
            throw MediaError(MediaError::Kind::Cancelled, QStringLiteral("no player"));
        // The media starts at the stored second itself, so no first frame at 0 flashes by.
        const int startAt = resumeSecond(Store::instance().position(start.movieId, start.ep));
        result.generation = co_await result.player->open(QUrl(address), startAt);
        if (!start.current()) {
            // Opened while a newer start is under way: keep it silent.
            if (result.player)
                result.player->pause();
            result.overtaken = true;
            co_return result;
        }
        if (!result.player)
            throw MediaError(MediaError::Kind::Cancelled, QStringLiteral("the player went away"));
        result.player->play();
    } catch (const MediaError &e) {
        qCDebug(lcMedia) << "episode" << start.ep
                         << "did not open:" << MediaError::kindName(e.kind()) << e.message();
        result.failed = true;
    } catch (...) {
        qCDebug(lcScreens) << "player: episode" << start.ep
                           << "has no stream:" << failureText(std::current_exception());
        result.failed = true;
    }
    if (!result.failed && !start.current())
        result.overtaken = true;
    co_return result;
}

} // namespace

QCoro::Task<EpisodeStartResult> runEpisodeStart(EpisodeStart start)
{
    EpisodeStartResult result;
    for (int n = 0;; ++n) {
        if (n > 0)
            result.retried = true;
        if (start.beforeAttempt)
            start.beforeAttempt();
        const Attempt a = co_await attempt(start);
        // A failure after the screen went away or a newer start began is nobody's concern.
        if (a.overtaken || !start.current()) {
            result.outcome = Outcome::Overtaken;
            co_return result;
        }
        if (!a.failed) {
            result.outcome = Outcome::Playing;
            result.player = a.player;
            result.generation = a.generation;
            co_return result;
        }
        // The second pass (n = 1) is final, and so is the first when autoRetry is off.
        if (n > 0 || !start.autoRetry) {
            result.outcome = Outcome::Failed;
            co_return result;
        }
        // Without this the second attempt could get the same cached answer that just failed.
        Api::instance().invalidatePlay(start.movieId, start.ep);
    }
}

} // namespace velmo
