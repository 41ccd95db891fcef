#include "platform/linux/X11Window.h"

#include <cstdlib>

namespace platform {
namespace {

std::int32_t buttonBit(unsigned button) {
    switch (button) {
    case Button1:
        return kLeftButton;
    case Button2:
        return kMiddleButton;
    case Button3:
        return kRightButton;
    case 8:
        return kFirstExtraButton;
    case 9:
        return kSecondExtraButton;
    default:
        return 0;
    }
}

std::int32_t modifierBits(unsigned state) {
    std::int32_t bits = 0;
    if ((state & ShiftMask) != 0) {
        bits |= kShiftKey;
    }
    if ((state & ControlMask) != 0) {
        bits |= kControlKey;
    }
    if ((state & Mod1Mask) != 0) {
        bits |= kAltKey;
    }
    return bits;
}

} // namespace

std::int32_t X11Window::stateBits(unsigned state) const {
    std::int32_t bits = modifierBits(state) | extraHeld_;
    if ((state & Button1Mask) != 0) {
        bits |= kLeftButton;
    }
    if ((state & Button2Mask) != 0) {
        bits |= kMiddleButton;
    }
    if ((state & Button3Mask) != 0) {
        bits |= kRightButton;
    }
    return bits;
}

bool X11Window::isDoubleClick(const XButtonEvent& event) const {
    // Server times are 32-bit milliseconds that wrap around.
    const unsigned long elapsed = (event.time - lastPress_.time) & 0xffffffffUL;
    return lastPress_.valid && lastPress_.button == event.button && elapsed <= kDoubleClickMs &&
           std::abs(event.x - lastPress_.x) <= kDoubleClickDistance &&
           std::abs(event.y - lastPress_.y) <= kDoubleClickDistance;
}

bool X11Window::press(const XButtonEvent& event, const LifeGuard& life) {
    if (event.button >= 4 && event.button <= 7) {
        // Wheel notches: 4 and 6 away from the user, 5 and 7 towards.
        const float distance = (event.button == 4 || event.button == 6) ? 1.0f : -1.0f;
        events_.windowWheel(event.x, event.y, distance, modifierBits(event.state));
        return life.alive();
    }
    const std::int32_t bit = buttonBit(event.button);
    if (bit == 0) {
        return true;
    }
    // X's state holds the buttons before the press; the set holds the pressed one too.
    std::int32_t buttons = stateBits(event.state) | bit;
    extraHeld_ |= bit & (kFirstExtraButton | kSecondExtraButton);
    if (isDoubleClick(event)) {
        buttons |= kDoubleClick;
        lastPress_.valid = false;
    } else {
        lastPress_ = {event.button, event.time, event.x, event.y, true};
    }
    const bool taken = events_.windowMouseDown(event.x, event.y, buttons);
    if (!life.alive()) {
        return false;
    }
    if (taken) {
        grab(event.time);
    } else if (!captured_) {
        // X grabs the pointer for every press; a press not taken captures nothing.
        XUngrabPointer(display_, event.time);
    }
    return true;
}

bool X11Window::release(const XButtonEvent& event, const LifeGuard& life) {
    const std::int32_t bit = buttonBit(event.button);
    if (bit == 0) {
        return true;
    }
    // X's state still holds the released button; the set does not.
    const std::int32_t buttons = stateBits(event.state) & ~bit;
    extraHeld_ &= ~bit;
    events_.windowMouseUp(event.x, event.y, buttons);
    if (!life.alive()) {
        return false;
    }
    if (captured_) {
        ungrab(event.time);
    }
    return true;
}

// Our grab ends without our release when the window is unmapped, when a crossing or focus event
// says a grab ended (mode NotifyUngrab), and when the window stops being viewable: the server
// then ends the grab, and when the host hides its own window all that reaches us is a plain
// leave.
bool X11Window::grabEndedBy(const XEvent& event) const {
    switch (event.type) {
    case UnmapNotify:
        return event.xunmap.window == window_;
    case EnterNotify:
    case LeaveNotify:
        return event.xcrossing.mode == NotifyUngrab || !viewable();
    case FocusIn:
    case FocusOut:
        return event.xfocus.mode == NotifyUngrab;
    default:
        return false;
    }
}

bool X11Window::viewable() const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window_, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool X11Window::loseGrab(const LifeGuard& life) {
    ungrab(CurrentTime);
    events_.windowCaptureLost();
    return life.alive();
}

bool X11Window::leave(const XCrossingEvent& event, const LifeGuard& life) {
    // While captured the pointer has not left. Leaving as a capture ends outside the window
    // counts too: no other report of it comes.
    const bool left = (event.mode == NotifyNormal || event.mode == NotifyUngrab) &&
                      event.detail != NotifyInferior;
    if (!trackingLeave_ || captured_ || !left) {
        return true;
    }
    trackingLeave_ = false;
    events_.windowMouseExited();
    return life.alive();
}

void X11Window::grab(Time time) {
    captured_ = XGrabPointer(display_, window_, False, kGrabMask, GrabModeAsync, GrabModeAsync,
                             None, None, time) == GrabSuccess;
}

void X11Window::ungrab(Time time) {
    XUngrabPointer(display_, time);
    captured_ = false;
}

void X11Window::captureMouse() {
    if (!usable()) {
        return;
    }
    ErrorScope scope(display_);
    grab(CurrentTime);
}

void X11Window::releaseMouse() {
    if (!usable()) {
        return;
    }
    ErrorScope scope(display_);
    ungrab(CurrentTime);
}

void X11Window::mousePosition(double& x, double& y) const {
    x = 0;
    y = 0;
    if (!usable()) {
        return;
    }
    ErrorScope scope(display_);
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    if (XQueryPointer(display_, window_, &root, &child, &rootX, &rootY, &windowX, &windowY,
                      &mask) != 0) {
        x = windowX;
        y = windowY;
    }
}

std::int32_t X11Window::buttonState() const {
    if (!usable()) {
        return 0;
    }
    ErrorScope scope(display_);
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, window_, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    return stateBits(mask);
}

} // namespace platform
