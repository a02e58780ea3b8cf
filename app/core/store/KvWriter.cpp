#include "core/store/KvWriter.h"

#include "core/logging/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace velmo {

namespace {

const char *const kSchema
    = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT, value TEXT)";
const char *const kSelect = "SELECT key, type, value FROM kv";
const char *const kPut
    = "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char *const kRemove = "DELETE FROM kv WHERE key = ?1";

// A busy file (another instance writing) is waited for rather than failed at once.
constexpr int kBusyTimeoutMs = 5000;

bool isUnusable(int rc)
{
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

QString columnText(sqlite3_stmt *stmt, int column)
{
    const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(stmt, column));
    if (!text)
        return {};
    return QString::fromUtf16(
        text, sqlite3_column_bytes16(stmt, column) / qsizetype(sizeof(char16_t)));
}

bool bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    static const char16_t empty[] = u"";
    const void *data = text.isNull() ? static_cast<const void *>(empty) : text.utf16();
    // The text outlives the step: the statement is reset before the op is released.
    return sqlite3_bind_text16(
               stmt, index, data, int(text.size() * sizeof(char16_t)), SQLITE_STATIC)
        == SQLITE_OK;
}

void report(const QString &line)
{
    // One line, even when SQLite's own message spans several: the user's data is at stake.
    qCWarning(lcStore, "%s", qUtf8Printable(line.simplified()));
}

} // namespace

KvWriter::KvWriter(const QString &path)
    : m_path(path)
{
    m_loaded.start();
}

KvWriter::~KvWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
        return;
    }
    // Never started: nothing was opened, so nothing queued can be stored.
    for (Op &op : m_queue) {
        op.done.addResult(false);
        op.done.finish();
    }
}

QFuture<KvLoadResult> KvWriter::start()
{
    std::lock_guard lock(m_mutex);
    if (!m_started) {
        m_started = true;
        m_thread = std::thread([this] { run(); });
    }
    return m_loaded.future();
}

QFuture<bool> KvWriter::put(const QString &key, const QString &type, const QString &text)
{
    return enqueue(OpKind::Put, key, type, text);
}

QFuture<bool> KvWriter::remove(const QString &key)
{
    return enqueue(OpKind::Remove, key, {}, {});
}

QFuture<bool> KvWriter::barrier()
{
    return enqueue(OpKind::Barrier, {}, {}, {});
}

void KvWriter::waitIdle()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return;
    }
    barrier().waitForFinished();
}

QFuture<bool> KvWriter::enqueue(
    OpKind kind, const QString &key, const QString &type, const QString &text)
{
    Op op { kind, key, type, text, QPromise<bool>() };
    op.done.start();
    QFuture<bool> future = op.done.future();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(op));
    }
    m_wake.notify_one();
    return future;
}

void KvWriter::run()
{
    m_loaded.addResult(load());
    m_loaded.finish();

    for (;;) {
        std::deque<Op> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_queue.empty())
                break;
            // Everything pending goes into one transaction: one sync for a burst of writes.
            batch.swap(m_queue);
        }
        const bool ok = commit(batch);
        for (Op &op : batch) {
            op.done.addResult(ok);
            op.done.finish();
        }
    }
    closeDatabase();
}

KvLoadResult KvWriter::load()
{
    KvLoadResult result;
    QString error;
    OpenOutcome outcome = tryOpen(&result.values, &error);
    if (outcome == OpenOutcome::Unusable) {
        closeDatabase();
        result.values.clear();
        const QString aside = moveAside();
        if (aside.isEmpty()) {
            report(QStringLiteral("%1 is not a usable database (%2) and could not be moved aside; "
                                  "changes are kept in memory only")
                       .arg(m_path, error));
            return result;
        }
        report(QStringLiteral("%1 is not a usable database (%2); moved it to %3 and started a "
                              "fresh store")
                   .arg(m_path, error, aside));
        result.movedAside = aside;
        outcome = tryOpen(&result.values, &error);
    }
    if (outcome != OpenOutcome::Ok) {
        closeDatabase();
        result.values.clear();
        report(QStringLiteral("cannot use %1 (%2); changes are kept in memory only")
                   .arg(m_path, error));
        return result;
    }
    result.persistent = true;
    return result;
}

KvWriter::OpenOutcome KvWriter::tryOpen(QHash<QString, KvValue> *values, QString *error)
{
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    if (!info.exists()) {
        // A journal without its database would be replayed into the new, empty one.
        QFile::remove(m_path + QLatin1String("-wal"));
        QFile::remove(m_path + QLatin1String("-shm"));
    }

    int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *error = m_db ? lastError() : QString::fromUtf8(sqlite3_errstr(rc));
        return OpenOutcome::Failed;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    auto fail = [&](int code) {
        *error = lastError();
        return isUnusable(code) ? OpenOutcome::Unusable : OpenOutcome::Failed;
    };
    // A kv table of another layout fails to prepare these: the file is not ours.
    auto prepareWrites = [&] {
        for (auto [sql, out] : { std::pair { kPut, &m_put }, std::pair { kRemove, &m_remove } }) {
            const int code
                = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
            if (code == SQLITE_ERROR) {
                *error = lastError();
                return OpenOutcome::Unusable;
            }
            if (code != SQLITE_OK)
                return fail(code);
        }
        return OpenOutcome::Ok;
    };

    // Only reads until the file is known to be ours, so one moved aside stays as it was found.
    QString verdict;
    rc = queryText("PRAGMA quick_check", &verdict);
    if (rc != SQLITE_OK)
        return fail(rc);
    if (verdict != QLatin1String("ok")) {
        *error = verdict;
        return OpenOutcome::Unusable;
    }
    QString tables;
    rc = queryText(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &tables);
    if (rc != SQLITE_OK)
        return fail(rc);
    const bool hasTable = tables != QLatin1String("0");
    if (hasTable) {
        if (const OpenOutcome outcome = prepareWrites(); outcome != OpenOutcome::Ok)
            return outcome;
    }

    if (!exec("PRAGMA journal_mode=WAL"))
        return fail(sqlite3_errcode(m_db));
    // FULL syncs the log on every commit, so a reported write survives a power cut as well as a
    // killed process; the writer batches commits, so the cost stays off the UI thread.
    if (!exec("PRAGMA synchronous=FULL"))
        return fail(sqlite3_errcode(m_db));
    if (!hasTable) {
        if (!exec(kSchema))
            return fail(sqlite3_errcode(m_db));
        if (const OpenOutcome outcome = prepareWrites(); outcome != OpenOutcome::Ok)
            return outcome;
    }

    sqlite3_stmt *stmt = nullptr;
    rc = sqlite3_prepare_v2(m_db, kSelect, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // A row this version cannot read is left in the file and skipped.
        if (auto value = KvStore::decode(columnText(stmt, 1), columnText(stmt, 2)))
            values->insert(columnText(stmt, 0), std::move(*value));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return fail(rc);
    return OpenOutcome::Ok;
}

QString KvWriter::moveAside()
{
    const QString base = m_path + QLatin1String(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_path, aside))
        return {};
    // The journal and its index belong to the old file; keep them with it.
    for (const QLatin1String suffix : { QLatin1String("-wal"), QLatin1String("-shm") }) {
        if (QFileInfo::exists(m_path + suffix) && !QFile::rename(m_path + suffix, aside + suffix))
            QFile::remove(m_path + suffix);
    }
    return aside;
}

void KvWriter::closeDatabase()
{
    sqlite3_finalize(m_put);
    sqlite3_finalize(m_remove);
    m_put = nullptr;
    m_remove = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

int KvWriter::queryText(const char *sql, QString *firstColumn)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            *firstColumn = columnText(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

bool KvWriter::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool KvWriter::commit(std::deque<Op> &batch)
{
    if (!m_db)
        return false;
    qsizetype writes = 0;
    for (const Op &op : batch)
        writes += op.kind != OpKind::Barrier;
    if (writes == 0)
        return true;

    bool ok = exec("BEGIN IMMEDIATE");
    for (const Op &op : batch) {
        if (!ok)
            break;
        sqlite3_stmt *stmt = nullptr;
        if (op.kind == OpKind::Put) {
            stmt = m_put;
            ok = bindText(stmt, 1, op.key) && bindText(stmt, 2, op.type)
                && bindText(stmt, 3, op.text);
        } else if (op.kind == OpKind::Remove) {
            stmt = m_remove;
            ok = bindText(stmt, 1, op.key);
        } else {
            continue;
        }
        ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    ok = ok && exec("COMMIT");
    if (!ok) {
        report(QStringLiteral("could not save %1 change(s) to %2: %3")
                   .arg(QString::number(writes), m_path, lastError()));
        if (!sqlite3_get_autocommit(m_db))
            exec("ROLLBACK");
    }
    return ok;
}

QString KvWriter::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

} // namespace velmo
