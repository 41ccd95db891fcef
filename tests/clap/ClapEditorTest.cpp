// The CLAP build's editor in a real window of a host (an X11 window under Xvfb, a Win32 window
// under Wine), idled by the host's timer, driven by the display's pointer: what it opens in, its
// size at a scale, what it registers with the host and gives back, and the edits it makes, which
// reach the host as gesture and value events from process or flush, balanced when it closes
// mid-press.
#include "effect/EffectDefinition.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/support/ParentWindow.h"
#include "tests/support/ScaleOverride.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using claptest::Host;
using claptest::OutputList;
using claptest::Plugin;
using claptest::Recorded;
using claptest::Stereo;
using testhost::ParentWindow;

constexpr clap::Id kInputTrim = effect::kInputTrimSlider;

using clap::windowOf;

constexpr const char* kOurApi = clap::kWindowApiOfThisPlatform;
#if defined(_WIN32)
constexpr const char* kOtherApi = clap::kWindowApiX11;
#else
constexpr const char* kOtherApi = clap::kWindowApiWin32;
#endif

struct ClapEditorInAWindow : ::testing::Test {
    // The display's own scale and no override: the editor at 1.
    const testhost::ScaleOverride noOverride{nullptr};
    ParentWindow parent{800, 500};
    Host host;
    Plugin plugin{host};
    const clap::PluginGui& gui = plugin.gui();

    bool create() { return gui.create(plugin.plugin, kOurApi, false); }
    bool open() {
        const clap::Window window = windowOf(parent.handle());
        return create() && gui.setParent(plugin.plugin, &window) && gui.show(plugin.plugin);
    }
    // The host's timer calls for a while, every 20 ms.
    void idle(int milliseconds) {
        const auto* timers = plugin.extension<clap::PluginTimerSupport>(clap::kExtTimerSupport);
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 20) {
            ASSERT_TRUE(host.timer().has_value());
            timers->onTimer(plugin.plugin, *host.timer());
            parent.settle(20);
        }
    }
    // One block processed; its output events added to `out`.
    void process(OutputList& out) {
        Stereo output;
        EXPECT_EQ(plugin.process(Stereo(2 * 64, 0.0f), output, nullptr, &out),
                  clap::kProcessContinue);
    }
    // A press held on the input trim's row at x 450 (12.1 dB).
    void holdOnTheInputTrim() {
        parent.movePointer(450, 25);
        idle(60);
        parent.press(ParentWindow::kLeft);
        idle(100);
    }
};

TEST_F(ClapEditorInAWindow, OpensOnlyEmbeddedInThisPlatformsWindowsAfterCreate) {
    const struct {
        const char* api;
        bool floating;
        bool supported;
    } apis[] = {{kOurApi, false, true},
                {kOurApi, true, false},
                {kOtherApi, false, false},
                {clap::kWindowApiCocoa, false, false},
                {clap::kWindowApiWayland, false, false},
                {"", false, false},
                {nullptr, false, false}};
    for (const auto& a : apis) {
        EXPECT_EQ(gui.isApiSupported(plugin.plugin, a.api, a.floating), a.supported)
            << (a.api != nullptr ? a.api : "(null)") << (a.floating ? " floating" : "");
    }
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui.getPreferredApi(plugin.plugin, &api, &floating));
    EXPECT_STREQ(api, kOurApi);
    EXPECT_FALSE(floating);
    EXPECT_FALSE(gui.getPreferredApi(plugin.plugin, nullptr, &floating));

    // Nothing before create.
    const clap::Window window = windowOf(parent.handle());
    std::uint32_t width = 0, height = 0;
    EXPECT_FALSE(gui.setParent(plugin.plugin, &window));
    EXPECT_FALSE(gui.getSize(plugin.plugin, &width, &height));
    EXPECT_FALSE(gui.setScale(plugin.plugin, 2.0));
    EXPECT_FALSE(gui.show(plugin.plugin));
    EXPECT_TRUE(parent.children().empty());
    // No create of another window system, floating, or from the audio thread.
    EXPECT_FALSE(gui.create(plugin.plugin, kOtherApi, false));
    EXPECT_FALSE(gui.create(plugin.plugin, kOurApi, true));
    host.onAudioThread = true;
    EXPECT_FALSE(create());
    host.onAudioThread = false;
    EXPECT_FALSE(host.timer().has_value());

    ASSERT_TRUE(create());
    EXPECT_FALSE(create()); // once
    EXPECT_EQ(host.timerPeriods, std::vector<std::uint32_t>{30});
    const clap::Window other = windowOf(parent.handle(), kOtherApi);
    clap::Window noApi = window;
    noApi.api = nullptr;
    EXPECT_FALSE(gui.setParent(plugin.plugin, &other));
    EXPECT_FALSE(gui.setParent(plugin.plugin, &noApi));
    EXPECT_FALSE(gui.setParent(plugin.plugin, nullptr));
    EXPECT_FALSE(gui.setTransient(plugin.plugin, &window));
    EXPECT_TRUE(parent.children().empty());
    ASSERT_TRUE(gui.setParent(plugin.plugin, &window));
    ASSERT_EQ(parent.children().size(), 1u);
    const ParentWindow::Child child = parent.children()[0];
    EXPECT_EQ(child.x, 0);
    EXPECT_EQ(child.y, 0);
    EXPECT_EQ(child.width, effect::kPanelWidth);
    EXPECT_EQ(child.height, effect::kPanelHeight);
#if !defined(_WIN32)
    EXPECT_EQ(host.fds.size(), 1u); // the editor's display connection
#endif

    gui.destroy(plugin.plugin);
    EXPECT_TRUE(parent.children().empty());
    EXPECT_TRUE(host.fds.empty());
    EXPECT_FALSE(host.timer().has_value());
    gui.destroy(plugin.plugin); // twice does nothing
}

TEST_F(ClapEditorInAWindow, HasOneSizeAtEachScale) {
    ASSERT_TRUE(create());
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui.getSize(plugin.plugin, &width, &height));
    EXPECT_EQ(width, 591u);
    EXPECT_EQ(height, 371u);
    EXPECT_FALSE(gui.canResize(plugin.plugin));
    clap::GuiResizeHints hints{true, true, true, 7, 7};
    ASSERT_TRUE(gui.getResizeHints(plugin.plugin, &hints));
    EXPECT_FALSE(hints.canResizeHorizontally);
    EXPECT_FALSE(hints.canResizeVertically);
    EXPECT_FALSE(gui.getResizeHints(plugin.plugin, nullptr));
    EXPECT_FALSE(gui.adjustSize(plugin.plugin, &width, &height));
    EXPECT_TRUE(gui.setSize(plugin.plugin, 591, 371));
    EXPECT_FALSE(gui.setSize(plugin.plugin, 600, 371));

    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(gui.setScale(plugin.plugin, bad)) << bad;
    }
    ASSERT_TRUE(gui.setScale(plugin.plugin, 2.0));
    ASSERT_TRUE(gui.getSize(plugin.plugin, &width, &height));
    EXPECT_EQ(width, 1182u);
    EXPECT_EQ(height, 742u);

    // Open at 2, then a new scale: the editor asks the host for the window of that size.
    const clap::Window window = windowOf(parent.handle());
    ASSERT_TRUE(gui.setParent(plugin.plugin, &window));
    ASSERT_EQ(parent.children().size(), 1u);
    EXPECT_EQ(parent.children()[0].width, 1182);
    ASSERT_TRUE(gui.setScale(plugin.plugin, 1.5));
    EXPECT_EQ(host.resizeRequests,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{887, 557}}));
    ASSERT_TRUE(gui.getSize(plugin.plugin, &width, &height));
    EXPECT_EQ(width, 887u);
    // A host that will not resize keeps the editor at its size.
    host.resizes = false;
    ASSERT_TRUE(gui.setScale(plugin.plugin, 1.0));
    ASSERT_TRUE(gui.getSize(plugin.plugin, &width, &height));
    EXPECT_EQ(width, 887u);
}

// While the host processes, a press's edits leave with the next process call: gesture begin,
// values, gesture end, the host asked for no flush.
TEST_F(ClapEditorInAWindow, EditsLeaveAsGesturesFromProcess) {
    plugin.start();
    ASSERT_TRUE(open());
    holdOnTheInputTrim();
    OutputList out;
    process(out);
    ASSERT_GE(out.events.size(), 2u);
    EXPECT_EQ(out.events[0], (Recorded{clap::kEventParamGestureBegin, kInputTrim, 0.0}));
    EXPECT_EQ(out.events[1], (Recorded{clap::kEventParamValue, kInputTrim, 12.1}));
    parent.release(ParentWindow::kLeft);
    idle(100);
    process(out);
    EXPECT_EQ(out.events.back(), (Recorded{clap::kEventParamGestureEnd, kInputTrim, 0.0}));
    EXPECT_EQ(plugin.value(kInputTrim), 12.1);
    EXPECT_EQ(host.flushRequests, 0);

    // A host whose list is full now gets them at the next call, in order.
    parent.movePointer(340, 25); // 0 dB
    parent.press(ParentWindow::kLeft);
    idle(60);
    parent.release(ParentWindow::kLeft);
    idle(60);
    OutputList full;
    full.room = 0;
    process(full);
    EXPECT_TRUE(full.events.empty());
    OutputList later;
    process(later);
    ASSERT_GE(later.events.size(), 3u);
    EXPECT_EQ(later.events.front().type, clap::kEventParamGestureBegin);
    EXPECT_EQ(later.events[1], (Recorded{clap::kEventParamValue, kInputTrim, 0.0}));
    EXPECT_EQ(later.events.back().type, clap::kEventParamGestureEnd);
}

// Closed mid-press, the editor ends its gesture; while the host does not process, it is asked
// to flush, and the flush hands the edits out.
TEST_F(ClapEditorInAWindow, ClosingMidPressEndsTheGestureAndAFlushHandsItOut) {
    ASSERT_TRUE(open());
    holdOnTheInputTrim();
    gui.destroy(plugin.plugin);
    parent.release(ParentWindow::kLeft);
    EXPECT_GT(host.flushRequests, 0);
    OutputList out;
    plugin.params().flush(plugin.plugin, nullptr, out.list());
    ASSERT_GE(out.events.size(), 3u);
    EXPECT_EQ(out.events.front(), (Recorded{clap::kEventParamGestureBegin, kInputTrim, 0.0}));
    EXPECT_EQ(out.events[1], (Recorded{clap::kEventParamValue, kInputTrim, 12.1}));
    EXPECT_EQ(out.events.back(), (Recorded{clap::kEventParamGestureEnd, kInputTrim, 0.0}));
    OutputList nothingMore;
    plugin.params().flush(plugin.plugin, nullptr, nothingMore.list());
    EXPECT_TRUE(nothingMore.events.empty());
}

} // namespace
