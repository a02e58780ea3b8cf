#pragma once

#include <qcorotask.h>

class QQmlApplicationEngine;

namespace velmo {

// Process set-up that must happen before the application object exists (graphics API, style).
void prepareProcess();

// The application's entry: opens the store, resolves the device kind, shows the root view.
// Completes once the root view is loaded; throws when a step fails.
QCoro::Task<> main(QQmlApplicationEngine &engine);

// What the host runs: application object, entry, event loop. Returns the exit code.
int runApplication(int argc, char **argv);

} // namespace velmo
