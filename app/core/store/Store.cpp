#include "core/store/Store.h"

#include "core/logging/Logging.h"
#include "core/store/KvStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <qcorofuture.h>

namespace velmo {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFavorites = u"fav_movies"_s;
const QString kHistory = u"watch_history"_s;
const QString kSearch = u"search_history"_s;
const QString kVolume = u"player_volume"_s;
const QString kSnapshot = u"home_snapshot_v1"_s;

constexpr double kDefaultVolume = 70;

QString positionKey(const QString &id, int ep)
{
    return u"pos_"_s + id + u'_' + QString::number(ep);
}

QString lastEpKey(const QString &id)
{
    return u"last_"_s + id;
}

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/store.sqlite"_s;
}

QString encodeMovie(const Movie &movie)
{
    return QString::fromUtf8(QJsonDocument(movie.toJson()).toJson(QJsonDocument::Compact));
}

// The stored entries without those of the title `id`; entries that cannot be read stay.
QStringList withoutId(const QStringList &entries, const QString &id)
{
    QStringList out;
    out.reserve(entries.size());
    for (const QString &entry : entries) {
        // The id as reading the list gives it, prefix rule included.
        QString storedId;
        const QJsonDocument doc = QJsonDocument::fromJson(entry.toUtf8());
        if (doc.isObject()) {
            try {
                storedId = Movie::fromJson(doc.object()).id;
            } catch (const DecodeError &) {
            }
        }
        if (storedId.isEmpty() || storedId != id)
            out.append(entry);
    }
    return out;
}

using ListChange = std::function<QStringList(const QStringList &)>;

Store *s_instance = nullptr;

} // namespace

Store &Store::instance()
{
    // Never destroyed: pending writes are flushed when the application object goes away instead.
    if (!s_instance) {
        s_instance = new Store;
        qAddPostRoutine([] { s_instance->waitForWrites(); });
    }
    return *s_instance;
}

Store::Store(const QString &databasePath, QObject *parent)
    : QObject(parent)
    , m_path(databasePath)
{
}

Store::~Store() = default;

QCoro::Task<> Store::init()
{
    if (!m_kv) {
        // Resolved here, not in the constructor, so the application name is already set.
        if (m_path.isEmpty())
            m_path = defaultPath();
        m_kv = std::make_unique<KvStore>(m_path);
        connect(m_kv.get(), &KvStore::keepingStopped, this, &Store::keepingStopped);
    }
    // Overlapping calls share one load.
    co_await m_kv->open();
}

bool Store::isOpen() const
{
    return m_kv && m_kv->isOpen();
}

bool Store::isKeeping() const
{
    return !m_kv || !m_kv->isOpen() || m_kv->isKeeping();
}

QString Store::databasePath() const
{
    return m_path.isEmpty() ? defaultPath() : m_path;
}

void Store::waitForWrites()
{
    if (m_kv)
        m_kv->waitForWrites();
}

QList<MoviePtr> Store::moviesFromEntries(const QStringList &entries)
{
    QList<MoviePtr> movies;
    movies.reserve(entries.size());
    JsonParser parser;
    for (const QString &entry : entries) {
        // The store never writes anything but objects here; an entry that is not one (or that
        // the decoder rejects) is skipped so one bad entry cannot hide the whole list.
        try {
            movies.append(
                std::make_shared<const Movie>(Movie::fromJsonText(entry.toUtf8(), &parser)));
        } catch (const DecodeError &e) {
            qCDebug(lcStore) << "skipped a stored title that does not decode:" << e.what();
        }
    }
    return movies;
}

QList<MoviePtr> Store::movieList(const QString &key) const
{
    if (!m_kv)
        return {};
    return moviesFromEntries(m_kv->getStringList(key).value_or(QStringList()));
}

QList<MoviePtr> Store::favorites() const
{
    return movieList(kFavorites);
}

bool Store::isFavorite(const QString &id) const
{
    const QList<MoviePtr> favs = favorites();
    return std::any_of(favs.begin(), favs.end(), [&](const MoviePtr &m) { return m->id == id; });
}

// The list operations below change memory before their first suspension, so two calls in a row
// never lose an update; the file gets the same change applied to what it holds at that moment,
// so another instance of the app writing the same list meanwhile keeps its entries too.
QCoro::Task<> Store::toggleFavorite(const Movie &movie)
{
    if (!m_kv)
        co_return;
    const bool adding = !isFavorite(movie.id);
    const QString id = movie.id;
    const QString entry = encodeMovie(movie);
    // Named, not a temporary of the awaited expression: GCC 12 destroys such a temporary twice.
    const ListChange change = [adding, id, entry](const QStringList &stored) {
        QStringList out = withoutId(stored, id);
        if (adding)
            out.prepend(entry);
        return out;
    };
    const QFuture<bool> written = m_kv->updateStringList(kFavorites, change);
    co_await written;
}

QList<MoviePtr> Store::history() const
{
    return movieList(kHistory);
}

QCoro::Task<> Store::touchHistory(const Movie &movie)
{
    if (!m_kv)
        co_return;
    const QString id = movie.id;
    const QString entry = encodeMovie(movie);
    const ListChange change = [id, entry](const QStringList &stored) {
        QStringList out = withoutId(stored, id);
        out.prepend(entry);
        return out.mid(0, kHistoryLimit);
    };
    const QFuture<bool> written = m_kv->updateStringList(kHistory, change);
    co_await written;
}

QStringList Store::searchHistory() const
{
    if (!m_kv)
        return {};
    return m_kv->getStringList(kSearch).value_or(QStringList());
}

QCoro::Task<> Store::pushSearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!m_kv || trimmed.isEmpty())
        co_return;
    const ListChange change = [trimmed](const QStringList &stored) {
        QStringList out = stored;
        out.removeAll(trimmed);
        out.prepend(trimmed);
        return out.mid(0, kSearchLimit);
    };
    const QFuture<bool> written = m_kv->updateStringList(kSearch, change);
    co_await written;
}

int Store::position(const QString &id, int ep) const
{
    if (!m_kv)
        return 0;
    return int(m_kv->getInt(positionKey(id, ep)).value_or(0));
}

QCoro::Task<> Store::savePosition(const QString &id, int ep, int seconds)
{
    if (!m_kv || seconds <= 0)
        co_return;
    // Arguments are references: take what is needed after the suspension now.
    const QString lastKey = lastEpKey(id);
    const QString epText = QString::number(ep);
    QPointer<Store> self(this);
    co_await m_kv->setInt(positionKey(id, ep), seconds);
    if (!self || !m_kv)
        co_return;
    co_await m_kv->setString(lastKey, epText);
}

int Store::lastEp(const QString &id) const
{
    if (!m_kv)
        return 1;
    bool ok = false;
    const int ep = m_kv->getString(lastEpKey(id)).value_or(QString()).toInt(&ok, 10);
    return ok ? ep : 1;
}

double Store::volume() const
{
    if (!m_kv)
        return kDefaultVolume;
    return m_kv->getDouble(kVolume).value_or(kDefaultVolume);
}

QCoro::Task<> Store::saveVolume(double value)
{
    // Written so that NaN is refused too.
    if (!m_kv || !(value >= 0 && value <= 100))
        co_return;
    co_await m_kv->setDouble(kVolume, value);
}

std::optional<QString> Store::homeSnapshot() const
{
    if (!m_kv)
        return std::nullopt;
    return m_kv->getString(kSnapshot);
}

QCoro::Task<> Store::saveHomeSnapshot(const QString &text)
{
    if (!m_kv || text.size() > kSnapshotLimit)
        co_return;
    co_await m_kv->setString(kSnapshot, text);
}

} // namespace velmo
