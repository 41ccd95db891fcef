// The built plug-in's editor in a real window of a host (an X11 window under Xvfb, a Win32
// window under Wine), driven by the real pointer: it opens as a child of its size, paints, takes
// a drag on a strip with the host told of the edit, keeps the press while the pointer leaves,
// and leaves no window behind however it is closed.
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
