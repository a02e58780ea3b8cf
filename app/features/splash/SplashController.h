#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <qqmlintegration.h>

namespace velmo {

// Splash timing: warms the home feed for at most 4 s, holds the shell back until at least 1.3 s
// after the app's start, and switches the portrait picture at 900 ms. Reports done once, and never
// after it is gone.
class SplashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    struct Timings {
        int loadingFlagMs = 900;
        int minimumMs = 1300;
        int limitMs = 4000;
        // Time the app had already run when the splash was made. The minimum counts from the
        // app's start, so the time spent bringing up the window is not added on top of it.
        qint64 startedMsAgo = 0;
    };

    explicit SplashController(QObject *parent = nullptr);
    SplashController(Timings timings, QObject *parent);

    bool loading() const { return m_loading; }
    // Landscape when wider than 1.3 times the height; exactly 1.3 counts as portrait.
    Q_INVOKABLE static bool isLandscape(qreal width, qreal height);

signals:
    void loadingChanged();
    void done();

private:
    void start();
    void proceed();

    Timings m_timings;
    QElapsedTimer m_clock;
    QTimer m_limit;
    bool m_loading = false;
    bool m_proceeded = false;
};

} // namespace velmo
