// How the frame routes the window's pointer, wheel, key and drag events to its views.
#include "gui/CDragContainer.h"
#include "tests/gui/ViewFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using platform::kLeftButton;
using platform::kRightButton;
using platform::kShiftKey;
using quellomat::test::EventLog;
using quellomat::test::HeadlessFrame;
using quellomat::test::RecordingView;

// Members are set up in order, so the views are added as left, right, top; top is the last added
// and so wins where it overlaps right. take() hands back the log and leaves it empty.
struct FrameEvents : ::testing::Test {
    HeadlessFrame fixture;
    EventLog log;
    platform::HeadlessWindow& window = *fixture.window;
    // Two views side by side, and a third laid over the right half of the second.
    RecordingView* left = fixture.add(new RecordingView("left", CRect(0, 0, 100, 100), log));
    RecordingView* right = fixture.add(new RecordingView("right", CRect(101, 0, 200, 100), log));
    RecordingView* top = fixture.add(new RecordingView("top", CRect(150, 0, 200, 50), log));

    EventLog take() { return std::exchange(log, {}); }
};

TEST_F(FrameEvents, APressIsCapturedUntilItsRelease) {
    window.press(10, 20, kLeftButton);
    // The frame captures the pointer on the press, so the move and release far outside the window
    // still go to left.
    EXPECT_TRUE(window.captured());
    window.move(300, -40, kLeftButton); // outside the window: still the pressed view's
    window.release(310, -41, 0);
    EXPECT_FALSE(window.captured());
    EXPECT_EQ(take(), (EventLog{"left down 10,20 2", "left moved 300,-40 2", "left up 310,-41 0"}));
}

// A press whose window lost the pointer, or went, ends at the view that took it; a release that
// comes later reaches nobody, and a loss with no press under way reaches nobody either.
TEST_F(FrameEvents, APressThatLosesThePointerEndsAtItsView) {
    // With no press under way this loss of capture logs nothing.
    window.loseCapture();
    window.press(160, 10, kLeftButton);
    // The loss sends cancel to top and clears the mouse-down view.
    window.loseCapture();
    EXPECT_FALSE(window.captured());
    EXPECT_EQ(fixture.frame->getMouseDownView(), nullptr);
    // After the cancel, this move is a hover and gives top an entered event; the release finds no
    // pressed view, and the second loss is silent.
    window.move(170, 10, kLeftButton);
    window.release(170, 10, 0);
    window.loseCapture();
    EXPECT_EQ(take(), (EventLog{"top down 160,10 2", "top cancel", "top entered 170,10 2"}));

    // The right press first ends top's hover at the press point, then goes to left, and destroying
    // the window cancels that press.
    window.press(10, 20, kRightButton);
    window.destroy();
    EXPECT_EQ(take(), (EventLog{"top exited 10,20 8", "left down 10,20 8", "left cancel"}));
}

// The press and release are dropped from the log; the first hover then enters left afresh, and
// crossing to 120 logs left's exit and right's entry at the same point.
TEST_F(FrameEvents, AfterAReleaseTheFirstMoveOnlyFindsTheViewUnderThePointer) {
    window.press(10, 20, kLeftButton);
    window.release(10, 20, 0);
    take();
    window.move(11, 21, 0);
    window.move(12, 22, 0);
    window.move(120, 30, 0);
    window.move(121, 31, 0);
    EXPECT_EQ(take(),
              (EventLog{"left entered 11,21 0", "left moved 12,22 0", "left exited 120,30 0",
                        "right entered 120,30 0", "right moved 121,31 0"}));
}

// Right and bottom edges count as inside: 100 hits left, 100.5 falls between left's 100 and
// right's 101, and 250 lies past every view.
TEST_F(FrameEvents, TheLastAddedViewUnderThePointerTakesThePress) {
    const struct {
        double x, y;
        const char* expected; // empty: nobody
        bool captured;
    } cases[] = {
        {160, 10, "top down 160,10 8", true},   // over both right and top
        {160, 60, "right down 160,60 8", true}, // below top
        {100, 50, "left down 100,50 8", true},  // the shared edge belongs to left
        {100.5, 50, "", false},                 // the gap between left and right
        {250, 50, "", false},                   // outside every view
    };
    for (const auto& c : cases) {
        window.press(c.x, c.y, kRightButton);
        EXPECT_EQ(window.captured(), c.captured) << c.x;
        window.release(c.x, c.y, 0);
        const EventLog events = take();
        if (*c.expected == '\0') {
            // gtest only evaluates the message on failure, which is when events is not empty, so
            // front() is never called on an empty log.
            EXPECT_TRUE(events.empty()) << c.x << ": " << events.front();
        } else {
            ASSERT_FALSE(events.empty()) << c.x;
            EXPECT_EQ(events.front(), c.expected);
        }
    }
}

// With top hidden the first press goes to right; once right is disabled too, the second press at
// the same spot reaches nobody, since left does not cover 160.
TEST_F(FrameEvents, HiddenAndDisabledViewsAreSkipped) {
    top->setVisible(false);
    window.press(160, 10, kLeftButton);
    window.release(160, 10, 0);
    right->setMouseEnabled(false);
    window.press(160, 10, kLeftButton);
    window.release(160, 10, 0);
    EXPECT_EQ(take(), (EventLog{"right down 160,10 2", "right up 160,10 0"}));
}

// NotHandled is logged and ends there; NotImplemented makes the frame try the older handler as
// well, and neither answer leaves the pointer captured.
TEST_F(FrameEvents, AViewThatDeclinesAPressIsNotCaptured) {
    left->downAnswer = kMouseEventNotHandled;
    window.press(10, 10, kLeftButton);
    EXPECT_FALSE(window.captured());
    EXPECT_EQ(fixture.frame->getMouseDownView(), nullptr);
    left->downAnswer = kMouseEventNotImplemented; // the older handler gets it instead
    window.press(10, 10, kLeftButton);
    EXPECT_FALSE(window.captured());
    EXPECT_EQ(take(), (EventLog{"left down 10,10 2", "left down 10,10 2", "left older 10,10 2"}));
}

// Left declines the move to 120, so the pointer turns into a hover over right although the button
// is still down, and the next move goes to right.
TEST_F(FrameEvents, APressedViewThatDeclinesAMoveLetsThePointerHover) {
    window.press(10, 10, kLeftButton);
    left->moveAnswer = kMouseEventNotHandled;
    window.move(120, 10, kLeftButton);
    window.move(121, 10, kLeftButton);
    EXPECT_EQ(take(), (EventLog{"left down 10,10 2", "left moved 120,10 2",
                                "right entered 120,10 2", "right moved 121,10 0"}));
}

// The press first logs left's exit at the press point, then the down.
TEST_F(FrameEvents, APressEndsTheHover) {
    window.move(10, 10, 0);
    window.press(11, 11, kLeftButton);
    EXPECT_EQ(take(),
              (EventLog{"left entered 10,10 0", "left exited 11,11 2", "left down 11,11 2"}));
}

// Only the first leave logs an exit and stops tracking; the next move starts tracking again and
// enters left anew.
TEST_F(FrameEvents, LeavingTheWindowIsReportedOncePerEntry) {
    window.move(10, 10, 0);
    EXPECT_TRUE(window.tracking());
    window.leave();
    window.leave();
    EXPECT_FALSE(window.tracking());
    window.move(12, 12, 0);
    EXPECT_TRUE(window.tracking());
    EXPECT_EQ(take(),
              (EventLog{"left entered 10,10 0", "left exited 10,10 0", "left entered 12,12 0"}));
}

// Only the modal view takes the pointer: the press over left is dropped, and the press over top
// goes to right beneath it.
TEST_F(FrameEvents, AModalViewAloneGetsThePointer) {
    fixture.frame->setModalView(right);
    window.press(10, 10, kLeftButton); // over left, but not over the modal view
    EXPECT_FALSE(window.captured());
    window.press(160, 10, kLeftButton); // over top, which lies above the modal view
    window.release(160, 10, 0);
    EXPECT_EQ(take(), (EventLog{"right down 160,10 2", "right up 160,10 0"}));
}

// Top declines the wheel, so the same event goes to right beneath it; at 250 there is no view and
// nothing is logged.
TEST_F(FrameEvents, TheWheelGoesToTheTopmostViewThatTakesIt) {
    top->wheelAnswer = false;
    window.wheel(160, 10, -2, kShiftKey);
    window.wheel(250, 10, 1, 0); // no view there
    EXPECT_EQ(take(), (EventLog{"top wheel-2 160,10 16", "right wheel-2 160,10 16"}));
}

// The first tab focuses left, the first added view that wants focus, and returns 1. Each tab is
// offered to the focus view first, as "key0"; because left answers -1 the tab then moves the focus
// on. The press on right, which does not want focus, clears it.
TEST_F(FrameEvents, KeysGoToTheFocusViewAndTabMovesTheFocus) {
    VstKeyCode key{'a', 0, 0};
    EXPECT_EQ(fixture.frame->onKeyDown(key), -1); // nobody has the focus
    left->setWantsFocus(true);
    top->setWantsFocus(true);
    VstKeyCode tab{0, kTabKey, 0};
    EXPECT_EQ(fixture.frame->onKeyDown(tab), 1);
    EXPECT_EQ(fixture.frame->getFocusView(), left);
    left->keyAnswer = 1;
    EXPECT_EQ(fixture.frame->onKeyDown(key), 1);
    left->keyAnswer = -1;
    EXPECT_EQ(fixture.frame->onKeyDown(tab), 1);
    EXPECT_EQ(fixture.frame->getFocusView(), top);
    VstKeyCode backTab{0, kTabKey, kShiftModifier};
    EXPECT_EQ(fixture.frame->onKeyDown(backTab), 1);
    EXPECT_EQ(fixture.frame->getFocusView(), left);
    window.press(120, 60, kLeftButton); // a press takes the focus away
    EXPECT_EQ(fixture.frame->getFocusView(), nullptr);
    EXPECT_EQ(take(), (EventLog{"left focus", "left key97", "left key0", "left unfocus",
                                "top focus", "top key0", "top unfocus", "left focus",
                                "left unfocus", "right down 120,60 2"}));
}

// Without a view that wants focus, tab is answered -1 on both down and up; a modal view gets the
// key although it never took focus, and its answer of 5 comes back unchanged.
TEST_F(FrameEvents, WithoutAViewThatWantsItTabIsNotHandled) {
    VstKeyCode tab{0, kTabKey, 0};
    EXPECT_EQ(fixture.frame->onKeyDown(tab), -1);
    EXPECT_EQ(fixture.frame->onKeyUp(tab), -1);
    fixture.frame->setModalView(top);
    top->keyAnswer = 5;
    VstKeyCode key{'b', 0, 0};
    EXPECT_EQ(fixture.frame->onKeyDown(key), 5);
}

// Two dragged files.
class TwoFiles : public platform::DragData {
public:
    std::int32_t count() const override { return 2; }
    std::int32_t type() const override { return 0; }
    // Hands out the two paths in order; once handedOut reaches 2, every further call answers false
    // with type -1.
    bool next(std::string& item, std::int32_t& type) override {
        if (handedOut == 2) {
            type = -1;
            return false;
        }
        item = handedOut++ == 0 ? "/a.wav" : "/b.wav";
        type = 0;
        return true;
    }
    int handedOut = 0;
};

// Moving to 120 leaves left and enters right at the same point; after the drop, the leave is still
// logged at right.
TEST_F(FrameEvents, ADragVisitsTheViewsUnderItAndDropsOnTheLastOne) {
    TwoFiles files;
    auto* drag = new CDragContainer(files);
    fixture.frame->onDragEnter(drag, CPoint(10, 10));
    fixture.frame->onDragMove(drag, CPoint(11, 10));
    fixture.frame->onDragMove(drag, CPoint(120, 10));
    fixture.frame->onDrop(drag, CPoint(121, 10));
    fixture.frame->onDragLeave(drag, CPoint(121, 10)); // after the drop: nobody is left
    EXPECT_EQ(take(), (EventLog{"left dragenter 10,10 0", "left dragmove 11,10 0",
                                "left dragleave 120,10 0", "right dragenter 120,10 0",
                                "right drop 121,10 0", "right dragleave 121,10 0"}));
    std::int32_t size = 0;
    std::int32_t type = 0;
    EXPECT_EQ(drag->getCount(), 2);
    // The container answers each path with its byte length, 6 for "/a.wav", and after the last
    // item it answers null with kEmpty.
    EXPECT_STREQ(drag->next(size, type), "/a.wav");
    EXPECT_EQ(size, 6);
    EXPECT_STREQ(drag->next(size, type), "/b.wav");
    EXPECT_EQ(drag->next(size, type), nullptr);
    EXPECT_EQ(type, CDragContainer::kEmpty);
    drag->release();
}

} // namespace
