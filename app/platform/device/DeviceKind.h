#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace velmo {

// Which layout the application uses; decided once at start-up.
class DeviceKindClass
{
    Q_GADGET
    QML_NAMED_ELEMENT(DeviceKind)
    QML_UNCREATABLE("enum holder")

public:
    enum Value { Desktop, Mobile, Tv };
    Q_ENUM(Value)
};

using DeviceKind = DeviceKindClass::Value;

// "DeviceKind.desktop", "DeviceKind.mobile", "DeviceKind.tv".
QString toString(DeviceKind kind);

} // namespace velmo
