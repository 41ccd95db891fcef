/*
 * Implements the test host window with Xlib and the XTest extension on its own display connection.
 * Pointer moves convert window coordinates to root coordinates and send faked events. Most calls
 * end with XSync, so the server has handled a request before the test looks. pixel reads the
 * screen at the root, so whatever the editor's child windows draw is included.
 */
#include "tests/support/ParentWindow.h"

// Before Xlib, whose macros (None among them) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/support/X11Pixel.h"

#include <chrono>
#include <thread>

namespace testhost {

struct ParentWindow::Native {
    Display* display = nullptr;
    Window window = 0;
};

ParentWindow::ParentWindow(int width, int height) : native_(std::make_unique<Native>()) {
    native_->display = XOpenDisplay(nullptr);
    if (native_->display == nullptr) {
        ADD_FAILURE() << "no X display: the tests run inside xvfb-run";
        return;
    }
    Display* d = native_->display;
    // The window has no border and a white background.
    native_->window =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0xffffff);
    // Mapped, synced and given time, so the window is on screen before a test opens an editor in
    // it.
    XMapRaised(d, native_->window);
    XSync(d, False);
    settle(50);
}

ParentWindow::~ParentWindow() {
    // Without a display the constructor made no window, so there is nothing to destroy or close.
    if (native_->display == nullptr) {
        return;
    }
    destroy();
    XCloseDisplay(native_->display);
}

void* ParentWindow::handle() const {
    // The X Window id travels as the pointer value itself.
    return reinterpret_cast<void*>(native_->window);
}

std::vector<ParentWindow::Child> ParentWindow::children() {
    std::vector<Child> result;
    if (native_->window == 0) {
        return result;
    }
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    XSync(native_->display, False);
    // XQueryTree lists only direct children, and each one's x and y are relative to this window.
    if (XQueryTree(native_->display, native_->window, &root, &parent, &list, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            XGetWindowAttributes(native_->display, list[i], &a);
            result.push_back({a.x, a.y, a.width, a.height});
        }
        XFree(list);
    }
    return result;
}

std::uint32_t ParentWindow::pixel(int x, int y) {
    XSync(native_->display, False);
    // The screen's pixel: what the window shows, children included.
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // The point is converted to root coordinates so that the pixel is read from the screen,
    // including children drawn over the window.
    XTranslateCoordinates(native_->display, native_->window, DefaultRootWindow(native_->display), x,
                          y, &rootX, &rootY, &child);
    return windowPixel(native_->display, DefaultRootWindow(native_->display), rootX, rootY)
        .value_or(0xdeadbeef);
}

void ParentWindow::movePointer(int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(native_->display, native_->window, DefaultRootWindow(native_->display), x,
                          y, &rootX, &rootY, &child);
    // Screen -1 makes XTest use the current screen, and the root coordinates place the pointer
    // absolutely.
    XTestFakeMotionEvent(native_->display, -1, rootX, rootY, CurrentTime);
    XSync(native_->display, False);
}

void ParentWindow::press(Button button) {
    // The Button values 1 to 3 are the X button numbers themselves.
    XTestFakeButtonEvent(native_->display, static_cast<unsigned>(button), True, CurrentTime);
    XSync(native_->display, False);
}

void ParentWindow::release(Button button) {
    XTestFakeButtonEvent(native_->display, static_cast<unsigned>(button), False, CurrentTime);
    XSync(native_->display, False);
}

void ParentWindow::settle(int milliseconds) {
    XSync(native_->display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ParentWindow::takePointer(const std::function<void()>& meanwhile) {
    // Unmapping the window ends the editor's pointer grab, as the header describes; it is mapped
    // again after meanwhile.
    XUnmapWindow(native_->display, native_->window);
    XSync(native_->display, False);
    meanwhile();
    XMapRaised(native_->display, native_->window);
    XSync(native_->display, False);
    settle(50);
}

void ParentWindow::destroy() {
    if (native_->window != 0) {
        XDestroyWindow(native_->display, native_->window);
        XSync(native_->display, False);
        // The id is cleared so that the destructor's later call does nothing.
        native_->window = 0;
    }
}

} // namespace testhost
