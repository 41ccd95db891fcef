// The host window on X11, on a display connection of the tool's own: the plug-in's editor has
// its own connection and creates its window as a child of this one.
#include "tools/vsthost/common/HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace vsthost {

// Shared between the public methods and handleEvent. The two atoms are interned once in connect
// and compared with incoming client messages. closeRequested and gone are only ever set, never
// cleared, so once serveUntil has returned true it keeps doing so.
struct HostWindow::Native {
    Display* display = nullptr;
    Window window = 0;
    Atom protocols = 0;
    Atom deleteWindow = 0;
    bool closeRequested = false;
    bool gone = false; // destroyed by someone else
};

namespace {

// Notes the first protocol error while a capture waits for the server's answer. Xlib's default
// handler ends the process; a window that cannot be read only gives an empty picture.
int failedRequest = 0;

// Installed only around the XGetImage in capture. Returning 0 lets Xlib carry on instead of ending
// the process. Only the first error code is kept, and capture resets it before each read.
int noteError(Display*, XErrorEvent* event) {
    if (failedRequest == 0) {
        failedRequest = event->error_code;
    }
    return 0;
}

// A colour channel of an image pixel, scaled to 8 bits.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    // A channel the visual lacks reads as 0, which also keeps `most` from being zero in the
    // division below.
    if (mask == 0) {
        return 0;
    }
    // Shifts the channel down to bit 0 and stretches it to 0..255. For a 16-bit red mask 0xf800:
    // shift 11, bits 5, most 31; a value of 31 gives 255 and 16 gives 16*255/31 = 131.
    const int shift = std::countr_zero(mask);
    const unsigned long bits = static_cast<unsigned long>(std::popcount(mask));
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long most = (1ul << bits) - 1;
    return static_cast<std::uint32_t>(value * 255ul / most);
}

// Events for any other window are dropped. A close counts only when it is a 32-bit WM_PROTOCOLS
// client message whose first item is WM_DELETE_WINDOW.
void handleEvent(HostWindow::Native& native, const XEvent& event) {
    if (event.xany.window != native.window) {
        return;
    }
    if (event.type == ClientMessage && event.xclient.message_type == native.protocols &&
        event.xclient.format == 32 &&
        static_cast<Atom>(event.xclient.data.l[0]) == native.deleteWindow) {
        native.closeRequested = true;
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == native.window) {
        native.gone = true;
    }
}

} // namespace

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}

// XOpenDisplay(nullptr) takes the display from DISPLAY, so the error message separates a display
// that failed to open from an unset or empty variable. The atoms are interned here so that create
// and handleEvent can use them.
std::unique_ptr<HostWindow> HostWindow::connect(std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        error = name != nullptr && *name != '\0'
                    ? std::string("cannot open the X display \"") + name + "\""
                    : std::string("cannot open an X display (DISPLAY is not set)");
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    native->display = display;
    native->protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    native->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    return std::unique_ptr<HostWindow>(new HostWindow(std::move(native)));
}

// A window that is already gone is not destroyed again, because its id no longer names a window.
// The connection is closed last, after the window that depends on it.
HostWindow::~HostWindow() {
    if (native_->window != 0 && !native_->gone) {
        XDestroyWindow(native_->display, native_->window);
    }
    XCloseDisplay(native_->display);
}

bool HostWindow::create(int width, int height, const std::string& title, std::string& error) {
    Display* display = native_->display;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // StructureNotifyMask is what delivers the DestroyNotify that marks the window gone.
    attributes.event_mask = StructureNotifyMask;
    native_->window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWEventMask, &attributes);
    if (native_->window == 0) {
        error = "cannot make a window";
        return false;
    }
    // Title, class and a size that stays what the editor asked for.
    XStoreName(display, native_->window, title.c_str());
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, native_->window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XClassHint classHint{};
    char className[] = "vsthost";
    classHint.res_name = className;
    classHint.res_class = className;
    XSetClassHint(display, native_->window, &classHint);
    XSizeHints sizeHints{};
    // Equal minimum and maximum sizes let the window manager offer no resizing, so the client area
    // stays width x height.
    sizeHints.flags = PMinSize | PMaxSize;
    sizeHints.min_width = sizeHints.max_width = width;
    sizeHints.min_height = sizeHints.max_height = height;
    XSetWMNormalHints(display, native_->window, &sizeHints);
    // With WM_DELETE_WINDOW registered, the window manager sends a client message on close instead
    // of killing the connection.
    XSetWMProtocols(display, native_->window, &native_->deleteWindow, 1);
    // The editor makes its child window on its own connection: this one must exist by then.
    XSync(display, False);
    return true;
}

// An X Window id is an integer; it travels inside the pointer through uintptr_t. It is 0 before
// create, which gives null.
void* HostWindow::handle() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(native_->window));
}

void HostWindow::show() {
    XMapRaised(native_->display, native_->window);
    // Sends the map request at once instead of leaving it buffered until the next read.
    XFlush(native_->display);
}

bool HostWindow::serveUntil(Clock::time_point deadline) {
    Display* display = native_->display;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handleEvent(*native_, event);
        }
        if (native_->closeRequested || native_->gone) {
            return true;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // The result is ignored because the loop checks both the queue and the clock again.
        poll(&connection, 1, static_cast<int>(std::min<long long>(left, 1000)));
    }
}

// Only a viewable window (mapped, with its ancestors mapped) is read. The first XSync lets errors
// from earlier requests reach the old handler. The second makes sure any error from XGetImage has
// arrived while noteError is installed. The handler is process-wide, so the previous one is put
// back straight away.
Picture HostWindow::capture() {
    Picture picture;
    Display* display = native_->display;
    XWindowAttributes attributes{};
    if (native_->window == 0 || native_->gone ||
        XGetWindowAttributes(display, native_->window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return picture;
    }
    XSync(display, False);
    failedRequest = 0;
    const auto previous = XSetErrorHandler(noteError);
    XImage* image =
        XGetImage(display, native_->window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr || failedRequest != 0) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return picture;
    }
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    // Each pixel goes through the image's own masks, so any true-colour depth comes out as
    // 0xRRGGBB. With the usual 24-bit masks 0xff0000, 0xff00 and 0xff the values pass through
    // unchanged.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.pixels.push_back(channel(pixel, image->red_mask) << 16 |
                                     channel(pixel, image->green_mask) << 8 |
                                     channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return picture;
}

// A round trip to the server comes before XQueryTree. The returned list belongs to Xlib and is
// freed with XFree; only its length is used.
int HostWindow::children() {
    if (native_->window == 0 || native_->gone) {
        return 0;
    }
    XSync(native_->display, False);
    Window root = 0;
    Window parent = 0;
    Window* inside = nullptr;
    unsigned int count = 0;
    if (XQueryTree(native_->display, native_->window, &root, &parent, &inside, &count) == 0) {
        return 0;
    }
    if (inside != nullptr) {
        XFree(inside);
    }
    return static_cast<int>(count);
}

// Asks the server, so the result reflects whatever size the window has now. It is 0 x 0 before
// create, after the window is gone, or when the request fails.
void HostWindow::clientSize(int& width, int& height) const {
    width = height = 0;
    XWindowAttributes attributes{};
    if (native_->window != 0 && !native_->gone &&
        XGetWindowAttributes(native_->display, native_->window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
}

} // namespace vsthost
