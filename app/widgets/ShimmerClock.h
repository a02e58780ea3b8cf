#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <qqmlintegration.h>

namespace velmo {

// The one clock every shimmering placeholder follows: a phase from 0 to 1 per sweep, stepped at a
// modest fixed rate and only while at least one placeholder is on screen. Frames follow the
// clock's ticks, not the number of placeholders.
class ShimmerClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int users READ users NOTIFY usersChanged)

public:
    static constexpr int kSweepMs = 1400;
    // About 12 steps a second: smooth enough for a loading hint, and every frame is a full
    // redraw, which software rendering pays for in full whatever the number of placeholders.
    static constexpr int kTickMs = 80;

    explicit ShimmerClock(QObject *parent = nullptr);

    qreal phase() const { return m_phase; }
    int users() const { return m_users; }
    bool ticking() const { return m_timer.isActive(); }

    // A placeholder that starts or stops showing.
    Q_INVOKABLE void join();
    Q_INVOKABLE void leave();

signals:
    void phaseChanged();
    void usersChanged();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qreal m_phase = 0;
    int m_users = 0;
};

} // namespace velmo
