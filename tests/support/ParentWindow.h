// A host's window for editor tests: a top-level window on the display that an editor opens in,
// with what a test needs around it: its children, what it shows, and a real pointer (XTest on
// X11, SendInput on Windows) that presses, moves and lets go. Every call on the test's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace testhost {

class ParentWindow {
public:
    struct Child {
        int x, y, width, height;
    };
    enum Button { kLeft = 1, kMiddle = 2, kRight = 3 };

    // A shown window of that size; the test fails without a display.
    ParentWindow(int width, int height);
    ~ParentWindow();
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    // The handle an editor opens in: an X11 Window id in the pointer, or an HWND.
    void* handle() const;
    // The windows inside it, with their place and size.
    std::vector<Child> children();
    // What the window shows at a point, 0xRRGGBB (the editor's pixels where it lies).
    std::uint32_t pixel(int x, int y);
    // The pointer, in the window's coordinates.
    void movePointer(int x, int y);
    void press(Button button);
    void release(Button button);
    // Lets the window system deliver what is pending for a while (Windows: the message loop
    // runs; X11: the server catches up).
    void settle(int milliseconds = 20);
    // Takes the pointer from the editor, with a button held, while `meanwhile` runs, as hosts do:
    // on Windows the host's window captures the mouse (a dialog's drag, say) and lets it go
    // after; under X11 the host hides its window (the server ends the editor's grab) and shows
    // it again after.
    void takePointer(const std::function<void()>& meanwhile);
    // Destroys the window now, as a host that throws its window away.
    void destroy();

    struct Native;

private:
    std::unique_ptr<Native> native_;
};

} // namespace testhost
