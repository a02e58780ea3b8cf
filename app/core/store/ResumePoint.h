#pragma once

namespace velmo {

// A stored position of this many seconds or less starts the episode from the beginning, and the
// detail screen offers no continue hint for it: the viewer had barely started.
inline constexpr int kResumeThresholdSeconds = 5;

// Where playback of an episode starts, given the seconds stored for it.
constexpr int resumeSecond(int storedSeconds)
{
    return storedSeconds > kResumeThresholdSeconds ? storedSeconds : 0;
}

} // namespace velmo
