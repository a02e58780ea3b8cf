#include "main/StartupTrace.h"

#include "core/logging/Logging.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace velmo::startupTrace {

namespace {

// The start of this process in ms on the boot clock, from /proc/self/stat (field 22, in clock
// ticks); -1 where the kernel does not say.
double processStartMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces and brackets; the fields start after its last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Field 3 (state) is the first after the name, so field 22 is at index 19.
    if (fields.size() <= 19)
        return -1;
    const long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? fields.at(19).toDouble() * 1000.0 / double(ticks) : -1;
}

double bootClockMs()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The visual tree, not the object tree: pages made by the stack view have no object parent.
bool shownItemNamed(const QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
        [&](const QQuickItem *child) { return shownItemNamed(child, name); });
}

} // namespace

void enableFromEnvironment()
{
    // Rules from QT_LOGGING_RULES still come after these and win.
    if (qEnvironmentVariableIntValue("VELMO_STARTUP_TRACE") > 0)
        QLoggingCategory::setFilterRules(QStringLiteral("velmo.startup.info=true"));
}

double sinceProcessStart()
{
    const double start = processStartMs();
    return start < 0 ? -1 : bootClockMs() - start;
}

void mark(const char *phase)
{
    if (lcStartup().isInfoEnabled())
        qCInfo(lcStartup, "+%.1f ms %s", sinceProcessStart(), phase);
}

void watch(QQuickWindow *window)
{
    const bool tracing = lcStartup().isInfoEnabled();
    const bool counting = lcFrames().isDebugEnabled();
    if (!window || (!tracing && !counting))
        return;
    struct Progress {
        bool first = true;
        bool home = false;
        qint64 frames = 0;
    };
    auto progress = std::make_shared<Progress>();
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
        ++progress->frames;
        if (counting)
            qCDebug(lcFrames, "frame %lld at %.1f ms", progress->frames, sinceProcessStart());
        if (!tracing)
            return;
        if (progress->first) {
            progress->first = false;
            mark("first frame");
        }
        // The feed counts only once nothing covers it: not while the splash is still there.
        const QQuickItem *content = window->contentItem();
        if (!progress->home && shownItemNamed(content, QStringLiteral("homeFeed"))
            && !shownItemNamed(content, QStringLiteral("splash"))) {
            progress->home = true;
            mark("home feed on screen");
        }
    });
}

} // namespace velmo::startupTrace
