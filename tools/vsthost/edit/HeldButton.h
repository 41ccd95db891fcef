// A mouse button held at a point of an editor through the window system's own pointer input,
// as a user's hand would hold it: the XTest extension on X11, the press's mouse messages on
// Win32. Everything happens on the session's user-interface thread.
#pragma once

#include "tools/vsthost/edit/ScreenshotOptions.h"

#include <memory>
#include <string>

namespace vsthost {

class HeldButton {
public:
    // Moves the pointer to `press` in the tool's window `window` (the handle an editor opened
    // in, whose top left is the editor's) and presses the button there. Null with `error` set
    // when the window system cannot do it.
    static std::unique_ptr<HeldButton> press(void* window, const PointerPress& press,
                                             std::string& error);
    ~HeldButton(); // releases the button where it was pressed
    HeldButton(const HeldButton&) = delete;
    HeldButton& operator=(const HeldButton&) = delete;

    struct Native;

private:
    explicit HeldButton(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

} // namespace vsthost
