/*
 * Reads the app mode from the registry, maps it to a wanted title bar and passes that to the
 * window manager as an attribute. Nothing is cached, so each applyTitleBarTheme call reads the
 * registry afresh.
 */
#include "TitleBarTheme.h"

#include <dwmapi.h>

namespace velmo::host {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; Windows 10 before 20H1 knew the same attribute as 19.
constexpr DWORD kDarkModeAttribute = 20;
constexpr DWORD kDarkModeAttributeBefore20H1 = 19;

} // namespace

std::optional<DWORD> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme",
        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

TitleBar titleBarFor(std::optional<DWORD> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return TitleBar::Unchanged;
    // Only 0 means dark; 1 and every other number count as light.
    return *appsUseLightTheme == 0 ? TitleBar::Dark : TitleBar::Light;
}

TitleBar applyTitleBarTheme(HWND window)
{
    const TitleBar wanted = titleBarFor(appsUseLightTheme());
    // Returning here leaves the attribute untouched, so an earlier dark or light setting stays in
    // place.
    if (wanted == TitleBar::Unchanged || window == nullptr)
        return TitleBar::Unchanged;
    const BOOL dark = wanted == TitleBar::Dark ? TRUE : FALSE;
    // When attribute 20 is refused, 19 is tried and its result ignored: the return value tells
    // what was wanted, not what took effect.
    if (FAILED(DwmSetWindowAttribute(window, kDarkModeAttribute, &dark, sizeof(dark))))
        DwmSetWindowAttribute(window, kDarkModeAttributeBefore20H1, &dark, sizeof(dark));
    return wanted;
}

} // namespace velmo::host
