#pragma once

// Media keys reach a window as WM_APPCOMMAND; these are the commands a player answers to.

#include <windows.h>

namespace velmo::host {

enum class MediaCommand {
    None,
    PlayPause,
    Play,
    Pause,
    Stop,
    NextTrack,
    PreviousTrack,
    FastForward,
    Rewind,
};

// The media command of a WM_APPCOMMAND message's lParam, whichever device sent it; None for
// every other command (volume keys stay with the system).
MediaCommand mediaCommandFromAppCommand(LPARAM lParam);

} // namespace velmo::host
