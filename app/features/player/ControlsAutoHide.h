#pragma once

#include <QTimer>

#include <functional>

namespace velmo {

// When a player's controls hide by themselves: a while after they were last wanted, and after a
// start or a resume only once the media reports that it plays. The player decides whether they
// may hide now (schedule) or must stay up.
class ControlsAutoHide {
public:
    ControlsAutoHide(int delayMs, std::function<void()> hide);

    // Hides after the delay from now.
    void schedule() { m_timer.start(); }
    // Nothing hides them: neither the delay running nor a later report of playing.
    void cancel();
    // The next report of playing schedules the hiding.
    void hideOncePlaying() { m_onPlay = true; }
    // A report of playing: true when it was awaited (the caller schedules the hiding).
    bool takePlayingReport();
    bool pending() const { return m_timer.isActive(); }
    void stopTimer() { m_timer.stop(); }

private:
    QTimer m_timer;
    bool m_onPlay = false;
};

} // namespace velmo
