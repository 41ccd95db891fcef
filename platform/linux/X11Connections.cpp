#include "platform/linux/X11Connections.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Each window owns one connection, so a display is ours exactly when a window here holds it.
std::vector<X11Connection*>& connections() {
    static std::vector<X11Connection*> list;
    return list;
}

struct HandlerState {
    int depth = 0;
    XErrorHandler previousError = nullptr;
    XIOErrorHandler previousIoError = nullptr;
    unsigned long ourErrors = 0;
};

HandlerState& handlers() {
    static HandlerState state;
    return state;
}

X11Connection* connectionOf(Display* display) {
    for (X11Connection* connection : connections()) {
        if (connection->display() == display) {
            return connection;
        }
    }
    return nullptr;
}

int onError(Display* display, XErrorEvent* error) {
    HandlerState& state = handlers();
    if (connectionOf(display) != nullptr) {
        ++state.ourErrors;
        return 0;
    }
    return state.previousError != nullptr ? state.previousError(display, error) : 0;
}

int onIoError(Display* display) {
    if (X11Connection* owner = connectionOf(display)) {
        owner->connectionLost();
        return 0;
    }
    XIOErrorHandler previous = handlers().previousIoError;
    return previous != nullptr ? previous(display) : 0;
}

// Called by Xlib after the I/O error handler; Xlib's own would end the process.
void keepRunning(Display*, void*) {}

// The function named by the window's _XEventProc property.
void handleHostEvent(XEvent* event) {
    if (event == nullptr || event->xany.window == 0) {
        return;
    }
    for (X11Connection* connection : connections()) {
        if (connection->id() == event->xany.window) {
            connection->handleForeign(*event);
            return;
        }
    }
}

} // namespace

void registerConnection(X11Connection& connection) {
    connections().push_back(&connection);
}

void unregisterConnection(X11Connection& connection) {
    auto& list = connections();
    list.erase(std::find(list.begin(), list.end(), &connection));
}

unsigned long swallowedErrors() {
    return handlers().ourErrors;
}

ErrorScope::ErrorScope(Display* display) : display_(display) {
    HandlerState& state = handlers();
    if (state.depth++ == 0) {
        state.previousError = XSetErrorHandler(onError);
        state.previousIoError = XSetIOErrorHandler(onIoError);
    }
}

ErrorScope::~ErrorScope() {
    // Every error of the call arrives before the handlers go. The call may have closed the
    // display (a callback destroyed the window), or found its connection lost.
    const X11Connection* owner = connectionOf(display_);
    if (owner != nullptr && owner->connected()) {
        XSync(display_, False);
    }
    HandlerState& state = handlers();
    if (--state.depth == 0) {
        XSetErrorHandler(state.previousError);
        XSetIOErrorHandler(state.previousIoError);
    }
}

// Right after another connection of the process closed, a server may still be tearing that one
// down and reset a new connection before it is set up (Xvfb does); a moment later the next
// attempt gets through.
Display* openDisplay() {
    constexpr int kAttempts = 5;
    for (int attempt = 0;; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XSetIOErrorExitHandler(display, keepRunning, nullptr);
            return display;
        }
        if (attempt + 1 == kAttempts) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
}

std::array<long, sizeof(void*) / 4> eventProcItems() {
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(&handleHostEvent);
    std::array<long, sizeof(void*) / 4> items{};
    for (long& item : items) {
        item = static_cast<long>(address & 0xffffffffU);
        address >>= 32;
    }
    return items;
}

} // namespace platform
