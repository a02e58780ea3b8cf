#include "core/media/ScreenKeepAwake.h"

#include "core/media/MediaPlayer.h"

#include <QCoreApplication>
#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace velmo {

namespace {

#if !defined(Q_OS_WIN)
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

void sendUninhibit(uint cookie)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    call << cookie;
    QDBusConnection::sessionBus().asyncCall(call);
}
#endif

} // namespace

ScreenKeepAwake::ScreenKeepAwake(QObject *parent)
    : QObject(parent)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
            &ScreenKeepAwake::onApplicationStateChanged);
    }
}

ScreenKeepAwake::~ScreenKeepAwake()
{
    setHeld(false);
}

void ScreenKeepAwake::setPlayer(MediaPlayer *player)
{
    if (player == m_player)
        return;
    disconnect(m_playingConnection);
    disconnect(m_destroyedConnection);
    m_player = player;
    if (player) {
        m_playingConnection
            = connect(player, &MediaPlayer::playingChanged, this, &ScreenKeepAwake::follow);
        m_destroyedConnection
            = connect(player, &QObject::destroyed, this, [this] { setHeld(false); });
    }
    follow();
}

void ScreenKeepAwake::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Inactive only means another window has the focus; the video stays in view.
    if (state != Qt::ApplicationSuspended && state != Qt::ApplicationHidden)
        return;
    if (m_player && m_player->isPlaying())
        m_player->pause();
}

void ScreenKeepAwake::follow()
{
    setHeld(m_player && m_player->isPlaying());
}

void ScreenKeepAwake::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (held)
        inhibit();
    else
        uninhibit();
    emit heldChanged(held);
}

#if defined(Q_OS_WIN)

void ScreenKeepAwake::inhibit()
{
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
}

void ScreenKeepAwake::uninhibit()
{
    SetThreadExecutionState(ES_CONTINUOUS);
}

#else

void ScreenKeepAwake::inhibit()
{
    // One lock at a time: an answer still on its way becomes the lock.
    if (m_cookie != 0 || m_inhibitCall)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("velmo88");
    call << application << QStringLiteral("Playing video");

    // Not a child: if this object goes first, the answer's lock must still be given back.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    m_inhibitCall = watcher;
    const QPointer<ScreenKeepAwake> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [self, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (self)
            self->m_inhibitCall = nullptr;
        if (reply.isError())
            return;
        if (self && self->m_held)
            self->m_cookie = reply.value();
        else
            sendUninhibit(reply.value());
    });
}

void ScreenKeepAwake::uninhibit()
{
    if (m_cookie != 0)
        sendUninhibit(std::exchange(m_cookie, 0));
}

#endif

} // namespace velmo
