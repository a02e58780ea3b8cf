#pragma once

// Shows the picture of an MpvPlayer (created with video), fitted inside the item, centred, on
// black. Draws through libmpv's OpenGL render API, so the window must render with OpenGL: call
// QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL) before the first window. Under any
// other scene graph backend it draws nothing and says so once, loudly.
//
// While its player plays it keeps the screen awake, and it pauses the player when the application
// goes to the background (see ScreenKeepAwake).

#include "core/media/MediaPlayer.h"
#include "core/media/ScreenKeepAwake.h"

#include <QPointer>
#include <QQuickFramebufferObject>

#include <memory>

namespace velmo {

class MpvPlayer;
struct MpvCore;
struct MpvVideoRelay;

class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    // Any player can be handed over; only an MpvPlayer has a picture to show.
    Q_PROPERTY(
        velmo::MediaPlayer *player READ mediaPlayer WRITE setMediaPlayer NOTIFY playerChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    MpvPlayer *player() const;
    void setPlayer(MpvPlayer *player);
    MediaPlayer *mediaPlayer() const;
    void setMediaPlayer(MediaPlayer *player);

    Renderer *createRenderer() const override;

signals:
    void playerChanged();
    // A new video frame has been drawn (emitted on the GUI thread, shortly after).
    void frameRendered();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    friend class MpvRenderer;

    // Read by the renderer while the GUI thread waits for it.
    std::shared_ptr<MpvCore> renderedCore() const;
    // The render context for `core` exists (`drawn`) or never will: the player may hand over its
    // file.
    void letPlayerStart(const std::shared_ptr<MpvCore> &core, bool drawn);

    QPointer<MpvPlayer> m_player;
    ScreenKeepAwake m_keepAwake;
    std::shared_ptr<MpvVideoRelay> m_relay;
};

} // namespace velmo
