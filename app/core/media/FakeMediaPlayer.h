#pragma once

// A scripted MediaPlayer for tests of code that drives a player. It records every call and does
// nothing by itself: the test decides when an open completes or fails and what is reported.
//
//     FakeMediaPlayer player;
//     auto start = screen.start();                    // calls player.open(url, 6)
//     QCOMPARE(player.opens.last().startSeconds, 6.0);
//     const quint64 generation = player.completeOpen();
//     player.reportDuration(2400);                    // reports carry `generation`
//     player.reportPlaying(true);
//     player.reportPosition(6.5);
//
// Reports follow the real player's rules: they carry the generation of the loaded media, and
// nothing is reported between an open() and its completion (or after a failed open, or after
// dispose()), except the volume. A newer open() cancels an older one still waiting, as Cancelled,
// from the event loop.

#include "core/media/MediaPlayer.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace velmo {

class FakeMediaPlayer : public MediaPlayer {
    Q_OBJECT

public:
    struct Open {
        QUrl url;
        double startSeconds = 0;
    };

    explicit FakeMediaPlayer(QObject *parent = nullptr);
    ~FakeMediaPlayer() override;

    QCoro::Task<quint64> open(QUrl url, double startSeconds = 0) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void seek(double seconds) override;
    void setVolume(double volume) override;
    void setSpeed(double speed) override;
    void dispose() override;

    // Every call in order: "open", "play", "pause", "playOrPause", "seek", "setVolume",
    // "setSpeed", "dispose".
    QStringList calls;
    QList<Open> opens;
    QList<double> seeks;
    // As passed, before clamping.
    QList<double> volumes;
    QList<double> speeds;

    bool isOpenWaiting() const { return m_pending != nullptr; }
    bool isDisposed() const { return m_disposed; }

    // Completes the waiting open(): its generation becomes current and is returned (0 if none
    // waits). The caller of open() resumes within this call.
    quint64 completeOpen();
    // Fails the waiting open() with a LoadFailed MediaError carrying `message`.
    void failOpen(const QString &message);

    // Reports under the current generation; see MediaPlayer.
    using MediaPlayer::reportBuffering;
    using MediaPlayer::reportDuration;
    using MediaPlayer::reportError;
    using MediaPlayer::reportPlaying;
    using MediaPlayer::reportPosition;
    using MediaPlayer::reportVolume;

private:
    std::shared_ptr<PendingOpen> m_pending;
    bool m_disposed = false;
};

} // namespace velmo
