#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace velmo {

// Time text for positions and durations, the one format of the whole interface: mm:ss below one
// hour, h:mm:ss from one hour on with the hours unpadded (00:07, 04:07, 1:02:09). Fractions of a
// second are dropped; negative values count as zero.
QString timeText(double seconds);

// The same for QML: `TimeText.of(seconds)`.
class TimeText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TimeText(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE static QString of(double seconds) { return timeText(seconds); }
};

} // namespace velmo
