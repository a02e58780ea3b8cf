#pragma once

#include "core/media/MediaPlayer.h"
#include "core/media/MpvPlayer.h"
#include "core/media/MpvVideoItem.h"

#include <QtQml/qqml.h>
#include <qqmlintegration.h>

namespace velmo {

// The media component's types as QML sees them: the player (made by the player screen's
// controller, never in QML) and the video surface that shows it.
struct MediaPlayerForeign {
    Q_GADGET
    QML_FOREIGN(velmo::MediaPlayer)
    QML_NAMED_ELEMENT(MediaPlayer)
    QML_UNCREATABLE("made by the player screen's controller")
};

struct VideoSurfaceForeign {
    Q_GADGET
    QML_FOREIGN(velmo::MpvVideoItem)
    QML_NAMED_ELEMENT(VideoSurface)
};

} // namespace velmo
