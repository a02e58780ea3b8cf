#pragma once

#include <functional>

class QObject;

namespace velmo {

class MediaPlayer;

// Makes the media a player screen opens; the media may take `parent` as its parent.
using MediaPlayerFactory = std::function<MediaPlayer *(QObject *parent)>;

// What player screens open unless given a factory of their own: libmpv, or what a test put here.
MediaPlayerFactory &defaultMediaFactory();

} // namespace velmo
