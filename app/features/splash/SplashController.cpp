/*
 * Decides when the splash may give way, by racing the home request against a time limit. Whichever
 * ends first calls proceed(), which waits out the rest of the minimum time and then emits done().
 * A separate timer raises the loading flag.
 */
#include "features/splash/SplashController.h"

#include "core/api/Api.h"
#include "core/logging/Logging.h"
#include "main/StartupTrace.h"

#include <QPointer>
#include <qcorotask.h>

namespace velmo {

namespace {

SplashController::Timings fromAppStart()
{
    SplashController::Timings timings;
    timings.startedMsAgo = qMax(qint64(0), qint64(startupTrace::sinceProcessStart()));
    return timings;
}

} // namespace

SplashController::SplashController(QObject *parent)
    : SplashController(fromAppStart(), parent)
{
}

SplashController::SplashController(Timings timings, QObject *parent)
    : QObject(parent)
    , m_timings(timings)
{
    start();
}

bool SplashController::isLandscape(qreal width, qreal height)
{
    // A height of zero or less counts as portrait and is never divided by.
    return height > 0 && width / height > 1.3;
}

void SplashController::start()
{
    startupTrace::mark("splash created");
    m_clock.start();
    QTimer::singleShot(m_timings.loadingFlagMs, this, [this] {
        m_loading = true;
        emit loadingChanged();
    });
    m_limit.setSingleShot(true);
    m_limit.setInterval(m_timings.limitMs);
    connect(&m_limit, &QTimer::timeout, this, &SplashController::proceed);
    m_limit.start();

    // The request is not cancelled at the limit: when it succeeds later it still fills the
    // response cache and the stored snapshot for the home screen.
    [](QPointer<SplashController> self) -> QCoro::Task<> {
        // self is a parameter, not a capture: the coroutine frame keeps its parameters, while the
        // lambda object is gone once start() moves on.
        try {
            co_await Api::instance().home();
            startupTrace::mark("home feed warmed");
        } catch (...) {
            // The home screen asks again and shows the failure itself.
            qCDebug(lcScreens) << "splash: home feed not warmed:"
                               << failureText(std::current_exception());
        }
        if (self)
            self->proceed();
    }(this);
}

void SplashController::proceed()
{
    if (m_proceeded)
        return;
    m_proceeded = true;
    m_limit.stop();
    const qint64 elapsed = m_timings.startedMsAgo + m_clock.elapsed();
    // Started 500 ms ago and answered after 300 ms gives 800 elapsed, so 500 of the 1300 remain.
    // Even a rest of 0 goes through the event loop, so done() is not emitted inside the
    // constructor.
    const int rest = elapsed < m_timings.minimumMs ? int(m_timings.minimumMs - elapsed) : 0;
    QTimer::singleShot(rest, this, [this] {
        startupTrace::mark("splash done");
        emit done();
    });
}

} // namespace velmo
