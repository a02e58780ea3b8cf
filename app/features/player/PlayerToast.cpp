/*
 * Keeps one text and a single-shot timer that empties it; showing another text restarts the timer,
 * so the newer one gets its full time.
 */
#include "features/player/PlayerToast.h"

namespace velmo {

PlayerToast::PlayerToast(int showMs, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(showMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_text.clear();
        emit textChanged();
    });
}

void PlayerToast::show(const QString &text)
{
    m_timer.stop();
    m_text = text;
    emit textChanged();
    m_timer.start();
}

} // namespace velmo
