#pragma once

#include "core/media/MediaPlayer.h"
#include "features/player/ControlsAutoHide.h"
#include "features/player/MediaFactory.h"
#include "features/player/PlayerToast.h"
#include "features/player/PositionMemory.h"
#include "features/player/StallWatch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <qcorotask.h>
#include <qqmlintegration.h>

#include <functional>

namespace velmo {

// The touch and remote-control player of phones and TV sets: one playback of one title, episode
// after episode. Every start gets a media player of its own, and the previous one is disposed
// first, so nothing of the last episode plays while the next one loads. Progress is stored every
// 8 s of playback and whenever playback stops (pause, another episode, leaving); the end of an
// episode moves on to the next one. Lives exactly as long as the player screen.
class MobilePlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(bool tv READ tv NOTIFY inputsChanged)
    // The media of the current start, for the video surface; null between starts.
    Q_PROPERTY(velmo::MediaPlayer *player READ player NOTIFY playerChanged)
    // The current start has completed: the media plays or is paused.
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(int ep READ ep NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY stateChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY controlsChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY playbackChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY playbackChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)

public:
    struct Timings {
        int hideMs = 4000;
        int toastMs = 900;
        // No progress while playing: first shown as buffering, then given up with a retry.
        int stallMs = 4000;
        int stallFailMs = 20000;
    };
    using PlayerFactory = MediaPlayerFactory;

    // Players come from the factory (libmpv by default; tests pass scripted ones). Players the
    // factory parents to the controller are deleted once disposed; others stay with their owner.
    explicit MobilePlayerController(QObject *parent = nullptr);
    MobilePlayerController(PlayerFactory factory, Timings timings, QObject *parent = nullptr);
    ~MobilePlayerController() override;

    static void setDefaultFactory(PlayerFactory factory);

    Q_INVOKABLE void setInputs(
        const QString &movieId, const QString &title, int ep, int total, bool tv);
    Q_INVOKABLE void begin();

    QString title() const { return m_title; }
    bool tv() const { return m_tv; }
    MediaPlayer *player() const { return m_player; }
    bool ready() const { return m_ready; }
    int ep() const { return m_ep; }
    int count() const { return m_count; }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool ended() const { return m_ended; }
    bool finished() const { return m_ended && m_ep >= m_count; }
    bool showControls() const { return m_showControls; }
    bool buffering() const { return m_buffering || m_stall.isStalled(); }
    bool playing() const { return m_playing; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    QString toast() const { return m_toast.text(); }
    bool retried() const { return m_retried; }
    int lastSavedSecond() const { return m_positions.lastSavedSecond(); }
    bool hidePending() const { return m_autoHide.pending(); }

    QCoro::Task<> start(int ep);
    // The viewer picked an episode, or retried after an error: each gets one automatic retry.
    Q_INVOKABLE void pickEpisode(int ep);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void toggleControls();
    Q_INVOKABLE void scheduleHide();
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void setSpeed(bool fast);
    Q_INVOKABLE void showToast(const QString &text);
    // Touch over the whole screen; x is where the second tap went down, across `width`.
    Q_INVOKABLE void tapped();
    Q_INVOKABLE void doubleTapped(double x, double width);
    // A key press; true when the player handled it.
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat);

signals:
    void inputsChanged();
    void playerChanged();
    void stateChanged();
    void controlsChanged();
    void playbackChanged();
    void positionChanged();
    void toastChanged();
    void closeRequested();

private:
    MediaPlayer *makePlayer();
    // Disposes the media of the last start (or attempt) and forgets everything it reported.
    void releasePlayer();
    void onPosition(double seconds);
    void onPlaying(bool playing);
    void checkEnd(double seconds);
    void savePositionNow();
    bool isCurrent(quint64 serial) const { return serial == m_startSerial; }
    void setShowControls(bool show);
    // Playback that stops moving although it should play shows buffering, then the error with
    // its retry, which opens the episode again at the second reached.
    void watchForStalls();

    PlayerFactory m_factory;
    Timings m_timings;
    QPointer<MediaPlayer> m_player;
    ControlsAutoHide m_autoHide;
    PlayerToast m_toast;
    StallWatch m_stall;

    QString m_movieId;
    QString m_title;
    int m_startEp = 1;
    int m_total = 1;
    bool m_tv = false;

    bool m_begun = false;
    bool m_ready = false;
    bool m_loading = true;
    QString m_errorText;
    int m_ep = 1;
    int m_count = 1;
    bool m_retried = false;
    bool m_showControls = true;
    bool m_buffering = false;
    bool m_ended = false;
    double m_position = 0;
    double m_duration = 0;
    bool m_playing = false;
    PositionMemory m_positions;
    // Reports of other media than the one the current start opened (0 while none) are dropped.
    quint64 m_generation = 0;
    quint64 m_startSerial = 0;
};

} // namespace velmo
