// The frame at a display's scale, and how that scale is chosen: the window has the frame's size
// at the scale, the views see the window's pointer in their own units, repaints cover the
// units' pixels, and a change of the display's scale reaches the editor.
#include "gui/EditorScale.h"
#include "gui/VSTGUIEditorInterface.h"
#include "tests/gui/ViewFixtures.h"
#include "tests/support/ScaleOverride.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace VSTGUI;
using platform::HeadlessWindow;
using platform::kLeftButton;
using quellomat::test::EventLog;
using quellomat::test::HeadlessFrame;
using quellomat::test::RecordingView;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Sizes round to the nearest pixel: 591 × 1.5 = 886.5 gives 887, and 371 × 2.25 = 834.75 gives
// 835.
TEST(FrameScale, TheWindowHasTheFramesSizeAtTheScale) {
    const struct {
        double scale;
        int width;
        int height;
    } cases[] = {
        {1, 591, 371}, {1.5, 887, 557}, {2, 1182, 742}, {2.25, 1330, 835}, {3, 1773, 1113}};
    for (const auto& c : cases) {
        HeadlessFrame fixture(CRect(0, 0, 591, 371), c.scale);
        EXPECT_EQ(fixture.window->width(), c.width) << c.scale;
        EXPECT_EQ(fixture.window->height(), c.height) << c.scale;
        EXPECT_EQ(fixture.frame->getScale(), c.scale);
    }
}

TEST(FrameScale, ViewsSeeThePointerInTheirOwnUnits) {
    HeadlessFrame fixture(CRect(0, 0, 591, 371), 2);
    EventLog log;
    fixture.add(new RecordingView("panel", CRect(0, 0, 591, 371), log));
    // Window pixels are divided by the scale of 2: 900,50 becomes 450,25 and 906,52 becomes
    // 453,26.
    fixture.window->press(900, 50, kLeftButton);
    fixture.window->move(902, 54, kLeftButton);
    fixture.window->release(906, 52, 0);
    EXPECT_EQ(log, (EventLog{"panel down 450,25 2", "panel moved 451,27 2", "panel up 453,26 0"}));
}

TEST(FrameScale, ARepaintCoversItsUnitsPixelsAndAPaintItsPixelsUnits) {
    HeadlessFrame fixture(CRect(0, 0, 200, 100), 1.5);
    EventLog log;
    auto* view = fixture.add(new RecordingView("view", CRect(11, 21, 31, 41), log));
    fixture.window->paintPending();
    // These clears drop what the first paint left, so only the view's repaint is counted.
    fixture.window->invalidations.clear();
    fixture.window->paints.clear();
    log.clear();
    view->invalid();
    fixture.frame->idle();
    ASSERT_EQ(fixture.window->invalidations.size(), 1u);
    // The unit rect 11,21..31,41 at 1.5 gives 16.5, 31.5, 46.5 and 61.5; the left and top round
    // down and the right and bottom round up, to 16, 31, 47 and 62.
    EXPECT_EQ(fixture.window->invalidations[0], (HeadlessWindow::Rect{16, 31, 47, 62}));
    EXPECT_EQ(log, EventLog{"view draw"});
}

TEST(FrameScale, ANewScaleResizesTheWindowAndRepaintsAll) {
    HeadlessFrame fixture(CRect(0, 0, 200, 100), 1);
    fixture.window->invalidations.clear();
    // A scale of 2 doubles the 200 × 100 window and invalidates all of it; the later NaN and -1
    // leave the width at 400.
    fixture.frame->setScale(2);
    EXPECT_EQ(fixture.window->width(), 400);
    EXPECT_EQ(fixture.window->height(), 200);
    EXPECT_EQ(fixture.window->invalidations.back(), (HeadlessWindow::Rect{0, 0, 400, 200}));
    fixture.frame->setScale(kNaN); // no scale: nothing changes
    fixture.frame->setScale(-1);
    EXPECT_EQ(fixture.window->width(), 400);
}

struct ScaleListener : VSTGUIEditorInterface {
    void idlePass() override {}
    std::int32_t knobModeValue() const override { return 0; }
    bool editStarted(std::int32_t) override { return false; }
    bool editEnded(std::int32_t) override { return false; }
    // Records each scale it is told of; the other overrides do nothing.
    void displayScaleChanged(double scale) override { changes.push_back(scale); }
    std::vector<double> changes;
};

TEST(FrameScale, TheDisplaysChangeOfScaleReachesTheEditor) {
    ScaleListener editor;
    HeadlessFrame fixture(CRect(0, 0, 200, 100), 1, &editor);
    fixture.window->changeScale(1.75);
    EXPECT_EQ(editor.changes, std::vector<double>{1.75});
}

// Scales settle to the nearest quarter and are held to 1..3: 1.13 goes to 1.25, 1.875 goes up to
// 2, and 8 goes to 3. Values above 8, or NaN, 0 and negatives, give 1.
TEST(EditorScale, SettlesToAQuarterWithinOneToThreeAndTakesNonsenseAsOne) {
    const struct {
        double given;
        double settled;
    } cases[] = {
        {1, 1},     {2, 2},   {1.5, 1.5},     {1.1, 1},  {1.13, 1.25}, {2.6, 2.5},
        {1.875, 2}, {3.4, 3}, {8, 3},         {0.75, 1}, {0, 1},       {-2, 1},
        {kNaN, 1},  {100, 1}, {kInfinity, 1}, {8.01, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settledScale(c.given), c.settled) << c.given;
    }
}

TEST(EditorScale, ATextNamesAScaleOnlyWhenItIsOneNumber) {
    const struct {
        const char* text;
        double scale;
    } cases[] = {{"2", 2}, {"1.5", 1.5}, {" 2 ", 2}, {"2x", 0}, {"", 0}, {"two", 0}, {"1,5", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(scaleOfText(c.text), c.scale) << c.text;
    }
    EXPECT_EQ(scaleOfText(nullptr), 0);
    EXPECT_EQ(settledScale(scaleOfText("nan")), 1);
}

// A set override decides alone: "garbage" with a host of 2 still gives 1 and does not fall back to
// the host, while an empty override counts as unset. A host's 0 or NaN also gives 1 instead of
// falling back to the display.
TEST(EditorScale, TheOverrideComesBeforeTheHostAndTheHostBeforeTheDisplay) {
    const struct {
        const char* override;
        std::optional<double> host;
        double display;
        double scale;
    } cases[] = {
        {nullptr, std::nullopt, 2, 2}, {nullptr, std::nullopt, 1.5, 1.5},
        {nullptr, 1.5, 2, 1.5},        {nullptr, 0.0, 2, 1}, // the host's nonsense: 1
        {nullptr, kNaN, 2, 1},         {"2", 1.5, 1, 2},
        {"2.5", std::nullopt, 1, 2.5}, {"garbage", 2.0, 2, 1},
        {"0", std::nullopt, 2, 1},     {"-1", std::nullopt, 2, 1},
        {"100", std::nullopt, 2, 1},   {"", std::nullopt, 2, 2},
    };
    for (const auto& c : cases) {
        // The override is scoped, so it only lasts for one case.
        const testhost::ScaleOverride override(c.override);
        EXPECT_EQ(editorScale(c.host, c.display), c.scale)
            << (c.override != nullptr ? c.override : "(no override)") << " " << c.host.value_or(-99)
            << " " << c.display;
    }
}

} // namespace
