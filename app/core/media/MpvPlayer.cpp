#include "core/media/MpvPlayer.h"

#include "core/logging/Logging.h"
#include "core/media/MpvCore.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <clocale>
#include <cstring>

namespace velmo {

namespace {

// Reply tag of the volume observer and of volume requests; generations (the tags of everything
// tied to one file) never get this high.
constexpr uint64_t volumeTag = UINT64_MAX;

// How many of libmpv's latest warnings go into the text of a failure.
constexpr int logLines = 2;

const char *nullOutput = "null";

mpv_node stringNode(const char *text)
{
    mpv_node node {};
    node.format = MPV_FORMAT_STRING;
    node.u.string = const_cast<char *>(text);
    return node;
}

} // namespace

MpvPlayer::MpvPlayer(QObject *parent)
    : MpvPlayer(Options {}, parent)
{
}

MpvPlayer::MpvPlayer(Options options, QObject *parent)
    : MediaPlayer(parent)
    , m_lib(MpvLibrary::instance())
    , m_options(options)
{
    // libmpv refuses to start unless numbers are written with a '.'.
    std::setlocale(LC_NUMERIC, "C");

    mpv_handle *handle = m_lib.create();
    if (!handle)
        throw MediaError(MediaError::Kind::LoadFailed, QStringLiteral("libmpv could not start"));
    std::shared_ptr<MpvCore> core = MpvCore::adopt(m_lib, handle);

    const std::pair<const char *, const char *> settings[] = {
        { "vo", m_options.video ? "libmpv" : "null" },
        { "ao", m_options.audio ? "" : "null" },
        // Media comes from the catalogue service over https: check certificates.
        { "tls-verify", "yes" },
        // Otherwise a failed load tries to run an external downloader.
        { "ytdl", "no" },
        // A stalled server is an error after 8 s rather than the default minute.
        { "network-timeout", "8" },
        // What a playlist names is opened only over the protocols HLS over http(s) needs
        // (encrypted segments included), never as a local file or anything else.
        { "demuxer-lavf-o", "protocol_whitelist=http,https,tls,tcp,crypto" },
        { "keep-open", "yes" },
        { "idle", "yes" },
        // Software decoding; not probing hardware interop also spares loading vendor libraries.
        { "hwdec", "no" },
        { "gpu-hwdec-interop", "no" },
        // The scene graph paces frames; rendering must never wait on the GUI thread.
        { "video-timing-offset", "0" },
        { "config", "no" },
        { "load-scripts", "no" },
        { "osc", "no" },
        { "input-default-bindings", "no" },
        { "input-vo-keyboard", "no" },
        { "terminal", "no" },
    };
    for (const auto &[name, value] : settings) {
        if (*value == '\0')
            continue;
        if (int error = m_lib.set_option_string(handle, name, value); error < 0)
            qCDebug(lcMedia, "option %s=%s: %s", name, value, m_lib.error_string(error));
    }
    if (int error = m_lib.initialize(handle); error < 0)
        throw MediaError(MediaError::Kind::LoadFailed,
            QStringLiteral("libmpv could not start: %1").arg(m_lib.error_string(error)));

    m_lib.request_log_messages(handle, "warn");
    m_lib.observe_property(handle, volumeTag, "volume", MPV_FORMAT_DOUBLE);
    m_core = std::move(core);
    // Called on one of libmpv's threads: it only queues a call.
    m_lib.set_wakeup_callback(
        handle, [](void *player) { static_cast<MpvPlayer *>(player)->scheduleDrain(); }, this);
}

MpvPlayer::~MpvPlayer()
{
    dispose();
}

QCoro::Task<quint64> MpvPlayer::open(QUrl url, double startSeconds)
{
    // The body up to the first suspension runs within the call: the load starts right away.
    auto pending = std::make_shared<PendingOpen>(m_core ? beginOpen() : 0);
    if (!m_core) {
        pending->fail(std::make_exception_ptr(
            MediaError(MediaError::Kind::Cancelled, QStringLiteral("the player was disposed"))));
        co_return co_await PendingOpen::Awaiter { pending.get() };
    }

    // Addresses come from the service: nothing but the web may reach the library.
    if (const QString scheme = url.scheme();
        scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        pending->fail(std::make_exception_ptr(MediaError(MediaError::Kind::LoadFailed,
            QStringLiteral("not a web address: %1").arg(url.toDisplayString()))));
        co_return co_await PendingOpen::Awaiter { pending.get() };
    }

    std::shared_ptr<PendingOpen> previous = std::exchange(m_pending, pending);
    m_pendingEntry = -1;
    m_pendingError.reset();
    m_pendingSeek.reset();
    m_recentLog.clear();
    if (m_observedGeneration != 0) {
        m_lib.unobserve_property(m_core->handle, m_observedGeneration);
        m_observedGeneration = 0;
    }
    m_loadedEntry = -1;
    m_waitingLoad = Load { url, std::max(0.0, startSeconds) };
    if (!m_options.video || m_videoReady)
        sendLoad();
    PendingOpen::cancelLater(previous, QStringLiteral("replaced by a newer open"));

    co_return co_await PendingOpen::Awaiter { pending.get() };
}

void MpvPlayer::play()
{
    setFlag("pause", false);
}

void MpvPlayer::pause()
{
    setFlag("pause", true);
}

void MpvPlayer::playOrPause()
{
    if (!m_core)
        return;
    const char *command[] = { "cycle", "pause", nullptr };
    m_lib.command_async(m_core->handle, 0, command);
}

void MpvPlayer::seek(double seconds)
{
    if (!m_core)
        return;
    seconds = std::max(0.0, seconds);
    if (m_waitingLoad) {
        m_waitingLoad->startSeconds = seconds;
        return;
    }
    // libmpv refuses seeks until the file is loaded.
    if (m_pending) {
        m_pendingSeek = seconds;
        return;
    }
    if (m_loadedEntry < 0)
        return;
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    const char *command[] = { "seek", target.constData(), "absolute", nullptr };
    m_lib.command_async(m_core->handle, 0, command);
}

void MpvPlayer::setVolume(double volume)
{
    if (!m_core)
        return;
    volume = std::clamp(volume, 0.0, 100.0);
    m_lib.set_property_async(m_core->handle, volumeTag, "volume", MPV_FORMAT_DOUBLE, &volume);
}

void MpvPlayer::setSpeed(double speed)
{
    if (!m_core)
        return;
    m_lib.set_property_async(m_core->handle, 0, "speed", MPV_FORMAT_DOUBLE, &speed);
}

void MpvPlayer::dispose()
{
    if (!m_core)
        return;
    std::shared_ptr<PendingOpen> pending = std::exchange(m_pending, nullptr);
    m_waitingLoad.reset();
    m_pendingError.reset();
    m_playbackError.reset();
    reportBuffering(false);
    reportPlaying(false);
    endReports();

    // Stop at once (sound included) even if a render context keeps the core a little longer.
    const char *stop[] = { "stop", nullptr };
    m_lib.command_async(m_core->handle, 0, stop);
    m_lib.set_wakeup_callback(m_core->handle, nullptr, nullptr);
    m_core.reset();

    PendingOpen::cancelLater(pending, QStringLiteral("the player was disposed"));
    emit disposed();
}

std::shared_ptr<MpvCore> MpvPlayer::videoCore() const
{
    return m_options.video ? m_core : nullptr;
}

void MpvPlayer::videoReady(const std::shared_ptr<MpvCore> &core, bool drawn)
{
    if (!core || core != m_core || m_videoReady)
        return;
    m_videoReady = true;
    // Without a render context libmpv's video output fails the whole file: play it undrawn.
    if (!drawn)
        m_lib.set_property_async(m_core->handle, 0, "vo", MPV_FORMAT_STRING, &nullOutput);
    if (m_waitingLoad)
        sendLoad();
}

void MpvPlayer::scheduleDrain()
{
    if (m_drainQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents()
{
    m_drainQueued = false;
    // Handling an event can resume a caller's coroutine, which may dispose or delete the player.
    const QPointer<MpvPlayer> alive(this);
    while (alive && m_core) {
        const mpv_event *event = m_lib.wait_event(m_core->handle, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            reportFailures();
            break;
        }
        handleEvent(*event);
    }
}

void MpvPlayer::reportFailures()
{
    // Called once no event is left: libmpv hands out its log lines after the events they explain.
    const QPointer<MpvPlayer> alive(this);
    if (m_playbackError) {
        const auto [generation, error] = *std::exchange(m_playbackError, std::nullopt);
        emit errorOccurred(describeFailure(error), generation);
    }
    if (alive && m_pending && m_pendingError) {
        const int error = *std::exchange(m_pendingError, std::nullopt);
        std::shared_ptr<PendingOpen> pending = std::exchange(m_pending, nullptr);
        pending->fail(std::make_exception_ptr(
            MediaError(MediaError::Kind::LoadFailed, describeFailure(error))));
    }
}

void MpvPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto &property = *static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == volumeTag) {
            if (property.format == MPV_FORMAT_DOUBLE)
                reportVolume(*static_cast<const double *>(property.data));
        } else if (event.reply_userdata == m_observedGeneration && m_observedGeneration != 0) {
            handleProperty(property);
        }
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.error < 0)
            qCDebug(lcMedia, "setting a property failed: %s", m_lib.error_string(event.error));
        // A volume report follows every request, also one that changed nothing.
        else if (event.reply_userdata == volumeTag)
            m_lib.get_property_async(m_core->handle, volumeTag, "volume", MPV_FORMAT_DOUBLE);
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto &property = *static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == volumeTag && event.error >= 0
            && property.format == MPV_FORMAT_DOUBLE)
            reportVolume(*static_cast<const double *>(property.data));
        break;
    }
    case MPV_EVENT_COMMAND_REPLY: {
        if (!m_pending || event.reply_userdata != m_pending->generation) {
            if (event.error < 0)
                qCDebug(lcMedia, "command failed: %s", m_lib.error_string(event.error));
            break;
        }
        if (event.error < 0) {
            m_pendingError = event.error;
            break;
        }
        // loadfile answers with the playlist entry that the file events will name.
        const mpv_node &result = static_cast<const mpv_event_command *>(event.data)->result;
        if (result.format == MPV_FORMAT_NODE_MAP) {
            for (int i = 0; i < result.u.list->num; ++i) {
                if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0
                    && result.u.list->values[i].format == MPV_FORMAT_INT64)
                    m_pendingEntry = result.u.list->values[i].u.int64;
            }
        }
        break;
    }
    case MPV_EVENT_START_FILE:
        m_startedEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        // The command's reply comes before its file starts, so an unknown entry is an older file.
        if (m_pending && m_pendingEntry >= 0 && m_startedEntry == m_pendingEntry)
            fileLoaded();
        break;
    case MPV_EVENT_END_FILE: {
        const auto &end = *static_cast<const mpv_event_end_file *>(event.data);
        if (m_pending && end.playlist_entry_id == m_pendingEntry) {
            if (end.reason == MPV_END_FILE_REASON_ERROR) {
                m_pendingError = end.error;
            } else {
                std::shared_ptr<PendingOpen> pending = std::exchange(m_pending, nullptr);
                pending->fail(std::make_exception_ptr(MediaError(
                    MediaError::Kind::Cancelled, QStringLiteral("stopped before it loaded"))));
            }
        } else if (end.playlist_entry_id == m_loadedEntry) {
            // Only an error or a stop unloads a file: its end stays loaded.
            if (end.reason == MPV_END_FILE_REASON_ERROR)
                m_playbackError = { generation(), end.error };
            reportBuffering(false);
            reportPlaying(false);
            endReports();
            m_lib.unobserve_property(m_core->handle, m_observedGeneration);
            m_observedGeneration = 0;
            m_loadedEntry = -1;
        }
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto &message = *static_cast<const mpv_event_log_message *>(event.data);
        const QString text = QString::fromUtf8(message.text).trimmed();
        qCDebug(lcMedia, "[%s] %s", message.prefix, qUtf8Printable(text));
        m_recentLog.append(text);
        while (m_recentLog.size() > logLines)
            m_recentLog.removeFirst();
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        dispose();
        break;
    default:
        break;
    }
}

void MpvPlayer::fileLoaded()
{
    std::shared_ptr<PendingOpen> pending = std::exchange(m_pending, nullptr);
    m_loadedEntry = m_pendingEntry;
    m_pendingEntry = -1;
    m_recentLog.clear();
    beginReports(pending->generation);
    // Observing afresh now yields the new file's values, never ones left from the previous file.
    observeMedia(pending->generation);
    if (m_pendingSeek)
        seek(*std::exchange(m_pendingSeek, std::nullopt));
    // Last: this resumes the caller of open(), who may do anything with the player.
    pending->succeed();
}

void MpvPlayer::observeMedia(quint64 generation)
{
    mpv_handle *handle = m_core->handle;
    if (m_observedGeneration != 0)
        m_lib.unobserve_property(handle, m_observedGeneration);
    m_observedGeneration = generation;
    m_pause = m_eof = m_pausedForCache = m_seeking = false;
    m_lib.observe_property(handle, generation, "duration", MPV_FORMAT_DOUBLE);
    m_lib.observe_property(handle, generation, "time-pos", MPV_FORMAT_DOUBLE);
    m_lib.observe_property(handle, generation, "pause", MPV_FORMAT_FLAG);
    m_lib.observe_property(handle, generation, "eof-reached", MPV_FORMAT_FLAG);
    m_lib.observe_property(handle, generation, "paused-for-cache", MPV_FORMAT_FLAG);
    m_lib.observe_property(handle, generation, "seeking", MPV_FORMAT_FLAG);
}

void MpvPlayer::handleProperty(const mpv_event_property &property)
{
    const bool isDouble = property.format == MPV_FORMAT_DOUBLE;
    const double number = isDouble ? *static_cast<const double *>(property.data) : 0;
    // Flags are unavailable (no format) while they do not apply: read that as false.
    const bool flag
        = property.format == MPV_FORMAT_FLAG && *static_cast<const int *>(property.data);
    const char *name = property.name;

    if (std::strcmp(name, "time-pos") == 0) {
        if (isDouble)
            reportPosition(number);
    } else if (std::strcmp(name, "duration") == 0) {
        if (isDouble)
            reportDuration(number);
    } else if (std::strcmp(name, "pause") == 0) {
        m_pause = flag;
        updatePlaying();
    } else if (std::strcmp(name, "eof-reached") == 0) {
        m_eof = flag;
        updatePlaying();
    } else if (std::strcmp(name, "paused-for-cache") == 0) {
        m_pausedForCache = flag;
        updateBuffering();
    } else if (std::strcmp(name, "seeking") == 0) {
        m_seeking = flag;
        updateBuffering();
    }
}

void MpvPlayer::updatePlaying()
{
    reportPlaying(!m_pause && !m_eof);
}

void MpvPlayer::updateBuffering()
{
    reportBuffering(m_pausedForCache || m_seeking);
}

void MpvPlayer::setFlag(const char *name, bool value)
{
    if (!m_core)
        return;
    int flag = value ? 1 : 0;
    m_lib.set_property_async(m_core->handle, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::sendLoad()
{
    const Load load = *std::exchange(m_waitingLoad, std::nullopt);
    // A new file plays even when the previous one was paused.
    setFlag("pause", false);

    const QByteArray url
        = load.url.isLocalFile() ? QFile::encodeName(load.url.toLocalFile()) : load.url.toEncoded();
    // Named arguments: the positional form of loadfile changed between libmpv versions.
    const QByteArray start = QByteArray::number(load.startSeconds, 'f', 3);
    char *optionKeys[] = { const_cast<char *>("start") };
    mpv_node optionValues[] = { stringNode(start.constData()) };
    mpv_node_list optionList { 1, optionValues, optionKeys };
    mpv_node options {};
    options.format = MPV_FORMAT_NODE_MAP;
    options.u.list = &optionList;

    char *keys[]
        = { const_cast<char *>("name"), const_cast<char *>("url"), const_cast<char *>("options") };
    mpv_node values[] = { stringNode("loadfile"), stringNode(url.constData()), options };
    mpv_node_list list { 3, values, keys };
    mpv_node command {};
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &list;

    if (int error = m_lib.command_node_async(m_core->handle, m_pending->generation, &command);
        error < 0) {
        std::shared_ptr<PendingOpen> pending = std::exchange(m_pending, nullptr);
        pending->fail(std::make_exception_ptr(
            MediaError(MediaError::Kind::LoadFailed, describeFailure(error))));
    }
}

QString MpvPlayer::describeFailure(int error) const
{
    QString text = QString::fromUtf8(m_lib.error_string(error));
    if (!m_recentLog.isEmpty())
        text += QStringLiteral(": ") + m_recentLog.join(QStringLiteral("; "));
    return text;
}

} // namespace velmo
