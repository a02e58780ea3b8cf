#pragma once

#include "platform/device/DeviceKind.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace velmo {

// Process-wide device kind. Reads before resolve() give Mobile; resolve() sets the final value.
class AppPlatform {
public:
    AppPlatform() = delete;

    static QCoro::Task<> resolve();
    static DeviceKind kind();
    static bool isDesktop() { return kind() == DeviceKind::Desktop; }
    static bool isTv() { return kind() == DeviceKind::Tv; }
    // The system the app runs on, as a viewer knows it: on the desktop the operating system
    // ("Linux", "Windows", "macOS"); "Android TV" for a television set and "Android" for a phone.
    static QString name() { return nameFor(kind()); }
    static QString nameFor(DeviceKind kind);

    // What resolve() decides for this build, given the development override
    // VELMO_DEVICE_KIND (mobile|tv); anything else is ignored.
    static DeviceKind detect(const QByteArray &overrideValue);

    // Test hook: back to the unresolved state.
    static void resetForTest();

private:
    static DeviceKind s_kind;
};

// QML face of AppPlatform; constant once the root view exists.
class AppPlatformQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppPlatform)
    QML_SINGLETON
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)
    Q_PROPERTY(bool isTv READ isTv CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    // How long after a click a second one makes it a double click.
    Q_PROPERTY(int doubleClickInterval READ doubleClickInterval CONSTANT)

public:
    using QObject::QObject;
    int kind() const { return int(AppPlatform::kind()); }
    bool isDesktop() const { return AppPlatform::isDesktop(); }
    bool isTv() const { return AppPlatform::isTv(); }
    QString name() const { return AppPlatform::name(); }
    int doubleClickInterval() const;
};

} // namespace velmo
