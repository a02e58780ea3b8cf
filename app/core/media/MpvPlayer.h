#pragma once

// The media player over libmpv's client API. Everything runs on the thread that created it (the
// GUI thread): libmpv's wakeups only queue a call here, which takes every waiting event without
// ever blocking.
//
// With video, the file is handed to libmpv only once an MpvVideoItem has created its render
// context (libmpv fails to set up video otherwise), so open() waits for the item to be shown.
// The end of a file stays loaded and paused on its last frame rather than unloading.

#include "core/media/MediaPlayer.h"

#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

struct mpv_event;
struct mpv_event_property;

namespace velmo {

struct MpvCore;
struct MpvLibrary;
class MpvVideoItem;

class MpvPlayer : public MediaPlayer {
    Q_OBJECT

public:
    struct Options {
        // False: no video output at all (vo=null), for playback without a picture and for tests.
        bool video = true;
        // False: no audio output (ao=null).
        bool audio = true;
    };

    // Throws MediaError (LibraryMissing) when libmpv.so.2 cannot be loaded, with the text
    // "the media library libmpv.so.2 could not be loaded: <reason>", or (LoadFailed) when libmpv
    // refuses to start.
    explicit MpvPlayer(QObject *parent = nullptr);
    explicit MpvPlayer(Options options, QObject *parent = nullptr);
    ~MpvPlayer() override;

    QCoro::Task<quint64> open(QUrl url, double startSeconds = 0) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void seek(double seconds) override;
    void setVolume(double volume) override;
    void setSpeed(double speed) override;
    void dispose() override;

    bool hasVideo() const { return m_options.video; }

signals:
    // After dispose(): a video item lets go of its render context.
    void disposed();

private:
    friend class MpvVideoItem;

    // For the video item: the core to render, null once disposed or without video.
    std::shared_ptr<MpvCore> videoCore() const;
    // The item's render context for `core` exists (`drawn`), or never will: a waiting file may be
    // handed over.
    void videoReady(const std::shared_ptr<MpvCore> &core, bool drawn);

    struct Load {
        QUrl url;
        double startSeconds = 0;
    };

    void scheduleDrain();
    void drainEvents();
    void reportFailures();
    void handleEvent(const mpv_event &event);
    void handleProperty(const mpv_event_property &property);
    void sendLoad();
    void fileLoaded();
    void observeMedia(quint64 generation);
    void updatePlaying();
    void updateBuffering();
    void setFlag(const char *name, bool value);
    QString describeFailure(int error) const;

    const MpvLibrary &m_lib;
    Options m_options;
    std::shared_ptr<MpvCore> m_core;
    std::atomic<bool> m_drainQueued { false };
    bool m_videoReady = false;

    // The open() in progress, its file while not yet handed to libmpv, its playlist entry once
    // libmpv has accepted it, and its failure until libmpv's explanation has arrived.
    std::shared_ptr<PendingOpen> m_pending;
    std::optional<Load> m_waitingLoad;
    qint64 m_pendingEntry = -1;
    std::optional<int> m_pendingError;
    std::optional<double> m_pendingSeek;
    // A loaded file that failed while playing: its generation and libmpv's error.
    std::optional<std::pair<quint64, int>> m_playbackError;
    QStringList m_recentLog;

    // The loaded file's playlist entry and the generation its properties are observed under; the
    // entry libmpv started last; what `playing` and `buffering` are made of.
    qint64 m_loadedEntry = -1;
    quint64 m_observedGeneration = 0;
    qint64 m_startedEntry = -1;
    bool m_pause = false;
    bool m_eof = false;
    bool m_pausedForCache = false;
    bool m_seeking = false;
};

} // namespace velmo
