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
#include "platform/Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | StructureNotifyMask |
                            FocusChangeMask;
constexpr unsigned kGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Two presses of one button make a double click when the second comes this soon after the
// first and this close to it.
constexpr unsigned long kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

// The X protocol carries window sizes in 16 bits.
constexpr int kMaxSize = 32767;

class X11Window;

// The windows of this process, on the user-interface thread only. Each owns one display
// connection, so a display is ours exactly when a window here holds it.
std::vector<X11Window*>& windows() {
    static std::vector<X11Window*> list;
    return list;
}

// Xlib's handlers are process-wide. A scope installs ours for the length of one of our calls
// (calls may nest: a callback can reach the window again) and puts the previous ones back when
// the outermost call ends, so no handler of ours stays behind.
struct HandlerState {
    int depth = 0;
    XErrorHandler previousError = nullptr;
    XIOErrorHandler previousIoError = nullptr;
    // Errors swallowed on our displays since the process started.
    unsigned long ourErrors = 0;
};

HandlerState& handlers() {
    static HandlerState state;
    return state;
}

X11Window* ownerOf(Display* display);
int onError(Display* display, XErrorEvent* error);
int onIoError(Display* display);

class ErrorScope {
public:
    explicit ErrorScope(Display* display) : display_(display) {
        HandlerState& state = handlers();
        if (state.depth++ == 0) {
            state.previousError = XSetErrorHandler(onError);
            state.previousIoError = XSetIOErrorHandler(onIoError);
        }
    }
    ~ErrorScope();
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    Display* display_;
};

class LifeGuard;

class X11Window final : public Window {
public:
    X11Window(Display* display, ::Window parent, int width, int height, WindowEvents& events);
    ~X11Window() override;

    // Whether construction made the window; if not, destroying the object cleans up.
    bool made() const { return surface_ != nullptr; }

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

    // An event for our window handed over by the host.
    void handleForeign(const XEvent& event);

    Display* display() const { return display_; }
    ::Window id() const { return window_; }
    bool usable() const { return !destroyed_ && !broken_; }
    bool connected() const { return !broken_; }
    // The connection to the server is lost (from inside Xlib's I/O error handling).
    void connectionLost() { broken_ = true; }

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
    // Puts an area of the picture on the screen.
    void show(int left, int top, int right, int bottom);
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
    cairo_surface_t* surface_ = nullptr; // the picture, 32 bits a pixel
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

X11Window* ownerOf(Display* display) {
    for (X11Window* window : windows()) {
        if (window->display() == display) {
            return window;
        }
    }
    return nullptr;
}

X11Window* windowWithId(::Window id) {
    for (X11Window* window : windows()) {
        if (id != 0 && window->id() == id) {
            return window;
        }
    }
    return nullptr;
}

int onError(Display* display, XErrorEvent* error) {
    HandlerState& state = handlers();
    if (ownerOf(display) != nullptr) {
        ++state.ourErrors;
        return 0;
    }
    return state.previousError != nullptr ? state.previousError(display, error) : 0;
}

int onIoError(Display* display) {
    if (X11Window* owner = ownerOf(display)) {
        owner->connectionLost();
        return 0;
    }
    XIOErrorHandler previous = handlers().previousIoError;
    return previous != nullptr ? previous(display) : 0;
}

// Called by Xlib after the I/O error handler; Xlib's own would end the process.
void keepRunning(Display*, void*) {}

ErrorScope::~ErrorScope() {
    // Every error of the call arrives before the handlers go. The call may have closed the
    // display (a callback destroyed the window), or found its connection lost.
    const X11Window* owner = ownerOf(display_);
    if (owner != nullptr && owner->connected()) {
        XSync(display_, False);
    }
    HandlerState& state = handlers();
    if (--state.depth == 0) {
        XSetErrorHandler(state.previousError);
        XSetIOErrorHandler(state.previousIoError);
    }
}

// The function named by the window's _XEventProc property.
void handleHostEvent(XEvent* event) {
    if (event == nullptr) {
        return;
    }
    if (X11Window* window = windowWithId(event->xany.window)) {
        window->handleForeign(*event);
    }
}

// The address of handleHostEvent as the items of a 32-bit property. Each item carries 32 bits
// (Xlib hands it a long per item and sends the low half), so a 64-bit address takes two items,
// its low half first, as the address lies in memory.
std::array<long, sizeof(void*) / 4> procAddressItems() {
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(&handleHostEvent);
    std::array<long, sizeof(void*) / 4> items{};
    for (long& item : items) {
        item = static_cast<long>(address & 0xffffffffU);
        address >>= 32;
    }
    return items;
}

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

X11Window::X11Window(Display* display, ::Window parent, int width, int height, WindowEvents& events)
    : display_(display), events_(events), width_(width), height_(height) {
    windows().push_back(this);
    XSetIOErrorExitHandler(display_, keepRunning, nullptr);
    ErrorScope scope(display_);
    const unsigned long errorsBefore = handlers().ourErrors;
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
    const auto procAddress = procAddressItems();
    XChangeProperty(display_, window_, eventProc, eventProc, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(procAddress.data()),
                    static_cast<int>(procAddress.size()));
    XMapWindow(display_, window_);
    XSync(display_, False);
    XWindowAttributes own;
    if (broken_ || handlers().ourErrors != errorsBefore ||
        XGetWindowAttributes(display_, window_, &own) == 0) {
        return;
    }
    visual_ = own.visual;
    depth_ = own.depth;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    makePicture();
}

// The picture's pixels go to the screen as they are: 32 bits, blue in the lowest byte, which is
// what the true-colour visuals of 24 and 32 bits take.
bool X11Window::makePicture() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    if (visual_ == nullptr || visual_->c_class != TrueColor || (depth_ != 24 && depth_ != 32) ||
        visual_->red_mask != 0xff0000 || visual_->green_mask != 0xff00 ||
        visual_->blue_mask != 0xff) {
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    surface_ = surface;
    return true;
}

void X11Window::show(int left, int top, int right, int bottom) {
    cairo_surface_flush(surface_);
    XImage image{};
    image.width = cairo_image_surface_get_width(surface_);
    image.height = cairo_image_surface_get_height(surface_);
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface_));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = cairo_image_surface_get_stride(surface_);
    image.bits_per_pixel = 32;
    image.red_mask = visual_->red_mask;
    image.green_mask = visual_->green_mask;
    image.blue_mask = visual_->blue_mask;
    if (XInitImage(&image) == 0) {
        return;
    }
    XPutImage(display_, window_, gc_, &image, left, top, left, top,
              static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top));
}

X11Window::~X11Window() {
    if (deletedFlag_ != nullptr) {
        *deletedFlag_ = true;
    }
    {
        ErrorScope scope(display_);
        if (surface_ != nullptr) {
            cairo_surface_destroy(surface_);
        }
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
        auto& list = windows();
        list.erase(std::find(list.begin(), list.end(), this));
    }
}

void X11Window::invalidate(int left, int top, int right, int bottom) {
    addArea(left, top, right, bottom);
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
    if (!usable() || surface_ == nullptr || area.left >= area.right || area.top >= area.bottom) {
        return true;
    }
    events_.windowPaint(surface_, area.left, area.top, area.right, area.bottom);
    if (!life.alive()) {
        return false;
    }
    show(area.left, area.top, area.right, area.bottom);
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

// The server named by DISPLAY. Right after another connection of the process closed, a server
// may still be tearing that one down and reset a new connection before it is set up (Xvfb
// does); a moment later the next attempt gets through.
Display* openDisplay() {
    constexpr int kAttempts = 5;
    for (int attempt = 0;; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            return display;
        }
        if (attempt + 1 == kAttempts) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
}

} // namespace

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
