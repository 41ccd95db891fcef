// The format-neutral editor on a headless window: its size and scale, the script's panel in it,
// and the edits a press makes, told to the instance's edit sink in order and always ended.
#include "core/editor/Editor.h"
#include "core/Instance.h"
#include "gui/CFrame.h"
#include "platform/HeadlessWindow.h"
#include "tests/support/ScaleOverride.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::HeadlessWindow;

struct RecordingSink : core::EditSink {
    bool editBegins(std::int32_t index) override {
        calls.push_back("begin " + std::to_string(index));
        return true;
    }
    bool editValue(std::int32_t index, double plain) override {
        calls.push_back("value " + std::to_string(index) + " " + std::to_string(plain));
        return true;
    }
    bool editEnds(std::int32_t index) override {
        calls.push_back("end " + std::to_string(index));
        return true;
    }
    std::vector<std::string> calls;
};

struct RecordingHost : core::EditorHost {
    bool resizeWindow(std::int32_t width, std::int32_t height) override {
        requests.push_back({width, height});
        return gives;
    }
    struct Size {
        std::int32_t width, height;
        friend bool operator==(const Size&, const Size&) = default;
    };
    std::vector<Size> requests;
    bool gives = true;
};

struct Editor : ::testing::Test {
    Editor() {
        instance.setEditSink(&sink);
        instance.open();
        instance.switchOn();
    }
    ~Editor() override { VSTGUI::CFrame::setWindowFactory(previous); }

    platform::WindowFactory previous = VSTGUI::CFrame::setWindowFactory(HeadlessWindow::create);
    const testhost::ScaleOverride one{"1"};
    RecordingSink sink;
    RecordingHost host;
    core::Instance instance;
    core::Editor editor{instance, &host};
    int parent = 0;
};

TEST_F(Editor, OpensThePanelAtItsSizeAndClosesWithoutAWindowLeft) {
    EXPECT_EQ(editor.size().width, 591);
    EXPECT_EQ(editor.size().height, 371);
    EXPECT_FALSE(editor.open(nullptr));
    EXPECT_EQ(editor.window(), nullptr);
    ASSERT_TRUE(editor.open(&parent));
    HeadlessWindow* window = HeadlessWindow::latest();
    EXPECT_EQ(window->parent(), &parent);
    EXPECT_EQ(window->width(), 591);
    EXPECT_EQ(editor.window(), window);
    EXPECT_EQ(editor.eventDescriptor(), -1); // a headless window has no connection
    EXPECT_EQ(instance.Editor(), &editor);
    editor.idle(); // paints what opening marked
    EXPECT_FALSE(window->paints.empty());
    editor.close();
    EXPECT_EQ(HeadlessWindow::alive(), 0);
    EXPECT_FALSE(editor.isOpen());
}

TEST_F(Editor, ADragOnASliderRowIsOneEditOfItsValuesEndedAtTheRelease) {
    ASSERT_TRUE(editor.open(&parent));
    HeadlessWindow* window = HeadlessWindow::latest();
    window->press(450, 25, platform::kLeftButton);
    window->invalidate(0, 0, 591, 371);
    editor.idle(); // a pass sees the press
    window->move(340, 25, platform::kLeftButton);
    window->invalidate(0, 0, 591, 371);
    editor.idle();
    window->release(340, 25, 0);
    window->invalidate(0, 0, 591, 371);
    editor.idle();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 0", "value 0 12.100000",
                                                    "value 0 0.000000", "end 0"}));
    EXPECT_EQ(instance.value(0), 0.0);
}

// A press whose release the editor will never get (it closes, or the editor goes) still ends
// its edit, and the instance's sink hears nothing more.
TEST_F(Editor, ClosingMidPressEndsTheEdit) {
    for (const bool destroyEditor : {false, true}) {
        sink.calls.clear();
        core::Editor* second = destroyEditor ? new core::Editor(instance) : nullptr;
        core::Editor& shown = destroyEditor ? *second : editor;
        ASSERT_TRUE(shown.open(&parent));
        HeadlessWindow* window = HeadlessWindow::latest();
        instance.setValue(0, 3); // the right button sets the default, 0
        window->press(450, 25, platform::kRightButton);
        window->invalidate(0, 0, 591, 371);
        shown.idle();
        ASSERT_EQ(sink.calls.size(), 2u) << "begin and the default's value";
        if (destroyEditor) {
            delete second;
        } else {
            shown.close();
        }
        EXPECT_EQ(sink.calls.back(), "end 0") << destroyEditor;
        EXPECT_EQ(HeadlessWindow::alive(), 0);
    }
}

// On a display of another scale the editor asks its host for a window of the new size and takes
// the new scale only when the host gives it that window.
TEST_F(Editor, ADisplaysNewScaleAsksTheHostForTheWindow) {
    const testhost::ScaleOverride none(nullptr);
    for (const bool gives : {true, false}) {
        host.requests.clear();
        host.gives = gives;
        ASSERT_TRUE(editor.open(&parent));
        HeadlessWindow* window = HeadlessWindow::latest();
        window->changeScale(2);
        EXPECT_EQ(host.requests, (std::vector<RecordingHost::Size>{{1182, 742}}));
        EXPECT_EQ(window->width(), gives ? 1182 : 591);
        EXPECT_EQ(editor.scale(), gives ? 2 : 1);
        editor.close();
        window = nullptr;
        ASSERT_TRUE(editor.open(&parent)); // the display's scale is 1 again: back to 1
        editor.close();
    }
}

TEST_F(Editor, TheHostsScaleGivesWayToTheUsers) {
    editor.setHostScale(1.5);
    EXPECT_EQ(editor.size().width, 591) << "the user's 1 beats the host's 1.5";
    const testhost::ScaleOverride none(nullptr);
    EXPECT_EQ(editor.size().width, 887);
    EXPECT_EQ(editor.size().height, 557);
    ASSERT_TRUE(editor.open(&parent));
    EXPECT_EQ(HeadlessWindow::latest()->width(), 887);
    // A new word from the host while open: the window of the new scale, asked of the host.
    editor.setHostScale(2);
    EXPECT_EQ(host.requests, (std::vector<RecordingHost::Size>{{1182, 742}}));
    EXPECT_EQ(HeadlessWindow::latest()->width(), 1182);
}

} // namespace
