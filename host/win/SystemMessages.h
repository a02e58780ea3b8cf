#pragma once

// Window messages that tell the host the user changed something about the system.

#include <windows.h>

namespace velmo::host {

// The app mode or the accent colour changed: the title bar theme must be applied again.
bool isThemeChange(UINT message, WPARAM wParam, LPARAM lParam);

// Fonts were installed or removed, or the system's interface font changed.
bool isFontChange(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace velmo::host
