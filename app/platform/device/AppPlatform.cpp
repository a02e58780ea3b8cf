/*
 * Settles the kind of device at start-up and keeps it in a static that kind() returns. resolve()
 * has to run before anyone relies on it: until then the answer is Mobile, even on a desktop.
 * Android, iOS and Windows builds have a fixed kind; others let VELMO_DEVICE_KIND choose.
 */
#include "platform/device/AppPlatform.h"

#include <QGuiApplication>
#include <QMetaEnum>
#include <QStyleHints>
#include <QSysInfo>

namespace velmo {

QString toString(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Desktop:
        return QStringLiteral("DeviceKind.desktop");
    case DeviceKind::Mobile:
        return QStringLiteral("DeviceKind.mobile");
    case DeviceKind::Tv:
        return QStringLiteral("DeviceKind.tv");
    }
    return {};
}

DeviceKind AppPlatform::s_kind = DeviceKind::Mobile;

DeviceKind AppPlatform::kind()
{
    return s_kind;
}

QString AppPlatform::nameFor(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Tv:
        return QStringLiteral("Android TV");
    case DeviceKind::Mobile:
        return QStringLiteral("Android");
    case DeviceKind::Desktop:
        // A desktop is named after the system the program was built for, below.
        break;
    }
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QSysInfo::productType();
#endif
}

DeviceKind AppPlatform::detect(const QByteArray &overrideValue)
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    Q_UNUSED(overrideValue);
    return DeviceKind::Mobile;
#elif defined(Q_OS_WIN)
    Q_UNUSED(overrideValue);
    return DeviceKind::Desktop;
#else
    // Case and outer spaces do not matter: " TV " gives Tv. An unset or unknown value gives
    // Desktop.
    const QByteArray v = overrideValue.trimmed().toLower();
    if (v == "mobile")
        return DeviceKind::Mobile;
    if (v == "tv")
        return DeviceKind::Tv;
    return DeviceKind::Desktop;
#endif
}

QCoro::Task<> AppPlatform::resolve()
{
    // Nothing here suspends and a QCoro task starts at once, so the kind is set when the call
    // returns.
    s_kind = detect(qgetenv("VELMO_DEVICE_KIND"));
    co_return;
}

int AppPlatformQml::doubleClickInterval() const
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void AppPlatform::resetForTest()
{
    s_kind = DeviceKind::Mobile;
}

} // namespace velmo
