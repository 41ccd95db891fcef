/*
 * Sets Xft.dpi for an object's lifetime by adding a line to the root window's RESOURCE_MANAGER
 * string. The whole earlier string is kept in previous_, and the destructor restores it, or
 * deletes the property if there was none. Each step opens its own display connection and closes it
 * after use.
 */
#include "tests/support/DisplayDpi.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testhost {

namespace {

// The root window's resource string now, or none.
std::optional<std::string> resources(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so up to 4 MiB of resources are read; a missing
    // property gives a null pointer and therefore no text.
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20,
                           False, XA_STRING, &type, &format, &items, &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    // The property has 8-bit format, so items is its length in bytes.
    std::string text(reinterpret_cast<char*>(data), items);
    XFree(data);
    return text;
}

void store(const std::optional<std::string>& text) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        ADD_FAILURE() << "no X display: the tests run inside xvfb-run";
        return;
    }
    if (text.has_value()) {
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(text->data()),
                        static_cast<int>(text->size()));
    } else {
        XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
    }
    XCloseDisplay(display);
}

} // namespace

DisplayDpi::DisplayDpi(int dpi) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        ADD_FAILURE() << "no X display: the tests run inside xvfb-run";
        // previous_ stays empty here, so the destructor tries to delete the property and records
        // the missing display a second time.
        return;
    }
    previous_ = resources(display);
    XCloseDisplay(display);
    // The new line is appended after the earlier resources, which are kept as they were.
    store(previous_.value_or("") + "Xft.dpi:\t" + std::to_string(dpi) + "\n");
}

DisplayDpi::~DisplayDpi() {
    store(previous_);
}

} // namespace testhost
