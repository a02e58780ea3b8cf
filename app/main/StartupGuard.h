#pragma once

// A start that cannot go on ends with exit code 1 and one line on stderr, never with an abort
// and a core dump. Qt aborts from inside QGuiApplication's constructor when no platform plugin
// can be created (no display, a broken or missing plugin); while a StartupGuard exists, Qt's
// messages are held back, and a fatal one ends the process with the reason. Once the guard is
// released the held messages go on to the previous handler, in order.

#include <QString>

namespace velmo {

class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    // Passes the held messages on and restores the previous handler.
    void release();

    // The line printed when the start fails: "velmo88: <reason>".
    static QString failureLine(const QString &reason);
    // Writes that line to stderr. The user's answer to a start that failed, not a log entry: it
    // has no category prefix, and it is also written from inside Qt's message handler.
    static void printFailure(const QString &reason);
    // Prints the line and ends the process with exit code 1 at once.
    [[noreturn]] static void fail(const QString &reason);
};

} // namespace velmo
