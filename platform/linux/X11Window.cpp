// The editor's window on X11: a child of the host's window, on a display connection of its own.
//
// Hosts serve it in one of two ways. Most call the editor's idle, which runs processEvents: it
// drains our connection and paints what is pending. Others read the window's `_XEventProc`
// property and call the function it names with every event for our window, possibly read from
// their own connection; that function finds the window in a registry and handles the event the
// same way.
//
// Every X call happens inside one of the host's calls on its user-interface thread, and each of
// those calls keeps our own error handlers installed only while it runs: an X error on our
// connection (the host destroying its window before ours, say) is swallowed instead of ending
// the process, and a lost connection ends the window, not the host.
#include "platform/linux/X11Window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform {

X11Window::X11Window(Display* display, ::Window parent, int width, int height, WindowEvents& events)
    : display_(display), events_(events), width_(width), height_(height) {
    registerConnection(*this);
    ErrorScope scope(display_);
    const unsigned long errorsBefore = swallowedErrors();
    XWindowAttributes parentAttributes;
    if (XGetWindowAttributes(display_, parent, &parentAttributes) == 0 || broken_) {
        return;
    }
    XSetWindowAttributes attributes{};
    // No background: the server clears nothing before an expose, so nothing flickers.
    attributes.background_pixmap = None;
    attributes.event_mask = kEventMask;
    window_ = XCreateWindow(display_, parent, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    const Atom eventProc = XInternAtom(display_, "_XEventProc", False);
    const auto procAddress = eventProcItems();
    XChangeProperty(display_, window_, eventProc, eventProc, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(procAddress.data()),
                    static_cast<int>(procAddress.size()));
    XMapWindow(display_, window_);
    XSync(display_, False);
    XWindowAttributes own;
    if (broken_ || swallowedErrors() != errorsBefore ||
        XGetWindowAttributes(display_, window_, &own) == 0) {
        return;
    }
    visual_ = own.visual;
    depth_ = own.depth;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    makePicture();
}

bool X11Window::makePicture() {
    dropPicture();
    picture_ = X11Picture::make(display_, visual_, depth_, width_, height_);
    return picture_ != nullptr;
}

void X11Window::dropPicture() {
    if (picture_ != nullptr) {
        picture_->release(!broken_);
        picture_.reset();
    }
}

X11Window::~X11Window() {
    if (deletedFlag_ != nullptr) {
        *deletedFlag_ = true;
    }
    {
        ErrorScope scope(display_);
        dropPicture();
        if (gc_ != nullptr) {
            XFreeGC(display_, gc_); // on a lost connection, only what Xlib holds of it goes
        }
        if (!broken_) {
            if (window_ != 0 && !destroyed_) {
                XDestroyWindow(display_, window_);
            }
            XSync(display_, False);
        }
        XCloseDisplay(display_);
        unregisterConnection(*this);
    }
}

void X11Window::invalidate(int left, int top, int right, int bottom) {
    addArea(left, top, right, bottom);
}

// The picture takes the new size at once, so that the next paint fills the whole window.
void X11Window::resize(int width, int height) {
    if (!usable() || width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
        return;
    }
    ErrorScope scope(display_);
    width_ = width;
    height_ = height;
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    makePicture();
    addArea(0, 0, width_, height_);
}

void X11Window::addArea(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) {
        return;
    }
    if (hasPending_) {
        pending_.left = std::min(pending_.left, left);
        pending_.top = std::min(pending_.top, top);
        pending_.right = std::max(pending_.right, right);
        pending_.bottom = std::max(pending_.bottom, bottom);
    } else {
        pending_ = {left, top, right, bottom};
        hasPending_ = true;
    }
}

void X11Window::paintPending() {
    ErrorScope scope(display_);
    LifeGuard life(*this);
    paint(life);
}

bool X11Window::paint(const LifeGuard& life) {
    if (!hasPending_) {
        return true;
    }
    hasPending_ = false;
    // The window may have shrunk since the area was recorded.
    const Area area{pending_.left, pending_.top, std::min(pending_.right, width_),
                    std::min(pending_.bottom, height_)};
    if (!usable() || picture_ == nullptr || area.left >= area.right || area.top >= area.bottom) {
        return true;
    }
    picture_->waitUntilShown();
    events_.windowPaint(picture_->surface(), area.left, area.top, area.right, area.bottom);
    if (!life.alive()) {
        return false;
    }
    picture_->show(window_, gc_, area.left, area.top, area.right, area.bottom);
    XFlush(display_);
    return noticeLostConnection(life);
}

void X11Window::processEvents() {
    ErrorScope scope(display_);
    LifeGuard life(*this);
    while (!broken_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (!handle(event, life)) {
            return;
        }
    }
    if (noticeLostConnection(life)) {
        paint(life);
    }
}

void X11Window::handleForeign(const XEvent& event) {
    ErrorScope scope(display_);
    LifeGuard life(*this);
    if (handle(event, life)) {
        paint(life);
    }
}

bool X11Window::noticeLostConnection(const LifeGuard& life) {
    if (!broken_ || destroyed_) {
        return true;
    }
    return reportDestroyed(life);
}

bool X11Window::reportDestroyed(const LifeGuard& life) {
    destroyed_ = true;
    captured_ = false;
    hasPending_ = false;
    events_.windowDestroyed();
    return life.alive();
}

bool X11Window::handle(const XEvent& event, const LifeGuard& life) {
    if (picture_ != nullptr && picture_->takeCompletion(event)) {
        return true;
    }
    if (destroyed_ || event.xany.window != window_) {
        return true;
    }
    if (captured_ && grabEndedBy(event) && !loseGrab(life)) {
        return false;
    }
    switch (event.type) {
    case Expose:
        addArea(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                event.xexpose.y + event.xexpose.height);
        return true;
    case ConfigureNotify:
        if (event.xconfigure.window == window_ &&
            (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
            width_ = event.xconfigure.width;
            height_ = event.xconfigure.height;
            makePicture();
            addArea(0, 0, width_, height_);
        }
        return true;
    case ButtonPress:
        return press(event.xbutton, life) && noticeLostConnection(life);
    case ButtonRelease:
        return release(event.xbutton, life) && noticeLostConnection(life);
    case MotionNotify:
        events_.windowMouseMoved(event.xmotion.x, event.xmotion.y, stateBits(event.xmotion.state));
        return life.alive();
    case LeaveNotify:
        return leave(event.xcrossing, life);
    case DestroyNotify:
        if (event.xdestroywindow.window == window_) {
            return reportDestroyed(life);
        }
        return true;
    default:
        return true;
    }
}

std::unique_ptr<Window> createChildWindow(void* parent, int width, int height,
                                          WindowEvents& events) {
    const auto parentId = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(parent));
    if (parentId == 0 || width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
        return nullptr;
    }
    Display* display = openDisplay();
    if (display == nullptr) {
        return nullptr;
    }
    auto window = std::make_unique<X11Window>(display, parentId, width, height, events);
    if (!window->made()) {
        return nullptr;
    }
    return window;
}

} // namespace platform
