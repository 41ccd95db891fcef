// What the frame paints for an update rectangle: its opaque black background, then the views
// under the rectangle, each clipped to its own area and to the update.
#include "gui/CBitmap.h"
#include "gui/COffscreenContext.h"
#include "gui/CViewContainer.h"
#include "tests/gui/Canvas.h"
#include "tests/gui/ViewFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using quellomat::test::Canvas;
using quellomat::test::EventLog;
using quellomat::test::HeadlessFrame;
using quellomat::test::RecordingView;

// Pixels are read as 0xAARRGGBB, so these are opaque black, red and blue.
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kBlue = 0xff0000ff;

struct FramePaint : ::testing::Test {
    HeadlessFrame fixture;
    EventLog log;
    // The view covers x 10..50 and y 10..30, and SetUp fills it red.
    RecordingView* view = fixture.add(new RecordingView("v", CRect(10, 10, 50, 30), log));

    void SetUp() override { view->fill = CColor{255, 0, 0, 255}; }

    // A pixel of what the window shows: the frame paints through its back buffer.
    std::uint32_t shown(int x, int y) const {
        // The flush makes pending drawing reach the bitmap before the pixel is read.
        COffscreenContext* buffer = fixture.frame->getBackBuffer();
        buffer->graphics()->flush();
        return buffer->getBitmap()->image()->pixel(x, y);
    }
    void paint(const CRect& area) {
        // Marks the area invalid, then paints everything that is pending.
        fixture.frame->invalidRect(area);
        fixture.frame->paintPending();
    }
};

TEST_F(FramePaint, TheBackgroundIsOpaqueBlackUnderTheViews) {
    // The back buffer is made by the first paint, at the frame's size of 200 by 100.
    EXPECT_EQ(fixture.frame->getBackBuffer(), nullptr); // made by the first paint
    paint(CRect(0, 0, 200, 100));
    ASSERT_NE(fixture.frame->getBackBuffer(), nullptr);
    EXPECT_EQ(fixture.frame->getBackBuffer()->getWidth(), 200);
    EXPECT_EQ(fixture.frame->getBackBuffer()->getHeight(), 100);
    const struct {
        int x, y;
        std::uint32_t colour;
    } cases[] = {{0, 0, kBlack},   {9, 10, kBlack},  {10, 10, kRed},   {49, 29, kRed},
                 {50, 29, kBlack}, {49, 30, kBlack}, {199, 99, kBlack}};
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.x, c.y), c.colour) << c.x << "," << c.y;
    }
}

TEST_F(FramePaint, OnlyTheUpdateRectangleIsPainted) {
    paint(CRect(0, 0, 200, 100));
    view->fill = CColor{0, 0, 255, 255};
    // Only x 0..29 is repainted, so 29 turns blue while 30 keeps the red from the first paint.
    paint(CRect(0, 0, 30, 100));
    EXPECT_EQ(shown(29, 20), kBlue);
    EXPECT_EQ(shown(30, 20), kRed);
}

TEST_F(FramePaint, AViewOutsideTheUpdateOrHiddenIsNotAskedToDraw) {
    auto* hidden = fixture.add(new RecordingView("hidden", CRect(0, 0, 200, 100), log));
    hidden->setVisible(false);
    paint(CRect(0, 0, 200, 100));
    paint(CRect(100, 0, 200, 100));
    // Only one draw is logged: the hidden view is never asked, and the second update, 100..200,
    // misses v.
    EXPECT_EQ(log, (EventLog{"v draw"}));
}

TEST_F(FramePaint, AnEmptyUpdateDrawsNothingAndTheClipComesBack) {
    Canvas canvas(200, 100);
    const CRect clip = canvas->getClipRect();
    // A rect of zero width is empty, so nothing is drawn and the canvas keeps its zero pixel.
    fixture.frame->drawRect(canvas.get(), CRect(10, 10, 10, 50));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(canvas.at(20, 20), 0u);
    fixture.frame->drawRect(canvas.get(), CRect(0, 0, 40, 100));
    EXPECT_EQ(log, (EventLog{"v draw"}));
    EXPECT_EQ(canvas->getClipRect(), clip);
    EXPECT_EQ(canvas.at(39, 20), kRed);
    EXPECT_EQ(canvas.at(40, 20), 0u); // the view drew its whole self, clipped to the update
}

TEST_F(FramePaint, ANestedContainerPaintsItsBackgroundUnlessTransparent) {
    // The container's child at 10..20 lands at window x 110..120 and y 20..30, inside the blue
    // 100..150 by 10..60.
    auto* filled = fixture.add(new CViewContainer(CRect(100, 10, 150, 60), nullptr));
    filled->setBackgroundColor(CColor{0, 0, 255, 255});
    auto* child = new RecordingView("c", CRect(10, 10, 20, 20), log);
    child->fill = CColor{255, 0, 0, 255};
    filled->addView(child);
    auto* seeThrough = fixture.add(new CViewContainer(CRect(150, 10, 190, 60), nullptr));
    seeThrough->setBackgroundColor(CColor{0, 0, 255, 255});
    seeThrough->setTransparency(true);
    paint(CRect(0, 0, 200, 100));
    EXPECT_EQ(shown(100, 10), kBlue);
    EXPECT_EQ(shown(149, 59), kBlue);
    EXPECT_EQ(shown(110, 10), kBlue);
    EXPECT_EQ(shown(110, 20), kRed); // the child's own coordinates start at the container's corner
    EXPECT_EQ(shown(119, 29), kRed);
    EXPECT_EQ(shown(120, 29), kBlue);
    EXPECT_EQ(shown(160, 30), kBlack); // transparent with an opaque colour: no background
}

TEST_F(FramePaint, ADestroyedWindowPaintsNothingMore) {
    // Once the window is gone, invalidating and painting reach no view.
    fixture.window->destroy();
    paint(CRect(0, 0, 200, 100));
    EXPECT_TRUE(log.empty());
}

} // namespace
