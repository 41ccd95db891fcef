// The editor windows' display connections: each window of the process on a connection of its
// own, found by its display or its window, and the error handling that every call on them runs
// under. User-interface thread only.
#pragma once

#include <X11/Xlib.h>

#include <array>

namespace platform {

// A window on a display connection of its own, as the connections' registry knows it.
class X11Connection {
public:
    virtual Display* display() const = 0;
    virtual ::Window id() const = 0;
    virtual bool connected() const = 0;
    // The connection to the server is lost (from inside Xlib's I/O error handling).
    virtual void connectionLost() = 0;
    // An event for the window handed over by the host.
    virtual void handleForeign(const XEvent& event) = 0;

protected:
    ~X11Connection() = default;
};

// A window joins the registry when its connection is opened and leaves it when it closes.
void registerConnection(X11Connection& connection);
void unregisterConnection(X11Connection& connection);
// Errors swallowed on our connections since the process started.
unsigned long swallowedErrors();

// Xlib's handlers are process-wide. A scope installs ours for the length of one of our calls
// (calls may nest: a callback can reach the window again) and puts the previous ones back when
// the outermost call ends, so no handler of ours stays behind. An error on one of our
// connections is swallowed; a lost connection ends its window, not the process.
class ErrorScope {
public:
    explicit ErrorScope(Display* display);
    ~ErrorScope();
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    Display* display_;
};

// Opens a connection to the server named by DISPLAY, set up to keep the process running when the
// connection is lost; none when there is no server.
Display* openDisplay();

// The address of the function that hands a host's event for one of our windows to it, as the
// items of the 32-bit `_XEventProc` property: a 64-bit address takes two items, its low half
// first, as the address lies in memory.
std::array<long, sizeof(void*) / 4> eventProcItems();

} // namespace platform
