// The host window on Win32: a top-level window of the tool's user-interface thread, whose
// messages (and those of the editor's child windows) the command's loop dispatches.
#include "tools/vsthost/common/HostWindow.h"

#include "platform/win32/WideText.h"
#include "tools/vsthost/common/WindowsError.h"

#include <windows.h>

#include <ole2.h>

#include <algorithm>

namespace vsthost {

// A pointer to this struct is the window's creation parameter and is kept in its user data. That
// is how windowProcedure, running inside DispatchMessageW, sets the flags that serveUntil reads.
// closeRequested and gone are only ever set.
struct HostWindow::Native {
    HWND window = nullptr;
    bool oleInitialised = false;
    bool closeRequested = false;
    bool gone = false; // destroyed by someone else
};

namespace {

// Registered once per process; a later connect finds the class already there.
constexpr wchar_t kClassName[] = L"vsthost host window";
// WS_CLIPCHILDREN stops the black background from painting over the editor's child windows.
// Without a thick frame or a maximize box, the user cannot resize the window.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExtendedStyle = 0;

// WM_NCCREATE stores the creation parameter in the user data. Any message before it sees null user
// data and gets only default handling.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* native = reinterpret_cast<HostWindow::Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (native != nullptr) {
        switch (message) {
        // Returning 0 instead of passing the message to DefWindowProcW, which would destroy the
        // window, leaves it in place.
        case WM_CLOSE:
            // The session closes the editor first and destroys the window after.
            native->closeRequested = true;
            return 0;
        // Nothing posts WM_QUIT here; marking the window gone makes the other methods leave the
        // handle alone.
        case WM_DESTROY:
            native->gone = true;
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// An existing class is accepted, so a second connect in the same process succeeds.
bool registerClass(std::string& error) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = lastWindowsError("cannot register the window class");
        return false;
    }
    return true;
}

} // namespace

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}

// There is no display to open on Windows, so only class registration can fail. An OLE failure is
// tolerated, and the flag records whether OleUninitialize must balance the call. S_FALSE, meaning
// the thread was already initialised, also counts.
std::unique_ptr<HostWindow> HostWindow::connect(std::string& error) {
    if (!registerClass(error)) {
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    // Editors may use drag and drop or the clipboard, which want OLE on their thread.
    native->oleInitialised = SUCCEEDED(OleInitialize(nullptr));
    return std::unique_ptr<HostWindow>(new HostWindow(std::move(native)));
}

// DestroyWindow takes the editor's child windows down with the host. The following serve
// dispatches what they still had queued, and OLE is released only after that.
HostWindow::~HostWindow() {
    if (native_->window != nullptr && !native_->gone) {
        DestroyWindow(native_->window);
        serve(); // what the editor's windows still had to do
    }
    if (native_->oleInitialised) {
        OleUninitialize();
    }
}

// AdjustWindowRectEx grows the rectangle by the caption and borders of kStyle, so a 400 x 300
// request yields a larger outer window whose client area is exactly 400 x 300. native_.get()
// travels to WM_NCCREATE as the creation parameter.
bool HostWindow::create(int width, int height, const std::string& title, std::string& error) {
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExtendedStyle);
    native_->window = CreateWindowExW(kExtendedStyle, kClassName, platform::utf16(title).c_str(),
                                      kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                      frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), native_.get());
    if (native_->window == nullptr) {
        error = lastWindowsError("cannot make a window");
        return false;
    }
    return true;
}

void* HostWindow::handle() const {
    return native_->window;
}

void HostWindow::show() {
    ShowWindow(native_->window, SW_SHOWNORMAL);
    UpdateWindow(native_->window);
}

// A null window filter takes the messages of every window on this thread, the editor's children
// included. WM_QUIT counts as a close request, and draining continues. The wait returns on any
// input, including input already queued, and is capped at one second like the X11 loop.
bool HostWindow::serveUntil(Clock::time_point deadline) {
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                native_->closeRequested = true;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (native_->closeRequested || native_->gone) {
            return true;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<long long>(left, 1000)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

Picture HostWindow::capture() {
    Picture picture;
    RECT client{};
    if (native_->window == nullptr || native_->gone || !IsWindowVisible(native_->window) ||
        !GetClientRect(native_->window, &client) || client.right <= 0 || client.bottom <= 0) {
        return picture;
    }
    const int width = client.right;
    const int height = client.bottom;
    HDC windowContext = GetDC(native_->window);
    HDC memory = CreateCompatibleDC(windowContext);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowContext, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, windowContext, 0, 0, SRCCOPY)) {
            GdiFlush();
            const auto* pixels = static_cast<const std::uint32_t*>(bits);
            picture.width = width;
            picture.height = height;
            picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) *
                                                       static_cast<std::size_t>(height));
            for (std::uint32_t& pixel : picture.pixels) {
                pixel &= 0xffffff;
            }
        }
        SelectObject(memory, previous);
    }
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(native_->window, windowContext);
    return picture;
}

int HostWindow::children() {
    if (native_->window == nullptr || native_->gone) {
        return 0;
    }
    // Pending messages are dispatched first, then only direct children are counted: the first
    // child, then its siblings.
    serve();
    int count = 0;
    for (HWND child = GetWindow(native_->window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ++count;
    }
    return count;
}

void HostWindow::clientSize(int& width, int& height) const {
    width = height = 0;
    RECT client{};
    if (native_->window != nullptr && !native_->gone && GetClientRect(native_->window, &client)) {
        // The client rectangle always starts at 0,0, so these are its right and bottom edges.
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
}

} // namespace vsthost
