#pragma once

#include "core/models/Models.h"
#include "core/timing/Debouncer.h"
#include "widgets/MovieListModel.h"

#include <QObject>
#include <QStringList>
#include <qcorotask.h>
#include <qqmlintegration.h>

#include <chrono>
#include <memory>

namespace velmo {

// State of the search screen: the field's text, the results of the last search that was
// answered, and the recent searches. Typing searches after a pause; submitting, a recent search
// and clearing act at once. Only the newest search may change what is shown.
class SearchController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY layoutChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(qreal cardWidth READ cardWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal sideMargin READ sideMargin NOTIFY layoutChanged)
    Q_PROPERTY(qreal columnSpacing READ columnSpacing NOTIFY layoutChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString query READ query NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool searched READ searched NOTIFY stateChanged)
    Q_PROPERTY(Body body READ body NOTIFY stateChanged)
    Q_PROPERTY(QString nothingFoundText READ nothingFoundText NOTIFY stateChanged)
    Q_PROPERTY(velmo::MovieListModel *results READ results CONSTANT)
    Q_PROPERTY(QStringList history READ history NOTIFY historyChanged)

public:
    // What the body shows, in this order of precedence.
    enum Body { Skeleton, NothingFound, Results, Idle };
    Q_ENUM(Body)

    static constexpr std::chrono::milliseconds kDebounce { 380 };
    static constexpr int kResultSize = 36;

    explicit SearchController(QObject *parent = nullptr);
    // With a pending-search timer of the caller's (tests fire it by hand).
    SearchController(std::unique_ptr<Debouncer> debounce, QObject *parent = nullptr);
    ~SearchController() override;

    bool tv() const { return m_tv; }
    void setTv(bool tv);
    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    int columns() const { return columnsFor(m_windowWidth, m_tv); }
    qreal cardWidth() const;
    qreal sideMargin() const { return m_tv ? 34 : 16; }
    qreal columnSpacing() const { return m_tv ? 14 : 11; }

    QString text() const { return m_text; }
    QString query() const { return m_query; }
    bool loading() const { return m_loading; }
    bool searched() const { return m_searched; }
    Body body() const;
    // «query» and the nothing-found words, as one line.
    QString nothingFoundText() const;
    MovieListModel *results() const { return m_results; }
    // Newest first, read from the store each time.
    QStringList history() const;

    // The user edited the field: search for the trimmed text after a pause without edits.
    Q_INVOKABLE void edit(const QString &text);
    // Enter or the keyboard's search key: the field's trimmed text, at once.
    Q_INVOKABLE void submit();
    // The clear button: an empty field and the idle view.
    Q_INVOKABLE void clear();
    // A recent search: into the field, and searched at once.
    Q_INVOKABLE void pickRecent(const QString &entry);

    // An empty query returns to the idle view; any other asks for the first 36 titles.
    void search(const QString &query);
    QCoro::Task<> searchTask(QString query);

    static int columnsFor(qreal windowWidth, bool tv);

signals:
    void layoutChanged();
    void textChanged();
    void stateChanged();
    void historyChanged();

private:
    void setText(const QString &text);

    std::unique_ptr<Debouncer> m_debounce;
    MovieListModel *m_results;
    QString m_text;
    QString m_query;
    qreal m_windowWidth = 0;
    // Bumped by every search: an answer for an older one is dropped.
    quint64 m_generation = 0;
    bool m_tv = false;
    bool m_loading = false;
    bool m_searched = false;
};

} // namespace velmo
