#pragma once

// The player screen on the session bus as an MPRIS media player (org.mpris.MediaPlayer2 and its
// Player interface), so media keys and the desktop's media controls reach it: play, pause, next
// and previous episode, seek, position, and metadata with the title, the episode and the poster.
// Registered while this object exists with a controller, which the player screen arranges; on a
// system without a session bus nothing happens.

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <qqmlintegration.h>

namespace velmo {

class DesktopPlayerController;

class MprisService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::DesktopPlayerController *controller READ controller WRITE setController NOTIFY
            controllerChanged)
    Q_PROPERTY(QString busName READ busName NOTIFY registeredChanged)

public:
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kBusNamePrefix = "org.mpris.MediaPlayer2.velmo88";

    explicit MprisService(QObject *parent = nullptr);
    ~MprisService() override;

    DesktopPlayerController *controller() const { return m_controller; }
    void setController(DesktopPlayerController *controller);
    // The name taken on the bus; empty while not registered.
    QString busName() const { return m_busName; }

    // What the adaptors answer.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    double volume() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canSeek() const;
    QDBusObjectPath trackId() const;

    // What the adaptors ask for.
    void playPause();
    void play();
    void pause();
    void stop();
    void next();
    void previous();
    void seek(qlonglong offsetMicroseconds);
    void setPosition(const QDBusObjectPath &track, qlonglong positionMicroseconds);
    void setVolume(double volume);

signals:
    void controllerChanged();
    void registeredChanged();
    // The position jumped (a seek from anywhere), in microseconds.
    void seeked(qlonglong positionMicroseconds);

private:
    void registerOnBus();
    void unregisterFromBus();
    void loadPoster();
    void onPosition();
    // Announces the properties whose values changed since the last announcement.
    void announceChanges();

    QPointer<DesktopPlayerController> m_controller;
    QString m_busName;
    QString m_posterUrl;
    QVariantMap m_announced;
    double m_lastPosition = 0;
    QElapsedTimer m_sinceLastPosition;
};

} // namespace velmo
