#include "widgets/TimeText.h"

#include <cmath>

namespace velmo {

QString timeText(double value)
{
    // A media that has not reported yet can hand over NaN.
    const qint64 seconds = std::isfinite(value) && value > 0 ? qint64(std::floor(value)) : 0;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    const QString mmss
        = QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h == 0 ? mmss : QString::number(h) + QLatin1Char(':') + mmss;
}

} // namespace velmo
