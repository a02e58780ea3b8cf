/*
 * Limits how often the position reaches the store, with both ways of saving sharing the last saved
 * second.
 */
#include "features/player/PositionMemory.h"

#include "core/store/Store.h"

#include <cmath>

namespace velmo {

void PositionMemory::played(const QString &movieId, int ep, double seconds)
{
    const int s = int(std::floor(seconds));
    // After restart() leaves -1, steady play saves at seconds 7, 15 and 23.
    if (s - m_lastSavedSec > 7) {
        m_lastSavedSec = s;
        Store::instance().savePosition(movieId, ep, s);
    }
}

void PositionMemory::saveNow(const QString &movieId, int ep, double seconds)
{
    const int s = int(std::floor(seconds));
    if (s <= 0 || s == m_lastSavedSec)
        return;
    m_lastSavedSec = s;
    Store::instance().savePosition(movieId, ep, s);
}

} // namespace velmo
