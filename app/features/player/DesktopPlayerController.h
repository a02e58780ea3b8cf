#pragma once

#include "core/media/MediaPlayer.h"
#include "features/player/ControlsAutoHide.h"
#include "features/player/MediaFactory.h"
#include "features/player/PlayerToast.h"
#include "features/player/PositionMemory.h"
#include "features/player/StallWatch.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <qcorotask.h>
#include <qqmlintegration.h>

#include <functional>

namespace velmo {

// One playback of one title, episode after episode: resolves the stream, resumes at the stored
// position, stores progress every 8 s of playback and whenever playback stops (pause, another
// episode, closing), moves on at the end, and drives the overlay, toasts and the error layer.
// Lives exactly as long as the player screen.
class DesktopPlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(velmo::MediaPlayer *player READ player CONSTANT)
    Q_PROPERTY(int ep READ ep NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool ended READ ended NOTIFY stateChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY stateChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY controlsChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY playbackChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY playbackChanged)
    Q_PROPERTY(double volume READ volume NOTIFY playbackChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    // The window whose full-screen state F, F11 and Escape change; restored when the player closes.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    struct Timings {
        int hideMs = 3000;
        int toastMs = 900;
        // Playing without progress: shown as buffering after the first, given up after the
        // second (the error layer, whose retry resumes where playback stood).
        int stallMs = 4000;
        int stallFailMs = 20000;
    };
    using PlayerFactory = MediaPlayerFactory;

    // The player comes from the factory (libmpv by default; tests pass a scripted one).
    explicit DesktopPlayerController(QObject *parent = nullptr);
    DesktopPlayerController(PlayerFactory factory, Timings timings, QObject *parent = nullptr);
    ~DesktopPlayerController() override;

    static void setDefaultFactory(PlayerFactory factory);

    Q_INVOKABLE void setInputs(const QString &movieId, const QString &title, int ep, int total);
    // Set-up: volume, subscriptions, then the first start.
    Q_INVOKABLE void begin();
    QString movieId() const { return m_movieId; }
    QString title() const { return m_title; }

    MediaPlayer *player() const { return m_player; }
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
    double volume() const { return m_volume; }
    QString toast() const { return m_toast.text(); }
    int lastSavedSecond() const { return m_positions.lastSavedSecond(); }
    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool isFullScreen() const;
    Q_INVOKABLE void toggleFullScreen();

    QCoro::Task<> start(int ep, bool retry = false);
    Q_INVOKABLE void startEpisode(int ep);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void togglePlay();
    // For the desktop's media controls and media keys.
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    // The neighbouring episode, when there is one; false otherwise.
    Q_INVOKABLE bool nextEpisode();
    Q_INVOKABLE bool previousEpisode();
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void changeVolume(double delta);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void showToast(const QString &text);
    Q_INVOKABLE void scheduleHide();
    // Pointer input over the whole screen.
    Q_INVOKABLE void pointerMoved();
    Q_INVOKABLE void clicked();
    Q_INVOKABLE void wheel(int angleDeltaY);
    // A key press; true when the player handled it.
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat);
    // True while the controls are due to hide by themselves.
    bool hidePending() const { return m_autoHide.pending(); }

signals:
    void inputsChanged();
    void stateChanged();
    void controlsChanged();
    void playbackChanged();
    void positionChanged();
    void toastChanged();
    void windowChanged();
    void closeRequested();

private:
    void onPosition(double seconds);
    void onPlaying(bool playing, quint64 generation);
    void checkEnd(double seconds);
    // Stores where the current media stands now, if it has moved since the last save.
    void savePositionNow();
    bool isCurrent(quint64 serial) const { return serial == m_startSerial; }
    void setShowControls(bool show);
    void setLoadingState(bool loading, const QString &error);
    void watchForStalls();
    void stallFailed();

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

    bool m_begun = false;
    bool m_loading = true;
    QString m_errorText;
    int m_ep = 1;
    int m_count = 1;
    bool m_showControls = true;
    bool m_buffering = false;
    bool m_ended = false;
    double m_position = 0;
    double m_duration = 0;
    bool m_playing = false;
    double m_volume = 100;
    PositionMemory m_positions;
    QPointer<QQuickWindow> m_window;
    QWindow::Visibility m_visibilityBefore = QWindow::Windowed;
    // Reports of other media than the one the current start opened (0 while none) are dropped:
    // the previous episode keeps playing until the new one is open.
    quint64 m_generation = 0;
    quint64 m_startSerial = 0;
};

} // namespace velmo
