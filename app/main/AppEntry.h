#pragma once

// What the host program and the application library agree on. The host loads the library at run
// time, finds the entry by its name and calls it once; the entry runs the whole application.

class QQuickWindow;

extern "C" {

// Called once with the root window, created but not shown yet: the host places and shows it.
using VelmoWindowReady = void (*)(QQuickWindow *window);

// Runs the application and returns the process exit code: 0 when the window was closed, 1 when
// the window, the engine or the interface could not be created (with one line on stderr).
using VelmoAppRun = int (*)(int argc, char **argv, VelmoWindowReady windowReady);
}

#define VELMO_APP_RUN_SYMBOL "velmo_app_run"
