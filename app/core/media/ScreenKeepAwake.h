#pragma once

// Keeps the screen from blanking while a player plays: held while the player reports playing,
// released when it pauses, is disposed or goes away, and when this object is destroyed. When the
// application goes to the background it pauses a playing player and leaves it paused on return.
//
// Linux: org.freedesktop.ScreenSaver on the session bus; where that service is missing (a
// sandbox, some desktops), the desktop portal's Inhibit. No bus, neither service: nothing happens.
// Windows: SetThreadExecutionState on the GUI thread.

#include <QObject>
#include <QPointer>

class QDBusPendingCallWatcher;

namespace velmo {

class MediaPlayer;

class ScreenKeepAwake : public QObject {
    Q_OBJECT

public:
    explicit ScreenKeepAwake(QObject *parent = nullptr);
    ~ScreenKeepAwake() override;

    MediaPlayer *player() const { return m_player; }
    void setPlayer(MediaPlayer *player);

    bool isHeld() const { return m_held; }

public slots:
    // Connected to QGuiApplication::applicationStateChanged; public for tests.
    void onApplicationStateChanged(Qt::ApplicationState state);

signals:
    void heldChanged(bool held);

private:
    void follow();
    void setHeld(bool held);
    void inhibit();
    void requestLock(bool throughPortal);
    void uninhibit();

    QPointer<MediaPlayer> m_player;
    QMetaObject::Connection m_playingConnection;
    QMetaObject::Connection m_destroyedConnection;
    bool m_held = false;
    // D-Bus: the lock we hold - a screen saver cookie (0: none) or the portal's request object
    // (empty: none) - whether an Inhibit answer is awaited, and whether the portal answers.
    uint m_cookie = 0;
    QString m_portalRequest;
    QDBusPendingCallWatcher *m_inhibitCall = nullptr;
    bool m_throughPortal = false;
};

} // namespace velmo
