#pragma once

// Nothing but the page colour or a rendered frame is ever seen of the window: its class
// background is the page colour (what the system paints while resizing), and the window stays
// cloaked, shown but not drawn by the window manager, until its first frame is rendered.

#include <windows.h>

namespace velmo::host {

// The page colour 0xFF07070B as a GDI colour.
constexpr COLORREF kPageBackground = RGB(7, 7, 11);

// Sets the background brush of `window`'s class to a solid `colour`; false when refused.
bool setClassBackground(HWND window, COLORREF colour);

// Cloaks or uncloaks `window`; false when the window manager refused (no composition).
bool setCloaked(HWND window, bool cloaked);

} // namespace velmo::host
