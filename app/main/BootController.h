#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <qqmlintegration.h>

namespace velmo {

// When the shell may be built behind the splash: once the window has drawn its first frame (the
// splash comes first) and the store has finished loading (every screen reads it as it opens).
class BootController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool storeReady READ storeReady NOTIFY storeReadyChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)

public:
    explicit BootController(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool storeReady() const { return m_storeReady; }
    bool drawn() const { return m_drawn; }
    // For the start-up trace: the shell has been built behind the splash.
    Q_INVOKABLE void shellBuilt();
    // The splash has given way to the shell: start-up is over.
    Q_INVOKABLE void splashClosed();

signals:
    void windowChanged();
    void storeReadyChanged();
    void drawnChanged();

private:
    void markDrawn();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frame;
    bool m_storeReady = false;
    bool m_drawing = false;
    bool m_drawn = false;
    bool m_closed = false;
};

} // namespace velmo
