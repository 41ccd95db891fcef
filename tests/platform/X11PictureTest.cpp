// The editor window's picture against a real X server, both ways its pixels travel: through
// memory shared with the server and inside the requests.

// gtest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "platform/linux/X11Picture.h"
#include "tests/support/X11Pixel.h"

#include <X11/Xlib.h>
#include <cairo.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

namespace {

using platform::X11Picture;
using Transfer = X11Picture::Transfer;

// The window and a picture of the default size match, so showing the full area covers every pixel
// the test reads.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Paints one opaque rectangle onto the surface from a colour written as 0xRRGGBB, scaling each
// byte to cairo's 0 to 1 range; for example 0x33 becomes 51 / 255 = 0.2. Each call makes and
// destroys its own context, so no source or path carries over from one fill to the next.
void fill(cairo_surface_t* surface, std::uint32_t rgb, int left, int top, int width, int height) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                         (rgb & 0xff) / 255.0);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill(cr);
    cairo_destroy(cr);
}

// The shared-memory segments this process made that still exist.
int ownSegments() {
    // The first line is a heading. Each later line lists one segment's key, id, permissions, size
    // and creator's process id in that order. Segments that were removed are no longer listed, so
    // the count falls once a picture's memory is gone.
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the heading
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, creator = 0;
        std::string perms, size;
        // The fields are read in column order only so that the fifth one lands in creator. A short
        // line leaves creator at 0, which never matches getpid().
        fields >> key >> id >> perms >> size >> creator;
        count += creator == getpid() ? 1 : 0;
    }
    return count;
}

// Parameterised over Transfer, so every TEST_P below runs once for each way pixels travel. The
// instantiation at the end of the file names the runs.
class X11PictureTest : public ::testing::TestWithParam<Transfer> {
protected:
    void SetUp() override {
        // Makes at most six attempts. Before attempts 1 to 5 it waits 1 << attempt milliseconds,
        // that is 2, 4, 8, 16 and 32 ms, and it stops at the first connection that opens.
        for (int attempt = 0; attempt < 6 && display_ == nullptr; ++attempt) {
            if (attempt > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
            }
            display_ = XOpenDisplay(nullptr);
        }
        ASSERT_NE(display_, nullptr) << "the picture tests need an X server (run them inside "
                                        "xvfb-run, as the test command does)";
        // Only the Shared way needs MIT-SHM; the InRequest runs go ahead on a server without it.
        ASSERT_TRUE(GetParam() == Transfer::InRequest || XShmQueryExtension(display_))
            << "the X server offers no shared memory (MIT-SHM), as the test command's does";
        XSetWindowAttributes attributes{};
        // override_redirect keeps a window manager from moving or decorating the window, so its
        // pixels stay where the test reads them.
        attributes.override_redirect = True;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0,
                                CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect,
                                &attributes);
        XMapWindow(display_, window_);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        // Waits until the server has made and mapped the window before any test shows a picture in
        // it.
        XSync(display_, False);
    }
    void TearDown() override {
        // TearDown also runs after an ASSERT in SetUp has failed. Without a display, nothing else
        // was made.
        if (display_ != nullptr) {
            XFreeGC(display_, gc_);
            XDestroyWindow(display_, window_);
            XCloseDisplay(display_);
        }
    }

    // Takes the screen's default visual and depth and the test's parameter, so a test only chooses
    // the size.
    std::unique_ptr<X11Picture> make(int width = kWidth, int height = kHeight) {
        return X11Picture::make(display_, DefaultVisual(display_, DefaultScreen(display_)),
                                DefaultDepth(display_, DefaultScreen(display_)), width, height,
                                GetParam());
    }

    // When the pixels cannot be read, this records a failure and returns 0, so the caller's
    // comparison fails as well but the test goes on.
    std::uint32_t pixel(int x, int y) {
        const std::optional<std::uint32_t> value = testhost::windowPixel(display_, window_, x, y);
        if (!value) {
            ADD_FAILURE() << "cannot read the window's pixels";
        }
        return value.value_or(0);
    }

    Display* display_ = nullptr;
    ::Window window_ = 0;
    GC gc_ = nullptr;
};

// Each way is the one asked for, where the server offers it.
TEST_P(X11PictureTest, ShowsExactlyTheAreaAskedForAndRepaintsAfterTheServerReadIt) {
    auto picture = make();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->transfer(), GetParam());
    fill(picture->surface(), 0x3366cc, 0, 0, kWidth, kHeight);
    picture->show(window_, gc_, 0, 0, kWidth, kHeight);
    // Painting again at once: the new colour reaches only the area shown after it.
    picture->waitUntilShown();
    fill(picture->surface(), 0xcc3300, 0, 0, kWidth, kHeight);
    // The area runs from (10, 20) up to, but not including, (30, 40). The checks show this: (29,
    // 39) is inside, while (30, 39), (29, 40) and (9, 20) lie just outside.
    picture->show(window_, gc_, 10, 20, 30, 40);
    for (auto [x, y, rgb] : {std::tuple{10, 20, 0xcc3300u},
                             {29, 39, 0xcc3300u},
                             {30, 39, 0x3366ccu},
                             {29, 40, 0x3366ccu},
                             {9, 20, 0x3366ccu},
                             {kWidth - 1, kHeight - 1, 0x3366ccu}}) {
        EXPECT_EQ(pixel(x, y), rgb) << "at " << x << ", " << y;
    }
    picture->release(true);
}

// Completions of areas shown come back as events; each is taken by the picture and no other
// event is.
TEST_P(X11PictureTest, TakesTheCompletionsOfItsAreasAndNothingElse) {
    auto picture = make();
    ASSERT_NE(picture, nullptr);
    fill(picture->surface(), 0x102030, 0, 0, kWidth, kHeight);
    picture->show(window_, gc_, 0, 0, kWidth, kHeight);
    // Two shows of the same picture: the whole window, then an 8 by 8 corner.
    picture->show(window_, gc_, 0, 0, 8, 8);
    // XSync puts every completion event the server sends into the queue before the loop drains it.
    XSync(display_, False);
    int completions = 0;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        completions += picture->takeCompletion(event) ? 1 : 0;
    }
    // Only the Shared way produces completions, one for each of the two shows. Pixels sent inside
    // requests produce none.
    EXPECT_EQ(completions, GetParam() == Transfer::Shared ? 2 : 0);
    // An Expose on the same window must not be mistaken for a completion.
    XEvent expose{};
    expose.type = Expose;
    expose.xany.window = window_;
    EXPECT_FALSE(picture->takeCompletion(expose));
    picture->release(true);
}

TEST_P(X11PictureTest, PicturesMadeAndReleasedLeaveNoSharedMemoryBehind) {
    const int before = ownSegments();
    // Each round uses a new width, 64 to 83, so each picture is made with a different size before
    // it is shown and released.
    for (int i = 0; i < 20; ++i) {
        auto picture = make(kWidth + i, kHeight);
        ASSERT_NE(picture, nullptr);
        fill(picture->surface(), 0x445566, 0, 0, kWidth + i, kHeight);
        picture->show(window_, gc_, 0, 0, kWidth, kHeight);
        picture->release(true);
    }
    // Makes sure the server has handled every request of the loop before the segments are counted
    // again.
    XSync(display_, False);
    EXPECT_EQ(ownSegments(), before);
}

// Runs each parameterised test as BothWays/…/Shared and BothWays/…/InRequest.
INSTANTIATE_TEST_SUITE_P(BothWays, X11PictureTest,
                         ::testing::Values(Transfer::Shared, Transfer::InRequest),
                         [](const ::testing::TestParamInfo<Transfer>& info) {
                             return info.param == Transfer::Shared ? "Shared" : "InRequest";
                         });

// Only 32-bit true colour with blue in the lowest byte suits the picture's pixels as they are.
TEST(X11PictureMaking, MakesNoPictureForPixelsItCannotShowAsTheyAre) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Visual* screen = DefaultVisual(display, DefaultScreen(display));
    // Copies the screen's real visual and changes only its class and its red and blue masks, so
    // each case differs from a working visual in just those fields.
    auto visual = [&](int visualClass, unsigned long red, unsigned long blue) {
        Visual v = *screen;
        v.c_class = visualClass;
        v.red_mask = red;
        v.blue_mask = blue;
        return v;
    };
    struct Case {
        const char* name;
        Visual visual;
        int depth;
        int width;
        bool made;
    };
    // Only the first case, 24-bit TrueColor with red in 0xff0000 and blue in 0xff, is expected to
    // give a picture. Each other case changes one thing: the depth, the masks swapped, the class,
    // or a zero width.
    const Case cases[] = {
        {"true colour of 24 bits", visual(TrueColor, 0xff0000, 0xff), 24, kWidth, true},
        {"16 bits", visual(TrueColor, 0xff0000, 0xff), 16, kWidth, false},
        {"red in the lowest byte", visual(TrueColor, 0xff, 0xff0000), 24, kWidth, false},
        {"a colour map", visual(PseudoColor, 0xff0000, 0xff), 24, kWidth, false},
        {"no width", visual(TrueColor, 0xff0000, 0xff), 24, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture =
            X11Picture::make(display, &c.visual, c.depth, c.width, kHeight, Transfer::InRequest);
        EXPECT_EQ(picture != nullptr, c.made);
    }
    XCloseDisplay(display);
}

} // namespace
