#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace velmo {

// One small label of the detail screen's tag line: its text and its tone.
class TagValue {
    Q_GADGET
    QML_VALUE_TYPE(tagValue)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool accent MEMBER accent CONSTANT)
    Q_PROPERTY(bool gold MEMBER gold CONSTANT)

public:
    QString text;
    bool accent = false;
    bool gold = false;

    friend bool operator==(const TagValue &, const TagValue &) = default;
};

} // namespace velmo
