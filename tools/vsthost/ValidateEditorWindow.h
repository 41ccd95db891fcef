// The host's top-level window that a plug-in's editor opens inside: an X11 window on Linux, a
// Win32 window on Windows.
#pragma once

#include <memory>
#include <string>

namespace vsthost::validate {

class HostWindow {
public:
    // A shown window of `width` x `height`, or null with `whyNot` set when there is no display.
    static std::unique_ptr<HostWindow> open(int width, int height, std::string& whyNot);
    virtual ~HostWindow() = default;

    // What effEditOpen is given: the X11 window id or the HWND.
    virtual void* parent() const = 0;
    // Handles the events of the host's own connection or thread.
    virtual void pump() = 0;
    // The windows directly inside the host's window now (after the display caught up).
    virtual int children() = 0;
};

} // namespace vsthost::validate
