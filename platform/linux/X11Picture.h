// The picture an editor window's frame paints into, of the window's size, and how its pixels
// reach the screen. Where the server offers it (a local display with the shared-memory
// extension), the picture lies in memory the server reads itself, and an area goes to the
// window without passing through the connection; elsewhere the pixels travel in the request.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <cairo.h>

#include <memory>

namespace platform {

class X11Picture {
public:
    enum class Transfer { Shared, InRequest };

    // A picture for windows of the given visual and depth, in shared memory where the server
    // takes it (and `transfer` asks for it), else in the process; none when the visual's pixels
    // are not 32-bit true colour with blue in the lowest byte, or memory runs out. Errors on the
    // connection must be swallowed while this runs.
    static std::unique_ptr<X11Picture> make(Display* display, const Visual* visual, int depth,
                                            int width, int height,
                                            Transfer transfer = Transfer::Shared);
    // The server lets go of the shared memory when the connection still stands; either way the
    // memory goes once the server no longer reads it.
    void release(bool connected);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    Transfer transfer() const { return shared_ ? Transfer::Shared : Transfer::InRequest; }

    // Puts an area of the picture on the window.
    void show(::Window window, GC gc, int left, int top, int right, int bottom);
    // Returns once the server has read the pixels last shown, so that painting may change them:
    // at once when it has said so, else after a round trip.
    void waitUntilShown();
    // Takes the server's word that it has read a shown area; false for any other event.
    bool takeCompletion(const XEvent& event);

private:
    X11Picture(Display* display, int depth, cairo_surface_t* surface);
    bool share(const Visual* visual, int width, int height);

    Display* display_;
    int depth_;
    cairo_surface_t* surface_;
    XImage image_{};
    // The shared memory, attached to the server when `shared_`.
    XShmSegmentInfo segment_{};
    XImage* sharedImage_ = nullptr;
    bool shared_ = false;
    int completionType_ = -1;
    // Areas shown from shared memory whose completion has not come back yet.
    int outstanding_ = 0;
    bool released_ = false;
};

} // namespace platform
