// The built plug-in's editor in a real window of a host (an X11 window under Xvfb, a Win32
// window under Wine), driven by the real pointer: it opens as a child of its size, paints, takes
// a drag on a strip with the host told of the edit, keeps the press while the pointer leaves,
// ends a press whose release it will not get, takes a click that came and went between two
// paints, and leaves no window behind however it is closed.
#include "tests/support/ParentWindow.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testhost::LoadedPlugin;
using testhost::ParentWindow;
using testhost::RecordingHost;

struct EditorInAWindow : ::testing::Test {
    EditorInAWindow() {
        plugin.start();
        std::vector<float> left(512), right(512);
        float* channels[2] = {left.data(), right.data()};
        plugin.effect->processReplacing(plugin.effect, channels, channels, 512);
    }

    std::intptr_t open() { return plugin.dispatch(vst2::effEditOpen, 0, 0, parent.handle()); }
    // A host's idle calls for a while, every 20 ms.
    void idle(int milliseconds) {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 20) {
            plugin.dispatch(vst2::effEditIdle);
            parent.settle(20);
        }
    }
    std::string display(std::int32_t index) { return plugin.text(vst2::effGetParamDisplay, index); }
    std::vector<std::int32_t> editsOf(std::int32_t opcode) {
        std::vector<std::int32_t> indices;
        for (const auto& call : host.calls) {
            if (call.opcode == opcode) {
                indices.push_back(call.index);
            }
        }
        return indices;
    }
    std::vector<std::string> displays() {
        std::vector<std::string> texts;
        for (std::int32_t index = 0; index < 5; ++index) {
            texts.push_back(display(index));
        }
        return texts;
    }
    // Every edit begun was ended, once, and one was made at all.
    void expectBalancedEdits() {
        std::vector<std::int32_t> begun = editsOf(vst2::audioMasterBeginEdit);
        std::vector<std::int32_t> ended = editsOf(vst2::audioMasterEndEdit);
        EXPECT_FALSE(begun.empty());
        std::sort(begun.begin(), begun.end());
        std::sort(ended.begin(), ended.end());
        EXPECT_EQ(begun, ended);
    }
    // A press held at the input trim's x 450: it sets 12.1 dB and begins an edit.
    void holdOnTheInputTrim() {
        parent.movePointer(450, 25);
        idle(60);
        host.clear();
        parent.press(ParentWindow::kLeft);
        idle(100);
        EXPECT_EQ(display(0), "12.10");
    }
    // The host's automation sets the input trim back to 0 dB, and the pointer then moves over
    // its row with no button down: the value stays.
    void expectHoverSetsNothing() {
        plugin.effect->setParameter(plugin.effect, 0, 0.5f);
        idle(60);
        parent.movePointer(500, 25);
        idle(100);
        parent.movePointer(300, 25);
        idle(100);
        EXPECT_EQ(display(0), "0.00");
    }

    RecordingHost host;
    LoadedPlugin plugin{host};
    ParentWindow parent{640, 400};
};

TEST_F(EditorInAWindow, OpensAsAChildOfItsSizeAndPaintsThePanel) {
    ASSERT_EQ(open(), 1);
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].x, 0);
    EXPECT_EQ(children[0].y, 0);
    EXPECT_EQ(children[0].width, 591);
    EXPECT_EQ(children[0].height, 371);
    idle(200);
    EXPECT_EQ(parent.pixel(300, 0), 0xff0000u);   // the red border
    EXPECT_EQ(parent.pixel(585, 100), 0x000000u); // the black background right of the strips
    EXPECT_EQ(parent.pixel(620, 200), 0xffffffu); // the host's own window beside it
    plugin.dispatch(vst2::effEditClose);
    EXPECT_TRUE(parent.children().empty());
}

TEST_F(EditorInAWindow, ADragOnTheInputTrimSetsItAndTellsTheHost) {
    ASSERT_EQ(open(), 1);
    idle(100);
    parent.movePointer(450, 25);
    idle(60);
    host.clear();
    parent.press(ParentWindow::kLeft);
    idle(200);
    parent.release(ParentWindow::kLeft);
    idle(100);
    EXPECT_EQ(display(0), "12.10");
    EXPECT_EQ(editsOf(vst2::audioMasterBeginEdit), std::vector<std::int32_t>{0});
    EXPECT_EQ(editsOf(vst2::audioMasterAutomate), std::vector<std::int32_t>{0});
    EXPECT_EQ(editsOf(vst2::audioMasterEndEdit), std::vector<std::int32_t>{0});
}

TEST_F(EditorInAWindow, ThePressStaysWithTheEditorWhileThePointerIsOutside) {
    ASSERT_EQ(open(), 1);
    idle(100);
    parent.movePointer(450, 25);
    idle(60);
    parent.press(ParentWindow::kLeft);
    idle(100);
    parent.movePointer(620, 25); // beside the editor, in the host's window
    idle(100);
    parent.movePointer(300, 25); // back over the strip, still pressed
    idle(150);
    EXPECT_EQ(display(0), "-4.40");
    parent.movePointer(620, 390); // let go outside: the editor hears it
    idle(60);
    host.clear();
    parent.release(ParentWindow::kLeft);
    idle(100);
    EXPECT_EQ(editsOf(vst2::audioMasterEndEdit), std::vector<std::int32_t>{0});
    parent.movePointer(450, 25); // hovering changes nothing
    idle(150);
    EXPECT_EQ(display(0), "-4.40");
}

// The editor closes while the button is held, and the button is let go over the host's window:
// the edit ends with the editor, and the editor opened again takes nothing from the old press.
TEST_F(EditorInAWindow, APressHeldWhileTheEditorClosesEndsWithIt) {
    ASSERT_EQ(open(), 1);
    idle(100);
    holdOnTheInputTrim();
    plugin.dispatch(vst2::effEditClose);
    EXPECT_EQ(editsOf(vst2::audioMasterEndEdit), std::vector<std::int32_t>{0});
    parent.release(ParentWindow::kLeft);
    parent.settle(50);
    ASSERT_EQ(open(), 1);
    expectHoverSetsNothing();
    expectBalancedEdits();
}

// The host takes the pointer while the button is held (see ParentWindow::takePointer): the edit
// ends there, and the release that may reach the editor later changes nothing.
TEST_F(EditorInAWindow, APressWhoseWindowLostThePointerEndsThere) {
    ASSERT_EQ(open(), 1);
    idle(100);
    holdOnTheInputTrim();
    parent.takePointer([&] { idle(100); });
    EXPECT_EQ(editsOf(vst2::audioMasterEndEdit), std::vector<std::int32_t>{0});
    parent.release(ParentWindow::kLeft);
    idle(60);
    expectHoverSetsNothing();
    expectBalancedEdits();
}

// Press and release both come before the host idles the editor again (a short click, a tap on a
// touchpad): the click still counts, once, with one edit begun and ended.
TEST_F(EditorInAWindow, AClickBetweenTwoPaintsCountsOnce) {
    const struct {
        const char* name;
        int x, y;
        ParentWindow::Button button;
        std::vector<std::string> displays;
    } cases[] = {
        {"left on the input trim",
         450,
         25,
         ParentWindow::kLeft,
         {"12.10", "6.00", "0.00", "0.00", "24.00"}},
        {"right on the input trim",
         450,
         25,
         ParentWindow::kRight,
         {"0.00", "6.00", "0.00", "0.00", "24.00"}},
        {"right on the logo",
         50,
         50,
         ParentWindow::kRight,
         {"0.00", "0.00", "-24.00", "-24.00", "18.88"}},
    };
    // 12 and 6 dB, resonance and damping at the middle, the slew limit at 24 dB a sample.
    const float before[5] = {0.75f, 0.625f, 0.5f, 0.5f, 0.5f};
    ASSERT_EQ(open(), 1);
    idle(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t index = 0; index < 5; ++index) {
            plugin.effect->setParameter(plugin.effect, index, before[index]);
        }
        parent.movePointer(c.x, c.y);
        idle(60);
        host.clear();
        parent.press(c.button);
        parent.release(c.button);
        idle(100);
        EXPECT_EQ(displays(), c.displays);
        expectBalancedEdits();
    }
}

TEST_F(EditorInAWindow, ClosingThePluginWithItsEditorOpenTakesTheWindow) {
    ASSERT_EQ(open(), 1);
    idle(100);
    plugin.close();
    parent.settle(50);
    EXPECT_TRUE(parent.children().empty());
}

TEST_F(EditorInAWindow, AHostThatDestroysItsWindowFirstBreaksNothing) {
    ASSERT_EQ(open(), 1);
    idle(100);
    parent.destroy();
    idle(100);
    EXPECT_EQ(plugin.dispatch(vst2::effEditClose), 0);
    EXPECT_EQ(open(), 0); // no window to open in any more
}

TEST_F(EditorInAWindow, OpeningAgainMovesTheEditor) {
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(open(), 1);
    idle(60);
    EXPECT_EQ(parent.children().size(), 1u);
}

} // namespace
