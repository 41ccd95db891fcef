// A pixel of an X11 window as the server holds it, for tests that check what a window shows.
// Inline, so that the platform layer's own tests take it without the test support library.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <optional>

namespace testhost {

// The pixel at (x, y) of the window, as 0xRRGGBB; none when the server cannot read it there
// (the window not viewable, the place outside it).
inline std::optional<std::uint32_t> windowPixel(Display* display, ::Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xffffffu;
    XDestroyImage(image);
    return value;
}

} // namespace testhost
