/*
 * Draws libmpv's picture in a Qt Quick item through an OpenGL framebuffer object. The item lives
 * on the GUI thread and names the player; the renderer lives on the render thread, takes over the
 * player's core in synchronize() and makes a render context from it before drawing. Calls back to
 * the item go through a shared relay: libmpv's update callback asks for a repaint, and the outcome
 * of creating the context lets a waiting player hand over its file.
 */
#include "core/media/MpvVideoItem.h"

#include "core/logging/Logging.h"
#include "core/media/MpvCore.h"
#include "core/media/MpvPlayer.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <mpv/render_gl.h>

#include <atomic>
#include <mutex>

namespace velmo {

// How the render thread (and libmpv's threads) reach the item, which the GUI thread may delete at
// any time: the item clears the pointer in its destructor, under the lock.
struct MpvVideoRelay {
    std::mutex mutex;
    MpvVideoItem *item = nullptr;

    // Runs `call(item)` on the GUI thread, unless the item is gone by then.
    template<typename Call>
    void post(Call call)
    {
        // Held until the call is queued, so the item cannot be destroyed between the test and
        // invokeMethod. A call still queued when the item goes is dropped by Qt, because the item
        // is its context object.
        const std::lock_guard lock(mutex);
        if (item) {
            QMetaObject::invokeMethod(
                item, [item = item, call = std::move(call)] { call(item); }, Qt::QueuedConnection);
        }
    }
};

class MpvRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvRenderer(std::shared_ptr<MpvVideoRelay> relay)
        : m_relay(std::move(relay))
    {
    }

    ~MpvRenderer() override
    {
        // The render context goes before the core it was made from.
        freeContext();
    }

    // Qt runs this on the render thread while the GUI thread is blocked, which is why the item and
    // its player can be read here without a lock.
    void synchronize(QQuickFramebufferObject *item) override
    {
        std::shared_ptr<MpvCore> core = static_cast<MpvVideoItem *>(item)->renderedCore();
        if (core != m_core) {
            // Must come before the new core is stored: the context is freed through m_core, and
            // the assignment may release the last share of the old one. A different core also gets
            // a fresh attempt after an earlier failure.
            freeContext();
            m_core = std::move(core);
            m_failed = false;
        }
        if (item->window() != m_window) {
            m_window = item->window();
            // Replacing the object destroys the previous one, which ends the connection to the
            // former window.
            m_swaps = std::make_unique<QObject>();
            if (m_window) {
                // The connection is direct so that the swap is reported on the thread that emits
                // the signal, in step with the frame, rather than later from an event queue.
                QObject::connect(
                    m_window, &QQuickWindow::frameSwapped, m_swaps.get(),
                    [this] {
                        if (m_context)
                            m_core->lib.render_context_report_swap(m_context);
                    },
                    Qt::DirectConnection);
            }
        }
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        createContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        createContext();
        // No player, no video or a failed context: paint opaque black, as a new framebuffer's
        // contents are undefined.
        if (!m_context) {
            QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const MpvLibrary &lib = m_core->lib;
        const uint64_t flags = lib.render_context_update(m_context);
        QOpenGLFramebufferObject *target = framebufferObject();
        // libmpv letterboxes the picture inside the target, centred, on black.
        mpv_opengl_fbo fbo { static_cast<int>(target->handle()), target->width(), target->height(),
            0 };
        int flipY = 0;
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_OPENGL_FBO, &fbo },
            { MPV_RENDER_PARAM_FLIP_Y, &flipY },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        lib.render_context_render(m_context, params);
        // libmpv leaves its own OpenGL state behind.
        QQuickOpenGLUtils::resetOpenGLState();
        // A repaint without a new video frame, after a resize for example, redraws the picture but
        // does not emit the signal.
        if (flags & MPV_RENDER_UPDATE_FRAME)
            m_relay->post([](MpvVideoItem *item) { emit item->frameRendered(); });
    }

private:
    static void *procAddress(void *, const char *name)
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
    }

    static void onUpdate(void *relay)
    {
        // On one of libmpv's threads: only queue a repaint.
        static_cast<MpvVideoRelay *>(relay)->post([](MpvVideoItem *item) { item->update(); });
    }

    // Needs a current OpenGL context, so it is called only from the renderer's drawing hooks. One
    // attempt is made for each core taken over: success leaves m_context set, failure leaves
    // m_failed set, and either makes later calls return at once.
    void createContext()
    {
        if (m_context || !m_core || m_failed)
            return;
        mpv_opengl_init_params init { &MpvRenderer::procAddress, nullptr };
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL) },
            { MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        const MpvLibrary &lib = m_core->lib;
        if (int error = lib.render_context_create(&m_context, m_core->handle, params); error < 0) {
            qCCritical(lcMedia, "VIDEO WILL NOT BE SHOWN: libmpv's OpenGL renderer failed: %s",
                lib.error_string(error));
            m_context = nullptr;
            m_failed = true;
        } else {
            // libmpv keeps this raw pointer. The renderer's share of the relay outlives the
            // context, since the destructor frees the context before the members go.
            lib.render_context_set_update_callback(
                m_context, &MpvRenderer::onUpdate, m_relay.get());
        }
        // The player waits for this; without a picture it still plays.
        m_relay->post([core = std::weak_ptr(m_core), drawn = !m_failed](
                          MpvVideoItem *item) { item->letPlayerStart(core.lock(), drawn); });
    }

    void freeContext()
    {
        // A context exists only while m_core is set, so m_core needs no test of its own.
        if (m_context)
            m_core->lib.render_context_free(std::exchange(m_context, nullptr));
    }

    std::shared_ptr<MpvVideoRelay> m_relay;
    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
    QQuickWindow *m_window = nullptr;
    // Lives on the render thread; ends the frameSwapped connection with the renderer.
    std::unique_ptr<QObject> m_swaps;
};

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_relay(std::make_shared<MpvVideoRelay>())
{
    m_relay->item = this;
}

MpvVideoItem::~MpvVideoItem()
{
    const std::lock_guard lock(m_relay->mutex);
    m_relay->item = nullptr;
}

MpvPlayer *MpvVideoItem::player() const
{
    return m_player;
}

void MpvVideoItem::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    m_keepAwake.setPlayer(player);
    if (player) {
        if (!player->hasVideo())
            qCWarning(lcMedia, "MpvVideoItem: the player was created without video");
        // The renderer lets go of the render context, and with it the core, at its next sync.
        connect(player, &MpvPlayer::disposed, this, &QQuickItem::update);
        connect(player, &QObject::destroyed, this, &QQuickItem::update);
    }
    emit playerChanged();
    // The repaint brings on the sync in which the renderer notices the changed core.
    update();
}

MediaPlayer *MpvVideoItem::mediaPlayer() const
{
    return m_player;
}

void MpvVideoItem::setMediaPlayer(MediaPlayer *player)
{
    // A player of another kind casts to null, which leaves the item without a player.
    setPlayer(qobject_cast<MpvPlayer *>(player));
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    // The renderer gets the relay, not the item, because the scene graph may delete it after the
    // item is gone.
    return new MpvRenderer(m_relay);
}

// Without OpenGL no renderer is used, so the player is told here that its core will not be drawn;
// otherwise open() would go on waiting. This may be posted on several passes, but the player acts
// only on the first report for its core.
QSGNode *MpvVideoItem::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    const QSGRendererInterface::GraphicsApi api = window()->rendererInterface()->graphicsApi();
    if (api == QSGRendererInterface::OpenGL)
        return QQuickFramebufferObject::updatePaintNode(node, data);

    // Shared by all items, which may be on different render threads: exchange() lets just one of
    // them log.
    static std::atomic<bool> warned { false };
    if (!warned.exchange(true)) {
        qCCritical(lcMedia,
            "VIDEO WILL NOT BE SHOWN: the window renders with graphics API %d, not OpenGL. Call "
            "QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL) before creating the "
            "window (and do not force the software or offscreen scene graph).",
            int(api));
    }
    m_relay->post([core = std::weak_ptr(renderedCore())](
                      MpvVideoItem *item) { item->letPlayerStart(core.lock(), false); });
    // Returning null tells the scene graph there is no node, so the old one has to be deleted
    // here.
    delete node;
    return nullptr;
}

std::shared_ptr<MpvCore> MpvVideoItem::renderedCore() const
{
    return m_player ? m_player->videoCore() : nullptr;
}

// The core arrives as null if it ended before the queued call ran. If the item has changed players
// meanwhile, videoReady() ignores a core that is not the new player's own.
void MpvVideoItem::letPlayerStart(const std::shared_ptr<MpvCore> &core, bool drawn)
{
    if (m_player && core)
        m_player->videoReady(core, drawn);
}

} // namespace velmo
