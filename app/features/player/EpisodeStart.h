#pragma once

#include "core/media/MediaPlayer.h"

#include <QPointer>
#include <QString>
#include <qcorotask.h>

#include <functional>

namespace velmo {

// How a player screen starts one episode: the play answer, the stream it resolves to, the stored
// position to resume at, opening and playing the media; after a failure, one more attempt with
// the cached play answer dropped so that the service is asked again. A newer start, or the screen
// going away, overtakes a start at any step: from then on it never touches the media again,
// except to silence media it had already opened.
struct EpisodeStart {
    QString movieId;
    int ep = 1;
    // False when the first failure is final (a start the viewer asked to retry by hand).
    bool autoRetry = true;

    // False once the screen has gone or a newer start has begun. Required.
    std::function<bool()> current;
    // Runs before each attempt (the screen resets what the attempt replaces). Optional.
    std::function<void()> beforeAttempt;
    // The play answer reported this many episodes (only when 1 or more). Optional.
    std::function<void(int count)> countKnown;
    // The player to open the stream on, asked once the address is known. Required.
    std::function<MediaPlayer *()> playerFor;
};

struct EpisodeStartResult {
    enum class Outcome {
        // The media is open and asked to play; reports of `generation` belong to this start.
        Playing,
        // Overtaken: the caller changes nothing.
        Overtaken,
        // Every allowed attempt failed.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QPointer<MediaPlayer> player;
    quint64 generation = 0;
    // A second attempt was made (after the first one failed).
    bool retried = false;
};

QCoro::Task<EpisodeStartResult> runEpisodeStart(EpisodeStart start);

} // namespace velmo
