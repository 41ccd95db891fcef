// The view tree: who holds a view, attaching and removing, hit testing, and how a request for
// redrawing reaches the window.
#include "gui/CViewContainer.h"
#include "tests/gui/ViewFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using quellomat::test::EventLog;
using quellomat::test::HeadlessFrame;
using quellomat::test::RecordingView;
using Rect = platform::HeadlessWindow::Rect;

TEST(ViewOwnership, AContainerHoldsOneReferenceAndForgettingDropsTheCreatorsToo) {
    EventLog log;
    bool kept = false;
    bool forgotten = false;
    auto* keptView = new RecordingView("kept", CRect(0, 0, 10, 10), log, &kept);
    auto* forgottenView = new RecordingView("gone", CRect(0, 0, 10, 10), log, &forgotten);
    {
        auto* container = new CViewContainer(CRect(0, 0, 50, 50), nullptr);
        EXPECT_TRUE(container->addView(keptView));
        // Two references: the creator's and the container's.
        EXPECT_EQ(keptView->referenceCount(), 2);
        container->removeAll(false); // the container's reference only
        EXPECT_EQ(keptView->referenceCount(), 1);
        EXPECT_TRUE(container->addView(forgottenView));
        // This is the container's last reference, so it goes, and the forgetting removal takes the
        // creator's reference on the remaining view as well.
        container->release(); // removes with forget: the creator's reference goes too
    }
    // The kept view was detached before, so it still holds its creator's reference until the
    // explicit release below.
    EXPECT_FALSE(kept);
    EXPECT_TRUE(forgotten);
    keptView->release();
    EXPECT_TRUE(kept);
}

TEST(ViewOwnership, RefusesNoViewAndAViewAttachedElsewhere) {
    HeadlessFrame fixture;
    EventLog log;
    auto* view = fixture.add(new RecordingView("v", CRect(0, 0, 10, 10), log));
    auto* other = new CViewContainer(CRect(0, 0, 50, 50), nullptr);
    // addView refuses null and a view that already has a parent, and the view stays where it was.
    EXPECT_FALSE(other->addView(nullptr));
    EXPECT_FALSE(other->addView(view)); // attached to the frame already
    EXPECT_EQ(other->getNbViews(), 0);
    other->release();
    EXPECT_TRUE(view->isAttached());
    EXPECT_EQ(view->getFrame(), fixture.frame);
    EXPECT_EQ(view->getParentView(), fixture.frame);
}

TEST(ViewOwnership, AContainerAddedToTheFrameAttachesItsChildren) {
    HeadlessFrame fixture;
    EventLog log;
    auto* inner = new CViewContainer(CRect(50, 20, 150, 80), nullptr);
    auto* child = new RecordingView("c", CRect(10, 10, 20, 20), log);
    inner->addView(child);
    // A child joins the frame only when its container does; its parent remains the inner
    // container.
    EXPECT_FALSE(child->isAttached());
    fixture.add(inner);
    EXPECT_TRUE(child->isAttached());
    EXPECT_EQ(child->getFrame(), fixture.frame);
    EXPECT_EQ(child->getParentView(), inner);
    fixture.frame->removeAll();
    EXPECT_EQ(fixture.frame->getNbViews(), 0);
}

TEST(HitTest, TheMouseableAreaCountsWithItsEdges) {
    EventLog log;
    RecordingView view("v", CRect(10, 20, 50, 30), log);
    const struct {
        CPoint where;
        bool hit;
    } cases[] = {
        {{10, 20}, true},     {{50, 30}, true},    {{30, 25}, true},    {{9.99, 25}, false},
        {{50.01, 25}, false}, {{30, 19.9}, false}, {{30, 30.1}, false},
    };
    // The edges count as inside: both (10,20) and (50,30) hit, while any fraction beyond them
    // misses.
    for (const auto& c : cases) {
        EXPECT_EQ(view.hitTest(c.where), c.hit) << c.where.x << "," << c.where.y;
    }
    // Once a mouseable area is set, hit tests use it instead of the size: (30,25) now misses and
    // the corner (5,5) hits.
    view.setMouseableArea(CRect(0, 0, 5, 5));
    EXPECT_FALSE(view.hitTest(CPoint(30, 25)));
    EXPECT_TRUE(view.hitTest(CPoint(5, 5)));
}

// fixture is declared before view, so the frame exists when the view is added; SetUp clears the
// marks that adding the view made.
struct Redrawing : ::testing::Test {
    HeadlessFrame fixture;
    EventLog log;
    RecordingView* view = fixture.add(new RecordingView("v", CRect(10, 20, 60.7, 40.2), log));

    void SetUp() override { fixture.window->invalidations.clear(); }
};

TEST_F(Redrawing, AViewsRequestMarksItsAreaInWholePixels) {
    view->invalid();
    // The fractional edges 60.7 and 40.2 are cut down to 60 and 40.
    EXPECT_EQ(fixture.window->invalidations, (std::vector<Rect>{{10, 20, 60, 40}}));
}

TEST_F(Redrawing, AHiddenOrDetachedViewOrAHiddenFrameMarksNothing) {
    // Each of the three requests below, from a hidden view, a detached view and a view in a hidden
    // frame, has to leave the list empty.
    view->setVisible(false);
    view->invalid();
    view->setVisible(true);
    EventLog other;
    RecordingView detached("d", CRect(0, 0, 10, 10), other);
    detached.invalid();
    fixture.frame->setVisible(false);
    view->invalid();
    EXPECT_TRUE(fixture.window->invalidations.empty());
}

TEST_F(Redrawing, ANestedViewsAreaIsMovedByItsContainersCorner) {
    auto* inner = fixture.add(new CViewContainer(CRect(100, 50, 180, 90), nullptr));
    auto* child = new RecordingView("c", CRect(5, 6, 15, 16), log);
    inner->addView(child);
    fixture.window->invalidations.clear();
    child->invalid();
    // The child's (5,6,15,16) is moved by the container's corner (100,50), which gives
    // (105,56,115,66).
    EXPECT_EQ(fixture.window->invalidations, (std::vector<Rect>{{105, 56, 115, 66}}));
}

TEST_F(Redrawing, IdleRedrawsTheFrameWhenAViewInsideIsDirty) {
    fixture.frame->idle(); // paints what adding the view marked
    EXPECT_TRUE(fixture.window->invalidations.empty()); // nothing dirty
    fixture.window->paints.clear();
    // Marking one view dirty makes the frame report dirty, and its next idle invalidates the whole
    // 200 by 100 frame.
    view->setDirty();
    EXPECT_TRUE(fixture.frame->isDirty());
    fixture.frame->idle();
    EXPECT_EQ(fixture.window->invalidations, (std::vector<Rect>{{0, 0, 200, 100}}));
    // The idle's window work painted it, which leaves everything clean.
    EXPECT_EQ(fixture.window->paints, (std::vector<Rect>{{0, 0, 200, 100}}));
    EXPECT_FALSE(view->isDirty());
    EXPECT_FALSE(fixture.frame->isDirty());
}

TEST_F(Redrawing, ADirtyViewOutsideTheFrameDoesNotMakeItDirty) {
    // This view starts at x 200, exactly at the frame's right edge, so it lies outside the frame
    // and its dirtiness does not reach the frame.
    auto* outside = fixture.add(new RecordingView("o", CRect(200, 0, 260, 50), log));
    outside->setDirty();
    EXPECT_FALSE(fixture.frame->isDirty());
}

TEST_F(Redrawing, IdleOfANestedContainerRedrawsOnlyItsDirtyChild) {
    auto* inner = new CViewContainer(CRect(100, 50, 180, 90), nullptr);
    auto* child = new RecordingView("c", CRect(5, 6, 15, 16), log);
    inner->addView(child);
    fixture.add(inner);
    fixture.window->invalidations.clear();
    child->setDirty();
    // The mark covers the container's whole rectangle, not just the child's (105,56,115,66).
    inner->idle(); // the container is dirty through its child: its whole area is redrawn
    EXPECT_EQ(fixture.window->invalidations, (std::vector<Rect>{{100, 50, 180, 90}}));
}

TEST_F(Redrawing, ADestroyedWindowEndsTheIdleWork) {
    // Destroying the window closes the frame and clears its parent window, after which idle marks
    // nothing, even with a dirty view.
    fixture.window->destroy();
    EXPECT_FALSE(fixture.frame->isOpen());
    EXPECT_EQ(fixture.frame->getParentWindow(), nullptr);
    view->setDirty();
    fixture.frame->idle();
    EXPECT_TRUE(fixture.window->invalidations.empty());
}

} // namespace
