// The editor's window on X11, as its two source files share it: X11Window.cpp (the window's
// life, painting into its picture (X11Picture.h) and the events it is sent) and
// X11WindowPointer.cpp (the pointer: presses, releases, the grab, leaving, where it is).
#pragma once

#include "platform/Window.h"
#include "platform/linux/X11Connections.h"
#include "platform/linux/X11Picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>

namespace platform {

inline constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                   PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                                   StructureNotifyMask | FocusChangeMask;
inline constexpr unsigned kGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Two presses of one button make a double click when the second comes this soon after the
// first and this close to it.
inline constexpr unsigned long kDoubleClickMs = 500;
inline constexpr int kDoubleClickDistance = 4;

// The X protocol carries window sizes in 16 bits.
inline constexpr int kMaxSize = 32767;

class LifeGuard;

class X11Window final : public Window, public X11Connection {
public:
    X11Window(Display* display, ::Window parent, int width, int height, WindowEvents& events);
    ~X11Window() override;

    // Whether construction made the window; if not, destroying the object cleans up.
    bool made() const { return picture_ != nullptr; }

    void* nativeHandle() const override {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_));
    }
    void invalidate(int left, int top, int right, int bottom) override;
    void paintPending() override;
    void processEvents() override;
    void captureMouse() override;
    void releaseMouse() override;
    void trackMouseLeave() override { trackingLeave_ = true; }
    void mousePosition(double& x, double& y) const override;
    std::int32_t buttonState() const override;
    // The frame paints into the window's own picture in memory, which then goes to the screen:
    // the window is double-buffered by itself.
    bool usesBackBuffer() const override { return false; }
    void setDropActive(bool) override {}
    // The window's own display connection, while it lasts.
    int eventDescriptor() const override { return usable() ? ConnectionNumber(display_) : -1; }

    void resize(int width, int height) override;

    void handleForeign(const XEvent& event) override;
    Display* display() const override { return display_; }
    ::Window id() const override { return window_; }
    bool connected() const override { return !broken_; }
    void connectionLost() override { broken_ = true; }

    bool usable() const { return !destroyed_ && !broken_; }

private:
    friend class LifeGuard;

    struct Area {
        int left, top, right, bottom;
    };
    struct Press {
        unsigned button = 0;
        Time time = 0;
        int x = 0;
        int y = 0;
        bool valid = false;
    };

    // Each handler answers false once a callback has destroyed the window.
    bool handle(const XEvent& event, const LifeGuard& life);
    bool press(const XButtonEvent& event, const LifeGuard& life);
    bool release(const XButtonEvent& event, const LifeGuard& life);
    bool leave(const XCrossingEvent& event, const LifeGuard& life);
    // Whether a crossing or focus event while the pointer is grabbed says the grab is gone.
    bool grabEndedBy(const XEvent& event) const;
    bool viewable() const;
    // The grab is gone without a release: reported once, and let go of on our side too.
    bool loseGrab(const LifeGuard& life);
    bool paint(const LifeGuard& life);
    // Makes the picture the frame paints into, of the window's size; false when it cannot.
    bool makePicture();
    // Lets go of the picture, with the server's part of it where the connection stands.
    void dropPicture();
    // Reports once that the window is gone, when its connection broke.
    bool noticeLostConnection(const LifeGuard& life);
    bool reportDestroyed(const LifeGuard& life);
    void addArea(int left, int top, int right, int bottom);
    bool isDoubleClick(const XButtonEvent& event) const;
    std::int32_t stateBits(unsigned state) const;
    void grab(Time time);
    void ungrab(Time time);

    Display* display_;
    ::Window window_ = 0;
    std::unique_ptr<X11Picture> picture_;
    GC gc_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    WindowEvents& events_;
    int width_;
    int height_;
    Area pending_{0, 0, 0, 0};
    bool hasPending_ = false;
    bool captured_ = false;
    bool trackingLeave_ = false;
    // The window is gone (DestroyNotify, or the connection broke) and has said so.
    bool destroyed_ = false;
    bool broken_ = false;
    // The extra buttons held: X's state field has no bits for them.
    std::int32_t extraHeld_ = 0;
    Press lastPress_;
    bool* deletedFlag_ = nullptr;
};

// Held by each of our calls that runs the frame's callbacks: if a callback destroys the window,
// the destructor marks the guard (and those of calls it is nested in), and the call then
// touches nothing of the window any more.
class LifeGuard {
public:
    explicit LifeGuard(X11Window& window) : window_(window), outer_(window.deletedFlag_) {
        window.deletedFlag_ = &deleted_;
    }
    ~LifeGuard() {
        if (deleted_) {
            if (outer_ != nullptr) {
                *outer_ = true;
            }
        } else {
            window_.deletedFlag_ = outer_;
        }
    }
    LifeGuard(const LifeGuard&) = delete;
    LifeGuard& operator=(const LifeGuard&) = delete;

    bool alive() const { return !deleted_; }

private:
    X11Window& window_;
    bool* outer_;
    bool deleted_ = false;
};

} // namespace platform
