// The editor's window on Windows: a child window of the host's window, of a class this module
// registers for its first window and unregisters after its last. The window procedure turns
// each message into one call on the window's events and does what Windows needs done with the
// message (capture, default processing, the answer).
#include "platform/DisplayScale.h"
#include "platform/Window.h"
#include "platform/win32/CDropTarget.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <ole2.h>

#include <cstdio>

namespace platform {

namespace {

constexpr UINT kClassStyle = CS_GLOBALCLASS | CS_DBLCLKS;                           // 0x4008
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; // 0x56000000
constexpr int kWheelNotch = 120;
// The messages of a change of dots per inch: to a top-level window, and to a child after its
// parent (Windows 10 on).
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// Process-wide, used only on the host's user-interface thread.
int classCount = 0;
wchar_t className[64] = {};
bool buttonsSwapped = false;
// A window of ours is letting the capture go: the change of capture that follows is no loss.
// (Process-wide, so that nothing of a window is touched after the release's callbacks, which may
// have destroyed it.)
bool lettingGo = false;

void letGo() {
    lettingGo = true;
    ReleaseCapture();
    lettingGo = false;
}

OSVERSIONINFOEXW systemVersion() {
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version));
    return version;
}

int signedLow(LPARAM value) {
    return static_cast<short>(LOWORD(value));
}

int signedHigh(LPARAM value) {
    return static_cast<short>(HIWORD(value));
}

bool keyDown(int key) {
    return GetKeyState(key) < 0;
}

bool asyncKeyDown(int key) {
    return GetAsyncKeyState(key) < 0;
}

// The toolkit's set from a mouse message's flags; Alt from the key state at the time of the
// message.
std::int32_t pointerSet(WPARAM flags, bool doubleClick) {
    const WORD keys = LOWORD(flags);
    std::int32_t set = 0;
    if (keys & MK_LBUTTON) {
        set |= kLeftButton;
    }
    if (keys & MK_MBUTTON) {
        set |= kMiddleButton;
    }
    if (keys & MK_RBUTTON) {
        set |= kRightButton;
    }
    if (keys & MK_SHIFT) {
        set |= kShiftKey;
    }
    if (keys & MK_CONTROL) {
        set |= kControlKey;
    }
    if (keyDown(VK_MENU)) {
        set |= kAltKey;
    }
    if (keys & MK_XBUTTON1) {
        set |= kFirstExtraButton;
    }
    if (keys & MK_XBUTTON2) {
        set |= kSecondExtraButton;
    }
    if (doubleClick) {
        set |= kDoubleClick;
    }
    return set;
}

std::int32_t modifierSet(WPARAM flags) {
    return pointerSet(flags, false) & (kShiftKey | kControlKey | kAltKey);
}

class Win32Window final : public Window {
public:
    static std::unique_ptr<Window> create(HWND parent, int width, int height, WindowEvents& events);
    ~Win32Window() override;

    void* nativeHandle() const override { return window_; }
    void invalidate(int left, int top, int right, int bottom) override;
    void paintPending() override;
    void resize(int width, int height) override;
    void processEvents() override {}
    void captureMouse() override;
    void releaseMouse() override;
    void trackMouseLeave() override;
    void mousePosition(double& x, double& y) const override;
    std::int32_t buttonState() const override;
    bool usesBackBuffer() const override { return backBuffer_; }
    void setDropActive(bool active) override;

private:
    Win32Window(WindowEvents& events, bool backBuffer) : events_(events), backBuffer_(backBuffer) {}

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HWND window);
    void revokeDropTarget();
    void windowOrigin(int& x, int& y) const;

    static bool registerClass();
    static void unregisterClass();

    WindowEvents& events_;
    HWND window_ = nullptr;
    bool backBuffer_;
    bool dropActive_ = false;
    CDropTarget* dropTarget_ = nullptr;
};

bool Win32Window::registerClass() {
    if (classCount++ > 0) {
        return true;
    }
    const HINSTANCE instance = thisModule();
    char name[64] = {};
    std::snprintf(name, sizeof(name), "Plugin%p", static_cast<void*>(instance));
    for (std::size_t i = 0; i < sizeof(name); ++i) {
        className[i] = static_cast<unsigned char>(name[i]);
    }
    WNDCLASSW windowClass = {};
    windowClass.style = kClassStyle;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = className;
    buttonsSwapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (RegisterClassW(&windowClass) == 0) {
        classCount = 0;
        return false;
    }
    return true;
}

void Win32Window::unregisterClass() {
    if (classCount > 0 && --classCount == 0) {
        UnregisterClassW(className, thisModule());
    }
}

std::unique_ptr<Window> Win32Window::create(HWND parent, int width, int height,
                                            WindowEvents& events) {
    if (parent == nullptr || !registerClass()) {
        return nullptr;
    }
    const OSVERSIONINFOEXW version = systemVersion();
    std::unique_ptr<Win32Window> window(new Win32Window(events, version.dwMajorVersion <= 5));
    const DWORD extendedStyle = version.dwMajorVersion >= 6 ? WS_EX_COMPOSITED : 0;
    window->window_ = CreateWindowExW(extendedStyle, className, L"Window", kStyle, 0, 0, width,
                                      height, parent, nullptr, thisModule(), nullptr);
    if (window->window_ == nullptr) {
        // Nothing to detach or destroy: the destructor only gives the class back.
        return nullptr;
    }
    SetWindowLongPtrW(window->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    return window;
}

Win32Window::~Win32Window() {
    revokeDropTarget();
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
        window_ = nullptr;
    }
    unregisterClass();
}

void Win32Window::invalidate(int left, int top, int right, int bottom) {
    if (window_ != nullptr) {
        const RECT area = {left, top, right, bottom};
        InvalidateRect(window_, &area, TRUE);
    }
}

void Win32Window::resize(int width, int height) {
    if (window_ != nullptr) {
        SetWindowPos(window_, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(window_, nullptr, FALSE);
    }
}

void Win32Window::paintPending() {
    if (window_ != nullptr) {
        UpdateWindow(window_);
    }
}

void Win32Window::captureMouse() {
    if (window_ != nullptr) {
        SetCapture(window_);
    }
}

void Win32Window::releaseMouse() {
    letGo();
}

void Win32Window::trackMouseLeave() {
    if (window_ != nullptr) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window_;
        TrackMouseEvent(&track);
    }
}

void Win32Window::windowOrigin(int& x, int& y) const {
    RECT area = {};
    if (window_ != nullptr && GetWindowRect(window_, &area)) {
        x = area.left;
        y = area.top;
    } else {
        x = 0;
        y = 0;
    }
}

void Win32Window::mousePosition(double& x, double& y) const {
    POINT cursor = {};
    GetCursorPos(&cursor);
    int left = 0;
    int top = 0;
    windowOrigin(left, top);
    x = cursor.x - left;
    y = cursor.y - top;
}

std::int32_t Win32Window::buttonState() const {
    std::int32_t set = 0;
    if (asyncKeyDown(VK_LBUTTON)) {
        set |= buttonsSwapped ? kRightButton : kLeftButton;
    }
    if (asyncKeyDown(VK_MBUTTON)) {
        set |= kMiddleButton;
    }
    if (asyncKeyDown(VK_RBUTTON)) {
        set |= buttonsSwapped ? kLeftButton : kRightButton;
    }
    if (asyncKeyDown(VK_SHIFT)) {
        set |= kShiftKey;
    }
    if (asyncKeyDown(VK_CONTROL)) {
        set |= kControlKey;
    }
    if (asyncKeyDown(VK_MENU)) {
        set |= kAltKey;
    }
    return set;
}

void Win32Window::setDropActive(bool active) {
    if ((!active && !dropActive_) || window_ == nullptr) {
        return;
    }
    revokeDropTarget();
    if (active) {
        auto* target = new CDropTarget(*this, events_);
        target->AddRef();
        if (SUCCEEDED(RegisterDragDrop(window_, target))) {
            dropTarget_ = target;
        } else {
            target->detach();
        }
        target->Release();
    }
    dropActive_ = active;
}

void Win32Window::revokeDropTarget() {
    if (dropTarget_ == nullptr) {
        return;
    }
    // The platform may hold the target past the revocation; it reports nothing from then on.
    dropTarget_->detach();
    dropTarget_ = nullptr;
    if (window_ != nullptr) {
        RevokeDragDrop(window_);
    }
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handle(window, message, wParam, lParam);
}

LRESULT Win32Window::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // Gone with its parent: the drop target is given back while the handle still works,
        // and nothing reaches this object from now on.
        revokeDropTarget();
        dropActive_ = false;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        events_.windowDestroyed();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        events_.windowMouseMoved(signedLow(lParam), signedHigh(lParam), pointerSet(wParam, false));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK: {
        const bool doubleClick = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                                 message == WM_MBUTTONDBLCLK || message == WM_XBUTTONDBLCLK;
        if (events_.windowMouseDown(signedLow(lParam), signedHigh(lParam),
                                    pointerSet(wParam, doubleClick))) {
            SetCapture(window);
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
        events_.windowMouseUp(signedLow(lParam), signedHigh(lParam), pointerSet(wParam, false));
        letGo();
        return 0;
    case WM_MOUSEWHEEL: {
        // The position comes in screen coordinates, which are negative on a screen left of or
        // above the main one.
        int left = 0;
        int top = 0;
        windowOrigin(left, top);
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / kWheelNotch;
        events_.windowWheel(signedLow(lParam) - left, signedHigh(lParam) - top,
                            static_cast<float>(notches), modifierSet(wParam));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_MOUSELEAVE:
        events_.windowMouseExited();
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the pointer, or the capture went without our letting it go.
        if (!lettingGo && reinterpret_cast<HWND>(lParam) != window) {
            events_.windowCaptureLost();
        }
        return 0;
    case kDpiChanged:
        // A top-level window's new dots per inch come with the message; a child's, after its
        // parent's, from the window itself.
        events_.windowScaleChanged(LOWORD(wParam) / 96.0);
        return 0;
    case kDpiChangedAfterParent:
        events_.windowScaleChanged(displayScale(window));
        return 0;
    case WM_CANCELMODE:
        // The system cancels what the pointer does (a dialog comes up, say): the capture goes,
        // which the change of capture reports as lost.
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Win32Window::paint(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int update = GetUpdateRgn(window, region, FALSE);
    if (update == NULLREGION || update == ERROR) {
        DeleteObject(region);
        return;
    }
    PAINTSTRUCT paint = {};
    HDC context = BeginPaint(window, &paint);
    events_.windowPaint(context, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                        paint.rcPaint.bottom);
    EndPaint(window, &paint);
    DeleteObject(region);
}

} // namespace

std::unique_ptr<Window> createChildWindow(void* parent, int width, int height,
                                          WindowEvents& events) {
    return Win32Window::create(static_cast<HWND>(parent), width, height, events);
}

} // namespace platform
