#include "main/BootController.h"

#include "core/store/Store.h"
#include "core/util/AllocatorLimits.h"
#include "main/StartupTrace.h"

#include <QThreadPool>

#include <qcorotask.h>

namespace velmo {

BootController::BootController(QObject *parent)
    : QObject(parent)
{
    // The load runs on the store's own thread; overlapping calls share it.
    [](QPointer<BootController> self) -> QCoro::Task<> {
        co_await Store::instance().init();
        if (!self)
            co_return;
        startupTrace::mark("store loaded");
        self->m_storeReady = true;
        emit self->storeReadyChanged();
    }(this);
}

void BootController::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    disconnect(m_frame);
    m_window = window;
    // Swaps are reported from the render thread; the flag changes on this one.
    if (m_window && !m_drawn)
        m_frame = connect(m_window, &QQuickWindow::frameSwapped, this, &BootController::markDrawn,
            Qt::QueuedConnection);
    emit windowChanged();
}

void BootController::shellBuilt()
{
    startupTrace::mark("shell built");
}

void BootController::splashClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    startupTrace::mark("splash closed");
    // The splash's picture and what start-up kept leave holes that the heaps would keep resident.
    QThreadPool::globalInstance()->start(returnFreedMemory);
}

void BootController::markDrawn()
{
    disconnect(m_frame);
    if (m_drawn || m_drawing)
        return;
    m_drawing = true;
    // Posted behind the others who wait for that frame (the host shows the window on it), since
    // what follows holds this thread for a while.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The first frame was what the heaps' start-up steps were for.
            settleAfterStartup();
            m_drawn = true;
            emit drawnChanged();
        },
        Qt::QueuedConnection);
}

} // namespace velmo
