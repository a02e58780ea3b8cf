/*
 * Installs a process-wide Qt message handler that queues ordinary messages until release()
 * restores the old handler and replays them through it. A fatal message goes another way:
 * handler() looks through the queue for a reason, prints it and exits without returning to Qt. The
 * queue, the saved handler and the flag are globals shared by all guards, so two guards must not
 * overlap: the second would clear the first one's messages and save handler() itself as the
 * previous handler.
 */
#include "main/StartupGuard.h"

#include <QList>
#include <QMutex>

#include <cstdio>
#include <cstdlib>

namespace velmo {

namespace {

// Holds its own copies of the strings, because the context's pointers need not outlive the handler
// call.
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString file;
    int line;
    QString function;
    QString text;
};

QMutex heldMutex;
QList<HeldMessage> held;
QtMessageHandler previous = nullptr;
bool active = false;

QString firstLine(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
    return (end < 0 ? trimmed : trimmed.left(end)).trimmed();
}

// Why the window cannot be opened: what the platform layer said before giving up is more
// precise ("could not connect to display :5") than the fatal message itself.
QString reasonFrom(const QString &fatal)
{
    // The earliest match wins; with no usable qt.qpa message, the fatal text itself is the reason.
    for (const HeldMessage &message : std::as_const(held)) {
        if (message.type != QtDebugMsg && message.category.startsWith(QLatin1String("qt.qpa"))
            && !message.text.trimmed().isEmpty())
            return firstLine(message.text);
    }
    return firstLine(fatal);
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        QString reason;
        {
            QMutexLocker lock(&heldMutex);
            reason = reasonFrom(text);
        }
        StartupGuard::fail(QStringLiteral("cannot open a window: ") + reason);
    }
    QMutexLocker lock(&heldMutex);
    held.append({ type, QString::fromUtf8(context.category), QString::fromUtf8(context.file),
        context.line, QString::fromUtf8(context.function), text });
}

} // namespace

StartupGuard::StartupGuard()
{
    QMutexLocker lock(&heldMutex);
    held.clear();
    active = true;
    previous = qInstallMessageHandler(handler);
}

StartupGuard::~StartupGuard()
{
    release();
}

void StartupGuard::release()
{
    QList<HeldMessage> messages;
    {
        QMutexLocker lock(&heldMutex);
        // The destructor comes here again after an explicit release(); the flag stops it from
        // reinstalling the old handler over a newer one.
        if (!active)
            return;
        active = false;
        qInstallMessageHandler(previous);
        messages.swap(held);
    }
    for (const HeldMessage &message : std::as_const(messages)) {
        // These arrays must outlive the context, which stores only their pointers.
        const QByteArray category = message.category.toUtf8();
        const QByteArray file = message.file.toUtf8();
        const QByteArray function = message.function.toUtf8();
        const QMessageLogContext context(file.constData(), message.line, function.constData(),
            category.isEmpty() ? "default" : category.constData());
        // Goes to whichever handler is installed, so the old one had to be restored first or the
        // messages would be queued again.
        qt_message_output(message.type, context, message.text);
    }
}

QString StartupGuard::failureLine(const QString &reason)
{
    return QStringLiteral("velmo88: ") + firstLine(reason);
}

void StartupGuard::printFailure(const QString &reason)
{
    std::fprintf(stderr, "%s\n", failureLine(reason).toLocal8Bit().constData());
    std::fflush(stderr);
}

void StartupGuard::fail(const QString &reason)
{
    printFailure(reason);
    // Nothing is half-built that needs tearing down, and destructors of a half-made application
    // object would only add noise.
    std::_Exit(1);
}

} // namespace velmo
