/*
 * Implements the test host window with Win32. The window is a visible top-level window of a class
 * registered once, with the default window procedure. The pointer is driven by SetCursorPos and
 * SendInput button events. settle pumps this thread's message queue, so input and window changes
 * are handled on the test's thread. Coordinates are converted between client and screen space for
 * pixel reads, pointer moves and child rectangles.
 */
#include "tests/support/ParentWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace testhost {

namespace {

const wchar_t* registeredClass() {
    // The function-local static runs the registration once per process, however many windows are
    // made.
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"QuellomatTestHostWindow";
        RegisterClassExW(&wc);
        return L"QuellomatTestHostWindow";
    }();
    return name;
}

// EnumChildWindows reaches descendants as well as direct children, so all of them are collected.
BOOL CALLBACK collect(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

void send(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

} // namespace

struct ParentWindow::Native {
    HWND window = nullptr;
};

ParentWindow::ParentWindow(int width, int height) : native_(std::make_unique<Native>()) {
    RECT area{0, 0, width, height};
    // The client area is the requested size, so the outer window is enlarged by its frame and
    // title bar.
    AdjustWindowRect(&area, WS_OVERLAPPEDWINDOW, FALSE);
    native_->window =
        CreateWindowExW(0, registeredClass(), L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (native_->window == nullptr) {
        ADD_FAILURE() << "cannot make a window: the tests run inside xvfb-run";
        return;
    }
    // Brought to the front so that pointer input at its coordinates goes to it.
    SetForegroundWindow(native_->window);
    settle(100);
}

ParentWindow::~ParentWindow() {
    destroy();
}

void* ParentWindow::handle() const {
    return native_->window;
}

std::vector<ParentWindow::Child> ParentWindow::children() {
    std::vector<Child> result;
    if (native_->window == nullptr) {
        return result;
    }
    std::vector<HWND> windows;
    EnumChildWindows(native_->window, collect, reinterpret_cast<LPARAM>(&windows));
    for (HWND child : windows) {
        RECT r{};
        GetWindowRect(child, &r);
        // The screen rectangle is read as two points and mapped into the client coordinates of the
        // host window.
        MapWindowPoints(HWND_DESKTOP, native_->window, reinterpret_cast<POINT*>(&r), 2);
        result.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return result;
}

std::uint32_t ParentWindow::pixel(int x, int y) {
    POINT p{x, y};
    ClientToScreen(native_->window, &p);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    // COLORREF holds red in its low byte, so the channels are reordered into 0xRRGGBB.
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

void ParentWindow::movePointer(int x, int y) {
    POINT p{x, y};
    ClientToScreen(native_->window, &p);
    SetCursorPos(p.x, p.y);
    // A relative move with zero distance, so the pointer stays where SetCursorPos placed it while
    // a mouse input event is still generated.
    send(MOUSEEVENTF_MOVE);
}

void ParentWindow::press(Button button) {
    // kMiddle is the remaining case of the choice.
    send(button == kLeft    ? MOUSEEVENTF_LEFTDOWN
         : button == kRight ? MOUSEEVENTF_RIGHTDOWN
                            : MOUSEEVENTF_MIDDLEDOWN);
}

void ParentWindow::release(Button button) {
    send(button == kLeft    ? MOUSEEVENTF_LEFTUP
         : button == kRight ? MOUSEEVENTF_RIGHTUP
                            : MOUSEEVENTF_MIDDLEUP);
}

void ParentWindow::settle(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // do-while, so the queue is pumped at least once even for 0 ms.
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

void ParentWindow::takePointer(const std::function<void()>& meanwhile) {
    // While captured, mouse input goes to the host window instead of the editor, until
    // ReleaseCapture.
    SetCapture(native_->window);
    meanwhile();
    ReleaseCapture();
}

void ParentWindow::destroy() {
    if (native_->window != nullptr) {
        DestroyWindow(native_->window);
        // The handle is cleared so that the destructor's later call does nothing.
        native_->window = nullptr;
        settle(10);
    }
}

} // namespace testhost
