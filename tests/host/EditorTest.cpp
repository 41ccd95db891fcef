// The editor in a plug-in object, on a headless window: its life from open to close, the idle
// work and its pacing, the view handing drawing and pointer events to the script, and closing
// before the plug-in object goes.
#include "gui/CFrame.h"
#include "host/editor/AEffGUIEditor.h"
#include "platform/HeadlessWindow.h"
#include "tests/runtime/ProbeScript.h"
#include "tests/support/ScaleOverride.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::HeadlessWindow;

// What the table's editor entries saw.
struct EntryLog {
    int idles = 0;
    std::vector<std::string> calls;
    bool drewWithContext = false;
    bool windowGoneAtDestroy = false;
};
EntryLog entries;

TVeSTCallbacks recordingTable() {
    TVeSTCallbacks table = clientOperations();
    table.Idle = [](RAvIV*) { ++entries.idles; };
    table.Draw = [](RAvIV* plugin, double width, double height) {
        entries.drewWithContext = plugin->instance->DrawContext() != nullptr;
        entries.calls.push_back("draw " + std::to_string(int(width)) + "x" +
                                std::to_string(int(height)));
    };
    table.MouseDown = [](RAvIV*, double x, double y, std::int32_t buttons) {
        entries.calls.push_back("down " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                                " " + std::to_string(buttons));
    };
    table.MouseUp = [](RAvIV*, double x, double y, std::int32_t buttons) {
        entries.calls.push_back("up " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                                " " + std::to_string(buttons));
    };
    table.MouseMoved = [](RAvIV*, double x, double y, std::int32_t buttons) {
        entries.calls.push_back("moved " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                                " " + std::to_string(buttons));
    };
    table.Destroy = [](RAvIV* plugin) {
        entries.windowGoneAtDestroy = HeadlessWindow::alive() == 0;
        plugin->instance.reset();
    };
    return table;
}

struct Editor : ::testing::Test {
    Editor() { entries = {}; }
    ~Editor() override { VSTGUI::CFrame::setWindowFactory(previous); }

    platform::WindowFactory previous = VSTGUI::CFrame::setWindowFactory(HeadlessWindow::create);
    int parent = 0;
    ProbePlugin probe{{}, recordingTable()};

    std::intptr_t open() { return probe.dispatch(vst2::effEditOpen, 0, 0, &parent); }
    std::vector<std::string> takeCalls() { return std::exchange(entries.calls, {}); }
};

TEST_F(Editor, OpensAWindowOfItsSizeInsideTheHostsWindow) {
    vst2::ERect* rect = nullptr;
    EXPECT_EQ(probe.dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(open(), 1);
    HeadlessWindow* window = HeadlessWindow::latest();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent(), &parent);
    EXPECT_EQ(window->width(), rect->right - rect->left);
    EXPECT_EQ(window->height(), rect->bottom - rect->top);
    EXPECT_TRUE(window->dropActive());
    probe.dispatch(vst2::effEditClose);
    EXPECT_EQ(HeadlessWindow::alive(), 0);
}

TEST_F(Editor, RefusesAnEmptyParentAndMakesNothing) {
    EXPECT_EQ(probe.dispatch(vst2::effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(HeadlessWindow::alive(), 0);
    EXPECT_EQ(probe.script->requestRedraw(), 0);
}

TEST_F(Editor, AWindowThatCannotBeMadeOpensNothing) {
    VSTGUI::CFrame::setWindowFactory(
        [](void*, int, int, platform::WindowEvents&) -> std::unique_ptr<platform::Window> {
            return nullptr;
        });
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(probe.script->requestRedraw(), 0);
    probe.dispatch(vst2::effEditIdle);
    EXPECT_EQ(entries.idles, 0);
}

TEST_F(Editor, OpeningAgainReplacesTheFirstWindow) {
    ASSERT_EQ(open(), 1);
    int otherParent = 0;
    EXPECT_EQ(probe.dispatch(vst2::effEditOpen, 0, 0, &otherParent), 1);
    EXPECT_EQ(HeadlessWindow::alive(), 1);
    EXPECT_EQ(HeadlessWindow::latest()->parent(), &otherParent);
}

TEST_F(Editor, ClosingWithoutOpeningAndIdlingWhileClosedDoNothing) {
    EXPECT_EQ(probe.dispatch(vst2::effEditClose), 0);
    probe.dispatch(vst2::effEditIdle);
    EXPECT_EQ(entries.idles, 0);
    ASSERT_EQ(open(), 1);
    probe.dispatch(vst2::effEditIdle);
    EXPECT_EQ(entries.idles, 1);
    probe.dispatch(vst2::effEditClose);
    probe.dispatch(vst2::effEditIdle);
    EXPECT_EQ(entries.idles, 1);
    EXPECT_EQ(probe.script->requestRedraw(), 0);
    EXPECT_EQ(open(), 1); // a fresh frame and view after a close
    EXPECT_EQ(HeadlessWindow::latest()->width(), 591);
}

TEST_F(Editor, ARedrawRequestRepaintsTheWholePanelThroughTheScript) {
    ASSERT_EQ(open(), 1);
    HeadlessWindow* window = HeadlessWindow::latest();
    probe.dispatch(vst2::effEditIdle); // paints what opening marked
    takeCalls();
    window->invalidations.clear();
    EXPECT_EQ(probe.script->requestRedraw(), 1);
    EXPECT_EQ(window->invalidations, (std::vector<HeadlessWindow::Rect>{{0, 0, 591, 371}}));
    EXPECT_TRUE(takeCalls().empty()); // painting comes with the window's next turn
    probe.dispatch(vst2::effEditIdle);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"draw 591x371"}));
    EXPECT_TRUE(entries.drewWithContext);
    EXPECT_EQ(probe.plugin->instance->DrawContext(), nullptr);
}

TEST_F(Editor, PointerEventsReachTheScriptWithTheButtonSet) {
    ASSERT_EQ(open(), 1);
    HeadlessWindow* window = HeadlessWindow::latest();
    window->move(5, 6, 0); // the first move only finds the view
    window->move(7, 8, 0);
    window->press(30, 40, platform::kLeftButton | platform::kShiftKey);
    EXPECT_TRUE(window->captured());
    window->move(-20, 500, platform::kLeftButton);
    window->release(-21, 501, 0);
    EXPECT_FALSE(window->captured());
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"moved 7,8 0", "down 30,40 18",
                                                     "moved -20,500 2", "up -21,501 0"}));
}

TEST_F(Editor, KeysAreNotTakenAndTheKnobModeIsKept) {
    EXPECT_EQ(probe.dispatch(vst2::effEditKeyDown, 'a', 0), 0); // closed: no frame
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(probe.dispatch(vst2::effEditKeyDown, 'a', 0), 0); // no view takes the focus
    EXPECT_EQ(probe.dispatch(vst2::effEditKeyUp, 'a', 0), 0);
    EXPECT_EQ(probe.dispatch(vst2::effEditKeyDown, 0, 2), 0); // tab: nobody wants the focus
    EXPECT_EQ(probe.dispatch(vst2::effSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(static_cast<AEffGUIEditor*>(probe.plugin->getEditor())->knobMode(), 2);
    probe.dispatch(vst2::effSetEditKnobMode, 0, 0);
}

TEST_F(Editor, ASecondEditorIsNotMade) {
    EXPECT_EQ(probe.script->CreateEditor(100, 100), 0);
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(probe.script->GetEditorSize(&width, &height), 1);
    EXPECT_EQ(width, 591);
    EXPECT_EQ(height, 371);
}

TEST_F(Editor, ClosingThePluginWithTheEditorOpenTakesTheWindowFirst) {
    ASSERT_EQ(open(), 1);
    probe.close();
    EXPECT_TRUE(entries.windowGoneAtDestroy);
    EXPECT_EQ(HeadlessWindow::alive(), 0);
}

// At the user's scale the window is the panel at that size and the script sees the pointer in
// the panel's coordinates: a press at (900, 50) at twice the size acts at (450, 25).
TEST_F(Editor, AtTheUsersScaleTheWindowIsThePanelTimesTheScale) {
    const testhost::ScaleOverride twice("2");
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(probe.dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 1182);
    EXPECT_EQ(rect->bottom - rect->top, 742);
    ASSERT_EQ(open(), 1);
    HeadlessWindow* window = HeadlessWindow::latest();
    EXPECT_EQ(window->width(), 1182);
    EXPECT_EQ(window->height(), 742);
    window->press(900, 50, platform::kLeftButton);
    window->release(900, 50, 0);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"down 450,25 2", "up 450,25 0"}));
    // The panel is still 591 x 371 to the script.
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(probe.script->GetEditorSize(&width, &height), 1);
    EXPECT_EQ(width, 591);
}

// On a display of another scale the editor asks the host for a window of the new size, and takes
// the new scale only when the host gives it that window.
TEST_F(Editor, ADisplaysNewScaleTakesTheHostsNewWindow) {
    const testhost::ScaleOverride none(nullptr);
    for (const bool hostResizes : {true, false}) {
        probe.host.otherAnswer = hostResizes ? 1 : 0;
        ASSERT_EQ(open(), 1);
        HeadlessWindow* window = HeadlessWindow::latest();
        ASSERT_EQ(window->width(), 591);
        probe.host.clear();
        window->changeScale(2);
        ASSERT_EQ(probe.host.count(vst2::audioMasterSizeWindow), 1u);
        for (const testhost::HostCall& call : probe.host.calls) {
            if (call.opcode == vst2::audioMasterSizeWindow) {
                EXPECT_EQ(call.index, 1182);
                EXPECT_EQ(call.value, 742);
            }
        }
        EXPECT_EQ(window->width(), hostResizes ? 1182 : 591) << hostResizes;
        vst2::ERect* rect = nullptr;
        probe.dispatch(vst2::effEditGetRect, 0, 0, &rect);
        EXPECT_EQ(rect->right - rect->left, hostResizes ? 1182 : 591) << hostResizes;
        probe.dispatch(vst2::effEditClose);
    }
}

// The idle pass with a clock of the test's own.
class ClockedEditor : public AEffGUIEditor {
public:
    using AEffGUIEditor::AEffGUIEditor;
    std::uint32_t now = 0;
    mutable std::vector<std::uint32_t> sleeps;
    std::uint32_t& next() { return nextIdleTime; }

protected:
    std::uint32_t currentTick() const override { return now; }
    void sleepFor(std::uint32_t milliseconds) const override { sleeps.push_back(milliseconds); }
};

TEST(IdlePass, WorksAtMostOnceInAHundredMillisecondsWithWrappingTicks) {
    const struct {
        std::uint32_t now;
        std::uint32_t next;
        bool slept;
        bool worked;
        std::uint32_t nextAfter;
    } cases[] = {
        {1000, 1060, true, false, 1060},              // early: sleeps and returns
        {1000, 1040, true, true, 1104},               // due within 50 ms after the sleep
        {1000, 1000, false, true, 1100},              // due
        {0xFFFFFFF0u, 0x10, true, true, 0x58},        // the next time wrapped past 0: 32 ms ahead
        {0x10, 0xFFFFFFF0u, false, true, 0x74},       // now wrapped past it: 32 ms late, due
        {0xFFFFFFD0u, 0xFFFFFFE0u, true, true, 0x38}, // the pass's own sum wraps
    };
    for (const auto& c : cases) {
        entries = {};
        ProbePlugin probe{{}, recordingTable()};
        probe.host.clear();
        // Replaces the plug-in's own editor; the plug-in object owns it.
        auto& editor = *new ClockedEditor(probe.plugin, 591, 371);
        probe.plugin->setEditor(&editor);
        editor.now = c.now;
        editor.next() = c.next;
        editor.idlePass();
        EXPECT_EQ(!editor.sleeps.empty(), c.slept) << c.now << " " << c.next;
        EXPECT_EQ(probe.host.count(vst2::audioMasterIdle), c.worked ? 1u : 0u) << c.now;
        EXPECT_EQ(editor.next(), c.nextAfter) << c.now;
    }
}

} // namespace
