/*
 * Translates the command code packed in a message's lParam into the player's own enum through a
 * stateless switch.
 */
#include "MediaKeys.h"

namespace velmo::host {

MediaCommand mediaCommandFromAppCommand(LPARAM lParam)
{
    // The macro strips the device bits from the high word, so a keyboard, mouse or other source of
    // the same command reaches the same case.
    switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        return MediaCommand::PlayPause;
    case APPCOMMAND_MEDIA_PLAY:
        return MediaCommand::Play;
    case APPCOMMAND_MEDIA_PAUSE:
        return MediaCommand::Pause;
    case APPCOMMAND_MEDIA_STOP:
        return MediaCommand::Stop;
    case APPCOMMAND_MEDIA_NEXTTRACK:
        return MediaCommand::NextTrack;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        return MediaCommand::PreviousTrack;
    case APPCOMMAND_MEDIA_FAST_FORWARD:
        return MediaCommand::FastForward;
    case APPCOMMAND_MEDIA_REWIND:
        return MediaCommand::Rewind;
    default:
        return MediaCommand::None;
    }
}

} // namespace velmo::host
