/*
 * Fills the favourites and history lists from the store once it has opened, and passes on platform
 * and service details. Construction starts the opening; until it finishes, reload() does nothing
 * and both lists stay empty.
 */
#include "features/mine/MineController.h"

#include "core/config/ServiceConfig.h"
#include "core/store/Store.h"
#include "platform/device/AppPlatform.h"

#include <QPointer>

namespace velmo {

MineController::MineController(QObject *parent)
    : QObject(parent)
    , m_favorites(new MovieListModel(this))
    , m_history(new MovieListModel(this))
    , m_tv(AppPlatform::isTv())
{
    // The task runs on by itself; its frame outlives the constructor.
    start();
}

void MineController::setTv(bool tv)
{
    if (tv == m_tv)
        return;
    m_tv = tv;
    emit layoutChanged();
}

QString MineController::versionLine() const
{
    return platformLabel() + QStringLiteral(" · v") + version();
}

QString MineController::domain() const
{
    return ServiceConfig::domain();
}

QString MineController::origin() const
{
    return ServiceConfig::origin();
}

QString MineController::platformLabel() const
{
    return AppPlatform::name();
}

QCoro::Task<> MineController::start()
{
    // The controller may be destroyed while the store opens; the guard then ends the task before
    // it touches members.
    QPointer<MineController> self(this);
    co_await Store::instance().init();
    if (!self)
        co_return;
    // Must precede reload(), which returns early while this is false. The signal comes last, so
    // listeners find the lists filled.
    m_ready = true;
    reload();
    emit readyChanged();
}

void MineController::reload()
{
    if (!m_ready)
        return;
    const Store &store = Store::instance();
    m_favorites->reset(store.favorites());
    m_history->reset(store.history());
}

} // namespace velmo
