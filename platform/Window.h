// The editor's window: a child of the host's window into which the toolkit's frame paints, and
// from which it gets pointer events. The Windows build makes a Win32 window, the Linux build an
// X11 window on a display connection of its own; tests use a headless window that needs no
// display. Every call, in both directions, happens on the thread that made the window (the
// host's user-interface thread), inside one of the host's calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The toolkit's set of buttons and modifier keys that comes with every pointer event. Each
// window builds it from its system's own flags so that the same press gives the same set on
// every platform.
enum PointerBits : std::int32_t {
    kLeftButton = 2,
    kMiddleButton = 4,
    kRightButton = 8,
    kShiftKey = 16,
    kControlKey = 32,
    kAltKey = 64,
    kFirstExtraButton = 256,
    kSecondExtraButton = 512,
    kDoubleClick = 1024,
};

// What is being dragged over a window: texts or files offered by another program.
class DragData {
public:
    virtual ~DragData() = default;
    // The number of items: 1 for a text, else the number of files.
    virtual std::int32_t count() const = 0;
    // -2 without data, 1 for a text, 0 for files.
    virtual std::int32_t type() const = 0;
    // The next item as UTF-8 with its type (2 a text, 0 a file); false, with type -1, when
    // none is left.
    virtual bool next(std::string& item, std::int32_t& type) = 0;
};

// What a window tells the frame that owns it. Positions are in window pixels from the
// window's top-left corner.
class WindowEvents {
public:
    // Paints the update rectangle (right and bottom excluded) onto `surface`: the paint's
    // device context on Windows, a cairo surface on Linux, none for a headless window.
    virtual void windowPaint(void* surface, int left, int top, int right, int bottom) = 0;
    // A press; answers whether it was taken, in which case the window captures the pointer
    // until the release.
    virtual bool windowMouseDown(double x, double y, std::int32_t buttons) = 0;
    // A release; `buttons` no longer holds the released button. The capture ends after it.
    virtual void windowMouseUp(double x, double y, std::int32_t buttons) = 0;
    // The capture a press took is gone without the release: another window took the pointer,
    // the system cancelled it, or the server ended the grab (the window, or the host's window
    // around it, was hidden). The press gets no release from this window. The window's own
    // letting go (after a release, or releaseMouse) is no loss.
    virtual void windowCaptureLost() = 0;
    virtual void windowMouseMoved(double x, double y, std::int32_t buttons) = 0;
    // The pointer left the window after trackMouseLeave asked to be told.
    virtual void windowMouseExited() = 0;
    // A wheel turned by `distance` notches (positive away from the user); `modifiers` holds
    // only the modifier keys.
    virtual void windowWheel(double x, double y, float distance, std::int32_t modifiers) = 0;
    // The native window is gone (destroyed by its owner or with its parent), and with it any
    // capture.
    virtual void windowDestroyed() = 0;
    // A drag over the window (where the platform has drag and drop), at the pointer's
    // current position.
    // The window is now on a display of another scale (Windows: it moved to another monitor);
    // the display's scale, 1 for 96 dots per inch.
    virtual void windowScaleChanged(double scale) = 0;
    virtual void windowDragEnter(DragData& data, double x, double y) = 0;
    virtual void windowDragMove(DragData& data, double x, double y) = 0;
    virtual void windowDragLeave(DragData& data, double x, double y) = 0;
    virtual void windowDrop(DragData& data, double x, double y) = 0;

protected:
    ~WindowEvents() = default;
};

class Window {
public:
    // Destroys the native window, unless it is gone already.
    virtual ~Window() = default;

    // The native handle: an HWND on Windows, an X11 Window id on Linux; the window object
    // itself for a headless window.
    virtual void* nativeHandle() const = 0;
    // Marks the rectangle (right and bottom excluded) for repainting; the paint comes later.
    virtual void invalidate(int left, int top, int right, int bottom) = 0;
    // Paints what is marked, now.
    virtual void paintPending() = 0;
    // Gives the window a new size in pixels and marks all of it for repainting.
    virtual void resize(int width, int height) = 0;
    // Handles whatever the system has queued for the window (pointer events, repaints); the
    // Linux window is served this way on every host idle. Nothing where the host's own message
    // loop serves the window.
    virtual void processEvents() = 0;
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    // Asks to be told (windowMouseExited) when the pointer next leaves the window.
    virtual void trackMouseLeave() = 0;
    // Where the pointer is now, relative to the window.
    virtual void mousePosition(double& x, double& y) const = 0;
    // The buttons and modifier keys down now.
    virtual std::int32_t buttonState() const = 0;
    // Whether the frame paints through a back buffer of its own and copies the update area
    // onto the window; otherwise it paints straight onto the surface it is given.
    virtual bool usesBackBuffer() const = 0;
    // Registers the window as a drop target, or revokes that (where the platform has drag and
    // drop).
    virtual void setDropActive(bool active) = 0;
    // The file descriptor that becomes readable when the system queues events for the window
    // (the X11 window's display connection), for hosts that watch descriptors in their own event
    // loop; -1 where the host's message loop serves the window.
    virtual int eventDescriptor() const { return -1; }

protected:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

// Makes a window: a child of `parent` (an HWND on Windows, an X11 Window id carried in the
// pointer on Linux) at 0, 0 with the given size, visible, reporting to `events`. None when it
// cannot be made.
using WindowFactory = std::unique_ptr<Window> (*)(void* parent, int width, int height,
                                                  WindowEvents& events);

// The platform's own window factory.
std::unique_ptr<Window> createChildWindow(void* parent, int width, int height,
                                          WindowEvents& events);

} // namespace platform
