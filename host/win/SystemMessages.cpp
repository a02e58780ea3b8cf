/*
 * Two stateless predicates classify a message by its identifier and, for WM_SETTINGCHANGE, by one
 * parameter: the area name in lParam or the SPI code in wParam.
 */
#include "SystemMessages.h"

#include <cwchar>

namespace velmo::host {

bool isThemeChange(UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_DWMCOLORIZATIONCOLORCHANGED:
    case WM_THEMECHANGED:
        return true;
    case WM_SETTINGCHANGE: {
        // Switching between light and dark app mode broadcasts this area name.
        const auto *area = reinterpret_cast<const wchar_t *>(lParam);
        // WM_SETTINGCHANGE can arrive without an area name, so the null test must come before
        // wcscmp.
        return area != nullptr && std::wcscmp(area, L"ImmersiveColorSet") == 0;
    }
    default:
        return false;
    }
}

bool isFontChange(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_FONTCHANGE)
        return true;
    return message == WM_SETTINGCHANGE && wParam == SPI_SETNONCLIENTMETRICS;
}

} // namespace velmo::host
