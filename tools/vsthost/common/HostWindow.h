// The host's top-level window, inside which a plug-in opens its editor: an X11 window on the
// tool's own display connection (Linux) or a Win32 window (Windows). Edit, screenshot and the
// validator's editor check use it. Every call happens on the one user-interface thread that
// connected.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vsthost {

// What a window shows, row by row from the top left, each pixel 0xRRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

class HostWindow {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to the window system; null with `error` set when there is no display ("cannot
    // open the X display \":1\"").
    static std::unique_ptr<HostWindow> connect(std::string& error);
    ~HostWindow(); // destroys the window and closes the connection
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Makes the window, not yet shown, with a client area of exactly `width` x `height` pixels
    // that keeps its size, titled `title` (UTF-8). False with `error` set when it cannot.
    bool create(int width, int height, const std::string& title, std::string& error);

    // The parent handle an editor opens in: the X11 Window id carried in the pointer, or the
    // HWND. Null before create.
    void* handle() const;

    void show();

    // Serves the window's events until `deadline`, or less when a close request comes (the
    // window manager's WM_DELETE_WINDOW, WM_CLOSE) or the window is gone. True once that
    // happened; it stays true.
    bool serveUntil(Clock::time_point deadline);
    // Serves the events that are waiting, without waiting for more.
    void serve() { serveUntil(Clock::now()); }

    // What the client area shows now, the editor included; empty when the window is not shown
    // or cannot be read.
    Picture capture();

    // The window's client area as the window system has it (0 x 0 before create).
    void clientSize(int& width, int& height) const;

    // The windows directly inside this one now, once the window system has caught up.
    int children();

    struct Native;

private:
    explicit HostWindow(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

} // namespace vsthost
