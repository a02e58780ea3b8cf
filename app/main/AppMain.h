#pragma once

#include "main/AppEntry.h"

#include <qcorotask.h>

#include <QVariantMap>

#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

namespace velmo {

// Process set-up that must happen before the application object exists (graphics API, style).
void prepareProcess();

// The interface asks for Uyghur. No translation tables are supplied for it, so the locale in
// effect is the one supported locale, English (United States), whatever the system is set to:
// numbers keep Latin digits and a point. The views mirror themselves.
void applyLocale(QQmlEngine &engine);

// The application's entry: opens the store, resolves the device kind and creates the root view,
// not shown yet. Throws when a step fails.
QCoro::Task<std::unique_ptr<QQuickWindow>> main(QQmlApplicationEngine &engine);

// The root view, not shown; throws with the interface's first error when it cannot be created.
std::unique_ptr<QQuickWindow> createRootWindow(
    QQmlEngine &engine, const QVariantMap &initialProperties = {});

// What the host runs: application object, entry, event loop. The root window goes to
// `windowReady` to be placed and shown (without one it is shown as it is). Returns the exit code.
int runApplication(int argc, char **argv, VelmoWindowReady windowReady = nullptr);

} // namespace velmo
