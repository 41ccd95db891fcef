// The held button on Win32: the pointer moved to the point and the mouse messages of a press
// sent to the window under it, the deepest child of the tool's window there, in that child's
// client coordinates; the release's message when it goes.
#include "tools/vsthost/edit/HeldButton.h"

#include <windows.h>

namespace vsthost {

struct HeldButton::Native {
    HWND target = nullptr;
    POINT point{}; // in the target's client coordinates
    UINT up = 0;
};

namespace {

struct ButtonMessages {
    UINT down;
    UINT up;
    WPARAM held; // the MK_ flag of the button
};

ButtonMessages messagesOf(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
    case MouseButton::Middle:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON};
    case MouseButton::Right:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON};
    }
    return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
}

LPARAM position(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// The deepest visible child of `window` at `point` (client coordinates of `window`, turned
// into those of the window found).
HWND deepestChild(HWND window, POINT& point) {
    for (;;) {
        HWND child = ChildWindowFromPointEx(
            window, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
        if (child == nullptr || child == window) {
            return window;
        }
        MapWindowPoints(window, child, &point, 1);
        window = child;
    }
}

} // namespace

HeldButton::HeldButton(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<HeldButton> HeldButton::press(void* window, const PointerPress& press,
                                              std::string& error) {
    const auto parent = static_cast<HWND>(window);
    if (parent == nullptr || !IsWindow(parent)) {
        error = "the editor's window is gone; no mouse button can be held in it";
        return nullptr;
    }
    POINT onScreen{press.x, press.y};
    ClientToScreen(parent, &onScreen);
    // Where the pointer is, the window system's own mouse moves say the same.
    SetCursorPos(onScreen.x, onScreen.y);
    auto native = std::make_unique<Native>();
    native->point = POINT{press.x, press.y};
    native->target = deepestChild(parent, native->point);
    const ButtonMessages messages = messagesOf(press.button);
    native->up = messages.up;
    SendMessageW(native->target, WM_MOUSEMOVE, 0, position(native->point));
    SendMessageW(native->target, messages.down, messages.held, position(native->point));
    return std::unique_ptr<HeldButton>(new HeldButton(std::move(native)));
}

HeldButton::~HeldButton() {
    if (IsWindow(native_->target)) {
        SendMessageW(native_->target, native_->up, 0, position(native_->point));
    }
}

} // namespace vsthost
