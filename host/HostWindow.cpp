#include "HostWindow.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

#if defined(Q_OS_WIN)
#include "WindowsEvents.h"
#include "win/FirstFrame.h"
#include "win/TitleBarTheme.h"
#elif defined(VELMO_HOST_X11)
#include "x11/WindowBackground.h"
#endif

namespace velmo::host {

void HostWindow::adopt(QQuickWindow *window)
{
    new HostWindow(window);
}

HostWindow::HostWindow(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    window->setTitle(QStringLiteral(VELMO_WINDOW_TITLE));
    window->setColor(QColor::fromRgba(kPageColour));
    window->setFramePosition(kPosition);

    // The first frame can be rendered on the render thread: come back to this one.
    m_frameConnection = connect(
        window, &QQuickWindow::frameSwapped, this, &HostWindow::onFirstFrame, Qt::QueuedConnection);
    // Without a handler Qt aborts when it cannot render (no OpenGL, for one).
    connect(window, &QQuickWindow::sceneGraphError, this, &HostWindow::onSceneGraphError);

    prepareNativeWindow();
    window->show();
}

HostWindow::~HostWindow()
{
    if (m_nativeEvents)
        QCoreApplication::instance()->removeNativeEventFilter(m_nativeEvents.get());
}

void HostWindow::prepareNativeWindow()
{
#if defined(Q_OS_WIN)
    const auto handle = reinterpret_cast<HWND>(m_window->winId());
    setClassBackground(handle, kPageBackground);
    applyTitleBarTheme(handle);
    // Shown for the system, so the engine renders, but not drawn until that frame exists.
    setCloaked(handle, true);
    m_nativeEvents = std::make_unique<WindowsEvents>(m_window);
    QCoreApplication::instance()->installNativeEventFilter(m_nativeEvents.get());
#elif defined(VELMO_HOST_X11)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        // The server fills the window with this until the first frame, and any newly exposed
        // area while resizing, instead of leaving what was there before.
        setWindowBackground(x11->connection(), uint32_t(m_window->winId()), kPageColour);
        // A compositing window manager does not draw the window at all before that frame.
        m_window->setOpacity(0);
    }
#endif
}

void HostWindow::onFirstFrame()
{
    disconnect(m_frameConnection);
    if (m_firstFrameShown || !m_window)
        return;
    m_firstFrameShown = true;
#if defined(Q_OS_WIN)
    setCloaked(reinterpret_cast<HWND>(m_window->winId()), false);
#else
    m_window->setOpacity(1);
#endif
    emit firstFrame();
}

void HostWindow::onSceneGraphError(QQuickWindow::SceneGraphError, const QString &message)
{
    std::fprintf(stderr, "velmo88: cannot draw the window: %s\n",
        qPrintable(message.trimmed().section(QLatin1Char('\n'), 0, 0)));
    std::fflush(stderr);
    QCoreApplication::exit(1);
}

} // namespace velmo::host
