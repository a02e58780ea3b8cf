#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace velmo {

class KvWriter;

// One stored value: a string, a list of strings, an integer or a double.
using KvValue = std::variant<QString, QStringList, qint64, double>;

// A persistent key-value store in one SQLite file. Every entry is held in memory, so reads never
// touch the disk; a write changes memory at once and is persisted in order by a background
// thread. The future of a write finishes once the value is committed, with true, or with false
// when it could not be stored (the value stays in memory for this run).
//
// Lives on one thread (the UI thread); only the writer works elsewhere.
class KvStore : public QObject {
    Q_OBJECT

public:
    explicit KvStore(const QString &path, QObject *parent = nullptr);
    // Waits for every write already started to be committed.
    ~KvStore() override;

    // Loads the file, creating it (and its folder) when missing. A file that is not a usable
    // database is moved aside and a fresh one started. Returns false when no file could be used;
    // the store then works in memory only. Repeated or overlapping calls share one load.
    QCoro::Task<bool> open();
    bool isOpen() const { return m_loaded; }
    bool isPersistent() const { return m_persistent; }
    // False once changes stop reaching the file: it could not be opened, or a write failed
    // (a full disk, say). Values are still kept in memory for this run.
    bool isKeeping() const { return m_persistent && !m_writeFailed; }
    QString path() const { return m_path; }
    // Where an unusable file found by open() was moved; empty when none was.
    QString movedAsidePath() const { return m_movedAside; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }
    std::optional<KvValue> value(const QString &key) const;

    // Each getter gives nothing when the key is absent or holds another type.
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;

    QFuture<bool> setValue(const QString &key, const KvValue &value);
    QFuture<bool> setString(const QString &key, const QString &value);
    QFuture<bool> setStringList(const QString &key, const QStringList &value);
    QFuture<bool> setInt(const QString &key, qint64 value);
    QFuture<bool> setDouble(const QString &key, double value);
    QFuture<bool> remove(const QString &key);
    // Changes a list in memory at once and in the file as the file holds it when the write is
    // committed: another instance's change to the same list in between is kept, not overwritten.
    // `change` runs on the writer's thread too, so it must depend on its argument alone.
    QFuture<bool> updateStringList(
        const QString &key, std::function<QStringList(const QStringList &)> change);

    // Finishes once every write started before it has been committed.
    QFuture<bool> flush();
    // Blocks until every write started so far has been committed; for the way out of the process.
    void waitForWrites();

    // The text form of a value in the file and its type name: "string", "stringList", "int" or
    // "double".
    static QString typeName(const KvValue &value);
    static QString encode(const KvValue &value);
    static std::optional<KvValue> decode(const QString &type, const QString &text);

signals:
    // isKeeping() turned false; emitted once.
    void keepingStopped();

private:
    QFuture<bool> watched(QFuture<bool> write);

    struct EarlyWrite {
        QString key;
        std::optional<KvValue> value;
        // Replayed over the loaded list instead of `value`, when set.
        std::function<QStringList(const QStringList &)> change;
    };

    QString m_path;
    std::unique_ptr<KvWriter> m_writer;
    QHash<QString, KvValue> m_values;
    // Writes started before the file was loaded, replayed over what it held.
    QList<EarlyWrite> m_early;
    bool m_loaded = false;
    bool m_persistent = false;
    bool m_writeFailed = false;
    QString m_movedAside;
};

} // namespace velmo
