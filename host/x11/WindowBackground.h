#pragma once

// The X server paints a window's background pixel into every part of it that has not been drawn
// yet: before the first frame and in areas newly exposed while resizing.

#include <cstdint>

struct xcb_connection_t;

namespace velmo::host {

// Sets the background of X window `window` to the 24-bit colour `rgb` and repaints it.
void setWindowBackground(xcb_connection_t *connection, std::uint32_t window, std::uint32_t rgb);

} // namespace velmo::host
