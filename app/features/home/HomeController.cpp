#include "features/home/HomeController.h"

#include "core/api/Api.h"
#include "core/logging/Logging.h"

#include <QPointer>

#include <algorithm>

namespace velmo {

namespace {

bool sameRows(const QList<HomeRow> &a, const QList<HomeRow> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const auto &x, const auto &y) {
        return x.name == y.name
            && std::equal(x.items.cbegin(), x.items.cend(), y.items.cbegin(), y.items.cend(),
                [](const MoviePtr &m, const MoviePtr &n) {
                    return m == n || (m && n && *m == *n);
                });
    });
}

bool sameFeed(const HomeData &a, const HomeData &b)
{
    return a.totalMovies == b.totalMovies && a.totalEpisodes == b.totalEpisodes
        && a.banners == b.banners && a.announcements == b.announcements && sameRows(a.rows, b.rows)
        && sameRows(a.sections, b.sections);
}

} // namespace

HomeController::HomeController(QObject *parent)
    : QObject(parent)
{
    if (HomeDataPtr snapshot = Api::instance().homeSnapshot()) {
        setData(std::move(snapshot));
        m_stale = true;
    }
    refresh();
}

void HomeController::refresh()
{
    // The task runs on by itself; its frame outlives this call.
    refreshTask();
}

QCoro::Task<> HomeController::refreshTask()
{
    QPointer<HomeController> self(this);
    if (!m_data && !m_loading) {
        m_loading = true;
        emit stateChanged();
    }
    ++m_refreshing;
    emit refreshingChanged();

    HomeDataPtr fresh;
    try {
        fresh = co_await Api::instance().home();
    } catch (...) {
        // A failure keeps whatever is on screen; the error view shows only when nothing is.
        qCDebug(lcScreens) << "home feed did not load:" << failureText(std::current_exception());
    }
    if (!self)
        co_return;

    --m_refreshing;
    emit refreshingChanged();
    if (fresh) {
        // The same feed as the one shown (usually the stored one) changes nothing on screen:
        // rebuilding every row for it would stall the first frames of the home screen.
        if (!m_data || !sameFeed(*m_data, *fresh))
            setData(std::move(fresh));
        m_stale = false;
    }
    m_loading = false;
    emit stateChanged();
}

QString HomeController::bannerTarget(const BannerValue &banner)
{
    return banner.isAd() ? QString() : banner.velmoId();
}

void HomeController::setData(HomeDataPtr data)
{
    m_data = std::move(data);
    m_banners.clear();
    m_rows.clear();
    m_announcements.clear();
    for (const BannerItem &b : m_data->banners)
        m_banners.append(
            QVariant::fromValue(BannerValue(std::shared_ptr<const BannerItem>(m_data, &b))));
    for (const auto *list : { &m_data->rows, &m_data->sections }) {
        for (const HomeRow &row : *list)
            m_rows.append(QVariant::fromValue(RowValue(row.name, movieValues(row.items))));
    }
    for (const Announcement &a : m_data->announcements)
        m_announcements.append(QVariant::fromValue(AnnouncementValue { a.title, a.content }));
    emit dataChanged();
}

} // namespace velmo
