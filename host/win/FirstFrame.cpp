#include "FirstFrame.h"

#include <dwmapi.h>

namespace velmo::host {

bool setClassBackground(HWND window, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    if (brush == nullptr)
        return false;
    SetLastError(ERROR_SUCCESS);
    const ULONG_PTR previous
        = SetClassLongPtrW(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
    if (previous == 0 && GetLastError() != ERROR_SUCCESS) {
        DeleteObject(brush);
        return false;
    }
    // The class keeps the new brush for the life of the process; the previous one is the
    // system's or ours from an earlier call.
    return true;
}

bool setCloaked(HWND window, bool cloaked)
{
    const BOOL value = cloaked ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(window, DWMWA_CLOAK, &value, sizeof(value)));
}

} // namespace velmo::host
