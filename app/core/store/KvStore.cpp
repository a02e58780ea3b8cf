/*
 * Keeps settings in a map that answers reads at once, while a writer object stores each change.
 * Every change updates the map first and then goes to the writer, whose future tells whether it
 * was stored. Changes made before open() has finished are also noted in m_early and replayed over
 * the loaded values, so the load cannot undo them. keepingStopped is emitted when the load reports
 * that values will not persist, or at the first failed write after a good load.
 */
#include "core/store/KvStore.h"

#include "core/store/KvWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <qcorofuture.h>

namespace velmo {

using namespace Qt::Literals::StringLiterals;

KvStore::KvStore(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_writer(std::make_unique<KvWriter>(path))
{
}

KvStore::~KvStore() = default;

QCoro::Task<bool> KvStore::open()
{
    if (m_loaded)
        co_return m_persistent;
    QFuture<KvLoadResult> loading = m_writer->start();
    // The store may be destroyed while the load is awaited, so no member may be touched after the
    // wait until this pointer has been checked.
    QPointer<KvStore> self(this);
    const KvLoadResult result = co_await loading;
    if (!self)
        co_return false;
    // Two open() calls can wait at the same time. The one that resumes second must not replace the
    // map, which may hold newer changes by then.
    if (!m_loaded) {
        m_values = result.values;
        for (const EarlyWrite &write : std::as_const(m_early)) {
            // Replayed in call order. An update runs again on the loaded list: if it appends "b"
            // and the file holds ["a"], the early result ["b"] is replaced by ["a", "b"]. An entry
            // with neither a change nor a value stands for a removal.
            if (write.change)
                m_values.insert(
                    write.key, write.change(getStringList(write.key).value_or(QStringList())));
            else if (write.value)
                m_values.insert(write.key, *write.value);
            else
                m_values.remove(write.key);
        }
        m_early.clear();
        m_persistent = result.persistent;
        m_movedAside = result.movedAside;
        // Set before the signal, so that a slot calling back into the store finds it loaded.
        m_loaded = true;
        if (!m_persistent)
            emit keepingStopped();
    }
    co_return m_persistent;
}

std::optional<KvValue> KvStore::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

namespace {

template<typename T>
std::optional<T> valueAs(const QHash<QString, KvValue> &values, const QString &key)
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    // No conversion between types: asking for an integer where a double is stored gives nothing,
    // just as an absent key does.
    if (const T *v = std::get_if<T>(&*it))
        return *v;
    return std::nullopt;
}

} // namespace

std::optional<QString> KvStore::getString(const QString &key) const
{
    return valueAs<QString>(m_values, key);
}

std::optional<QStringList> KvStore::getStringList(const QString &key) const
{
    return valueAs<QStringList>(m_values, key);
}

std::optional<qint64> KvStore::getInt(const QString &key) const
{
    return valueAs<qint64>(m_values, key);
}

std::optional<double> KvStore::getDouble(const QString &key) const
{
    return valueAs<double>(m_values, key);
}

QFuture<bool> KvStore::setValue(const QString &key, const KvValue &value)
{
    // The map changes before the write is queued, so a read right after this call sees the new
    // value even if storing it fails later.
    m_values.insert(key, value);
    if (!m_loaded)
        m_early.append({ key, value, {} });
    return watched(m_writer->put(key, typeName(value), encode(value)));
}

QFuture<bool> KvStore::watched(QFuture<bool> write)
{
    // With this as context the continuation runs in the store's thread, and is dropped if the
    // store is destroyed first. The flags limit the signal to one emission: a load that was not
    // persistent has already announced it.
    write.then(this, [this](bool stored) {
        // Before the load finished, the load's own verdict speaks for the file.
        if (stored || !m_loaded || !m_persistent || m_writeFailed)
            return;
        m_writeFailed = true;
        emit keepingStopped();
    });
    return write;
}

QFuture<bool> KvStore::setString(const QString &key, const QString &value)
{
    return setValue(key, KvValue(value));
}

QFuture<bool> KvStore::setStringList(const QString &key, const QStringList &value)
{
    return setValue(key, KvValue(value));
}

QFuture<bool> KvStore::setInt(const QString &key, qint64 value)
{
    return setValue(key, KvValue(value));
}

QFuture<bool> KvStore::setDouble(const QString &key, double value)
{
    return setValue(key, KvValue(value));
}

QFuture<bool> KvStore::remove(const QString &key)
{
    m_values.remove(key);
    // Neither value nor change is set, which open() replays as a removal.
    if (!m_loaded)
        m_early.append({ key, std::nullopt, {} });
    return watched(m_writer->remove(key));
}

QFuture<bool> KvStore::updateStringList(
    const QString &key, std::function<QStringList(const QStringList &)> change)
{
    // The function runs here on the list in memory, again in open() if the load is still pending,
    // and is handed to the writer as well. It should therefore depend on its argument alone and
    // tolerate repeated calls.
    m_values.insert(key, change(getStringList(key).value_or(QStringList())));
    if (!m_loaded)
        m_early.append({ key, std::nullopt, change });
    // The move must stay last, since the call and the copy above still need the function.
    return watched(m_writer->update(key, std::move(change)));
}

QFuture<bool> KvStore::flush()
{
    return m_writer->barrier();
}

void KvStore::waitForWrites()
{
    m_writer->waitIdle();
}

QString KvStore::typeName(const KvValue &value)
{
    // The numbers follow the order of the variant's alternatives, so reordering those would store
    // values under the wrong type name. decode() compares against the same names.
    switch (value.index()) {
    case 0:
        return u"string"_s;
    case 1:
        return u"stringList"_s;
    case 2:
        return u"int"_s;
    default:
        return u"double"_s;
    }
}

QString KvStore::encode(const KvValue &value)
{
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    if (const auto *list = std::get_if<QStringList>(&value))
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(*list)).toJson(QJsonDocument::Compact));
    if (const auto *i = std::get_if<qint64>(&value))
        return QString::number(*i);
    // Shortest text that reads back as the same double.
    return QString::number(std::get<double>(value), 'g', QLocale::FloatingPointShortest);
}

// The reverse of encode(). An unknown type name or a text that does not parse gives nullopt rather
// than a default value, so a caller can tell a damaged entry from a real 0 or empty list.
std::optional<KvValue> KvStore::decode(const QString &type, const QString &text)
{
    bool ok = false;
    if (type == u"string")
        return KvValue(text);
    if (type == u"stringList") {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue &item : doc.array()) {
            // One item of another type rejects the whole list: ["a", 1] gives nullopt, not ["a"].
            if (!item.isString())
                return std::nullopt;
            list.append(item.toString());
        }
        return KvValue(list);
    }
    if (type == u"int") {
        // The whole text must be an integer in range: "12" gives 12, while "8.5" and an empty text
        // give nullopt.
        const qint64 v = text.toLongLong(&ok);
        return ok ? std::optional<KvValue>(KvValue(v)) : std::nullopt;
    }
    if (type == u"double") {
        const double v = text.toDouble(&ok);
        return ok ? std::optional<KvValue>(KvValue(v)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace velmo
