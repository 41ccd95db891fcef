// The editor's Win32 window against real windows under a display: its class and styles, the
// paint, the mouse messages turned into the window's events, capture, leave tracking, the
// window going with its parent, and the drop target with what is dragged.
#include "platform/DrawBackend.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/win32/CDropTarget.h"
#include "platform/win32/WinDragContainer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform;

// Tests the platform layer's Win32 child window and its drop target against real windows. A gtest
// environment initialises OLE and makes one top-level "screen" window; each fixture test makes a
// child host window under it, and open() creates the editor's window in that host through
// createChildWindow, with RecordingEvents as its WindowEvents. The tests send or post messages
// straight to the window, or set the real cursor and key state, then compare what reached
// RecordingEvents with expected kinds, positions and button sets. FakeData plays the dragged data
// object for CDropTarget and WinDragContainer.
constexpr GUID kDropTargetId = {
    0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kUnknownId = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kDataObjectId = {
    0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

using Items = std::vector<std::pair<std::string, std::int32_t>>;

// One call the window made on its events.
struct Event {
    // The event's name as RecordingEvents records it, such as "down", "move", "wheel", "scale" or
    // a drag stage ("enter", "over", "leave", "drop").
    std::string kind;
    // For a "scale" event x carries the new scale and y stays 0.
    double x = 0;
    double y = 0;
    // The button and modifier set for mouse events; for a wheel event it holds the modifiers.
    std::int32_t set = 0;
    float distance = 0;
    // count and type are filled only for drag events, from the DragData at the moment of the call.
    std::int32_t count = 0;
    std::int32_t type = 0;
    // Read from the dragged data on a drop, up to and including the answer that ends them.
    Items items;
};

// Fills only the fields the mouse, wheel and scale callbacks use; count, type and items keep their
// zero or empty values, which drag() sets for drag events.
Event event(const char* kind, double x = 0, double y = 0, std::int32_t set = 0,
            float distance = 0) {
    Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.set = set;
    e.distance = distance;
    return e;
}

// Each WindowEvents call is appended to `events` as one Event, and paint rectangles go to
// `paints`. The only answer it gives back is takePress, from windowMouseDown.
class RecordingEvents final : public WindowEvents {
public:
    std::vector<Event> events;
    struct Paint {
        int left, top, right, bottom;
        friend bool operator==(const Paint&, const Paint&) = default;
    };
    std::vector<Paint> paints;
    // What the paint fills its update rectangle with.
    COLORREF paintColour = RGB(0, 0, 255);
    // Returned from windowMouseDown; the capture tests expect the window to hold the capture only
    // after a press answered true.
    bool takePress = true;
    // Counts windowDestroyed calls: the tests expect 1 when the parent takes the window with it,
    // and 0 when the window object is destroyed.
    int destroyed = 0;

    // Fills exactly the reported rectangle, so pixels read back show where the paint reached. The
    // brush is deleted on each call, so repeated paints leave no GDI objects behind.
    void windowPaint(void* surface, int left, int top, int right, int bottom) override {
        paints.push_back({left, top, right, bottom});
        const RECT area = {left, top, right, bottom};
        HBRUSH brush = CreateSolidBrush(paintColour);
        FillRect(static_cast<HDC>(surface), &area, brush);
        DeleteObject(brush);
    }
    bool windowMouseDown(double x, double y, std::int32_t buttons) override {
        events.push_back(event("down", x, y, buttons));
        return takePress;
    }
    void windowMouseUp(double x, double y, std::int32_t buttons) override {
        events.push_back(event("up", x, y, buttons));
    }
    void windowCaptureLost() override { events.push_back(event("lost")); }
    void windowMouseMoved(double x, double y, std::int32_t buttons) override {
        events.push_back(event("move", x, y, buttons));
    }
    void windowMouseExited() override { events.push_back(event("exit")); }
    void windowWheel(double x, double y, float distance, std::int32_t modifiers) override {
        events.push_back(event("wheel", x, y, modifiers, distance));
    }
    void windowDestroyed() override { ++destroyed; }
    void windowScaleChanged(double scale) override { events.push_back(event("scale", scale)); }
    void windowDragEnter(DragData& data, double x, double y) override { drag("enter", data, x, y); }
    void windowDragMove(DragData& data, double x, double y) override { drag("over", data, x, y); }
    void windowDragLeave(DragData& data, double x, double y) override { drag("leave", data, x, y); }
    // The items of a drop go on the drop's own Event. After next() returns false, the item and
    // type it left are appended too. That is why the expected lists end with the ("", -1) pair.
    void windowDrop(DragData& data, double x, double y) override {
        drag("drop", data, x, y);
        Items& items = events.back().items;
        std::string item;
        std::int32_t type = 0;
        while (data.next(item, type)) {
            items.emplace_back(item, type);
        }
        items.emplace_back(item, type);
    }

private:
    // Records the position, plus the count and type that the DragData reports at this stage of the
    // drag.
    void drag(const char* kind, DragData& data, double x, double y) {
        Event e = event(kind, x, y);
        e.count = data.count();
        e.type = data.type();
        events.push_back(e);
    }
};

// A data object holding global memory blocks by clipboard format, handed out as copies.
class FakeData final : public IDataObject {
public:
    // The bytes kept for each clipboard format. GetData copies them into fresh global memory on
    // each call, so a reader freeing its medium never touches this map.
    std::map<CLIPFORMAT, std::vector<char>> blocks;
    // A block cut short to this size after its bytes were written: the bytes past its end
    // are still there in memory.
    std::map<CLIPFORMAT, SIZE_T> cutTo;

    // Builds a CF_HDROP block. A DROPFILES header comes first, with pFiles pointing just past
    // itself and fWide set. Each path follows with its terminator, then one more terminator ends
    // the list. Example: {L"a", L"b"} gives "a\0b\0\0", five wide characters after the header.
    static FakeData files(const std::vector<std::wstring>& paths) {
        DROPFILES header = {};
        header.pFiles = sizeof(header);
        header.fWide = TRUE;
        std::wstring list;
        for (const auto& path : paths) {
            list += path;
            list += L'\0';
        }
        list += L'\0';
        std::vector<char> block(sizeof(header) + list.size() * sizeof(wchar_t));
        std::memcpy(block.data(), &header, sizeof(header));
        std::memcpy(block.data() + sizeof(header), list.data(), list.size() * sizeof(wchar_t));
        FakeData data;
        data.blocks[CF_HDROP] = block;
        return data;
    }
    // The text plus its terminator, (size + 1) * sizeof(wchar_t) bytes, kept as CF_UNICODETEXT.
    static FakeData text(const std::wstring& text) {
        const auto* bytes = reinterpret_cast<const char*>(text.c_str());
        FakeData data;
        data.blocks[CF_UNICODETEXT].assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
        return data;
    }

    // Answers only for the unknown and data object IDs. For any other ID the out pointer is set to
    // nullptr.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualGUID(iid, kUnknownId) || IsEqualGUID(iid, kDataObjectId)) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Rejects a format it has no block for, and any request that does not allow HGLOBAL. Otherwise
    // it copies the block into new movable memory. A format listed in cutTo is then shrunk to that
    // size. Example: the 14-byte unterminated text, cut to 4, leaves a block of two wide
    // characters. pUnkForRelease stays null, so the receiver owns the memory.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        const auto found = blocks.find(format->cfFormat);
        if (found == blocks.end() || !(format->tymed & TYMED_HGLOBAL)) {
            return DV_E_FORMATETC;
        }
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, found->second.size());
        std::memcpy(GlobalLock(memory), found->second.data(), found->second.size());
        GlobalUnlock(memory);
        if (const auto cut = cutTo.find(format->cfFormat); cut != cutTo.end()) {
            memory = GlobalReAlloc(memory, cut->second, 0);
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    // Not supported by this fake; it answers E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Checks only that a block for the format exists; unlike GetData, it ignores the requested
    // medium.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return blocks.count(format->cfFormat) != 0 ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

// Reads at most 256 characters; a longer class name would come back cut short.
std::wstring classNameOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// "Plugin" and the instance handle of the module holding the window's code (this program).
std::wstring expectedClassName() {
    // %p gives the C library's own spelling of the pointer, so the name matches only if the window
    // code formats the handle the same way. The characters are ASCII, so they are widened one at a
    // time.
    char handle[64] = {};
    std::snprintf(handle, sizeof(handle), "%p", static_cast<void*>(GetModuleHandleW(nullptr)));
    std::wstring name = L"Plugin";
    for (const char* c = handle; *c != '\0'; ++c) {
        name += static_cast<wchar_t>(*c);
    }
    return name;
}

// Asks for the class under the expected name in this module. The tests use it to see that the
// class is unregistered once no window of it is left.
bool classRegistered() {
    WNDCLASSEXW info = {};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), expectedClassName().c_str(), &info) != 0;
}

// Chooses between the two sets of styles that ClassAndWindowAreMadeAsTheEditorNeedsThem expects:
// composited at major version 6 or above.
DWORD majorVersion() {
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version));
    return version.dwMajorVersion;
}

// Sets or clears the high bit of both Alt entries in this thread's key state, keeping every other
// key as it was read. The window's handlers then see Alt without any real key press. TearDown
// clears it so it cannot leak into the next test.
void setAltKey(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_MENU] = down ? 0x80 : 0;
    keys[VK_LMENU] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Dispatches everything queued for this thread and returns once the queue is empty. Posted mouse
// messages and the results of cursor moves arrive only through this.
void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Serves the queue until `done` holds or about two seconds have passed.
template <typename Done> bool pumpUntil(Done done) {
    // 200 rounds of serving the queue and sleeping 10 ms make about two seconds. The final done()
    // gives the answer, so a condition that became true during the last sleep still counts.
    for (int i = 0; i < 200 && !done(); ++i) {
        pumpMessages();
        Sleep(10);
    }
    return done();
}

// Packs x and y as signed 16-bit values, as mouse messages carry them. Example: -5 becomes 0xFFFB,
// and the window must read it back as signed to report the -5 that the outside-the-window cases
// expect.
LPARAM position(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                      static_cast<WORD>(static_cast<short>(y)));
}

// One top-level window for the whole program, standing in for the screen: a top-level window
// takes its time to go under X11, so each test's host window is a child of this one. OLE is
// initialised around all tests, as the frame does around its window.
class Screen final : public ::testing::Environment {
public:
    static HWND window() { return window_; }

    // OLE is initialised before any window exists, as the drop target tests need it. The host
    // class uses DefWindowProcW with a black background. Registration and creation are not checked
    // here; a failure shows up as a null window, which the fixture asserts on.
    void SetUp() override {
        oleInitialised_ = initialiseOle();
        WNDCLASSW host = {};
        host.lpfnWndProc = DefWindowProcW;
        host.hInstance = GetModuleHandleW(nullptr);
        host.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        host.lpszClassName = L"QuellomatTestHost";
        RegisterClassW(&host);
        window_ =
            CreateWindowExW(0, L"QuellomatTestHost", L"Screen", WS_POPUP | WS_VISIBLE, 100, 80, 640,
                            480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // The screen window is destroyed before its class is unregistered, because a class that still
    // has windows cannot be unregistered. OLE is shut down only when SetUp managed to start it.
    void TearDown() override {
        DestroyWindow(window_);
        UnregisterClassW(L"QuellomatTestHost", GetModuleHandleW(nullptr));
        if (oleInitialised_) {
            uninitialiseOle();
        }
    }

private:
    // Static so that fixtures can reach it through Screen::window() without the environment
    // object.
    static inline HWND window_ = nullptr;
    bool oleInitialised_ = false;
};

// gtest takes ownership of the environment. Calling this in a namespace-scope initialiser
// registers it before the tests run.
const auto* const screen = ::testing::AddGlobalTestEnvironment(new Screen);

class Win32WindowTest : public ::testing::Test {
protected:
    // The editor window's size. Mouse cases at (299, 199) hit its last pixel, and the wheel cases
    // use those coordinates too.
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;

    // The host covers the screen window's whole client area at (0, 0). Serving the queue lets its
    // creation messages finish before the test begins.
    void SetUp() override {
        ASSERT_NE(Screen::window(), nullptr);
        host_ = CreateWindowExW(0, L"QuellomatTestHost", L"Host", WS_CHILD | WS_VISIBLE, 0, 0, 640,
                                480, Screen::window(), nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        pumpMessages();
    }
    // The window object goes first, while its parent still exists, so no windowDestroyed call is
    // expected from the teardown. The host is destroyed only if it still exists, since one test
    // destroys it itself. Alt is then cleared, and the leftover messages are served.
    void TearDown() override {
        window_.reset();
        if (IsWindow(host_)) {
            DestroyWindow(host_);
        }
        setAltKey(false);
        pumpMessages();
    }

    // Opens the editor's window in the host's window, painted once.
    void open() {
        // UpdateWindow delivers the first paint at once. Clearing `paints` afterwards means each
        // test sees only the paints it caused.
        window_ = createChildWindow(host_, kWidth, kHeight, events_);
        ASSERT_NE(window_, nullptr);
        UpdateWindow(handle());
        events_.paints.clear();
    }
    // Valid only after open(). Once the parent has taken the native window away, nativeHandle()
    // gives nullptr, so this gives a null HWND.
    HWND handle() const { return static_cast<HWND>(window_->nativeHandle()); }
    // The window's top-left corner in screen coordinates. putCursor and the wheel cases add to it,
    // so their positions are relative to the window.
    POINT origin() const {
        RECT area = {};
        GetWindowRect(handle(), &area);
        return {area.left, area.top};
    }
    void putCursor(int x, int y) {
        const POINT corner = origin();
        SetCursorPos(corner.x + x, corner.y + y);
    }

    HWND host_ = nullptr;
    RecordingEvents events_;
    std::unique_ptr<Window> window_;
};

TEST_F(Win32WindowTest, ClassAndWindowAreMadeAsTheEditorNeedsThem) {
    open();
    const HWND window = handle();
    EXPECT_EQ(classNameOf(window), expectedClassName());
    // The class and window styles are compared as raw values. The class must have no extra bytes,
    // no icon and no background brush, and must use the arrow cursor.
    EXPECT_EQ(GetClassLongPtrW(window, GCL_STYLE), 0x4008u);
    EXPECT_EQ(GetClassLongPtrW(window, GCL_CBCLSEXTRA), 0u);
    EXPECT_EQ(GetClassLongPtrW(window, GCL_CBWNDEXTRA), 0u);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICON), 0u);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), 0u);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)),
              LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));

    // With composition on, the window is expected to carry one extra style bit and to draw without
    // its own back buffer; without composition it is the other way round.
    const bool composited = majorVersion() >= 6;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), 0x56000000u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
              composited ? 0x02000000u : 0u);
    EXPECT_EQ(window_->usesBackBuffer(), !composited);
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    EXPECT_STREQ(title, L"Window");
    EXPECT_EQ(GetParent(window), host_);
    EXPECT_TRUE(IsWindowVisible(window));

    // The window must sit exactly at the host's client origin, with the requested size in screen
    // pixels.
    RECT area = {};
    GetWindowRect(window, &area);
    POINT hostCorner = {0, 0};
    ClientToScreen(host_, &hostCorner);
    EXPECT_EQ(area.left, hostCorner.x);
    EXPECT_EQ(area.top, hostCorner.y);
    EXPECT_EQ(area.right - area.left, kWidth);
    EXPECT_EQ(area.bottom - area.top, kHeight);
}

TEST_F(Win32WindowTest, NoWindowWithoutAUsableParentAndTheClassIsGivenBack) {
    // With a null parent there is no window. The class must not stay registered after the failure
    // either.
    EXPECT_EQ(createChildWindow(nullptr, kWidth, kHeight, events_), nullptr);
    EXPECT_FALSE(classRegistered());
    // A handle that names no window: creation fails.
    HWND gone = CreateWindowExW(0, L"QuellomatTestHost", L"Gone", WS_CHILD, 0, 0, 10, 10,
                                Screen::window(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // Destroyed straight away, so `gone` is a handle that no longer names a window.
    DestroyWindow(gone);
    EXPECT_EQ(createChildWindow(gone, kWidth, kHeight, events_), nullptr);
    EXPECT_FALSE(classRegistered());
    // And the next window registers the class afresh.
    open();
    EXPECT_TRUE(classRegistered());
}

// The class is shared and counted: it stays registered while the second window lives, and goes
// when the last one is destroyed.
TEST_F(Win32WindowTest, TwoWindowsShareOneClassUntilTheLastGoes) {
    RecordingEvents second;
    open();
    auto other = createChildWindow(host_, 50, 40, second);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(classNameOf(static_cast<HWND>(other->nativeHandle())), classNameOf(handle()));
    window_.reset();
    EXPECT_TRUE(classRegistered());
    other.reset();
    EXPECT_FALSE(classRegistered());
}

TEST_F(Win32WindowTest, PaintsTheInvalidatedRectangleOntoTheWindow) {
    open();
    events_.paintColour = RGB(0, 0, 255);
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(events_.paints.size(), 1u);
    events_.paints.clear();

    events_.paintColour = RGB(255, 0, 0);
    // invalidate only marks the area. No paint happens until paintPending, or until the queue is
    // served.
    window_->invalidate(10, 20, 50, 60);
    EXPECT_TRUE(events_.paints.empty()) << "the paint comes later";
    window_->paintPending();
    ASSERT_EQ(events_.paints.size(), 1u);
    EXPECT_EQ(events_.paints[0], (RecordingEvents::Paint{10, 20, 50, 60}));

    HDC context = GetDC(handle());
    // The rectangle is inclusive at left and top, exclusive at right and bottom. (49, 59) is red,
    // while (50, 59), (49, 60) and (9, 20) keep the earlier blue.
    EXPECT_EQ(GetPixel(context, 10, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(context, 49, 59), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(context, 50, 59), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(context, 49, 60), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(context, 9, 20), RGB(0, 0, 255));
    ReleaseDC(handle(), context);

    // Nothing left to paint: a paint message paints nothing.
    events_.paints.clear();
    // With an empty update region, windowPaint is not called and the message answers 0.
    EXPECT_EQ(SendMessageW(handle(), WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(events_.paints.empty());
    // The background is never erased.
    context = GetDC(handle());
    // Answering 1 tells the system the background was handled, so it is never erased underneath
    // the paint.
    EXPECT_EQ(SendMessageW(handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(context), 0), 1);
    ReleaseDC(handle(), context);
}

TEST_F(Win32WindowTest, MouseMessagesReachTheEventsWithPositionAndButtonSet) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM flags;
        int x, y;
        bool alt;
        const char* kind;
        std::int32_t set;
    };
    // The expected sets use these bits: left 2, middle 4, right 8, Shift 16, Control 32, Alt 64,
    // first extra 256, second extra 512, double click 1024. A release reports the buttons still
    // held: "right release, left still down" gives 2. The extra release follows MK_XBUTTON2 in the
    // flags, not the released button in the high word, and so gives 512.
    const Case cases[] = {
        {"left press", WM_LBUTTONDOWN, MK_LBUTTON, 10, 20, false, "down", 2},
        {"right press with Shift", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 1, 2, false, "down",
         8 | 16},
        {"middle press with Control", WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, 299, 199, false,
         "down", 4 | 32},
        {"first extra press", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), 5, 6, false,
         "down", 256},
        {"second extra press", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), 5, 6, false,
         "down", 512},
        {"left press with Alt", WM_LBUTTONDOWN, MK_LBUTTON, 7, 8, true, "down", 2 | 64},
        {"left double click", WM_LBUTTONDBLCLK, MK_LBUTTON, 3, 4, false, "down", 2 | 1024},
        {"right double click", WM_RBUTTONDBLCLK, MK_RBUTTON, 3, 4, false, "down", 8 | 1024},
        {"middle double click", WM_MBUTTONDBLCLK, MK_MBUTTON, 3, 4, false, "down", 4 | 1024},
        {"extra double click with Alt", WM_XBUTTONDBLCLK, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), 3, 4,
         true, "down", 256 | 1024 | 64},
        {"move pressed, outside the window", WM_MOUSEMOVE, MK_LBUTTON, -5, -7, false, "move", 2},
        {"move with nothing pressed", WM_MOUSEMOVE, 0, 150, 100, false, "move", 0},
        {"move with Alt", WM_MOUSEMOVE, 0, 1, 1, true, "move", 64},
        {"left release", WM_LBUTTONUP, 0, 12, 22, false, "up", 0},
        {"right release, left still down", WM_RBUTTONUP, MK_LBUTTON, 400, 300, false, "up", 2},
        {"middle release", WM_MBUTTONUP, MK_SHIFT, 0, 0, false, "up", 16},
        {"extra release", WM_XBUTTONUP, MAKEWPARAM(MK_XBUTTON2, XBUTTON1), 0, 0, false, "up", 512},
    };
    open();
    // Each case goes through twice: sent, which calls the window directly and must answer 0, and
    // posted, which goes through the queue.
    for (const bool posted : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (posted ? ", posted" : ", sent"));
            events_.events.clear();
            // Mouse messages carry no Alt flag, so Alt comes from the thread's key state that
            // setAltKey sets.
            setAltKey(c.alt);
            if (posted) {
                PostMessageW(handle(), c.message, c.flags, position(c.x, c.y));
                pumpMessages();
            } else {
                EXPECT_EQ(SendMessageW(handle(), c.message, c.flags, position(c.x, c.y)), 0);
            }
            ASSERT_EQ(events_.events.size(), 1u);
            const Event& e = events_.events[0];
            EXPECT_EQ(e.kind, c.kind);
            EXPECT_EQ(e.x, c.x);
            EXPECT_EQ(e.y, c.y);
            EXPECT_EQ(e.set, c.set);
            // A taken press keeps the capture. Releasing it here stops the capture from carrying
            // over into the next case.
            ReleaseCapture();
        }
    }
}

TEST_F(Win32WindowTest, ATakenPressHoldsTheCaptureUntilTheRelease) {
    struct Case {
        UINT press, release;
        bool taken;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, true},   {WM_RBUTTONDOWN, WM_RBUTTONUP, true},
        {WM_LBUTTONDBLCLK, WM_LBUTTONUP, true}, {WM_XBUTTONDOWN, WM_XBUTTONUP, true},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, false},  {WM_MBUTTONDOWN, WM_MBUTTONUP, false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "press " << c.press << (c.taken ? " taken" : ""));
        events_.takePress = c.taken;
        // Every press carries MK_LBUTTON whatever its button. Only takePress decides whether the
        // capture is taken.
        SendMessageW(handle(), c.press, MK_LBUTTON, position(10, 10));
        EXPECT_EQ(GetCapture(), c.taken ? handle() : nullptr);
        // A move far outside the window must not end the capture. Only the matching release ends
        // it.
        SendMessageW(handle(), WM_MOUSEMOVE, MK_LBUTTON, position(-50, 500));
        EXPECT_EQ(GetCapture(), c.taken ? handle() : nullptr);
        SendMessageW(handle(), c.release, 0, position(-50, 500));
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // The frame's own capture calls.
    window_->captureMouse();
    EXPECT_EQ(GetCapture(), handle());
    window_->releaseMouse();
    EXPECT_EQ(GetCapture(), nullptr);
}

// The capture of a taken press goes without the release when another window takes the pointer
// or the system cancels what it does; that is reported once. The window letting go itself (after
// its release, or when the frame asks) is no loss.
TEST_F(Win32WindowTest, ACaptureTakenAwayIsReportedOnce) {
    struct Case {
        const char* name;
        std::function<void()> takeAway;
        bool lost;
    };
    const Case cases[] = {
        {"another window captures the pointer", [&] { SetCapture(host_); }, true},
        {"the system cancels the mode", [&] { SendMessageW(handle(), WM_CANCELMODE, 0, 0); }, true},
        {"the press is released",
         [&] { SendMessageW(handle(), WM_LBUTTONUP, 0, position(10, 10)); }, false},
        {"the frame lets go", [&] { window_->releaseMouse(); }, false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The press is taken, because takePress is still true from the fixture, so the window
        // holds the capture before the case takes it away.
        SendMessageW(handle(), WM_LBUTTONDOWN, MK_LBUTTON, position(10, 10));
        ASSERT_EQ(GetCapture(), handle());
        events_.events.clear();
        c.takeAway();
        EXPECT_NE(GetCapture(), handle());
        // Events caused by the loss may come through the queue, so the queue is served before the
        // "lost" events are counted.
        pumpMessages();
        int lost = 0;
        for (const Event& e : events_.events) {
            lost += e.kind == "lost" ? 1 : 0;
        }
        EXPECT_EQ(lost, c.lost ? 1 : 0);
        // Resets the capture, which the "another window" case leaves with the host, so that the
        // next case's press starts clean.
        ReleaseCapture();
    }
}

TEST_F(Win32WindowTest, WheelTurnsWholeNotchesWithModifiersOnly) {
    struct Case {
        short delta;
        WORD flags;
        bool alt;
        int x, y; // screen position relative to the window's corner
        float distance;
        std::int32_t modifiers;
    };
    // The distance counts whole notches of 120, cut toward zero: 60 gives 0, -119 gives 0, -240
    // gives -2, 360 gives 3. The set holds only Shift 16, Control 32 and Alt 64, so button flags
    // are dropped: MK_CONTROL | MK_LBUTTON gives 32. Shift with Control gives 48.
    const Case cases[] = {
        {60, 0, false, 15, 25, 0.0f, 0},
        {-240, MK_SHIFT, false, 15, 25, -2.0f, 16},
        {120, MK_CONTROL | MK_LBUTTON, false, 0, 0, 1.0f, 32},
        {-119, MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1, false, 299, 199, 0.0f, 0},
        {360, 0, true, 15, 25, 3.0f, 64},
        // A screen left of and above the main one has negative coordinates.
        {-120, MK_SHIFT | MK_CONTROL, false, -150, -90, -1.0f, 48},
    };
    open();
    const POINT corner = origin();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delta " << c.delta << " at " << c.x << ", " << c.y);
        events_.events.clear();
        setAltKey(c.alt);
        // The wheel message carries screen coordinates, so the window's corner is added. The
        // window is expected to report the offsets back relative to itself. The signed delta is
        // cast to WORD to sit in the high word.
        SendMessageW(handle(), WM_MOUSEWHEEL, MAKEWPARAM(c.flags, static_cast<WORD>(c.delta)),
                     position(corner.x + c.x, corner.y + c.y));
        ASSERT_EQ(events_.events.size(), 1u);
        const Event& e = events_.events[0];
        EXPECT_EQ(e.kind, "wheel");
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.distance, c.distance);
        EXPECT_EQ(e.set, c.modifiers);
    }
}

// A move to a display of another scale: the dots per inch that come with a top-level window's
// message, or the window's own after its parent's change; and a resize takes the new size.
TEST_F(Win32WindowTest, AChangeOfDotsPerInchIsReportedAsAScaleAndAResizeTakesHold) {
    open();
    events_.events.clear();
    RECT suggested = {0, 0, 2 * kWidth, 2 * kHeight};
    // The first message carries 192 in both halves and a suggested rectangle; it is expected to
    // come out as a scale of exactly 2.0. It answers 0.
    EXPECT_EQ(
        SendMessageW(handle(), 0x02E0, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested)),
        0);
    EXPECT_EQ(SendMessageW(handle(), 0x02E3, 0, 0), 0); // after the parent's change
    ASSERT_EQ(events_.events.size(), 2u);
    EXPECT_EQ(events_.events[0].kind, "scale");
    EXPECT_EQ(events_.events[0].x, 2.0);
    EXPECT_EQ(events_.events[1].kind, "scale");
    EXPECT_GT(events_.events[1].x, 0.0); // the window's own, whatever the display has
    // A resize after the scale change must set the client area to exactly the new size.
    window_->resize(kWidth + 30, kHeight + 20);
    RECT client = {};
    GetClientRect(handle(), &client);
    EXPECT_EQ(client.right, kWidth + 30);
    EXPECT_EQ(client.bottom, kHeight + 20);
}

TEST_F(Win32WindowTest, LeavingIsReportedOnceAfterTrackingWasAsked) {
    open();
    // The cursor starts inside, so that tracking asked for afterwards has a window to leave.
    putCursor(20, 20);
    pumpMessages();
    events_.events.clear();
    window_->trackMouseLeave();
    putCursor(kWidth + 100, kHeight + 100);
    // The system reports the leave through the queue, so the test waits for it. The extra serving
    // that follows checks that no second exit arrives.
    EXPECT_TRUE(pumpUntil([&] { return !events_.events.empty(); }));
    pumpMessages();
    ASSERT_EQ(events_.events.size(), 1u);
    EXPECT_EQ(events_.events[0].kind, "exit");

    events_.events.clear();
    // A leave message sent straight to the window also reports one exit.
    EXPECT_EQ(SendMessageW(handle(), WM_MOUSELEAVE, 0, 0), 0);
    ASSERT_EQ(events_.events.size(), 1u);
    EXPECT_EQ(events_.events[0].kind, "exit");
}

TEST_F(Win32WindowTest, PointerPositionAndButtonsAsTheSystemHasThemNow) {
    open();
    // The position is read live and relative to the window, even outside it at (-20, 250).
    for (const POINT at : {POINT{33, 44}, POINT{-20, 250}}) {
        putCursor(at.x, at.y);
        double x = 0;
        double y = 0;
        window_->mousePosition(x, y);
        EXPECT_EQ(x, at.x);
        EXPECT_EQ(y, at.y);
    }

    // SendInput changes the system's real key state, which buttonState reads. Shift with Control
    // gives 16 | 32; Shift with Alt gives 16 | 64.
    const auto key = [](WORD code, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &input, sizeof(input));
    };
    EXPECT_EQ(window_->buttonState(), 0);
    key(VK_SHIFT, false);
    key(VK_CONTROL, false);
    EXPECT_EQ(window_->buttonState(), 16 | 32);
    key(VK_CONTROL, true);
    key(VK_MENU, false);
    EXPECT_EQ(window_->buttonState(), 16 | 64);
    // Keys are let go in reverse order, so the keyboard ends as it began, and the queue is then
    // served of the input messages.
    key(VK_MENU, true);
    key(VK_SHIFT, true);
    EXPECT_EQ(window_->buttonState(), 0);
    pumpMessages();
}

TEST_F(Win32WindowTest, WindowGoneWithItsParentIsReportedOnceAndSafelyLetGo) {
    open();
    window_->setDropActive(true);
    // Destroying the host takes the child window with it. This is reported once, and the window
    // object then has no native handle.
    DestroyWindow(host_);
    EXPECT_EQ(events_.destroyed, 1);
    EXPECT_EQ(window_->nativeHandle(), nullptr);
    // Everything the frame may still ask does nothing.
    window_->invalidate(0, 0, 10, 10);
    window_->paintPending();
    window_->trackMouseLeave();
    window_->captureMouse();
    EXPECT_EQ(GetCapture(), nullptr);
    window_->setDropActive(false);
    // Dropping the object afterwards reports nothing more, and gives back the class, since no
    // window of it is left.
    window_.reset();
    EXPECT_EQ(events_.destroyed, 1);
    EXPECT_FALSE(classRegistered());
}

TEST_F(Win32WindowTest, DestroyingTheWindowObjectReportsNothing) {
    open();
    window_->setDropActive(true);
    const HWND window = handle();
    // Destroying the object destroys its native window without calling windowDestroyed.
    window_.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(events_.destroyed, 0);
}

TEST_F(Win32WindowTest, MessagesToAWindowWithoutItsObjectGetDefaultProcessing) {
    open();
    // A window of the same class that no window object owns.
    HWND bare = CreateWindowExW(0, classNameOf(handle()).c_str(), L"Bare", WS_CHILD, 0, 0, 10, 10,
                                host_, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(bare, nullptr);
    HDC context = GetDC(bare);
    // Erasing answers 0 here, where an owned window answers 1. The class has no background brush,
    // and the press takes no capture.
    EXPECT_EQ(SendMessageW(bare, WM_ERASEBKGND, reinterpret_cast<WPARAM>(context), 0), 0);
    ReleaseDC(bare, context);
    SendMessageW(bare, WM_LBUTTONDOWN, MK_LBUTTON, position(1, 1));
    SendMessageW(bare, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(events_.events.empty());
    DestroyWindow(bare);
    EXPECT_EQ(events_.destroyed, 0);
}

TEST_F(Win32WindowTest, DropActivationRegistersAndRevokesTheWindowsTarget) {
    open();
    RecordingEvents other;
    // A second target, used only to probe registration: RegisterDragDrop answers
    // DRAGDROP_E_ALREADYREGISTERED exactly when the window's own target is registered. When the
    // probe does get registered, it is revoked at once so the state stays as it was.
    auto* probe = new CDropTarget(*window_, other);
    probe->AddRef();
    const auto registered = [&] {
        const HRESULT result = RegisterDragDrop(handle(), probe);
        if (SUCCEEDED(result)) {
            RevokeDragDrop(handle());
        }
        return result == DRAGDROP_E_ALREADYREGISTERED;
    };
    EXPECT_FALSE(registered());
    window_->setDropActive(true);
    EXPECT_TRUE(registered());
    // Asking to be active twice keeps one registration. Turning the drop off revokes it, so a
    // further revoke finds nothing registered.
    window_->setDropActive(true);
    EXPECT_TRUE(registered());
    window_->setDropActive(false);
    EXPECT_FALSE(registered());
    EXPECT_EQ(RevokeDragDrop(handle()), DRAGDROP_E_NOTREGISTERED);
    probe->Release();
}

// The drop target, driven as the platform's drag and drop drives it.
class DropTargetTest : public Win32WindowTest {
protected:
    // The target is built directly against the open window and events_, with one reference held
    // for the test. Events from opening are cleared, so only the drag's events count.
    void SetUp() override {
        Win32WindowTest::SetUp();
        open();
        target_ = new CDropTarget(*window_, events_);
        target_->AddRef();
        events_.events.clear();
    }
    // DragLeave ends any drag a test left open before the target's reference goes. The window is
    // reset in the base TearDown after that.
    void TearDown() override {
        target_->DragLeave();
        target_->Release();
        Win32WindowTest::TearDown();
    }

    CDropTarget* target_ = nullptr;
    // The point handed to the target. The tests place the real cursor instead and expect its
    // position in the events, so this value never appears in them.
    POINTL ignored_ = {1, 1};
};

TEST_F(DropTargetTest, AnswersForTheDropTargetAndUnknownInterfacesOnly) {
    struct Case {
        const char* name;
        GUID id;
        HRESULT result;
    };
    const Case cases[] = {
        {"drop target", kDropTargetId, S_OK},
        {"unknown", kUnknownId, S_OK},
        {"data object", kDataObjectId, static_cast<HRESULT>(0x80004002)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-null, so a failure that left the out pointer untouched would be caught.
        void* object = reinterpret_cast<void*>(1);
        // After S_OK, Release returning 1 shows the answer added one reference to the fixture's.
        // After a failure the object is null, and AddRef returning 2 shows the count did not
        // change.
        EXPECT_EQ(target_->QueryInterface(c.id, &object), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(object, static_cast<IDropTarget*>(target_));
            // The answer took a reference of its own.
            EXPECT_EQ(target_->Release(), 1u);
        } else {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(target_->AddRef(), 2u);
            target_->Release();
        }
    }
}

// While dragging: the best effect the source allows. The drop itself takes nothing whatever the
// source allowed, so a source that reads the answer never deletes what was dragged.
TEST_F(DropTargetTest, ChoosesCopyThenMoveThenLinkAndAnswersNoEffectToTheDrop) {
    struct Case {
        DWORD allowed, chosen;
    };
    // While dragging, copy is preferred to move, and move to link. None and scroll pass through
    // unchanged. The drop itself always answers no effect, and no drag remains in progress after
    // it.
    const Case cases[] = {
        {DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_COPY},
        {DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
        {DROPEFFECT_LINK, DROPEFFECT_LINK},
        {DROPEFFECT_NONE, DROPEFFECT_NONE},
        {DROPEFFECT_SCROLL, DROPEFFECT_SCROLL},
    };
    FakeData data = FakeData::files({L"C:\\a.wav"});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "allowed " << c.allowed);
        DWORD effect = c.allowed;
        EXPECT_EQ(target_->DragEnter(&data, 0, ignored_, &effect), S_OK);
        EXPECT_EQ(effect, c.chosen);
        effect = c.allowed;
        EXPECT_EQ(target_->DragOver(0, ignored_, &effect), S_OK);
        EXPECT_EQ(effect, c.chosen);
        effect = c.allowed;
        EXPECT_EQ(target_->Drop(&data, 0, ignored_, &effect), S_OK);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
        EXPECT_EQ(CDropTarget::dragInProgress(), nullptr);
    }
}

TEST_F(DropTargetTest, ADragOfFilesReachesTheEventsAtThePointersPosition) {
    FakeData data =
        FakeData::files({L"C:\\music\\kick.wav", L"C:\\T\u00f6ne\\s\u00fc\u00df \u266a.wav"});
    // The events report the real cursor relative to the window, including (-3, 60) outside it, not
    // the point handed to the target.
    putCursor(40, 30);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target_->DragEnter(&data, 0, ignored_, &effect), S_OK);
    EXPECT_NE(CDropTarget::dragInProgress(), nullptr);
    putCursor(41, 35);
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target_->DragOver(0, ignored_, &effect), S_OK);
    putCursor(-3, 60);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target_->Drop(&data, 0, ignored_, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE)) << "a drop takes nothing: no move to carry out";
    EXPECT_EQ(CDropTarget::dragInProgress(), nullptr);
    // A leave after the drop finds no drag.
    EXPECT_EQ(target_->DragLeave(), S_OK);

    ASSERT_EQ(events_.events.size(), 3u);
    const char* kinds[] = {"enter", "over", "drop"};
    const POINT at[] = {{40, 30}, {41, 35}, {-3, 60}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i]);
        EXPECT_EQ(events_.events[i].kind, kinds[i]);
        EXPECT_EQ(events_.events[i].x, at[i].x);
        EXPECT_EQ(events_.events[i].y, at[i].y);
        // A drag of files reports their count and type 0 at every stage.
        EXPECT_EQ(events_.events[i].count, 2);
        EXPECT_EQ(events_.events[i].type, 0);
    }
    // Each wide path comes back as UTF-8 with item type 0, and the list ends with ("", -1).
    const Items expected = {{"C:\\music\\kick.wav", 0},
                            {"C:\\T\xc3\xb6ne\\s\xc3\xbc\xc3\x9f \xe2\x99\xaa.wav", 0},
                            {"", -1}};
    EXPECT_EQ(events_.events[2].items, expected);
}

TEST_F(DropTargetTest, ADraggedTextIsOneItemAndALeaveEndsTheDrag) {
    FakeData data = FakeData::text(L"Gr\u00fc\u00dfe \u266a");
    putCursor(5, 6);
    DWORD effect = DROPEFFECT_MOVE;
    // A leave ends the drag, so the second enter starts a new one. Both report the same cursor
    // position.
    target_->DragEnter(&data, 0, ignored_, &effect);
    target_->DragLeave();
    EXPECT_EQ(CDropTarget::dragInProgress(), nullptr);
    target_->DragEnter(&data, 0, ignored_, &effect);
    target_->Drop(&data, 0, ignored_, &effect);

    ASSERT_EQ(events_.events.size(), 4u);
    const char* kinds[] = {"enter", "leave", "enter", "drop"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinds[i]);
        EXPECT_EQ(events_.events[i].kind, kinds[i]);
        EXPECT_EQ(events_.events[i].x, 5);
        EXPECT_EQ(events_.events[i].y, 6);
        // Text counts as one item of type 1 while dragging, but the item itself comes back with
        // type 2.
        EXPECT_EQ(events_.events[i].count, 1);
        EXPECT_EQ(events_.events[i].type, 1);
    }
    const Items expected = {{"Gr\xc3\xbc\xc3\x9f"
                             "e \xe2\x99\xaa",
                             2},
                            {"", -1}};
    EXPECT_EQ(events_.events[3].items, expected);
}

TEST_F(DropTargetTest, EventsWithoutDataOrDragAreAnsweredAndIgnored) {
    DWORD effect = DROPEFFECT_COPY;
    // An enter without data answers no effect.
    EXPECT_EQ(target_->DragEnter(nullptr, 0, ignored_, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    effect = DROPEFFECT_MOVE;
    // Without a drag under way, the effect is left as given (MOVE stays MOVE) and nothing is
    // reported. A drop or leave with no enter before it also reports nothing.
    EXPECT_EQ(target_->DragOver(0, ignored_, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_MOVE));
    FakeData data = FakeData::files({L"C:\\a.wav"});
    EXPECT_EQ(target_->Drop(&data, 0, ignored_, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target_->DragLeave(), S_OK);
    // A target whose window went reports nothing.
    target_->detach();
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target_->DragEnter(&data, 0, ignored_, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_TRUE(events_.events.empty());
}

TEST(WinDragContainer, CountsTypesAndItemsOfWhatIsOffered) {
    struct Case {
        const char* name;
        FakeData data;
        std::int32_t count, type;
        Items items;
    };
    FakeData both = FakeData::files({L"C:\\a.wav"});
    // With both text and files on offer, the text is chosen: count 1, type 1.
    both.blocks[CF_UNICODETEXT] = FakeData::text(L"text wins").blocks[CF_UNICODETEXT];
    // Text from a program that left out the terminator ends with its block.
    FakeData unterminated;
    // Six wide characters and a terminator make 14 bytes. Cut to 4, the block holds only "ab", so
    // the text read must stop where the block ends.
    unterminated.blocks[CF_UNICODETEXT] = {'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 0, 0};
    unterminated.cutTo[CF_UNICODETEXT] = 4;
    Case cases[] = {
        {"nothing usable", FakeData(), 0, 0, {{"", -1}}},
        {"text and files", both, 1, 1, {{"text wins", 2}, {"", -1}}},
        {"unterminated text", unterminated, 1, 1, {{"ab", 2}, {"", -1}}},
        {"three files",
         FakeData::files({L"a", L"b", L"c"}),
         3,
         0,
         {{"a", 0}, {"b", 0}, {"c", 0}, {"", -1}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinDragContainer container(&c.data);
        EXPECT_EQ(container.count(), c.count);
        EXPECT_EQ(container.type(), c.type);
        Items items;
        // Starting from "stale" and 99 shows that the last call of next() overwrites both, with ""
        // and -1.
        std::string item = "stale";
        std::int32_t type = 99;
        while (container.next(item, type)) {
            items.emplace_back(item, type);
        }
        items.emplace_back(item, type);
        EXPECT_EQ(items, c.items);
    }

    // With no data object at all, the container reports no items and type -2, and next() sets type
    // to -1.
    WinDragContainer none(nullptr);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.type(), -2);
    std::string item;
    std::int32_t type = 0;
    EXPECT_FALSE(none.next(item, type));
    EXPECT_EQ(type, -1);
}

TEST_F(Win32WindowTest, GraphicsOnTheWindowGiveItsDeviceContextBack) {
    // The drawing platform is started before the window is opened and stopped at the end of the
    // test.
    startDrawingPlatform();
    open();
    // A device context given back goes to the next one who asks for the window's.
    HDC before = GetDC(handle());
    // The handle given back here is the one the next GetDC is expected to return.
    ReleaseDC(handle(), before);
    {
        auto graphics = createGraphicsForNative(nullptr, handle());
        ASSERT_NE(graphics, nullptr);
        graphics->fillRectangle(0xff00ff00, 0, 0, 8, 8);
        graphics->flush();
    }
    // Getting the same handle after the graphics object's scope shows that it gave the window's
    // context back. The fill is expected to read back as pure green at (4, 4).
    HDC after = GetDC(handle());
    EXPECT_EQ(after, before);
    EXPECT_EQ(GetPixel(after, 4, 4), RGB(0, 255, 0));
    ReleaseDC(handle(), after);
    stopDrawingPlatform();
}

} // namespace
