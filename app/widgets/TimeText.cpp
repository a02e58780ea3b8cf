#include "widgets/TimeText.h"

namespace velmo {

QString timeText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    const QString mmss
        = QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h == 0 ? mmss : QString::number(h) + QLatin1Char(':') + mmss;
}

} // namespace velmo
