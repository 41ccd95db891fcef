/*
 * Opens a plain top-level window whose native handle a plug-in editor can take as its parent:
 * through Win32 on Windows and through Xlib elsewhere. HostWindow::open makes and shows the window
 * and returns the platform class that owns it. pump() processes pending events and children()
 * counts the windows directly inside it. Destroying the object destroys the window, and on X11
 * also closes the display connection it opened.
 */
#include "tools/vsthost/ValidateEditorWindow.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <X11/Xlib.h>

#include <cstdlib>
#endif

namespace vsthost::validate {
namespace {

#ifdef _WIN32

constexpr wchar_t kClassName[] = L"vsthost validate";

class Win32HostWindow : public HostWindow {
public:
    explicit Win32HostWindow(HWND window) : window_(window) {}
    // Pumping after DestroyWindow handles any messages left queued by the destruction.
    ~Win32HostWindow() override {
        DestroyWindow(window_);
        pump();
    }

    void* parent() const override { return window_; }

    void pump() override {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    int children() override {
        // Messages are pumped first, then only direct children are counted, not their descendants.
        pump();
        int count = 0;
        for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            ++count;
        }
        return count;
    }

private:
    HWND window_;
};

#else

class X11HostWindow : public HostWindow {
public:
    X11HostWindow(Display* display, Window window) : display_(display), window_(window) {}
    ~X11HostWindow() override {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    void* parent() const override {
        // An X window is an integer ID; it is passed as the pointer-sized value a parent handle
        // takes.
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_));
    }

    void pump() override {
        // Events are read and dropped, draining the queue.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    int children() override {
        // XSync waits until the server has handled every request sent on this connection, so the
        // tree read below reflects them.
        XSync(display_, False);
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window_, &root, &parent, &kids, &count) == 0) {
            return 0;
        }
        // XQueryTree allocates the child list; only its count is needed.
        if (kids != nullptr) {
            XFree(kids);
        }
        return static_cast<int>(count);
    }

private:
    Display* display_;
    Window window_;
};

#endif

} // namespace

std::unique_ptr<HostWindow> HostWindow::open(int width, int height, std::string& whyNot) {
#ifdef _WIN32
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass); // fails harmlessly when it is registered already
    RECT frame{0, 0, width, height};
    // Grows the rectangle by the frame, so the client area, not the outer window, is width by
    // height.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExW(0, kClassName, L"vsthost validate",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        whyNot = "no window can be made (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    // Shown without taking focus from the active window.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    auto host = std::make_unique<Win32HostWindow>(window);
    host->pump();
    return host;
#else
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        // Tells an unset or empty DISPLAY apart from one naming a display that refused the
        // connection.
        whyNot = name == nullptr || *name == '\0'
                     ? std::string("no X display (DISPLAY is not set)")
                     : "the X display " + std::string(name) + " cannot be opened";
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "vsthost validate");
    // StructureNotifyMask asks for map and configure events, which pump() then drains.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // Waits until the server has handled the create and map requests before the window's ID is
    // handed to a plug-in.
    XSync(display, False);
    return std::make_unique<X11HostWindow>(display, window);
#endif
}

} // namespace vsthost::validate
