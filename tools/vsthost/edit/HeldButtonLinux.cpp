// The held button on X11: real pointer motion and button events made by the X server through
// the XTest extension, on a display connection of its own, so that the editor gets them from
// the server exactly as from a mouse.
#include "tools/vsthost/edit/HeldButton.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>

namespace vsthost {

struct HeldButton::Native {
    Display* display = nullptr;
    unsigned button = 0;
};

namespace {

unsigned buttonNumber(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return Button1;
    case MouseButton::Middle:
        return Button2;
    case MouseButton::Right:
        return Button3;
    }
    return Button1;
}

} // namespace

HeldButton::HeldButton(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<HeldButton> HeldButton::press(void* window, const PointerPress& press,
                                              std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = "cannot open the X display to hold a mouse button";
        return nullptr;
    }
    int event = 0;
    int failure = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &failure, &major, &minor)) {
        XCloseDisplay(display);
        error = "the X server has no XTest extension, which --press needs";
        return nullptr;
    }
    const auto id = static_cast<Window>(reinterpret_cast<std::uintptr_t>(window));
    const int screen = DefaultScreen(display);
    // Nothing else may lie over the point the button is pressed at.
    XRaiseWindow(display, id);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, id, RootWindow(display, screen), press.x, press.y, &rootX,
                               &rootY, &child)) {
        XCloseDisplay(display);
        error = "cannot find the editor's window on the screen to hold a mouse button";
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    native->display = display;
    native->button = buttonNumber(press.button);
    XTestFakeMotionEvent(display, screen, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, native->button, True, CurrentTime);
    XSync(display, False);
    return std::unique_ptr<HeldButton>(new HeldButton(std::move(native)));
}

HeldButton::~HeldButton() {
    XTestFakeButtonEvent(native_->display, native_->button, False, CurrentTime);
    XSync(native_->display, False);
    XCloseDisplay(native_->display);
}

} // namespace vsthost
