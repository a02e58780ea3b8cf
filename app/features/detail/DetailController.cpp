/*
 * Loads one title's detail and combines it with the store's records into the values shown for it.
 * A new id starts a load; its answer fills the detail, episodes, tags and favourite flag, and
 * refreshProgress() then derives the episode to start from these and the store. A failed load
 * keeps whatever detail is already held. Each coroutine checks after its wait that the controller
 * still exists.
 */
#include "features/detail/DetailController.h"

#include "core/api/Api.h"
#include "core/logging/Logging.h"
#include "core/store/Store.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace velmo {

DetailController::DetailController(QObject *parent)
    : QObject(parent)
{
}

void DetailController::setMovieId(const QString &id)
{
    // Setting the same id again starts nothing, so a retry has to call load().
    if (id == m_movieId)
        return;
    m_movieId = id;
    emit movieIdChanged();
    load();
}

MovieValue DetailController::movie() const
{
    // The movie pointer shares ownership of the whole detail, so a value handed out stays valid
    // after m_detail is replaced.
    return m_detail ? MovieValue(MoviePtr(m_detail, &m_detail->movie)) : MovieValue();
}

QList<TagValue> DetailController::tagsOf(const Movie &m)
{
    QList<TagValue> tags;
    if (m.isMarlo())
        tags.append({ QStringLiteral("Marlo"), true, false });
    const QString typeLine = m.typeLine();
    if (!typeLine.isEmpty())
        tags.append({ typeLine, false, false });
    if (m.score > 0)
        tags.append({ MovieValue::oneDecimal(m.score), false, true });
    // Added for every title, even with a count of 0, so the tag line is never empty.
    tags.append({ QString::number(m.kisimLength) + QStringLiteral(" قىسىم"), false, false });
    if (!m.isMarlo() && m.vip)
        tags.append({ QStringLiteral("VIP"), false, true });
    return tags;
}

QVariantList DetailController::related() const
{
    return m_detail ? movieValues(m_detail->related) : QVariantList();
}

bool DetailController::showCounts() const
{
    return m_detail && (m_detail->movie.plays > 0 || m_detail->movie.likes > 0);
}

QString DetailController::playsText() const
{
    return countText(m_detail ? m_detail->movie.plays : 0);
}

QString DetailController::likesText() const
{
    return countText(m_detail ? m_detail->movie.likes : 0);
}

int DetailController::playTotal() const
{
    if (!m_detail)
        return 0;
    const int count = m_detail->movie.kisimLength;
    return count >= 1 ? count : int(m_detail->episodes.size());
}

void DetailController::load(bool showSkeleton)
{
    loadTask(showSkeleton);
}

QCoro::Task<> DetailController::loadTask(bool showSkeleton)
{
    QPointer<DetailController> self(this);
    if (showSkeleton && !m_loading) {
        m_loading = true;
        emit stateChanged();
    }
    // Copied because m_movieId may change during the wait; the copy tells below which title the
    // answer belongs to.
    const QString id = m_movieId;
    MovieDetailPtr detail;
    try {
        detail = co_await Api::instance().detail(id);
    } catch (...) {
        qCDebug(lcScreens) << "detail" << id
                           << "did not load:" << failureText(std::current_exception());
    }
    // An answer for an earlier id is dropped with m_loading untouched: setMovieId() has already
    // started the load that will end it.
    if (!self || id != m_movieId)
        co_return;

    m_loading = false;
    if (detail) {
        m_detail = std::move(detail);
        m_episodes = episodeList(*m_detail);
        m_tags.clear();
        for (const TagValue &tag : tagsOf(m_detail->movie))
            m_tags.append(QVariant::fromValue(tag));
        m_fav = Store::instance().isFavorite(m_detail->movie.id);
        // Opening a title is what puts it into the history, also when the detail was cached.
        Store::instance().touchHistory(m_detail->movie);
        // Current 0 is a placeholder; refreshProgress() sets the real episode and needs m_detail
        // and m_episodes filled by now.
        m_episodeModel.setEpisodes(m_episodes, 0);
        refreshProgress();
        emit favChanged();
    }
    emit stateChanged();
}

void DetailController::toggleFavorite()
{
    toggleFavoriteTask();
}

QCoro::Task<> DetailController::toggleFavoriteTask()
{
    if (!m_detail)
        co_return;
    QPointer<DetailController> self(this);
    // This copy keeps the movie alive through the wait, even if a load replaces m_detail
    // meanwhile.
    const MovieDetailPtr detail = m_detail;
    co_await Store::instance().toggleFavorite(detail->movie);
    if (!self)
        co_return;
    m_fav = !m_fav;
    emit favChanged();
}

void DetailController::refreshProgress()
{
    if (!m_detail)
        return;
    const Store &store = Store::instance();
    const QString &id = m_detail->movie.id;
    m_first = firstPlayableEp(*m_detail, m_episodes, store.lastEp(id));
    m_position = m_first >= 1 ? store.position(id, m_first) : 0;
    m_episodeModel.setCurrent(m_first);
    // Sent even when both numbers are unchanged, since playEnabled also depends on the detail's
    // playReady.
    emit progressChanged();
}

QList<Episode> DetailController::episodeList(const MovieDetail &detail)
{
    if (!detail.episodes.isEmpty())
        return detail.episodes;
    // A negative count gives an empty list, and 350 gives episodes 1 to 200.
    const int n = std::clamp(detail.movie.kisimLength, 0, 200);
    QList<Episode> made;
    made.reserve(n);
    for (int i = 1; i <= n; ++i)
        made.append(Episode { i, true, false });
    return made;
}

int DetailController::firstPlayableEp(
    const MovieDetail &, const QList<Episode> &episodes, int lastEp)
{
    // With no list to check against, the stored episode is taken as it is, or 1 when none is
    // stored.
    if (episodes.isEmpty())
        return lastEp > 0 ? lastEp : 1;
    // 0 means none found yet. The loop goes on past the first playable episode because the stored
    // one may come later: with 1 locked and 2 and 3 playable, a stored 3 gives 3, a stored 1 gives
    // 2.
    int first = 0;
    for (const Episode &e : episodes) {
        if (!e.ready || e.vip)
            continue;
        if (e.no == lastEp)
            return lastEp;
        if (first == 0)
            first = e.no;
    }
    return first;
}

QString DetailController::countText(int count)
{
    if (count < 10000)
        return QString::number(count);
    // Tenths of ten-thousands, a half rounded up: 12345 -> 1.2w, 25000 -> 2.5w.
    const qint64 tenths = (qint64(count) + 500) / 1000;
    // Rounding can carry into the whole part: 19960 gives 20 tenths, shown as 2.0w.
    return QStringLiteral("%1.%2w").arg(tenths / 10).arg(tenths % 10);
}

} // namespace velmo
