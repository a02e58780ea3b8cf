#pragma once

#include "core/store/KvStore.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace velmo {

// What the writer found when it opened the file.
struct KvLoadResult {
    QHash<QString, KvValue> values;
    bool persistent = false;
    QString movedAside;
};

// The thread that owns the database connection of a KvStore: it loads the file once, then
// commits queued writes in order, several at a time, finishing each write's future only after
// its transaction is committed. Internal to KvStore.
class KvWriter {
public:
    explicit KvWriter(const QString &path);
    // Commits everything still queued, then stops the thread.
    ~KvWriter();

    KvWriter(const KvWriter &) = delete;
    KvWriter &operator=(const KvWriter &) = delete;

    // Starts the thread; the first thing it does is load the file. Only the first call starts.
    QFuture<KvLoadResult> start();

    // Writes are taken in the order they are queued, also before start().
    QFuture<bool> put(const QString &key, const QString &type, const QString &text);
    QFuture<bool> remove(const QString &key);
    // Replaces the list the file holds under `key` (empty when none) by `change` of it, inside
    // the transaction, so that another process writing the same file in between is not undone.
    QFuture<bool> update(
        const QString &key, std::function<QStringList(const QStringList &)> change);
    QFuture<bool> barrier();
    // Blocks until everything queued so far is committed; returns at once if never started.
    void waitIdle();

private:
    enum class OpKind { Put, Remove, Update, Barrier };
    struct Op {
        OpKind kind;
        QString key;
        QString type;
        QString text;
        QPromise<bool> done;
        std::function<QStringList(const QStringList &)> change;
    };
    enum class OpenOutcome { Ok, Unusable, Failed };
    struct CloseDatabase {
        void operator()(sqlite3 *db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt *stmt) const;
    };
    using Database = std::unique_ptr<sqlite3, CloseDatabase>;
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    QFuture<bool> enqueue(Op op);
    QFuture<bool> enqueue(
        OpKind kind, const QString &key, const QString &type, const QString &text);
    // The list stored under `key` as the file has it now; empty when there is none.
    QStringList storedList(const QString &key);
    void run();
    KvLoadResult load();
    OpenOutcome tryOpen(QHash<QString, KvValue> *values, QString *error);
    // What an existing file holds, read without writing anything; nothing when it cannot be read.
    void readOnly(QHash<QString, KvValue> *values);
    QString moveAside();
    void closeDatabase();
    bool exec(const char *sql);
    // Runs a query and takes the first column of its first row.
    int queryText(const char *sql, QString *firstColumn);
    bool commit(std::deque<Op> &batch);
    QString lastError() const;

    const QString m_path;
    QPromise<KvLoadResult> m_loaded;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Op> m_queue;
    bool m_started = false;
    bool m_stopping = false;

    // Touched by the writer thread only. The statements are declared after the connection, so
    // they are finalized before it closes.
    Database m_db;
    Statement m_put;
    Statement m_remove;
    Statement m_get;
    bool m_failing = false;
};

} // namespace velmo
