#pragma once

// Window messages the host answers itself on Windows: the title bar follows the user's light or
// dark app mode live, font changes reach the interface, and media keys (WM_APPCOMMAND) reach the
// focused view as Qt's media keys, where the player takes them.

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QQuickWindow>

namespace velmo::host {

class WindowsEvents : public QAbstractNativeEventFilter {
public:
    explicit WindowsEvents(QQuickWindow *window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace velmo::host
