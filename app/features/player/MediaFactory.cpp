/*
 * Holds one factory for the whole process, returned by reference so that callers can replace it.
 */
#include "features/player/MediaFactory.h"

#include "core/media/MpvPlayer.h"

namespace velmo {

MediaPlayerFactory &defaultMediaFactory()
{
    static MediaPlayerFactory factory
        = [](QObject *parent) -> MediaPlayer * { return new MpvPlayer(parent); };
    return factory;
}

} // namespace velmo
