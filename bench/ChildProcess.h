#pragma once

// A program under measurement, run as a child process: the time each line it writes on stderr
// arrived (from the moment it was started), and its CPU time and memory read from /proc.

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

#include <functional>

namespace bench {

class ChildProcess {
public:
    struct Line {
        double ms;
        QByteArray text;
    };

    ChildProcess(const QString &program, const QProcessEnvironment &environment,
        const QStringList &arguments = {})
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_pending += m_process.readAllStandardError();
            qsizetype newline;
            while ((newline = m_pending.indexOf('\n')) >= 0) {
                m_lines.append({ now, m_pending.left(newline) });
                m_pending.remove(0, newline + 1);
            }
        });
        m_clock.start();
        m_process.start();
    }
    ~ChildProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // The time the first line holding `text` arrived, waiting up to `ms` for it; -1 when none did.
    double waitFor(const QByteArray &text, int ms)
    {
        double at = -1;
        waitUntil(
            [&] {
                for (const Line &line : std::as_const(m_lines)) {
                    if (line.text.contains(text)) {
                        at = line.ms;
                        return true;
                    }
                }
                return m_process.state() == QProcess::NotRunning;
            },
            ms);
        return at;
    }
    void pause(int ms)
    {
        waitUntil([] { return false; }, ms);
    }
    const QList<Line> &lines() const { return m_lines; }
    double now() const { return m_clock.nsecsElapsed() / 1e6; }
    bool running() const { return m_process.state() == QProcess::Running; }

    // User plus system time of the child so far, in seconds; -1 when /proc does not say.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() <= 12)
            return -1;
        // Fields 14 and 15 (utime, stime) in clock ticks.
        return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    // Proportional set size in MiB; -1 when the kernel does not say.
    double pssMib() const { return pssMibOf(QString::number(m_process.processId())); }

private:
    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_pending;
    QList<Line> m_lines;
};

} // namespace bench
