/*
 * Turns edits of the search field into requests and their answers into the state the screen shows.
 * Typing goes through the debouncer, while submitting, clearing and recent entries call search()
 * directly; both ways end in searchTask(). That coroutine publishes the loading state, waits for
 * the API and then fills the model. A generation counter, raised on entry and compared after the
 * wait, decides whether an answer still counts.
 */
#include "features/search/SearchController.h"

#include "core/api/Api.h"
#include "core/logging/Logging.h"
#include "core/store/Store.h"
#include "platform/device/AppPlatform.h"

#include <QPointer>

#include <algorithm>

namespace velmo {

SearchController::SearchController(QObject *parent)
    : SearchController(std::make_unique<TimerDebouncer>(), parent)
{
}

SearchController::SearchController(std::unique_ptr<Debouncer> debounce, QObject *parent)
    : QObject(parent)
    , m_debounce(std::move(debounce))
    , m_results(new MovieListModel(this))
    , m_tv(AppPlatform::isTv())
{
}

SearchController::~SearchController()
{
    // The waiting callback holds a bare this, so it must not fire after destruction.
    m_debounce->cancel();
}

void SearchController::setTv(bool tv)
{
    if (tv == m_tv)
        return;
    m_tv = tv;
    emit layoutChanged();
}

void SearchController::setWindowWidth(qreal width)
{
    // qFuzzyCompare does not work against zero, which is the initial width, hence the 1 added to
    // both sides.
    if (qFuzzyCompare(width + 1, m_windowWidth + 1))
        return;
    m_windowWidth = width;
    emit layoutChanged();
}

int SearchController::columnsFor(qreal windowWidth, bool tv)
{
    if (tv)
        return 6;
    return windowWidth > 1000 ? 5 : windowWidth > 720 ? 4 : 3;
}

qreal SearchController::cardWidth() const
{
    const int n = columns();
    // A 400 wide phone window has 3 columns: (400 - 2 * 16 - 2 * 11) / 3 is about 115. Before a
    // width is set the sum is negative, and max keeps it at 0.
    return std::max<qreal>(0, (m_windowWidth - 2 * sideMargin() - (n - 1) * columnSpacing()) / n);
}

SearchController::Body SearchController::body() const
{
    if (m_loading)
        return Skeleton;
    if (m_searched)
        return m_results->count() == 0 ? NothingFound : Results;
    return Idle;
}

QString SearchController::nothingFoundText() const
{
    return QStringLiteral("«") + m_query + QStringLiteral("» ئۈچۈن نەتىجە تېپىلمىدى");
}

QStringList SearchController::history() const
{
    return Store::instance().searchHistory();
}

void SearchController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void SearchController::edit(const QString &text)
{
    setText(text);
    const QString query = text.trimmed();
    m_debounce->schedule(kDebounce, [this, query] { search(query); });
}

void SearchController::submit()
{
    search(m_text.trimmed());
}

void SearchController::clear()
{
    setText(QString());
    search(QString());
}

void SearchController::pickRecent(const QString &entry)
{
    setText(entry);
    search(entry.trimmed());
}

void SearchController::search(const QString &query)
{
    // A search chosen now replaces the one still waiting for the pause, which would otherwise
    // bring back the text just cleared or searched.
    m_debounce->cancel();
    searchTask(query);
}

// The query is taken by value because the coroutine still reads it after the wait, when a caller's
// reference could be gone.
QCoro::Task<> SearchController::searchTask(QString query)
{
    QPointer<SearchController> self(this);
    // Raised for an empty query too, so clearing the field also drops an answer still on its way.
    const quint64 generation = ++m_generation;
    if (query.isEmpty()) {
        m_results->reset({});
        m_searched = false;
        m_loading = false;
        m_query.clear();
        emit stateChanged();
        co_return;
    }
    m_loading = true;
    m_searched = true;
    m_query = query;
    emit stateChanged();

    MoviePagePtr page;
    try {
        MovieFilter filter;
        filter.q = query;
        page = co_await Api::instance().movies(1, kResultSize, filter);
    } catch (const std::exception &e) {
        qCDebug(lcScreens, "search failed: %s", e.what());
    }
    // Closed, or a newer search (or a cleared field) owns the screen now.
    if (!self || generation != m_generation)
        co_return;

    m_loading = false;
    if (page) {
        m_results->reset(page->items.mid(0, kResultSize));
        // Only a search that found something enters the history.
        if (!page->items.isEmpty()) {
            // Visible to reads as soon as it is started.
            Store::instance().pushSearch(query);
            emit historyChanged();
        }
    }
    emit stateChanged();
}

} // namespace velmo
