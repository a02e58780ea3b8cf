#pragma once

#include <QObject>
#include <QString>

namespace velmo {

// Which layout the application uses; decided once at start-up.
class DeviceKindClass {
    Q_GADGET

public:
    enum Value { Desktop, Mobile, Tv };
    Q_ENUM(Value)
};

using DeviceKind = DeviceKindClass::Value;

// "DeviceKind.desktop", "DeviceKind.mobile", "DeviceKind.tv".
QString toString(DeviceKind kind);

} // namespace velmo
