/*
 * Turns a player's playing state into one system-wide lock against screen blanking. Player signals
 * lead through follow() to setHeld(), which acts only on a change and calls the platform's
 * inhibit() or uninhibit(). On Windows these set a thread flag. Elsewhere they send D-Bus calls
 * whose answer arrives later, so m_held says whether a lock is wanted, while m_cookie and
 * m_portalRequest say which one is owned. The answer handler compares the two and gives back a
 * lock that is no longer wanted.
 */
#include "core/media/ScreenKeepAwake.h"

#include "core/media/MediaPlayer.h"

#include <QCoreApplication>
#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include "core/logging/Logging.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#endif

namespace velmo {

namespace {

#if !defined(Q_OS_WIN)
// Doubles as service name and interface name in the calls below.
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString reason = QStringLiteral("Playing video");
// The portal's flag for "the session must not become idle" (no blanking, no screen saver).
constexpr uint kInhibitIdle = 8;

// The screen saver service is not there at all (a sandbox, a desktop without it): the portal
// answers instead.
bool isMissing(const QDBusError &error)
{
    // Other errors, such as a timeout or a refusal, do not switch to the portal.
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
        return true;
    default:
        return false;
    }
}

// Gives back one lock, whichever kind it is; a cookie of 0 together with an empty request path
// means there is none and sends nothing.
void release(uint cookie, const QString &portalRequest)
{
    QDBusMessage call;
    if (cookie != 0) {
        call = QDBusMessage::createMethodCall(
            screenSaver, screenSaverPath, screenSaver, QStringLiteral("UnInhibit"));
        call << cookie;
    } else if (!portalRequest.isEmpty()) {
        // A portal lock lasts as long as its request object; closing it gives the lock back.
        call = QDBusMessage::createMethodCall(portal, portalRequest,
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
    } else {
        return;
    }
    // Does not wait for the answer, so the destructor can come through here without blocking.
    QDBusConnection::sessionBus().asyncCall(call);
}
#endif

} // namespace

ScreenKeepAwake::ScreenKeepAwake(QObject *parent)
    : QObject(parent)
{
    // Without a QGuiApplication the cast gives null, and the player is then not paused by
    // application state changes.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
            &ScreenKeepAwake::onApplicationStateChanged);
    }
}

ScreenKeepAwake::~ScreenKeepAwake()
{
    // Gives back a lock already owned; one still being requested is released by the answer
    // handler, which outlives this object.
    setHeld(false);
}

void ScreenKeepAwake::setPlayer(MediaPlayer *player)
{
    if (player == m_player)
        return;
    // The old player's signals must stop first, or its pausing could release the lock held for the
    // new one.
    disconnect(m_playingConnection);
    disconnect(m_destroyedConnection);
    m_player = player;
    if (player) {
        m_playingConnection
            = connect(player, &MediaPlayer::playingChanged, this, &ScreenKeepAwake::follow);
        // Calls setHeld() directly: destroyed comes from the QObject destructor, when the player's
        // own part is gone and isPlaying() can no longer be asked.
        m_destroyedConnection
            = connect(player, &QObject::destroyed, this, [this] { setHeld(false); });
    }
    // Switching from one playing player to another leaves m_held true, so the lock is kept without
    // a gap.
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
    // Set before inhibit(), because the answer handler reads it to decide whether to keep the
    // lock.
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
    // The display stays on, and the system awake, until the state is cleared.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

void ScreenKeepAwake::uninhibit()
{
    // ES_CONTINUOUS alone clears the earlier requirements. The state belongs to the calling
    // thread, so this must run on the thread that called inhibit().
    SetThreadExecutionState(ES_CONTINUOUS);
}

#else

void ScreenKeepAwake::inhibit()
{
    // One lock at a time: an answer still on its way becomes the lock.
    if (m_cookie != 0 || !m_portalRequest.isEmpty() || m_inhibitCall)
        return;
    // Starts with whichever service worked out last: once the screen saver was found missing, the
    // portal is asked directly.
    requestLock(m_throughPortal);
}

void ScreenKeepAwake::requestLock(bool throughPortal)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call;
    if (throughPortal) {
        call = QDBusMessage::createMethodCall(
            portal, portalPath, portalInhibit, QStringLiteral("Inhibit"));
        call << QString() << kInhibitIdle << QVariantMap { { QStringLiteral("reason"), reason } };
    } else {
        call = QDBusMessage::createMethodCall(
            screenSaver, screenSaverPath, screenSaver, QStringLiteral("Inhibit"));
        QString application = QCoreApplication::applicationName();
        if (application.isEmpty())
            application = QStringLiteral("velmo88");
        call << application << reason;
    }

    // Not a child: if this object goes first, the answer's lock must still be given back.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    m_inhibitCall = watcher;
    // Becomes null when this object is destroyed, so the handler can tell whether anyone is left
    // to own the lock.
    const QPointer<ScreenKeepAwake> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [self, watcher, throughPortal] {
        watcher->deleteLater();
        // Cleared before the fallback below, which stores its own watcher here.
        if (self)
            self->m_inhibitCall = nullptr;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            const QDBusError error(reply);
            qCDebug(lcMedia) << "keep-awake:" << (throughPortal ? "portal" : "screen saver")
                             << error.message();
            if (!throughPortal && isMissing(error) && self) {
                self->m_throughPortal = true;
                // The player may have paused while the first call was under way; then the portal
                // is only remembered for next time.
                if (self->m_held)
                    self->requestLock(true);
            }
            return;
        }
        uint cookie = 0;
        QString request;
        if (throughPortal)
            request = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
        else
            cookie = reply.arguments().constFirst().toUInt();
        // Play, pause, play during one call ends with m_held true and keeps this lock; play, pause
        // ends with false and releases it at once.
        if (self && self->m_held) {
            self->m_cookie = cookie;
            self->m_portalRequest = request;
        } else {
            release(cookie, request);
        }
    });
}

void ScreenKeepAwake::uninhibit()
{
    // Clears both fields while handing them over, so a lock is released once: cookie 7 is sent
    // back and m_cookie is already 0.
    release(std::exchange(m_cookie, 0), std::exchange(m_portalRequest, QString()));
}

#endif

} // namespace velmo
