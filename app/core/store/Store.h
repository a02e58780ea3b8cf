#pragma once

#include "core/models/Models.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace velmo {

class KvStore;

// What the application remembers between runs: favourites, watch and search history, playback
// positions, last episodes, volume and the home-feed snapshot. Reads come from memory; writes are
// visible at once and complete when persisted.
class Store : public QObject {
    Q_OBJECT

public:
    // The process-wide store, at the platform's application data folder.
    static Store &instance();

    // A store on a given database file (tests); an empty path means the default location.
    explicit Store(const QString &databasePath = {}, QObject *parent = nullptr);
    ~Store() override;

    QCoro::Task<> init();
    bool isOpen() const;
    // False when changes are not reaching the disk (see KvStore::isKeeping); true before init.
    bool isKeeping() const;
    QString databasePath() const;
    // Blocks until every write started so far is on disk; run once on the way out of the process.
    void waitForWrites();

    QList<MoviePtr> favorites() const;
    bool isFavorite(const QString &id) const;
    QCoro::Task<> toggleFavorite(const Movie &movie);

    QList<MoviePtr> history() const;
    QCoro::Task<> touchHistory(const Movie &movie);

    QStringList searchHistory() const;
    QCoro::Task<> pushSearch(const QString &text);

    int position(const QString &id, int ep) const;
    QCoro::Task<> savePosition(const QString &id, int ep, int seconds);
    int lastEp(const QString &id) const;

    double volume() const;
    QCoro::Task<> saveVolume(double value);

    std::optional<QString> homeSnapshot() const;
    QCoro::Task<> saveHomeSnapshot(const QString &text);

    // Stored titles (JSON texts) read back; entries that do not decode are skipped, so one bad
    // entry cannot hide the rest.
    static QList<MoviePtr> moviesFromEntries(const QStringList &entries);

    static constexpr int kHistoryLimit = 30;
    // The largest home answer kept, in bytes of the answer and in characters of its text.
    static constexpr int kSearchLimit = 8;
    static constexpr qsizetype kSnapshotLimit = 800000;

signals:
    // Changes stopped reaching the disk; emitted once.
    void keepingStopped();

private:
    QList<MoviePtr> movieList(const QString &key) const;

    QString m_path;
    std::unique_ptr<KvStore> m_kv;
};

} // namespace velmo
