#include "core/store/KvWriter.h"

#include "core/logging/Logging.h"
#include "core/util/ThreadPriority.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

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
const char *const kGet = "SELECT type, value FROM kv WHERE key = ?1";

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

void KvWriter::CloseDatabase::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

void KvWriter::FinalizeStatement::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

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
        m_thread = std::thread([this] {
            // Loading and writing may wait for the window; the shell waits for the load, but only
            // after the first frame.
            yieldToInterface();
            run();
        });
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

QFuture<bool> KvWriter::update(
    const QString &key, std::function<QStringList(const QStringList &)> change)
{
    return enqueue(Op { OpKind::Update, key, {}, {}, QPromise<bool>(), std::move(change) });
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
    return enqueue(Op { kind, key, type, text, QPromise<bool>(), {} });
}

QFuture<bool> KvWriter::enqueue(Op op)
{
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
        // A folder that cannot be written still lets what was kept be shown.
        readOnly(&result.values);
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

    sqlite3 *opened = nullptr;
    int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &opened,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A handle comes back even when opening fails, and must be closed all the same.
    m_db.reset(opened);
    if (rc != SQLITE_OK) {
        *error = m_db ? lastError() : QString::fromUtf8(sqlite3_errstr(rc));
        return OpenOutcome::Failed;
    }
    sqlite3_busy_timeout(m_db.get(), kBusyTimeoutMs);

    auto fail = [&](int code) {
        *error = lastError();
        return isUnusable(code) ? OpenOutcome::Unusable : OpenOutcome::Failed;
    };
    // A kv table of another layout fails to prepare these: the file is not ours.
    auto prepareWrites = [&] {
        for (auto [sql, out] : { std::pair { kPut, &m_put }, std::pair { kRemove, &m_remove },
                 std::pair { kGet, &m_get } }) {
            sqlite3_stmt *prepared = nullptr;
            const int code = sqlite3_prepare_v3(
                m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
            out->reset(prepared);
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
        return fail(sqlite3_errcode(m_db.get()));
    // FULL syncs the log on every commit, so a reported write survives a power cut as well as a
    // killed process; the writer batches commits, so the cost stays off the UI thread.
    if (!exec("PRAGMA synchronous=FULL"))
        return fail(sqlite3_errcode(m_db.get()));
    if (!hasTable) {
        if (!exec(kSchema))
            return fail(sqlite3_errcode(m_db.get()));
        if (const OpenOutcome outcome = prepareWrites(); outcome != OpenOutcome::Ok)
            return outcome;
    }

    sqlite3_stmt *prepared = nullptr;
    rc = sqlite3_prepare_v2(m_db.get(), kSelect, -1, &prepared, nullptr);
    const Statement select(prepared);
    if (rc != SQLITE_OK)
        return fail(rc);
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        // A row this version cannot read is left in the file and skipped.
        if (auto value = KvStore::decode(columnText(select.get(), 1), columnText(select.get(), 2)))
            values->insert(columnText(select.get(), 0), std::move(*value));
    }
    if (rc != SQLITE_DONE)
        return fail(rc);
    return OpenOutcome::Ok;
}

void KvWriter::readOnly(QHash<QString, KvValue> *values)
{
    if (!QFileInfo::exists(m_path))
        return;
    // Read-only access still wants to create the journal's index beside the file; a folder that
    // forbids it is read as an unchanging file.
    for (const QByteArray &suffix : { QByteArray("?mode=ro"), QByteArray("?immutable=1") }) {
        sqlite3 *opened = nullptr;
        const QByteArray uri = QUrl::fromLocalFile(m_path).toEncoded() + suffix;
        const int rc = sqlite3_open_v2(uri.constData(), &opened,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        const Database db(opened);
        if (rc != SQLITE_OK)
            continue;
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(db.get(), kSelect, -1, &prepared, nullptr) != SQLITE_OK)
            continue;
        const Statement select(prepared);
        QHash<QString, KvValue> read;
        int step = SQLITE_OK;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            if (auto value
                = KvStore::decode(columnText(select.get(), 1), columnText(select.get(), 2)))
                read.insert(columnText(select.get(), 0), std::move(*value));
        }
        if (step == SQLITE_DONE) {
            *values = std::move(read);
            return;
        }
    }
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
    m_put.reset();
    m_remove.reset();
    m_get.reset();
    m_db.reset();
}

int KvWriter::queryText(const char *sql, QString *firstColumn)
{
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(m_db.get(), sql, -1, &prepared, nullptr);
    const Statement stmt(prepared);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) {
            *firstColumn = columnText(stmt.get(), 0);
            rc = SQLITE_OK;
        }
    }
    return rc;
}

bool KvWriter::exec(const char *sql)
{
    return sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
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
        // Kept until the step below: the statement binds them without a copy.
        QString mergedType;
        QString merged;
        if (op.kind == OpKind::Put) {
            stmt = m_put.get();
            ok = bindText(stmt, 1, op.key) && bindText(stmt, 2, op.type)
                && bindText(stmt, 3, op.text);
        } else if (op.kind == OpKind::Update) {
            const KvValue list = op.change(storedList(op.key));
            mergedType = KvStore::typeName(list);
            merged = KvStore::encode(list);
            stmt = m_put.get();
            ok = bindText(stmt, 1, op.key) && bindText(stmt, 2, mergedType)
                && bindText(stmt, 3, merged);
        } else if (op.kind == OpKind::Remove) {
            stmt = m_remove.get();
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
        // A full disk fails every batch alike: one line says it until a commit succeeds again.
        if (!m_failing) {
            report(QStringLiteral("could not save %1 change(s) to %2: %3")
                       .arg(QString::number(writes), m_path, lastError()));
        }
        if (!sqlite3_get_autocommit(m_db.get()))
            exec("ROLLBACK");
    }
    m_failing = !ok;
    return ok;
}

QStringList KvWriter::storedList(const QString &key)
{
    sqlite3_stmt *stmt = m_get.get();
    QStringList list;
    if (stmt && bindText(stmt, 1, key) && sqlite3_step(stmt) == SQLITE_ROW) {
        const std::optional<KvValue> value
            = KvStore::decode(columnText(stmt, 0), columnText(stmt, 1));
        if (value && std::holds_alternative<QStringList>(*value))
            list = std::get<QStringList>(*value);
    }
    if (stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    return list;
}

QString KvWriter::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db.get()));
}

} // namespace velmo
