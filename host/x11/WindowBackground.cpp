/*
 * Stores the colour as a window attribute, then clears the window so that the server paints it
 * without waiting for an exposure.
 */
#include "x11/WindowBackground.h"

#include <xcb/xcb.h>

namespace velmo::host {

void setWindowBackground(xcb_connection_t *connection, std::uint32_t window, std::uint32_t rgb)
{
    if (connection == nullptr || window == 0)
        return;
    const std::uint32_t pixel = rgb & 0x00FFFFFFu;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &pixel);
    // Zero width and height extend the cleared area to the window's right and bottom edges.
    xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
    xcb_flush(connection);
}

} // namespace velmo::host
