#pragma once

#include <QString>

namespace velmo {

// Keeps where the episode playing stands in the store: every 8 seconds of play, and at the exact
// second when playback pauses, moves to another episode or the screen closes.
class PositionMemory {
public:
    // A new start: nothing of it is saved yet.
    void restart() { m_lastSavedSec = -1; }
    // Each position report; saves once 8 seconds have passed since the last save.
    void played(const QString &movieId, int ep, double seconds);
    // The exact second now, unless it is the very start or saved already.
    void saveNow(const QString &movieId, int ep, double seconds);
    int lastSavedSecond() const { return m_lastSavedSec; }

private:
    int m_lastSavedSec = -1;
};

} // namespace velmo
