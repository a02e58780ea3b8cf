#pragma once

#include <QtGlobal>

class QQuickWindow;

namespace velmo::startupTrace {

// VELMO_STARTUP_TRACE=1 prints, in the category velmo.startup, the time of each start-up phase
// from the start of the process ("+123.4 ms first frame"), up to the home feed on screen.
// With QT_LOGGING_RULES="velmo.frames.debug=true" every frame the window draws is logged too, so
// an outside program can count the frames of an idle screen.

// Turns the trace on when the environment asks for it; call before the first phase.
void enableFromEnvironment();
// Milliseconds since the kernel started this process.
double sinceProcessStart();
// Logs one phase when the trace is on.
void mark(const char *phase);
// Marks the window's first frame and the first frame that shows the home feed; counts frames
// when asked to. Does nothing when neither is on.
void watch(QQuickWindow *window);

} // namespace velmo::startupTrace
