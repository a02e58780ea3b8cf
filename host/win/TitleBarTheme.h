#pragma once

// The title bar follows the user's app mode: dark when "AppsUseLightTheme" is 0, light otherwise,
// the system's default when the value is missing.

#include <windows.h>

#include <optional>

namespace velmo::host {

enum class TitleBar { Unchanged, Dark, Light };

// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize\AppsUseLightTheme; nothing
// when it is missing or not a DWORD.
std::optional<DWORD> appsUseLightTheme();

// The title bar the registry value asks for.
TitleBar titleBarFor(std::optional<DWORD> appsUseLightTheme);

// Applies the current setting to `window`; returns what it asked the window manager for.
TitleBar applyTitleBarTheme(HWND window);

} // namespace velmo::host
