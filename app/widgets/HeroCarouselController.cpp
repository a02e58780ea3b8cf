/*
 * Decides which page the banner moves to and when, while the view does the moving. tick() and go()
 * only emit animateTo; the index follows when the view reports back through pageShown().
 */
#include "widgets/HeroCarouselController.h"

namespace velmo {

HeroCarouselController::HeroCarouselController(QObject *parent)
    : QObject(parent)
{
    // Qt's default coarse timer may be off by 5 percent, which is 400 ms on an 8000 ms interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, &HeroCarouselController::tick);
}

void HeroCarouselController::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
    // New slides start over from the first one; the timer follows the count (banners that
    // arrive after the carousel exists still advance by themselves).
    if (m_index != 0) {
        m_index = 0;
        emit indexChanged();
    }
    restartTimer();
}

void HeroCarouselController::setAttached(bool attached)
{
    if (attached == m_attached)
        return;
    m_attached = attached;
    emit attachedChanged();
}

void HeroCarouselController::setInterval(int ms)
{
    if (ms == m_timer.interval())
        return;
    m_timer.setInterval(ms);
    emit intervalChanged();
}

void HeroCarouselController::pageShown(int page)
{
    if (page == m_index || page < 0)
        return;
    m_index = page;
    emit indexChanged();
}

void HeroCarouselController::go(int page)
{
    // Without an attached view nothing could carry out the animation.
    if (!m_attached || page < 0 || page >= m_count)
        return;
    emit animateTo(page, kJumpDuration);
    restartTimer();
}

void HeroCarouselController::restartTimer()
{
    const bool wasActive = m_timer.isActive();
    m_timer.stop();
    if (m_count > 1)
        m_timer.start();
    // Restarting a timer that already runs leaves its active state as it was, so no signal is
    // sent.
    if (wasActive != m_timer.isActive())
        emit timerActiveChanged();
}

void HeroCarouselController::tick()
{
    if (!m_attached || m_count < 1)
        return;
    // Wraps at the end: of 5 pages, 4 leads to 0. The count check above rules out a division by
    // zero.
    emit animateTo((m_index + 1) % m_count, kStepDuration);
}

} // namespace velmo
