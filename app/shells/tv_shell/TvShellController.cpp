/*
 * Keeps the TV shell's page index and moves the focus from the rail into the content in two steps.
 * enterContent() parks the focus on the content item and asks for a frame; finishEntering() passes
 * it on once that frame is swapped. m_pending is the connection behind that wait, and
 * cancelEntering() clears it before another attempt, so at most one step is waiting.
 */
#include "shells/tv_shell/TvShellController.h"

#include "core/logging/Logging.h"
#include "platform/focus/FocusNavigator.h"
#include "platform/focus/TabOrder.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace velmo {

void TvShellController::setIndex(int index)
{
    if (index < 0 || index >= kPageCount || index == m_index)
        return;
    m_index = index;
    emit indexChanged();
}

void TvShellController::setContent(QQuickItem *content)
{
    if (content == m_content)
        return;
    // A waiting step was started for the former content and must not act on the new one.
    cancelEntering();
    m_content = content;
    emit contentChanged();
}

bool TvShellController::railKey(int key, bool autoRepeat)
{
    if (key != Qt::Key_Left || autoRepeat)
        return false;
    enterContent();
    return true;
}

void TvShellController::takeStartFocus(QQuickItem *entry)
{
    if (!entry)
        return;
    const QQuickWindow *window = entry->window();
    const QQuickItem *focus = window ? window->activeFocusItem() : nullptr;
    // A focus item that is no tab stop, or that lies inside the content, doesn't count as holding
    // the focus.
    const bool held = focus && focus->activeFocusOnTab()
        && !(m_content && (focus == m_content || m_content->isAncestorOf(focus)));
    if (!held)
        entry->forceActiveFocus(Qt::OtherFocusReason);
}

void TvShellController::enterContent()
{
    cancelEntering();
    QQuickWindow *window = m_content ? m_content->window() : nullptr;
    if (!window)
        return;
    m_content->forceActiveFocus(Qt::OtherFocusReason);
    // frameSwapped may come from the render thread; the step itself runs here.
    m_pending = connect(window, &QQuickWindow::frameSwapped, this,
        &TvShellController::finishEntering, Qt::QueuedConnection);
    // An idle scene draws no frames, so one is requested for the wait to end.
    window->update();
}

void TvShellController::finishEntering()
{
    // Makes the step run once; otherwise each later frame would call it again.
    cancelEntering();
    QQuickItem *content = m_content;
    QQuickWindow *window = content ? content->window() : nullptr;
    // The shell went away, or the focus was taken elsewhere meanwhile.
    if (!window || !content->isVisible() || window->activeFocusItem() != content) {
        qCDebug(lcFocus) << "tv shell: entering the content abandoned";
        return;
    }
    if (FocusNavigator *navigator = FocusNavigator::of(window)) {
        navigator->focusFirstIn(content);
        return;
    }
    if (QQuickItem *first = focus::firstInScope(content))
        first->forceActiveFocus(Qt::TabFocusReason);
}

void TvShellController::cancelEntering()
{
    if (m_pending)
        disconnect(m_pending);
    m_pending = {};
}

} // namespace velmo
