// How large the display shows things: its scale, device pixels to one pixel of a design made for
// an ordinary screen (96 dots per inch). Desktops set 2 for their 200 % setting. User-interface
// thread only.
#pragma once

namespace platform {

// The scale of the display `window` is on (a native window handle; none: the desktop's, or the
// display's). X11: the display's Xft.dpi resource divided by 96, read on a display connection of
// the plug-in's own. Windows: the window's dots per inch divided by 96 where the system tells a
// window's (Windows 10 on), else the desktop's. 0 when the display gives none.
double displayScale(void* window);

} // namespace platform
