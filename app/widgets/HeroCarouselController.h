#pragma once

#include <QObject>
#include <QTimer>
#include <qqmlintegration.h>

namespace velmo {

// Paging rules of the banner carousel: which page to animate to, how fast, and when the 8 s
// auto-advance restarts (dots, arrows and a new slide count restart it, swipes do not).
class HeroCarouselController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool attached READ attached WRITE setAttached NOTIFY attachedChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool timerActive READ timerActive NOTIFY timerActiveChanged)

public:
    static constexpr int kInterval = 8000;
    static constexpr int kStepDuration = 620;
    static constexpr int kJumpDuration = 420;

    explicit HeroCarouselController(QObject *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    int index() const { return m_index; }
    bool attached() const { return m_attached; }
    void setAttached(bool attached);
    int interval() const { return m_timer.interval(); }
    void setInterval(int ms);
    bool timerActive() const { return m_timer.isActive(); }
    int remainingMs() const { return m_timer.remainingTime(); }

    // The view reports the page it shows now (after a swipe or an animation).
    Q_INVOKABLE void pageShown(int page);
    // Dots and arrows.
    Q_INVOKABLE void go(int page);
    // Starts the auto-advance over (dots, arrows, and every change of the slide count).
    Q_INVOKABLE void restartTimer();
    // One auto-advance step, as the timer runs it.
    void tick();

signals:
    void countChanged();
    void indexChanged();
    void attachedChanged();
    void intervalChanged();
    void timerActiveChanged();
    // The view animates its pager to the page over the duration.
    void animateTo(int page, int duration);

private:
    QTimer m_timer;
    int m_count = 0;
    int m_index = 0;
    bool m_attached = false;
};

} // namespace velmo
