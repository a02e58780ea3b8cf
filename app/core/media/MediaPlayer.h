#pragma once

// What the player screen codes against: one media at a time, opened asynchronously, with its
// state reported as signals.
//
// Media generations. Every open() gets a new generation number, larger than any before it in the
// process, and every report of a media carries the generation of the file it belongs to. From the
// moment open() is called until the new file has loaded, nothing is reported at all: neither the
// rest of the previous media nor the new file's loading. open() completes with the new generation
// before the first report of that generation is emitted, so a caller that remembers the number
// open() returned (and forgets it when it starts something new) can drop every report whose
// generation differs:
//
//     m_generation = 0;                                    // starting another episode
//     m_generation = co_await player->open(url, resumeAt); // reports of this file from now on
//     ...
//     void onPosition(double seconds, quint64 generation) { if (generation != m_generation) return;
//     }
//
// Opening also reports the previous media as no longer playing (under its own generation) before
// the reports stop, so that whatever follows `playing` never stays held through a failed open.

#include <QObject>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>

namespace velmo {

class MediaError : public std::runtime_error {
public:
    enum class Kind {
        // The media library could not open or play the file; the message is the library's.
        LoadFailed,
        // A later open() replaced this one, or the player was disposed before the file loaded.
        Cancelled,
        // The media library itself is not available on this system.
        LibraryMissing,
    };

    MediaError(Kind kind, const QString &message);

    Kind kind() const { return m_kind; }
    static const char *kindName(Kind kind);
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

class MediaPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint64 generation READ generation NOTIFY generationChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)

public:
    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // Replaces whatever is loaded and plays `url` from `startSeconds` (no frame at 0 is shown
    // first). Completes with the new media's generation once the file is loaded; throws MediaError
    // (LoadFailed with the library's text, or Cancelled).
    virtual QCoro::Task<quint64> open(QUrl url, double startSeconds = 0) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    // Fire and forget: the position stream reports where playback lands. A seek asked for while a
    // file is still loading is applied once it has loaded.
    virtual void seek(double seconds) = 0;
    // 0 to 100 (clamped). At least one volume report follows each call, also when nothing changes.
    virtual void setVolume(double volume) = 0;
    // Playback rate, 1.0 normal; kept across files. Fire and forget.
    virtual void setSpeed(double speed) = 0;
    // Stops playback and releases the media library; the player reports nothing afterwards and
    // every later open() fails as Cancelled. Safe to call twice; the destructor calls it.
    virtual void dispose() = 0;

    // Generation of the media whose reports flow now; 0 before the first load, between an open()
    // and its load, after a failed open and after dispose().
    quint64 generation() const { return m_generation; }
    // Last reported values of the current generation (zero/false when there is none).
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_playing; }
    bool isBuffering() const { return m_buffering; }
    double volume() const { return m_volume; }

signals:
    void positionChanged(double seconds, quint64 generation);
    void durationChanged(double seconds, quint64 generation);
    void playingChanged(bool playing, quint64 generation);
    void bufferingChanged(bool buffering, quint64 generation);
    // The volume belongs to the player, not to a media.
    void volumeChanged(double volume);
    // A playback error of a loaded media (a failed open throws instead).
    void errorOccurred(const QString &message, quint64 generation);
    void generationChanged(quint64 generation);

protected:
    // An open() waiting for its file; settled by the implementation.
    class PendingOpen {
    public:
        explicit PendingOpen(quint64 generation)
            : generation(generation)
        {
        }
        const quint64 generation;

        // Resumes the waiting open() right away.
        void succeed();
        void fail(std::exception_ptr error);
        // Resumes the waiting open() from the event loop, for cancellations that happen inside
        // another call (a newer open(), dispose()) whose caller should not be re-entered.
        static void cancelLater(const std::shared_ptr<PendingOpen> &pending, const QString &why);

        // A plain pointer: the awaiting coroutine keeps the PendingOpen alive. (GCC 12 released
        // a shared_ptr held by this temporary twice.)
        struct Awaiter {
            PendingOpen *pending;
            bool await_ready() const noexcept { return pending->m_settled; }
            void await_suspend(std::coroutine_handle<> waiter) { pending->m_waiter = waiter; }
            quint64 await_resume() const;
        };

    private:
        void resume();
        bool m_settled = false;
        std::exception_ptr m_error;
        std::coroutine_handle<> m_waiter;
    };

    // Starts a new generation: reports the previous media as not playing, then stops reports.
    quint64 beginOpen();
    // Reports of `generation` flow from now on; values start from zero.
    void beginReports(quint64 generation);
    // No media reports from now on (dispose, or the loaded media went away).
    void endReports();

    // Each of these emits under the current generation and does nothing when it is 0.
    void reportPosition(double seconds);
    void reportDuration(double seconds);
    void reportPlaying(bool playing);
    void reportBuffering(bool buffering);
    void reportError(const QString &message);
    void reportVolume(double volume);

private:
    quint64 m_generation = 0;
    double m_position = 0;
    double m_duration = 0;
    bool m_playing = false;
    bool m_buffering = false;
    double m_volume = 100;
};

} // namespace velmo
