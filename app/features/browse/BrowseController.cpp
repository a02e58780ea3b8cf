/*
 * Drives a paged, filterable movie grid: it loads the filter groups, then the first page, and
 * appends further pages as the user scrolls. Choosing or clearing a filter and refreshing all
 * restart at page 1 through the same fetch coroutine. Each restart raises m_generation, and a page
 * reply carrying an older number is dropped, so overlapping requests cannot mix their results.
 * What the screen shows is derived from the loading and error flags and the model's count.
 */
#include "features/browse/BrowseController.h"

#include "core/logging/Logging.h"
#include "platform/device/AppPlatform.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace velmo {

namespace {

const QString kAll = QStringLiteral("ھەممىسى");
const QString kCatalogue = QStringLiteral("تۈرلەر");

} // namespace

BrowseController::BrowseController(QObject *parent)
    : QObject(parent)
    , m_items(new MovieListModel(this))
    , m_tv(AppPlatform::isTv())
{
}

void BrowseController::componentComplete()
{
    init();
}

void BrowseController::setTv(bool tv)
{
    if (tv == m_tv)
        return;
    m_tv = tv;
    emit layoutChanged();
}

void BrowseController::setStandalone(bool standalone)
{
    if (standalone == m_standalone)
        return;
    m_standalone = standalone;
    emit headingChanged();
    emit selectionChanged();
}

void BrowseController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit headingChanged();
}

QString BrowseController::heading() const
{
    return m_title.isEmpty() ? kCatalogue : m_title;
}

void BrowseController::setWindowWidth(qreal width)
{
    // qFuzzyCompare is unreliable when one side is zero, so both widths are shifted by one.
    if (qFuzzyCompare(width + 1, m_windowWidth + 1))
        return;
    m_windowWidth = width;
    emit layoutChanged();
}

qreal BrowseController::cardWidth() const
{
    const int n = columns();
    // n cards share what is left after two side margins and n - 1 gaps; a window narrower than
    // those gives 0, not a negative width.
    return std::max<qreal>(0, (m_windowWidth - 2 * sideMargin() - (n - 1) * columnSpacing()) / n);
}

int BrowseController::columnsFor(qreal windowWidth, bool tv)
{
    // Bounds are exclusive: a TV width of 1500 gives 6 columns and 1501 gives 8; off TV, 1400
    // gives 5 and 1401 gives 7.
    if (tv)
        return windowWidth > 1500 ? 8 : windowWidth > 1100 ? 6 : 5;
    return windowWidth > 1400 ? 7 : windowWidth > 1050 ? 5 : windowWidth > 720 ? 4 : 3;
}

QString BrowseController::queryKeyOf(const FilterGroup &group)
{
    return group.isMarlo ? QStringLiteral("tf") : group.key;
}

MovieFilter BrowseController::filterFor(const QString &queryKey, const QString &value)
{
    // An unknown key leaves the filter empty, the same as having no selection.
    MovieFilter filter;
    if (queryKey == QLatin1String("turi"))
        filter.turi = value;
    else if (queryKey == QLatin1String("rayun"))
        filter.rayun = value;
    else if (queryKey == QLatin1String("yil"))
        filter.yil = value;
    else if (queryKey == QLatin1String("tf"))
        filter.tf = value;
    return filter;
}

QString BrowseController::nameOf(
    const QList<FilterGroup> &groups, const QString &queryKey, const QString &value)
{
    for (const FilterGroup &group : groups) {
        // Keeps searching after a group without the value, since several groups can share the key
        // "tf".
        if (queryKeyOf(group) != queryKey)
            continue;
        for (const FilterItem &item : group.items) {
            if (item.id == value)
                return item.name;
        }
    }
    return kAll;
}

QString BrowseController::selectedName() const
{
    if (!m_selection || !m_groups)
        return kAll;
    return nameOf(*m_groups, m_selection->key, m_selection->value);
}

BrowseController::Body BrowseController::body() const
{
    // Loading wins over an error, and both win over the count, so a restart shows the skeleton
    // even while the model still holds cards.
    if (m_loading)
        return Skeleton;
    if (m_error)
        return Error;
    return m_items->count() == 0 ? Empty : Grid;
}

void BrowseController::init()
{
    // The task runs on by itself; its frame outlives this call.
    initTask();
}

QCoro::Task<> BrowseController::initTask()
{
    // The controller may be destroyed while a request is awaited; self must be tested before any
    // member is touched again.
    QPointer<BrowseController> self(this);
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error = false;
    m_loadingMore = false;
    emit stateChanged();

    FilterGroupsPtr groups;
    try {
        groups = co_await Api::instance().filters();
    } catch (const std::exception &e) {
        qCDebug(lcScreens, "browse: filters failed: %s", e.what());
    }
    if (!self)
        co_return;
    if (!groups) {
        // If a choice or refresh started a newer request meanwhile, that one sets the loading and
        // error state.
        if (generation == m_generation) {
            m_loading = false;
            m_error = true;
            emit stateChanged();
        }
        co_return;
    }
    setGroups(std::move(groups));
    // Reads the selection afresh, so a choice made while the groups were loading is kept.
    co_await fetchTask(true);
}

void BrowseController::setGroups(FilterGroupsPtr groups)
{
    // Expects non-null groups. The list is kept for name lookups and also flattened into maps for
    // QML, whose "key" is already the query key that choose() and nameOf() expect.
    m_groups = std::move(groups);
    m_groupValues.clear();
    for (const FilterGroup &group : *m_groups) {
        QVariantList items;
        items.reserve(group.items.size());
        for (const FilterItem &item : group.items)
            items.append(QVariantMap {
                { QStringLiteral("id"), item.id }, { QStringLiteral("name"), item.name } });
        m_groupValues.append(QVariantMap { { QStringLiteral("name"), group.name },
            { QStringLiteral("key"), queryKeyOf(group) }, { QStringLiteral("items"), items } });
    }
    emit groupsChanged();
    // The chosen value's name may only now be known.
    emit selectionChanged();
}

void BrowseController::choose(const QString &queryKey, const QString &value)
{
    m_selection = Selection { queryKey, value };
    emit selectionChanged();
    startFetch(true);
}

void BrowseController::clearFilter()
{
    m_selection.reset();
    emit selectionChanged();
    startFetch(true);
}

void BrowseController::refresh()
{
    startFetch(true);
}

bool BrowseController::loadMore()
{
    // m_loadingMore is set before the fetch starts, so repeated scroll events cannot request the
    // same page twice.
    if (m_loadingMore || m_loading || m_page >= m_pages)
        return false;
    m_loadingMore = true;
    emit stateChanged();
    startFetch(false);
    return true;
}

void BrowseController::scrolled(qreal position, qreal maxExtent)
{
    // With maxExtent below kLoadMoreDistance, position 0 already qualifies, so a short list asks
    // for more on any scroll report.
    if (position > maxExtent - kLoadMoreDistance)
        loadMore();
}

void BrowseController::startFetch(bool reset)
{
    fetchTask(reset);
}

QCoro::Task<> BrowseController::fetchTask(bool reset)
{
    QPointer<BrowseController> self(this);
    const std::optional<Selection> selection = m_selection;
    if (reset) {
        ++m_generation;
        // A next page of the listing being replaced will not be shown.
        m_loadingMore = false;
        m_loading = true;
        emit stateChanged();
    }
    // Taken after the increment above. A next-page fetch keeps the current number: if it started
    // under 5 and choose() makes it 6, its reply is discarded.
    const quint64 generation = m_generation;
    const int number = reset ? 1 : m_page + 1;
    const MovieFilter filter
        = selection ? filterFor(selection->key, selection->value) : MovieFilter {};

    MoviePagePtr result;
    try {
        result = co_await Api::instance().movies(number, pageSize(), filter);
    } catch (const std::exception &e) {
        qCDebug(lcScreens, "browse: page %d failed: %s", number, e.what());
    }
    // Closed, or superseded by a newer choice, pull or retry: the newer request owns the screen.
    if (!self || generation != m_generation)
        co_return;

    // Measured before the model changes: a failed restart shows the error only when there are no
    // cards to keep.
    const bool wasEmpty = m_items->count() == 0;
    if (result) {
        if (reset)
            m_items->reset(result->items);
        else
            m_items->append(result->items);
        // Moves only on success, so after a failed next page the following loadMore() asks for the
        // same number again.
        m_page = result->page;
        m_pages = result->pages;
        m_total = result->total;
        m_error = false;
        emit pageChanged();
    } else if (reset && wasEmpty) {
        m_error = true;
    }
    m_loading = false;
    m_loadingMore = false;
    emit stateChanged();
}

} // namespace velmo
