#pragma once

// The one top-level window as the user meets it: at (10, 10) in logical pixels, scaled by the
// screen's DPI through Qt, with the size the root view asks for (1280x720; the development
// setting VELMO_WINDOW_SIZE may change it); titled with the service domain; the page colour from
// the very first moment; and visible only with its first rendered frame, so no white or black
// frame is ever seen. Lives as a child of the window.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

class QAbstractNativeEventFilter;

namespace velmo::host {

class HostWindow : public QObject {
    Q_OBJECT

public:
    static constexpr QPoint kPosition { 10, 10 };
    static constexpr QRgb kPageColour = 0xFF07070B;

    // The set-up the application library calls with its root window (created, not shown).
    static void adopt(QQuickWindow *window);

    explicit HostWindow(QQuickWindow *window);
    ~HostWindow() override;

    bool firstFrameShown() const { return m_firstFrameShown; }

signals:
    void firstFrame();

private:
    void prepareNativeWindow();
    void onFirstFrame();
    void onSceneGraphError(QQuickWindow::SceneGraphError error, const QString &message);

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
    bool m_firstFrameShown = false;
    std::unique_ptr<QAbstractNativeEventFilter> m_nativeEvents;
};

} // namespace velmo::host
