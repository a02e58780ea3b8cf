/*
 * Publishes the attached controller's state on the session bus and turns bus requests into
 * controller calls. Controller signals lead to announceChanges(), which compares a snapshot of the
 * properties with the previous one and sends the differences. The position takes its own path
 * through onPosition(), which reports jumps alone. m_busName doubles as the registered flag: while
 * it is empty, announcing and unregistering do nothing. The bus counts in microseconds and volume
 * from 0 to 1, the controller in seconds and percent.
 */
#include "platform/mpris/MprisService.h"

#include "core/api/Api.h"
#include "core/logging/Logging.h"
#include "features/player/DesktopPlayerController.h"
#include "platform/mpris/MprisAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QRegularExpression>
#include <qcorotask.h>

#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A jump of the position larger than this (beyond the time that passed) is a seek.
constexpr double kSeekJumpSeconds = 1.5;

qlonglong microseconds(double seconds)
{
    return qlonglong(std::llround(seconds * 1e6));
}

// D-Bus path elements allow only ASCII letters, digits and underscores, so "ab-12" becomes
// "ab_12".
QString objectPathElement(const QString &text)
{
    static const QRegularExpression notAllowed(QStringLiteral("[^A-Za-z0-9_]"));
    return QString(text).replace(notAllowed, QStringLiteral("_"));
}

} // namespace

MprisService::MprisService(QObject *parent)
    : QObject(parent)
{
    // ExportAdaptors picks up the adaptors among this object's children, so they have to exist
    // before registerOnBus() runs. As children they are also deleted with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    unregisterFromBus();
}

void MprisService::setController(DesktopPlayerController *controller)
{
    if (controller == m_controller)
        return;
    // Without this the former controller would go on triggering announcements.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller) {
        connect(m_controller, &DesktopPlayerController::stateChanged, this,
            &MprisService::announceChanges);
        connect(m_controller, &DesktopPlayerController::playbackChanged, this,
            &MprisService::announceChanges);
        // New inputs can mean another film, so the poster is requested again. The other properties
        // are announced at once instead of waiting for it.
        connect(m_controller, &DesktopPlayerController::inputsChanged, this, [this] {
            loadPoster();
            announceChanges();
        });
        connect(m_controller, &DesktopPlayerController::positionChanged, this,
            &MprisService::onPosition);
        // Covers a controller deleted without setController(nullptr): the player still leaves the
        // bus.
        connect(m_controller, &QObject::destroyed, this, &MprisService::unregisterFromBus);
        // With an empty snapshot each property counts as changed, so the next announcement is a
        // full one for the new controller.
        m_announced = {};
        loadPoster();
        registerOnBus();
    } else {
        unregisterFromBus();
    }
    emit controllerChanged();
}

void MprisService::registerOnBus()
{
    // Reached when one controller replaces another; the name already taken is kept.
    if (!m_busName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcMedia) << "media controls: no session bus";
        return;
    }
    // The object comes before the name, so a client that reacts to the name appearing finds
    // something to talk to. If no name can be had, the object is withdrawn again below.
    if (!bus.registerObject(
            QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        qCDebug(lcMedia) << "media controls: object not registered" << bus.lastError().message();
        return;
    }
    // A second running copy takes a name of its own, as the desktop's media controls expect.
    const QString plain = QString::fromLatin1(kBusNamePrefix);
    // Process 4321 would get the plain name followed by ".instance4321".
    const QString perProcess
        = plain + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    for (const QString &name : { plain, perProcess }) {
        if (bus.registerService(name)) {
            m_busName = name;
            break;
        }
    }
    if (m_busName.isEmpty()) {
        qCDebug(lcMedia) << "media controls: no bus name" << bus.lastError().message();
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return;
    }
    // Has to follow the assignment of m_busName, since announceChanges() returns early while that
    // is empty.
    announceChanges();
    emit registeredChanged();
}

void MprisService::unregisterFromBus()
{
    // Makes repeated calls harmless: a detached controller, a destroyed one and the destructor all
    // lead here.
    if (m_busName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_busName);
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    m_busName.clear();
    emit registeredChanged();
}

// Starts a coroutine and returns without waiting for the answer. The lambda takes its values as
// parameters, not captures, because the coroutine frame keeps parameters while the temporary
// lambda is gone after the statement.
void MprisService::loadPoster()
{
    if (!m_controller || m_controller->movieId().isEmpty())
        return;
    // The detail screen fetched this a moment ago: it comes from the response cache.
    [](QPointer<MprisService> self, QString movieId) -> QCoro::Task<> {
        QString poster;
        // A failed request leaves the poster empty, and metadata() then omits the art entry.
        try {
            const MovieDetailPtr detail = co_await Api::instance().detail(movieId);
            if (detail && !detail->movie.img.isEmpty())
                poster = Api::instance().absolute(detail->movie.img);
        } catch (const std::exception &e) {
            qCDebug(lcMedia) << "media controls: no poster for" << movieId << e.what();
        }
        // During the wait this object or the controller may have gone, or another film may have
        // been opened; a late answer is then dropped.
        if (!self || !self->m_controller || self->m_controller->movieId() != movieId)
            co_return;
        self->m_posterUrl = poster;
        self->announceChanges();
    }(this, m_controller->movieId());
}

QString MprisService::playbackStatus() const
{
    if (!m_controller)
        return QStringLiteral("Stopped");
    if (m_controller->playing())
        return QStringLiteral("Playing");
    if (m_controller->finished())
        return QStringLiteral("Stopped");
    return QStringLiteral("Paused");
}

// Film "ab-12", episode 3, gives /org/velmo88/track/mab_12_e3. The path changes with the episode,
// which lets setPosition() recognise requests for a different one.
QDBusObjectPath MprisService::trackId() const
{
    if (!m_controller)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/velmo88/track/m%1_e%2")
                               .arg(objectPathElement(m_controller->movieId()))
                               .arg(m_controller->ep()));
}

QVariantMap MprisService::metadata() const
{
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId()));
    if (!m_controller)
        return map;
    const QString title = m_controller->title();
    const int ep = m_controller->ep();
    // Series name the episode; a film is its title alone.
    map.insert(QStringLiteral("xesam:title"),
        m_controller->count() > 1 ? QStringLiteral("%1 · %2-قىسىم").arg(title).arg(ep) : title);
    map.insert(QStringLiteral("xesam:album"), title);
    map.insert(QStringLiteral("xesam:trackNumber"), ep);
    // The length is left out until the duration is known.
    if (m_controller->duration() > 0)
        map.insert(QStringLiteral("mpris:length"), microseconds(m_controller->duration()));
    if (!m_posterUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), m_posterUrl);
    return map;
}

qlonglong MprisService::positionMicroseconds() const
{
    return m_controller ? microseconds(m_controller->position()) : 0;
}

double MprisService::volume() const
{
    return m_controller ? m_controller->volume() / 100.0 : 0.0;
}

bool MprisService::canGoNext() const
{
    // Episodes count from 1: of 12, episode 11 has a next one and episode 12 has none.
    return m_controller && m_controller->ep() < m_controller->count();
}

bool MprisService::canGoPrevious() const
{
    return m_controller && m_controller->ep() > 1;
}

bool MprisService::canPlay() const
{
    return m_controller && m_controller->player() != nullptr;
}

bool MprisService::canSeek() const
{
    return canPlay() && m_controller->duration() > 0;
}

void MprisService::playPause()
{
    if (m_controller)
        m_controller->togglePlay();
}

void MprisService::play()
{
    if (m_controller)
        m_controller->play();
}

void MprisService::pause()
{
    if (m_controller)
        m_controller->pause();
}

void MprisService::stop()
{
    // Closing the screen is the viewer's to decide; stopping holds the picture.
    pause();
}

void MprisService::next()
{
    if (m_controller)
        m_controller->nextEpisode();
}

void MprisService::previous()
{
    if (m_controller)
        m_controller->previousEpisode();
}

void MprisService::seek(qlonglong offsetMicroseconds)
{
    if (!canSeek())
        return;
    // The offset may be negative: -10000000 at 5 s gives -5, which is raised to 0 below.
    const double target = m_controller->position() + double(offsetMicroseconds) / 1e6;
    // Past the end is the next episode, as media players do.
    if (target >= m_controller->duration()) {
        next();
        return;
    }
    m_controller->seekTo(std::max(0.0, target));
}

void MprisService::setPosition(const QDBusObjectPath &track, qlonglong positionMicroseconds)
{
    // canSeek() also guarantees a controller for the lines below.
    if (!canSeek() || track != trackId())
        return;
    const double target = double(positionMicroseconds) / 1e6;
    // A position out of range is ignored here, whereas seek() clamps or moves on to the next
    // episode.
    if (target < 0 || target > m_controller->duration())
        return;
    m_controller->seekTo(target);
}

void MprisService::setVolume(double volume)
{
    if (!m_controller)
        return;
    // The controller takes a difference, not a level: a request for 0.3 while it stands at 50
    // becomes a change of -20.
    const double target = std::clamp(volume, 0.0, 1.0) * 100.0;
    m_controller->changeVolume(target - m_controller->volume());
}

void MprisService::onPosition()
{
    if (!m_controller)
        return;
    const double position = m_controller->position();
    // While playing, the position is expected to advance with the clock. From 100 s with 0.5 s
    // passed, 100.6 is off by 0.1 and counts as normal progress, while 130 is off by 29.5 and
    // counts as a jump. The first report has nothing to compare with and is no jump.
    const double passed = m_sinceLastPosition.isValid() && m_controller->playing()
        ? double(m_sinceLastPosition.elapsed()) / 1000.0
        : 0.0;
    const bool jumped = m_sinceLastPosition.isValid()
        && std::abs(position - (m_lastPosition + passed)) > kSeekJumpSeconds;
    // Stored on each report, jump or not, so that the next comparison starts from the newest
    // position.
    m_lastPosition = position;
    m_sinceLastPosition.start();
    if (jumped && position > 0)
        emit seeked(microseconds(position));
}

void MprisService::announceChanges()
{
    if (m_busName.isEmpty())
        return;
    // Position is absent on purpose: MPRIS clients work it out from the playback state and rate,
    // and Seeked corrects them.
    const QVariantMap now {
        { QStringLiteral("PlaybackStatus"), playbackStatus() },
        { QStringLiteral("Metadata"), metadata() },
        { QStringLiteral("Volume"), volume() },
        { QStringLiteral("CanGoNext"), canGoNext() },
        { QStringLiteral("CanGoPrevious"), canGoPrevious() },
        { QStringLiteral("CanPlay"), canPlay() },
        { QStringLiteral("CanPause"), canPlay() },
        { QStringLiteral("CanSeek"), canSeek() },
    };
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last argument lists properties invalidated without a value; it is empty because the new
    // values are sent along.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace velmo
