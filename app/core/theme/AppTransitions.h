#pragma once

#include <QObject>
#include <qqmlintegration.h>

namespace velmo {

// Timings of the one page transition: fade with a slight grow, or fade only on TV.
class AppTransitions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool tv READ tv CONSTANT)
    Q_PROPERTY(int forwardDuration READ forwardDuration CONSTANT)
    Q_PROPERTY(int reverseDuration READ reverseDuration CONSTANT)
    Q_PROPERTY(qreal startScale READ startScale CONSTANT)

public:
    explicit AppTransitions(QObject *parent = nullptr);

    static int forwardDurationFor(bool tv) { return tv ? 240 : 280; }
    static constexpr int reverseDurationMs = 200;
    static qreal startScaleFor(bool tv) { return tv ? 1.0 : 0.985; }

    bool tv() const { return m_tv; }
    int forwardDuration() const { return forwardDurationFor(m_tv); }
    int reverseDuration() const { return reverseDurationMs; }
    qreal startScale() const { return startScaleFor(m_tv); }

private:
    bool m_tv;
};

} // namespace velmo
