// The editor's X11 window against a real X server: the window itself, its paints, the pointer
// events made with the XTest extension, the host's event function, and what happens when the
// host's window goes first. The test keeps a connection of its own to the same server, as a
// host does.
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/support/X11Pixel.h"
#include <X11/keysym.h>
#include <cairo.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::kAltKey;
using platform::kControlKey;
using platform::kDoubleClick;
using platform::kFirstExtraButton;
using platform::kLeftButton;
using platform::kMiddleButton;
using platform::kRightButton;
using platform::kSecondExtraButton;
using platform::kShiftKey;

// Edges as left, top, right, bottom, with right and bottom excluded, as windowPaint receives them.
// For example, an expose at (5, 6) of size 10 by 20 gives (5, 6, 15, 26).
struct Rect {
    int left, top, right, bottom;
    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
        return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    }
};

// A call from the window other than a paint.
struct Call {
    // Every non-paint callback is one of these kinds. The order must match the names table used
    // for printing.
    enum Kind { Down, Up, Moved, Exited, Wheel, Destroyed, Lost };
    Kind kind;
    double x = 0;
    double y = 0;
    std::int32_t buttons = 0;
    float distance = 0;
    friend bool operator==(const Call&, const Call&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Call& c) {
        // Indexed by kind, so this table must list the names in the enum's order.
        static const char* const names[] = {"Down",  "Up",        "Moved", "Exited",
                                            "Wheel", "Destroyed", "Lost"};
        return out << names[c.kind] << "(" << c.x << ", " << c.y << ", buttons " << c.buttons
                   << ", distance " << c.distance << ")";
    }
};

Call down(double x, double y, std::int32_t buttons) {
    return {Call::Down, x, y, buttons};
}
Call up(double x, double y, std::int32_t buttons) {
    return {Call::Up, x, y, buttons};
}
Call moved(double x, double y, std::int32_t buttons) {
    return {Call::Moved, x, y, buttons};
}
// The modifiers go in the buttons field and the distance last, so a Wheel call is compared on
// both.
Call wheel(double x, double y, float distance, std::int32_t modifiers) {
    return {Call::Wheel, x, y, modifiers, distance};
}
// These carry zero coordinates and zero buttons. The recorder pushes these same constants, so a
// recorded exit, destroy or loss compares equal to them.
const Call exited{Call::Exited};
const Call destroyed{Call::Destroyed};
const Call lost{Call::Lost};

// Records what the window reports; each paint fills its update rectangle with `colour`.
class Recorder final : public platform::WindowEvents {
public:
    // Update rectangles in the order the window asked for them.
    std::vector<Rect> paints;
    std::vector<Call> calls;
    std::uint32_t colour = 0x3366cc;
    // Becomes windowMouseDown's answer. False lets a test see a press that does not capture the
    // pointer.
    bool takePresses = true;
    // Runs after each paint and each press, as a frame's callbacks may do anything.
    std::function<void()> afterCall;

    // Keeps the recorded order, so a test can compare a kind's calls position by position.
    std::vector<Call> callsOf(Call::Kind kind) const {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.kind == kind) {
                found.push_back(call);
            }
        }
        return found;
    }
    void clear() {
        paints.clear();
        calls.clear();
    }

    // The surface arrives as an untyped pointer and is used as a cairo surface. Only the update
    // rectangle is filled, so pixels outside it keep their earlier colour on screen.
    void windowPaint(void* surface, int left, int top, int right, int bottom) override {
        paints.push_back({left, top, right, bottom});
        cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(surface));
        cairo_set_source_rgb(cr, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                             (colour & 0xff) / 255.0);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_fill(cr);
        cairo_destroy(cr);
        // Runs after the fill, so a callback that destroys the window does so once this paint has
        // been drawn.
        if (afterCall) {
            afterCall();
        }
    }
    // The call is recorded before afterCall runs. The return value comes from a member of the
    // recorder, not of the window, so it stays valid even if afterCall destroyed the window.
    bool windowMouseDown(double x, double y, std::int32_t buttons) override {
        calls.push_back(down(x, y, buttons));
        if (afterCall) {
            afterCall();
        }
        return takePresses;
    }
    void windowMouseUp(double x, double y, std::int32_t buttons) override {
        calls.push_back(up(x, y, buttons));
    }
    void windowCaptureLost() override { calls.push_back(lost); }
    void windowMouseMoved(double x, double y, std::int32_t buttons) override {
        calls.push_back(moved(x, y, buttons));
    }
    void windowMouseExited() override { calls.push_back(exited); }
    void windowWheel(double x, double y, float distance, std::int32_t modifiers) override {
        calls.push_back(wheel(x, y, distance, modifiers));
    }
    void windowDestroyed() override { calls.push_back(destroyed); }
    // Scale and drag callbacks are ignored: no test here looks at them.
    void windowScaleChanged(double) override {}
    void windowDragEnter(platform::DragData&, double, double) override {}
    void windowDragMove(platform::DragData&, double, double) override {}
    void windowDragLeave(platform::DragData&, double, double) override {}
    void windowDrop(platform::DragData&, double, double) override {}
};

// The test connection's own handlers: they must be the ones installed whenever no call of the
// window runs.
int testErrors = 0;
// Counts each protocol error that reaches the test's handler and returns 0, so Xlib goes on.
int recordTestError(Display*, XErrorEvent*) {
    ++testErrors;
    return 0;
}
// Exits at once with a recorded failure. Any call of this handler means the window let an I/O
// error of some connection reach the test's handler.
int testIoError(Display*) {
    ADD_FAILURE() << "a connection to the X server broke and the test's own handler was called";
    std::exit(1);
}

// Lists the process's open descriptors by number. It skips "." and ".." and the descriptor opendir
// holds for the listing, so two listings are equal when nothing was opened or closed in between.
std::set<std::string> openFiles() {
    std::set<std::string> names;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && std::stoi(entry->d_name) != dirfd(dir)) {
                names.insert(entry->d_name);
            }
        }
        closedir(dir);
    }
    return names;
}

class X11WindowTest : public ::testing::Test {
protected:
    // The host's window sits at this place of the screen; ours fills part of it.
    static constexpr int kParentX = 100;
    // The host's window is 400 by 300 at screen position (100, 100).
    static constexpr int kParentY = 100;
    static constexpr int kParentWidth = 400;
    static constexpr int kParentHeight = 300;
    // Our window is 200 by 150 at the host's origin. This leaves room inside the host but outside
    // ours for the pointer tests.
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override {
        // Fails with a clear message before any attempt to connect when no server is named.
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name != nullptr && *name != '\0')
            << "DISPLAY is not set: the window tests need an X server (run them inside "
               "xvfb-run, as the test command does)";
        // Right after the last test's connections closed, the server may reset a new one
        // before it is set up; a moment later the next attempt gets through.
        for (int attempt = 0; attempt < 6 && display_ == nullptr; ++attempt) {
            if (attempt > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
            }
            display_ = XOpenDisplay(nullptr);
        }
        ASSERT_NE(display_, nullptr) << "cannot open the X display " << name;
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        // The pointer and key events in every test are made with XTest, so a server without it
        // cannot run them.
        ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor))
            << "the X server has no XTest extension";
        // The previous handlers are kept for TearDown. The error count starts at zero for each
        // test.
        previousError_ = XSetErrorHandler(recordTestError);
        previousIoError_ = XSetIOErrorHandler(testIoError);
        testErrors = 0;
        parent_ = makeParent();
        // Start with the pointer outside the host's window.
        pointerAt(-kParentX + 20, -kParentY + 20);
    }

    // Drops the window first, while the host's window still exists; a parent destroyed first is a
    // test of its own. Tests that destroyed the parent set parent_ to 0 or remade it.
    void TearDown() override {
        window_.reset();
        if (display_ == nullptr) {
            return;
        }
        if (parent_ != 0) {
            XDestroyWindow(display_, parent_);
        }
        // XSync makes any error caused by the destroy arrive while the test's handler is still
        // installed, before the previous handlers come back.
        XSync(display_, False);
        XSetErrorHandler(previousError_);
        XSetIOErrorHandler(previousIoError_);
        XCloseDisplay(display_);
    }

    ::Window makeParent() {
        // A black background on the host's window, so what it shows differs from the recorder's
        // paint colour.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
        const ::Window parent =
            XCreateWindow(display_, DefaultRootWindow(display_), kParentX, kParentY, kParentWidth,
                          kParentHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(display_, parent);
        XSync(display_, False);
        return parent;
    }

    std::unique_ptr<platform::Window> create(::Window parent, int width = kWidth,
                                             int height = kHeight) {
        // The parent's window id is passed to createChildWindow as an opaque pointer, the form a
        // host hands over, with events_ as the receiver of callbacks.
        return platform::createChildWindow(reinterpret_cast<void*>(parent), width, height, events_);
    }

    // Makes the window and lets the map's expose paint it.
    void open() {
        // Shared by most tests: makes the window, waits for the first paint, then clears the
        // record so a test sees only its own calls.
        window_ = create(parent_);
        ASSERT_NE(window_, nullptr);
        // The native handle carries the window's id as a pointer value; it is turned back into the
        // id for Xlib calls on the test's connection.
        id_ = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window_->nativeHandle()));
        ASSERT_TRUE(pump([&] { return !events_.paints.empty(); })) << "the window never painted";
        events_.clear();
    }

    // Serves the window as a host's idle does until `done` holds (at most two seconds).
    bool pump(const std::function<bool()>& done) {
        // Flushes the test's own requests, such as fake input, so the server has them before the
        // window reads its events.
        XSync(display_, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (true) {
            // The condition is checked right after each round of serving, so the loop returns
            // without sleeping once it holds. Otherwise it sleeps 1 ms and tries again until two
            // seconds have passed.
            window_->processEvents();
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool pumpUntilCalls(std::size_t count) {
        return pump([&] { return events_.calls.size() >= count; });
    }

    // Waits until the window has handled everything the server did for this test so far: an
    // expose asked for now arrives after every event made before it.
    void fence() {
        // Clearing the 1 by 1 area at the bottom-right corner with exposures on makes the server
        // send an expose. Only a paint recorded since this call that reaches (kWidth, kHeight)
        // ends the wait.
        const std::size_t before = events_.paints.size();
        XClearArea(display_, id_, kWidth - 1, kHeight - 1, 1, 1, True);
        ASSERT_TRUE(pump([&] {
            for (std::size_t i = before; i < events_.paints.size(); ++i) {
                if (events_.paints[i].right == kWidth && events_.paints[i].bottom == kHeight) {
                    return true;
                }
            }
            return false;
        }));
    }

    // The pointer to a place given in our window's coordinates.
    void pointerAt(int x, int y) {
        // XTest moves the pointer in screen coordinates. Our window sits at the host's origin, so
        // adding the host's position maps (0, 0) of our window to (100, 100) on the screen.
        XTestFakeMotionEvent(display_, DefaultScreen(display_), kParentX + x, kParentY + y, 0);
        XSync(display_, False);
    }
    void button(unsigned number, bool pressed, unsigned long delayMs = 0) {
        // The delay in milliseconds is passed to XTest, which waits that long before making the
        // event.
        XTestFakeButtonEvent(display_, number, pressed ? True : False, delayMs);
        XSync(display_, False);
    }
    void key(KeySym symbol, bool pressed) {
        // Keys are given as keysyms and mapped to the keycodes this server uses.
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), pressed ? True : False, 0);
        XSync(display_, False);
    }

    // Whether the test's connection can grab the pointer now (not while our window holds it),
    // on the root window, which is viewable whatever else is hidden.
    bool pointerFree() {
        // A grab by the test's connection fails while another client holds the pointer. The ungrab
        // only undoes the test's own grab, so the window's grab is never disturbed.
        const int result =
            XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
        XSync(display_, False);
        return result == GrabSuccess;
    }

    // Returns an empty list when XQueryTree fails, for example on a window that no longer exists.
    std::vector<::Window> childrenOf(::Window window) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        std::vector<::Window> found;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
            found.assign(children, children + count);
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    std::uint32_t pixel(int x, int y) {
        const std::optional<std::uint32_t> value = testhost::windowPixel(display_, id_, x, y);
        if (!value) {
            ADD_FAILURE() << "cannot read the window's pixels";
        }
        return value.value_or(0);
    }

    // No handler of the window stays installed after its calls, and none of its errors
    // reached the test's own handler.
    void expectTestHandlers() {
        // XSetErrorHandler returns the handler it replaces. Getting the test's own handler back
        // proves it was the one installed, and reinstalling it leaves things as they were.
        EXPECT_EQ(XSetErrorHandler(recordTestError), &recordTestError);
        EXPECT_EQ(XSetIOErrorHandler(testIoError), &testIoError);
        EXPECT_EQ(testErrors, 0);
    }

    Display* display_ = nullptr;
    XErrorHandler previousError_ = nullptr;
    XIOErrorHandler previousIoError_ = nullptr;
    ::Window parent_ = 0;
    Recorder events_;
    std::unique_ptr<platform::Window> window_;
    ::Window id_ = 0;
};

TEST_F(X11WindowTest, IsAVisibleChildOfTheParentAtTheOriginWithTheGivenSize) {
    open();
    // Exactly one child: the window adds no other windows under the host's.
    EXPECT_EQ(childrenOf(parent_), std::vector<::Window>{id_});
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display_, id_, &attributes), 0);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_FALSE(window_->usesBackBuffer()); // it keeps a picture of its own in memory
    expectTestHandlers();
}

TEST_F(X11WindowTest, MakesNoWindowWhereNoneCanBeMade) {
    // Creating and destroying a window yields the id of a parent that no longer exists.
    const ::Window gone = XCreateSimpleWindow(display_, parent_, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display_, gone);
    XSync(display_, False);
    // The real display name is kept so it can be restored after the case that points DISPLAY at a
    // server that is not there.
    const std::string display = std::getenv("DISPLAY");
    struct Case {
        const char* name;
        ::Window parent;
        int width;
        int height;
        const char* displayName;
    };
    const Case cases[] = {
        {"no parent", 0, kWidth, kHeight, nullptr},
        {"a parent that does not exist", gone, kWidth, kHeight, nullptr},
        {"no width", parent_, 0, kHeight, nullptr},
        {"a negative height", parent_, kWidth, -5, nullptr},
        {"a width beyond the protocol's", parent_, 40000, kHeight, nullptr},
        {"no server", parent_, kWidth, kHeight, ":4711"},
    };
    // Each failed creation must leave the same descriptors open: no connection it opened may stay
    // behind.
    const std::set<std::string> filesBefore = openFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.displayName != nullptr) {
            setenv("DISPLAY", c.displayName, 1);
        }
        // After each refusal: no child under the host's window, no new descriptor, and the test's
        // handlers in place.
        EXPECT_EQ(create(c.parent, c.width, c.height), nullptr);
        setenv("DISPLAY", display.c_str(), 1);
        EXPECT_TRUE(childrenOf(parent_).empty());
        EXPECT_EQ(openFiles(), filesBefore);
        expectTestHandlers();
    }
}

TEST_F(X11WindowTest, TheMapsExposePaintsTheWholeWindowOntoTheScreen) {
    window_ = create(parent_);
    ASSERT_NE(window_, nullptr);
    id_ = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window_->nativeHandle()));
    ASSERT_TRUE(pump([&] { return !events_.paints.empty(); }));
    // The map's expose gives exactly one paint, covering the whole window.
    EXPECT_EQ(events_.paints, (std::vector<Rect>{{0, 0, kWidth, kHeight}}));
    // 0x3366cc is the recorder's default colour, so these corners and the middle show that the
    // first paint reached the screen.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth / 2, 70}}) {
        EXPECT_EQ(pixel(x, y), 0x3366cc) << "at " << x << ", " << y;
    }

    // A later paint changes exactly its own area on the screen.
    events_.colour = 0xcc3300;
    // Edges are left, top, right, bottom with right and bottom excluded: (29, 39) changes colour,
    // while (30, 39), (29, 40) and (9, 20) keep the old one.
    window_->invalidate(10, 20, 30, 40);
    // paintPending paints right away. Invalidating alone paints nothing until events are
    // processed, as the union test checks.
    window_->paintPending();
    EXPECT_EQ(events_.paints.back(), (Rect{10, 20, 30, 40}));
    EXPECT_EQ(pixel(10, 20), 0xcc3300);
    EXPECT_EQ(pixel(29, 39), 0xcc3300);
    EXPECT_EQ(pixel(30, 39), 0x3366cc);
    EXPECT_EQ(pixel(29, 40), 0x3366cc);
    EXPECT_EQ(pixel(9, 20), 0x3366cc);
    expectTestHandlers();
}

// A resize takes the new size at once: the next paint covers the whole window, on the screen.
TEST_F(X11WindowTest, AResizeRepaintsTheWholeLargerWindow) {
    open();
    events_.paints.clear();
    // The size is doubled and painted without serving any events, so the new size must already be
    // in effect when resize returns.
    window_->resize(2 * kWidth, 2 * kHeight);
    window_->paintPending();
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display_, id_, &attributes), 0);
    EXPECT_EQ(attributes.width, 2 * kWidth);
    EXPECT_EQ(attributes.height, 2 * kHeight);
    EXPECT_EQ(events_.paints, (std::vector<Rect>{{0, 0, 2 * kWidth, 2 * kHeight}}));
    EXPECT_EQ(pixel(2 * kWidth - 1, 2 * kHeight - 1), 0x3366cc);
    expectTestHandlers();
}

TEST_F(X11WindowTest, PaintsTheUnionOfWhatWasInvalidatedOnceClippedToTheWindow) {
    struct Case {
        const char* name;
        std::vector<Rect> invalidated;
        std::vector<Rect> painted;
    };
    // Several areas give one paint of their bounding box: (10, 10, 20, 20) and (50, 40, 60, 50)
    // become (10, 10, 60, 50) in either order. Clipping to 200 by 150 turns (190, 140, 400, 400)
    // into (190, 140, 200, 150). Nothing is painted when the areas lie wholly outside or have no
    // width.
    const Case cases[] = {
        {"one area", {{10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        {"two areas", {{10, 10, 20, 20}, {50, 40, 60, 50}}, {{10, 10, 60, 50}}},
        {"two areas the other way round", {{50, 40, 60, 50}, {10, 10, 20, 20}}, {{10, 10, 60, 50}}},
        {"an area reaching out to the left and top", {{-10, -5, 30, 20}}, {{0, 0, 30, 20}}},
        {"an area reaching out to the right and bottom",
         {{190, 140, 400, 400}},
         {{190, 140, kWidth, kHeight}}},
        {"an area outside and one inside", {{300, 10, 400, 20}, {5, 6, 7, 8}}, {{5, 6, 7, 8}}},
        {"only an area outside", {{300, 10, 400, 20}}, {}},
        {"an empty area", {{10, 10, 10, 20}}, {}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        for (const Rect& r : c.invalidated) {
            window_->invalidate(r.left, r.top, r.right, r.bottom);
        }
        EXPECT_TRUE(events_.paints.empty()) << "invalidating painted at once";
        // The paint happens on the first round of processing.
        window_->processEvents();
        EXPECT_EQ(events_.paints, c.painted);
        // The second round proves the pending area was cleared by the first paint.
        window_->processEvents();
        EXPECT_EQ(events_.paints, c.painted) << "painted twice";
    }
    expectTestHandlers();
}

TEST_F(X11WindowTest, ATakenPressCapturesThePointerUntilTheRelease) {
    open();
    pointerAt(50, 30);
    button(1, true);
    // The move into the window and the press.
    ASSERT_TRUE(pumpUntilCalls(2));
    EXPECT_FALSE(pointerFree()) << "the press did not capture the pointer";
    pointerAt(250, 20);  // outside our window, inside the host's
    pointerAt(-50, -40); // outside both
    // While the pointer is captured, both moves are reported, even with coordinates outside the
    // window, including negative ones.
    ASSERT_TRUE(pumpUntilCalls(4));
    button(1, false);
    ASSERT_TRUE(pumpUntilCalls(5));
    // The release is reported with the set of buttons still held afterwards, which is empty here.
    EXPECT_EQ(events_.calls, (std::vector<Call>{moved(50, 30, 0), down(50, 30, kLeftButton),
                                                moved(250, 20, kLeftButton),
                                                moved(-50, -40, kLeftButton), up(-50, -40, 0)}));
    EXPECT_TRUE(pointerFree()) << "the capture outlived the release";
    expectTestHandlers();
}

// The grab of a press ends without its release when the window, or the host's window around it,
// is hidden (the server ends the grab; of the host's hiding all that comes is a plain leave), and
// when a crossing or focus event says a grab ended. Dragging out of the window loses nothing.
TEST_F(X11WindowTest, AGrabEndedWithoutTheReleaseIsReportedOnce) {
    // Makes a synthetic leave or focus-out whose mode says a grab ended, and sends it straight to
    // our window with the matching event mask.
    const auto sendEvent = [&](int type, long mask) {
        XEvent event{};
        event.xany.type = type;
        event.xany.display = display_;
        event.xany.window = id_;
        if (type == LeaveNotify) {
            event.xcrossing.mode = NotifyUngrab;
            event.xcrossing.detail = NotifyAncestor;
        } else {
            event.xfocus.mode = NotifyUngrab;
            event.xfocus.detail = NotifyPointer;
        }
        XSendEvent(display_, id_, False, mask, &event);
        XSync(display_, False);
    };
    struct Case {
        const char* name;
        std::function<void()> takeAway;
        bool lost;
    };
    // The first four cases must each end the capture and report one loss. Dragging the pointer
    // outside keeps the grab and loses nothing.
    const Case cases[] = {
        {"the window hidden", [&] { XUnmapWindow(display_, id_); }, true},
        {"the host's window hidden", [&] { XUnmapWindow(display_, parent_); }, true},
        {"a leave saying a grab ended", [&] { sendEvent(LeaveNotify, LeaveWindowMask); }, true},
        {"a focus event saying a grab ended", [&] { sendEvent(FocusOut, FocusChangeMask); }, true},
        {"the pointer dragged out of the window", [&] { pointerAt(-30, 50); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        // Each case starts with a new window and a new host window, because the first two cases
        // unmap one of them.
        open();
        pointerAt(50, 30);
        button(1, true);
        ASSERT_TRUE(pumpUntilCalls(2));
        c.takeAway();
        if (c.lost) {
            ASSERT_TRUE(pump([&] { return !events_.callsOf(Call::Lost).empty(); }));
            EXPECT_TRUE(pointerFree()) << "the window still holds the pointer";
        } else {
            // With no loss to wait for, the fence makes sure the drag's events were handled before
            // checking that the grab still holds.
            fence();
            EXPECT_FALSE(pointerFree());
        }
        button(1, false);
        // Serves events for 200 ms after the release, so a second loss reported late would still
        // be counted.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        pump([&] { return std::chrono::steady_clock::now() > settled; });
        EXPECT_EQ(events_.callsOf(Call::Lost).size(), c.lost ? 1u : 0u);
        window_.reset();
        // Remaking the host's window gives the next case a mapped parent again.
        XDestroyWindow(display_, parent_);
        parent_ = makeParent();
        expectTestHandlers();
    }
}

TEST_F(X11WindowTest, APressNotTakenCapturesNothing) {
    events_.takePresses = false;
    open();
    pointerAt(50, 30);
    button(1, true);
    ASSERT_TRUE(pumpUntilCalls(2));
    EXPECT_TRUE(pointerFree());
    pointerAt(250, 20); // outside: not ours to hear
    pointerAt(60, 30);
    // The move outside is not delivered without a capture, so the next call is the move back to
    // (60, 30).
    ASSERT_TRUE(pumpUntilCalls(3));
    button(1, false);
    ASSERT_TRUE(pumpUntilCalls(4));
    EXPECT_EQ(events_.calls, (std::vector<Call>{moved(50, 30, 0), down(50, 30, kLeftButton),
                                                moved(60, 30, kLeftButton), up(60, 30, 0)}));
    expectTestHandlers();
}

TEST_F(X11WindowTest, EachButtonGivesItsBitAndTheSetsFollowTheirPressesAndReleases) {
    // The buttons that report a bit in the set. Buttons 4 to 7 are the wheel's, tested separately.
    const std::pair<unsigned, std::int32_t> buttons[] = {
        {1, kLeftButton},       {2, kMiddleButton},      {3, kRightButton},
        {8, kFirstExtraButton}, {9, kSecondExtraButton},
    };
    open();
    pointerAt(20, 20);
    // The first move into the window is the single call that must arrive before the loop clears
    // the record.
    ASSERT_TRUE(pumpUntilCalls(1));
    for (auto [number, bit] : buttons) {
        SCOPED_TRACE("button " + std::to_string(number));
        events_.clear();
        button(number, true);
        pointerAt(25, 20);
        button(number, false);
        pointerAt(20, 20);
        ASSERT_TRUE(pumpUntilCalls(4));
        // Presses far apart in time would do, but the places differ enough to rule out a
        // double click anyway.
        EXPECT_EQ(events_.calls, (std::vector<Call>{down(20, 20, bit), moved(25, 20, bit),
                                                    up(25, 20, 0), moved(20, 20, 0)}));
    }
    // Held together with the left button.
    for (auto [number, bit] : buttons) {
        if (number == 1) {
            continue;
        }
        SCOPED_TRACE("button " + std::to_string(number) + " with the left one");
        events_.clear();
        // The left button goes down first. Each press and release then reports the set as it
        // stands after that event: the left bit alone, both bits, the left bit again, then
        // nothing.
        button(1, true);
        button(number, true);
        pointerAt(30, 20);
        button(number, false);
        button(1, false);
        pointerAt(20, 20);
        ASSERT_TRUE(pumpUntilCalls(6));
        const std::int32_t both = kLeftButton | bit;
        EXPECT_EQ(events_.calls, (std::vector<Call>{down(20, 20, kLeftButton), down(20, 20, both),
                                                    moved(30, 20, both), up(30, 20, kLeftButton),
                                                    up(30, 20, 0), moved(20, 20, 0)}));
    }
    // No grab outlives the last release.
    EXPECT_TRUE(pointerFree());
    expectTestHandlers();
}

TEST_F(X11WindowTest, ModifierKeysJoinTheButtonSet) {
    const std::pair<KeySym, std::int32_t> keys[] = {
        {XK_Shift_L, kShiftKey}, {XK_Control_L, kControlKey}, {XK_Alt_L, kAltKey}};
    open();
    pointerAt(20, 20);
    ASSERT_TRUE(pumpUntilCalls(1));
    int x = 20;
    for (auto [symbol, bit] : keys) {
        SCOPED_TRACE(XKeysymToString(symbol));
        // Each time somewhere else, so that no press makes a double click.
        x += 20;
        pointerAt(x, 20);
        // Waits until the move to x has been handled, so it cannot land in the record after the
        // clear.
        ASSERT_TRUE(pump([&] { return events_.calls.back() == moved(x, 20, 0); }));
        events_.clear();
        key(symbol, true);
        button(1, true);
        pointerAt(x + 10, 20);
        button(1, false);
        pointerAt(x, 20);
        // The key is released before the last move, which must then report an empty set. This
        // shows the modifiers are taken from each event's own state.
        key(symbol, false);
        pointerAt(x + 1, 20);
        ASSERT_TRUE(pumpUntilCalls(5));
        EXPECT_EQ(
            events_.calls,
            (std::vector<Call>{down(x, 20, kLeftButton | bit), moved(x + 10, 20, kLeftButton | bit),
                               up(x + 10, 20, bit), moved(x, 20, bit), moved(x + 1, 20, 0)}));
    }
    expectTestHandlers();
}

TEST_F(X11WindowTest, QuickPressesOfOneButtonInOnePlaceAreDoubleClicks) {
    struct Case {
        const char* name;
        unsigned secondButton;
        int secondX;
        unsigned long delayMs;
        std::int32_t secondSet;
    };
    // A second press within four pixels counts as a double click, but not one five pixels away. A
    // press of another button, or one 600 ms later, starts afresh.
    const Case cases[] = {
        {"the same place", 1, 40, 0, kLeftButton | kDoubleClick},
        {"four pixels away", 1, 44, 0, kLeftButton | kDoubleClick},
        {"five pixels away", 1, 45, 0, kLeftButton},
        {"another button", 3, 40, 0, kRightButton},
        {"too late", 1, 40, 600, kLeftButton},
    };
    // Presses are not taken, so no grab is held between the clicks.
    events_.takePresses = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        pointerAt(40, 30);
        button(1, true);
        button(1, false);
        pointerAt(c.secondX, 30);
        // Only the second press is delayed, by the case's delayMs.
        button(c.secondButton, true, c.delayMs);
        button(c.secondButton, false);
        ASSERT_TRUE(pump([&] { return events_.callsOf(Call::Up).size() == 2; }));
        const std::vector<Call> presses = events_.callsOf(Call::Down);
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_EQ(presses[0].buttons, kLeftButton);
        EXPECT_EQ(presses[1].buttons, c.secondSet);
        // A new window for each case, so the first click of one case cannot pair with a click from
        // the case before.
        window_.reset();
    }

    // After a double click the next press starts afresh.
    open();
    pointerAt(40, 30);
    // Four quick clicks in one place: the second is a double click, the third starts afresh, and
    // the fourth pairs with it.
    for (int i = 0; i < 4; ++i) {
        button(1, true);
        button(1, false);
    }
    ASSERT_TRUE(pump([&] { return events_.callsOf(Call::Up).size() == 4; }));
    std::vector<std::int32_t> sets;
    for (const Call& press : events_.callsOf(Call::Down)) {
        sets.push_back(press.buttons);
    }
    const std::int32_t twice = kLeftButton | kDoubleClick;
    EXPECT_EQ(sets, (std::vector<std::int32_t>{kLeftButton, twice, kLeftButton, twice}));
    expectTestHandlers();
}

TEST_F(X11WindowTest, WheelButtonsTurnTheWheelWithTheModifiersOnly) {
    struct Case {
        unsigned button;
        float distance;
        KeySym heldKey;
        bool leftHeld;
        std::int32_t modifiers;
    };
    // Buttons 4 and 6 turn the wheel by +1, buttons 5 and 7 by -1. A held modifier key is passed
    // on, but a held left button is not: it shows up only in the press and release around the
    // turn.
    const Case cases[] = {
        {4, 1, NoSymbol, false, 0},           {5, -1, NoSymbol, false, 0},
        {6, 1, NoSymbol, false, 0},           {7, -1, NoSymbol, false, 0},
        {4, 1, XK_Shift_L, false, kShiftKey}, {5, -1, XK_Control_L, true, kControlKey},
    };
    events_.takePresses = false;
    open();
    pointerAt(70, 60);
    ASSERT_TRUE(pumpUntilCalls(1));
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        events_.clear();
        if (c.heldKey != NoSymbol) {
            key(c.heldKey, true);
        }
        if (c.leftHeld) {
            button(1, true);
        }
        button(c.button, true);
        button(c.button, false);
        if (c.leftHeld) {
            button(1, false);
        }
        if (c.heldKey != NoSymbol) {
            key(c.heldKey, false);
        }
        // A wheel turn reports no release to count, so the fence waits for all of it instead.
        fence();
        std::vector<Call> expected;
        if (c.leftHeld) {
            expected = {down(70, 60, kLeftButton | c.modifiers),
                        wheel(70, 60, c.distance, c.modifiers), up(70, 60, c.modifiers)};
        } else {
            expected = {wheel(70, 60, c.distance, c.modifiers)};
        }
        EXPECT_EQ(events_.calls, expected);
    }
    expectTestHandlers();
}

TEST_F(X11WindowTest, LeavingIsReportedOnceAfterTrackingIsArmed) {
    open();
    auto inAndOut = [&] {
        pointerAt(50, 50);
        pointerAt(-30, 50);
        fence();
    };
    inAndOut();
    // The window reports no exit before tracking is armed.
    EXPECT_TRUE(events_.callsOf(Call::Exited).empty()) << "reported without being asked";

    // Arming once gives one exit. The next trip in and out gives none, so each arming covers a
    // single leave.
    window_->trackMouseLeave();
    inAndOut();
    EXPECT_EQ(events_.callsOf(Call::Exited).size(), 1u);
    inAndOut();
    EXPECT_EQ(events_.callsOf(Call::Exited).size(), 1u) << "reported again without being asked";

    // While the pointer is captured it has not left; when the capture ends outside, it has.
    events_.clear();
    pointerAt(50, 50);
    // Armed again while inside. The capture from the press below must hold back the exit until the
    // release.
    window_->trackMouseLeave();
    button(1, true);
    pointerAt(-30, 50);
    fence();
    EXPECT_TRUE(events_.callsOf(Call::Exited).empty()) << "reported during the capture";
    button(1, false);
    ASSERT_TRUE(pump([&] { return !events_.callsOf(Call::Exited).empty(); }));
    fence();
    EXPECT_EQ(events_.callsOf(Call::Exited).size(), 1u);
    // The exit comes last, after the release and any moves that came before it.
    EXPECT_EQ(events_.calls.back(), exited);
    expectTestHandlers();
}

TEST_F(X11WindowTest, TellsWhereThePointerIsAndWhatIsHeld) {
    open();
    struct Case {
        int x, y;
    };
    // The position is relative to our window and is reported outside it too: (-50, -40) lies above
    // and to the left, inside neither window.
    for (const Case c : {Case{30, 20}, Case{kWidth - 1, kHeight - 1}, Case{-50, -40}}) {
        pointerAt(c.x, c.y);
        double x = -1;
        double y = -1;
        window_->mousePosition(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // No events are served between the fake input and these queries. The set reflects what is held
    // at the moment of asking.
    EXPECT_EQ(window_->buttonState(), 0);
    key(XK_Shift_L, true);
    button(3, true);
    EXPECT_EQ(window_->buttonState(), kRightButton | kShiftKey);
    button(3, false);
    key(XK_Shift_L, false);
    EXPECT_EQ(window_->buttonState(), 0);
    expectTestHandlers();
}

TEST_F(X11WindowTest, TheEventFunctionInTheWindowsPropertyHandlesTheHostsEvents) {
    open();
    // With only_if_exists set to True, XInternAtom returns None unless some client has already
    // made the atom.
    const Atom name = XInternAtom(display_, "_XEventProc", True);
    ASSERT_NE(name, static_cast<Atom>(None)) << "nobody made the _XEventProc atom";
    // A 32-bit property carries 32 bits an item: the 64-bit address comes in two, low half
    // first.
    constexpr long kItems = sizeof(void*) / 4;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asks for exactly kItems items of any type, so remaining must come back 0 if the property
    // holds just one address.
    ASSERT_EQ(XGetWindowProperty(display_, id_, name, 0, kItems, False, AnyPropertyType, &type,
                                 &format, &count, &remaining, &data),
              Success);
    ASSERT_NE(data, nullptr) << "the window has no _XEventProc property";
    EXPECT_EQ(type, name);
    EXPECT_EQ(format, 32);
    ASSERT_EQ(count, static_cast<unsigned long>(kItems));
    EXPECT_EQ(remaining, 0u);
    std::uint64_t address = 0;
    // Rebuilds the address from the highest item down: each step shifts left by 32 and adds the
    // next lower item. With two items, item 1 ends up in the high half and item 0 in the low half.
    // Format-32 data comes back as longs, so each item is masked to its low 32 bits.
    for (long i = kItems - 1; i >= 0; --i) {
        address = (address << 32) | (reinterpret_cast<unsigned long*>(data)[i] & 0xffffffffU);
    }
    XFree(data);
    ASSERT_NE(address, 0u);
    // The window lives in this process, so the address is a callable function here.
    auto* const handle = reinterpret_cast<void (*)(XEvent*)>(static_cast<std::uintptr_t>(address));

    // Events as a host reads them from its own connection.
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display_;
    motion.xmotion.window = id_;
    motion.xmotion.x = 12;
    motion.xmotion.y = 34;
    // The state's Button1Mask and ShiftMask must appear as kLeftButton | kShiftKey.
    motion.xmotion.state = Button1Mask | ShiftMask;
    handle(&motion);
    EXPECT_EQ(events_.calls, (std::vector<Call>{moved(12, 34, kLeftButton | kShiftKey)}));

    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.display = display_;
    expose.xexpose.window = id_;
    expose.xexpose.x = 5;
    expose.xexpose.y = 6;
    expose.xexpose.width = 10;
    expose.xexpose.height = 20;
    // Position and size (5, 6, 10, 20) become edges (5, 6, 15, 26).
    handle(&expose);
    EXPECT_EQ(events_.paints, (std::vector<Rect>{{5, 6, 15, 26}}));

    // Someone else's window is none of ours.
    motion.xmotion.window = parent_;
    handle(&motion);
    expose.xexpose.window = parent_;
    handle(&expose);
    // The events for the host's window added neither a call nor a paint.
    EXPECT_EQ(events_.calls.size(), 1u);
    EXPECT_EQ(events_.paints.size(), 1u);
    expectTestHandlers();
}

TEST_F(X11WindowTest, AParentDestroyedFirstReportsTheWindowGoneAndClosingStaysQuiet) {
    for (const bool served : {true, false}) {
        SCOPED_TRACE(served ? "served after the parent went" : "closed right away");
        events_.clear();
        open();
        window_->trackMouseLeave();
        XDestroyWindow(display_, parent_);
        XSync(display_, False);
        // Set to 0 so TearDown and the remake below do not destroy the dead window again.
        parent_ = 0;
        if (served) {
            // The destruction arrives as exactly one call. After it, invalidating, painting,
            // capturing and queries must neither call back nor paint.
            ASSERT_TRUE(pumpUntilCalls(1));
            window_->invalidate(0, 0, kWidth, kHeight);
            window_->processEvents();
            window_->captureMouse();
            window_->releaseMouse();
            double x = 0;
            double y = 0;
            window_->mousePosition(x, y);
            window_->buttonState();
            EXPECT_EQ(events_.calls, std::vector<Call>{destroyed});
            EXPECT_TRUE(events_.paints.empty());
        }
        // Closing a window whose parent is gone must not let any error reach the test's handlers,
        // whether or not its events were served first.
        window_.reset();
        expectTestHandlers();
        parent_ = makeParent();
    }
}

TEST_F(X11WindowTest, ALostConnectionEndsTheWindowButNotTheProcess) {
    const std::set<std::string> before = openFiles();
    open();
    std::vector<int> added;
    for (const std::string& name : openFiles()) {
        if (!before.contains(name)) {
            added.push_back(std::stoi(name));
        }
    }
    // The window opens exactly one descriptor, its own connection to the server. The checks below
    // confirm it is a socket.
    ASSERT_EQ(added.size(), 1u) << "expected the window's connection as the one new file";
    struct stat info {};
    ASSERT_EQ(fstat(added[0], &info), 0);
    ASSERT_TRUE(S_ISSOCK(info.st_mode));
    // Shutting the socket down breaks the window's connection while its descriptor stays open, so
    // the window's next requests fail on its own connection only.
    shutdown(added[0], SHUT_RDWR);

    window_->invalidate(0, 0, 10, 10);
    window_->processEvents();
    window_->paintPending();
    window_->processEvents();
    // Several calls after the break report the loss once, and the process keeps running instead of
    // going through testIoError.
    EXPECT_EQ(events_.calls, std::vector<Call>{destroyed});
    window_.reset();
    // Dropping the window closes its broken connection's descriptor too.
    EXPECT_EQ(openFiles(), before);
    expectTestHandlers();
}

TEST_F(X11WindowTest, ACallbackMayDestroyTheWindow) {
    const std::set<std::string> before = openFiles();
    struct Case {
        const char* name;
        std::function<void(platform::Window&)> trigger;
    };
    // The window is destroyed inside a paint from processing, inside a paint from paintPending,
    // and inside a press while a release still waits.
    const Case cases[] = {
        {"while painting what was invalidated",
         [](platform::Window& window) {
             window.invalidate(0, 0, 10, 10);
             window.processEvents();
         }},
        {"while painting on request",
         [](platform::Window& window) {
             window.invalidate(0, 0, 10, 10);
             window.paintPending();
         }},
        {"while handling a press",
         [this](platform::Window& window) {
             pointerAt(30, 30);
             button(1, true);
             button(1, false);
             // Both events wait on the connection: the press destroys the window before the
             // release is handled.
             window.processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // The callback drops the test's only owner of the window while the window is still inside
        // one of its own calls.
        events_.afterCall = [&] { window_.reset(); };
        c.trigger(*window_);
        // Cleared before the next case, so the callback does not act on a window that is not its
        // own.
        events_.afterCall = nullptr;
        // Each case must end with no window, no child under the host's window, no extra descriptor
        // and the test's handlers in place.
        EXPECT_EQ(window_, nullptr);
        EXPECT_TRUE(childrenOf(parent_).empty());
        EXPECT_EQ(openFiles(), before);
        expectTestHandlers();
    }
}

TEST_F(X11WindowTest, OpenAndCloseCyclesLeaveNothingBehind) {
    const std::set<std::string> before = openFiles();
    for (int i = 0; i < 30; ++i) {
        window_ = create(parent_);
        ASSERT_NE(window_, nullptr);
        // Half the windows are closed before serving any event and half after one round, so
        // closing is tried with the first expose pending and with it handled.
        if (i % 2 == 0) {
            window_->processEvents();
        }
        window_.reset();
        // Each closed window is gone from the server at once, so children never pile up.
        ASSERT_TRUE(childrenOf(parent_).empty());
    }
    EXPECT_EQ(openFiles(), before);
    expectTestHandlers();
}

} // namespace
