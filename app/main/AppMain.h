#pragma once

#include <qcorotask.h>

class QQmlApplicationEngine;
class QQmlEngine;

namespace velmo {

// Process set-up that must happen before the application object exists (graphics API, style).
void prepareProcess();

// The interface asks for Uyghur. No translation tables are supplied for it, so the locale in
// effect is the one supported locale, English (United States), whatever the system is set to:
// numbers keep Latin digits and a point. The views mirror themselves.
void applyLocale(QQmlEngine &engine);

// The application's entry: opens the store, resolves the device kind, shows the root view.
// Completes once the root view is loaded; throws when a step fails.
QCoro::Task<> main(QQmlApplicationEngine &engine);

// What the host runs: application object, entry, event loop. Returns the exit code.
int runApplication(int argc, char **argv);

} // namespace velmo
