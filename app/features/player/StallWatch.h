#pragma once

#include <QObject>
#include <QTimer>

namespace velmo {

// Notices playback that makes no progress although it should be playing (segments that cannot
// be fetched, the network gone mid-episode): first a stall worth showing as buffering, then one
// worth giving up on. Any progress, or no longer wanting to play, starts over.
class StallWatch : public QObject {
    Q_OBJECT

public:
    StallWatch(int stalledMs, int failedMs, QObject *parent = nullptr);

    // Whether playback is meant to move now (playing, and not at its end).
    void setRunning(bool running);
    // The position moved.
    void progressed();
    bool isStalled() const { return m_stalled; }

signals:
    void stalledChanged(bool stalled);
    // No progress for the longer wait: playback is not coming back by itself.
    void failed();

private:
    void restart();
    void setStalled(bool stalled);

    QTimer m_stalledTimer;
    QTimer m_failedTimer;
    bool m_running = false;
    bool m_stalled = false;
};

} // namespace velmo
