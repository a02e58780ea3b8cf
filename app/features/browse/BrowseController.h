#pragma once

#include "core/api/Api.h"
#include "core/models/Models.h"
#include "widgets/MovieListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <qcorotask.h>
#include <qqmlintegration.h>

#include <optional>

namespace velmo {

// State of the catalogue listing: the filter groups, the one chosen filter value, the titles
// loaded page by page, and which of skeleton, error, empty view or grid the results area shows.
// A view starts it when its component completes; other owners call init().
class BrowseController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY layoutChanged)
    Q_PROPERTY(bool standalone READ standalone WRITE setStandalone NOTIFY headingChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY headingChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(qreal cardWidth READ cardWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal sideMargin READ sideMargin NOTIFY layoutChanged)
    Q_PROPERTY(qreal columnSpacing READ columnSpacing NOTIFY layoutChanged)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedValue READ selectedValue NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    Q_PROPERTY(bool showClearChip READ showClearChip NOTIFY selectionChanged)
    Q_PROPERTY(velmo::MovieListModel *items READ items CONSTANT)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int pages READ pages NOTIFY pageChanged)
    Q_PROPERTY(int total READ total NOTIFY pageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    Q_PROPERTY(bool error READ error NOTIFY stateChanged)
    Q_PROPERTY(Body body READ body NOTIFY stateChanged)

public:
    // What the results area shows, in this order of precedence.
    enum Body { Skeleton, Error, Empty, Grid };
    Q_ENUM(Body)

    static constexpr qreal kLoadMoreDistance = 320;

    explicit BrowseController(QObject *parent = nullptr);

    void classBegin() override { }
    void componentComplete() override;

    bool tv() const { return m_tv; }
    void setTv(bool tv);
    bool standalone() const { return m_standalone; }
    void setStandalone(bool standalone);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // The given title, else the catalogue's own name.
    QString heading() const;

    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    int columns() const { return columnsFor(m_windowWidth, m_tv); }
    qreal cardWidth() const;
    qreal sideMargin() const { return m_tv ? 34 : 16; }
    qreal columnSpacing() const { return m_tv ? 14 : 11; }
    int pageSize() const { return m_tv ? 30 : 24; }

    // Each group: {name, key (its query key), items: [{id, name}]}.
    QVariantList groups() const { return m_groupValues; }
    bool hasSelection() const { return m_selection.has_value(); }
    QString selectedKey() const { return m_selection ? m_selection->key : QString(); }
    QString selectedValue() const { return m_selection ? m_selection->value : QString(); }
    QString selectedName() const;
    // The clear chip belongs to the embedded tab only.
    bool showClearChip() const { return !m_standalone && hasSelection(); }

    MovieListModel *items() const { return m_items; }
    int page() const { return m_page; }
    int pages() const { return m_pages; }
    int total() const { return m_total; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool error() const { return m_error; }
    Body body() const;

    // Filters, then the first page; also the error view's retry.
    Q_INVOKABLE void init();
    QCoro::Task<> initTask();
    // A filter chip: this value replaces any earlier choice, and page 1 is loaded again.
    Q_INVOKABLE void choose(const QString &queryKey, const QString &value);
    // The clear chip.
    Q_INVOKABLE void clearFilter();
    // Pull-to-refresh: page 1 again, without reloading the filters.
    Q_INVOKABLE void refresh();
    // The next page, unless one is on its way, a first page is loading or this was the last.
    // True when a request was started.
    Q_INVOKABLE bool loadMore();
    // The grid's scroll position against its furthest one: near the end asks for the next page.
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent);

    // One page; a reset loads page 1 and supersedes every request started before it.
    QCoro::Task<> fetchTask(bool reset);

    static int columnsFor(qreal windowWidth, bool tv);
    // "tf" for a group of the second catalogue, else the group's own key.
    static QString queryKeyOf(const FilterGroup &group);
    // The request's filter for a chosen value: nothing for a key the listing does not know.
    static MovieFilter filterFor(const QString &queryKey, const QString &value);
    // The name of the first item of the groups with this query key and id; "all" otherwise.
    static QString nameOf(
        const QList<FilterGroup> &groups, const QString &queryKey, const QString &value);

signals:
    void layoutChanged();
    void headingChanged();
    void groupsChanged();
    void selectionChanged();
    void pageChanged();
    void stateChanged();

private:
    struct Selection {
        QString key;
        QString value;
    };

    void startFetch(bool reset);
    void setGroups(FilterGroupsPtr groups);

    MovieListModel *m_items;
    FilterGroupsPtr m_groups;
    QVariantList m_groupValues;
    std::optional<Selection> m_selection;
    QString m_title;
    qreal m_windowWidth = 0;
    // Bumped by every reset: an answer started under an older value is dropped.
    quint64 m_generation = 0;
    int m_page = 1;
    int m_pages = 1;
    int m_total = 0;
    bool m_tv = false;
    bool m_standalone = false;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_error = false;
};

} // namespace velmo
