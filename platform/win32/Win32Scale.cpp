/*
 * Gives a window's display scale, taken as dots per inch over 96, from the window's own DPI where
 * the system can report it, otherwise from the screen.
 */
#include "platform/DisplayScale.h"

#include <windows.h>

namespace platform {

namespace {

// GetDpiForWindow, where the system has it (Windows 10 on).
using DpiForWindow = UINT(WINAPI*)(HWND);

DpiForWindow dpiForWindow() {
    // Looked up once and kept; it is null on systems without the function.
    static const auto function = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return function;
}

} // namespace

double displayScale(void* window) {
    if (window != nullptr && dpiForWindow() != nullptr) {
        if (const UINT dpi = dpiForWindow()(static_cast<HWND>(window))) {
            // A DPI of 144 gives 1.5; a zero answer falls through to the screen.
            return dpi / 96.0;
        }
    }
    HDC desktop = GetDC(nullptr);
    if (desktop == nullptr) {
        // Returns 0 as the scale when no screen context can be had.
        return 0;
    }
    const int dpi = GetDeviceCaps(desktop, LOGPIXELSX);
    ReleaseDC(nullptr, desktop);
    return dpi / 96.0;
}

} // namespace platform
