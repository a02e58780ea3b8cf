#include "WindowsEvents.h"

#include "win/MediaKeys.h"
#include "win/SystemMessages.h"
#include "win/TitleBarTheme.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <windows.h>

namespace velmo::host {

namespace {

Qt::Key qtKey(MediaCommand command)
{
    switch (command) {
    case MediaCommand::PlayPause:
        return Qt::Key_MediaTogglePlayPause;
    case MediaCommand::Play:
        return Qt::Key_MediaPlay;
    case MediaCommand::Pause:
        return Qt::Key_MediaPause;
    case MediaCommand::Stop:
        return Qt::Key_MediaStop;
    case MediaCommand::NextTrack:
        return Qt::Key_MediaNext;
    case MediaCommand::PreviousTrack:
        return Qt::Key_MediaPrevious;
    case MediaCommand::FastForward:
        return Qt::Key_AudioForward;
    case MediaCommand::Rewind:
        return Qt::Key_AudioRewind;
    case MediaCommand::None:
        break;
    }
    return Qt::Key_unknown;
}

} // namespace

WindowsEvents::WindowsEvents(QQuickWindow *window)
    : m_window(window)
{
}

bool WindowsEvents::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    if (eventType != "windows_generic_MSG" || !m_window)
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    const auto handle = reinterpret_cast<HWND>(m_window->winId());
    if (msg->hwnd != handle)
        return false;

    if (isThemeChange(msg->message, msg->wParam, msg->lParam)) {
        applyTitleBarTheme(handle);
        return false;
    }
    if (isFontChange(msg->message, msg->wParam, msg->lParam)) {
        // Qt re-lays out its text on this signal; it offers no public call to re-read the list of
        // installed fonts, so a family installed now is used from the next start.
        emit qGuiApp->fontDatabaseChanged();
        return false;
    }
    if (msg->message == WM_APPCOMMAND) {
        const Qt::Key key = qtKey(mediaCommandFromAppCommand(msg->lParam));
        if (key == Qt::Key_unknown)
            return false;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QGuiApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(m_window, &release);
        if (!press.isAccepted())
            return false; // nobody plays: the system may give the key to another program
        *result = TRUE;
        return true;
    }
    return false;
}

} // namespace velmo::host
