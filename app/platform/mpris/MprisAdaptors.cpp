/*
 * Translates D-Bus reads and calls into calls on the MprisService that owns both adaptors. The
 * root adaptor finds the service through its QObject parent, the player adaptor through a stored
 * pointer. Neither keeps playback state, so a read gives what the service reports at that moment,
 * and range checks are left to the service. One flow runs the other way: the service's jump signal
 * goes out as Seeked.
 */
#include "platform/mpris/MprisAdaptors.h"

#include "core/config/ServiceConfig.h"
#include "features/player/DesktopPlayerController.h"
#include "platform/mpris/MprisService.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace velmo {

MprisRootAdaptor::MprisRootAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return ServiceConfig::domain();
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QGuiApplication::desktopFileName();
}

void MprisRootAdaptor::Raise()
{
    // The cast holds because the constructor accepts nothing but an MprisService as parent.
    auto *service = static_cast<MprisService *>(parent());
    if (service->controller() && service->controller()->window()) {
        QQuickWindow *window = service->controller()->window();
        // A hidden window has to be shown before raising or activating it can have an effect.
        window->show();
        window->raise();
        window->requestActivate();
    }
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
    // Only the adaptors are exported on the bus, so the service's own signal reaches clients
    // through this relay.
    connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service->metadata();
}

double MprisPlayerAdaptor::volume() const
{
    return m_service->volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_service->setVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service->positionMicroseconds();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service->canPlay();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service->canSeek();
}

void MprisPlayerAdaptor::Next()
{
    m_service->next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service->previous();
}

void MprisPlayerAdaptor::Pause()
{
    m_service->pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service->stop();
}

void MprisPlayerAdaptor::Play()
{
    m_service->play();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    m_service->seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // The track goes along so the service can refuse a position meant for another episode.
    m_service->setPosition(TrackId, Position);
}

} // namespace velmo
