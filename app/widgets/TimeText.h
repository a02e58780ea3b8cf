#pragma once

#include <QString>

namespace velmo {

// Time text for positions and durations: mm:ss below one hour, h:mm:ss from one hour on with the
// hours unpadded (00:07, 04:07, 1:02:09). Negative values count as zero.
QString timeText(qint64 seconds);

} // namespace velmo
