// Views that record what reaches them, and a frame on a headless window, for tests of the
// view tree's routing.
#pragma once

#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "platform/HeadlessWindow.h"

#include <sstream>
#include <string>
#include <vector>

namespace quellomat::test {

// One event as a view saw it, e.g. "a down 5,6 2".
using EventLog = std::vector<std::string>;

// A view that writes every event it gets into a shared log under its name, answers as the test
// sets it, and can fill itself with a colour when drawn.
class RecordingView : public VSTGUI::CView {
public:
    // destroyed is optional; when given, the destructor sets it so a test can see when the last
    // reference went.
    RecordingView(std::string name, const VSTGUI::CRect& size, EventLog& log,
                  bool* destroyed = nullptr)
        : CView(size), name(std::move(name)), log(log), destroyed(destroyed) {}
    ~RecordingView() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    // Each draw is logged; the view paints itself only when fill has a non-zero alpha, and then
    // over its whole size rectangle.
    void draw(VSTGUI::CDrawContext* context) override {
        record("draw", {}, 0);
        if (fill.alpha != 0) {
            context->setFillColor(fill);
            context->drawRectangle(size, VSTGUI::kFilled);
        }
    }
    // The down and move answers come from the fields the test sets; up, entered, exited and cancel
    // always answer handled.
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override {
        record("down", where, buttons);
        return downAnswer;
    }
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override {
        record("up", where, buttons);
        return VSTGUI::kMouseEventHandled;
    }
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override {
        record("moved", where, buttons);
        return moveAnswer;
    }
    VSTGUI::CMouseEventResult onMouseEntered(VSTGUI::CPoint& where,
                                             const VSTGUI::CButtonState& buttons) override {
        record("entered", where, buttons);
        return VSTGUI::kMouseEventHandled;
    }
    VSTGUI::CMouseEventResult onMouseExited(VSTGUI::CPoint& where,
                                            const VSTGUI::CButtonState& buttons) override {
        record("exited", where, buttons);
        return VSTGUI::kMouseEventHandled;
    }
    VSTGUI::CMouseEventResult onMouseCancel() override {
        record("cancel", {}, 0);
        return VSTGUI::kMouseEventHandled;
    }
    // The older mouse entry point is logged as "older" so it can be told apart from onMouseDown.
    void mouse(VSTGUI::CDrawContext*, VSTGUI::CPoint& where,
               const VSTGUI::CButtonState& buttons) override {
        record("older", where, buttons);
    }
    bool onWheel(const VSTGUI::CPoint& where, const float& distance,
                 const VSTGUI::CButtonState& buttons) override {
        // The distance is cut to an int in the entry's name: 1.7 logs as "wheel1" and -0.5 as
        // "wheel0".
        record("wheel" + std::to_string(static_cast<int>(distance)), where, buttons);
        return wheelAnswer;
    }
    std::int32_t onKeyDown(VSTGUI::VstKeyCode& key) override {
        // The key entry names key.character and carries no point or buttons; keyAnswer sets the
        // return value.
        record("key" + std::to_string(key.character), {}, 0);
        return keyAnswer;
    }
    void takeFocus() override { record("focus", {}, 0); }
    void looseFocus() override { record("unfocus", {}, 0); }
    // Drops are always accepted; the drag entries log their buttons as 0.
    bool onDrop(VSTGUI::CDragContainer*, const VSTGUI::CPoint& where) override {
        record("drop", where, 0);
        return true;
    }
    void onDragEnter(VSTGUI::CDragContainer*, const VSTGUI::CPoint& where) override {
        record("dragenter", where, 0);
    }
    void onDragLeave(VSTGUI::CDragContainer*, const VSTGUI::CPoint& where) override {
        record("dragleave", where, 0);
    }
    void onDragMove(VSTGUI::CDragContainer*, const VSTGUI::CPoint& where) override {
        record("dragmove", where, 0);
    }

    std::string name;
    EventLog& log;
    bool* destroyed;
    // Fully transparent by default, so drawing paints nothing until a test sets a colour.
    VSTGUI::CColor fill{0, 0, 0, 0};
    VSTGUI::CMouseEventResult downAnswer = VSTGUI::kMouseEventHandled;
    VSTGUI::CMouseEventResult moveAnswer = VSTGUI::kMouseEventHandled;
    bool wheelAnswer = true;
    // The view answers key presses with -1 unless the test sets keyAnswer.
    std::int32_t keyAnswer = -1;

private:
    // Entries read "name what x,y buttons", with coordinates cut to int (5.9 becomes 5); draw,
    // key, focus, unfocus and cancel entries carry the name and the word only.
    void record(const std::string& what, const VSTGUI::CPoint& where, int buttons) {
        std::ostringstream entry;
        entry << name << ' ' << what;
        // rfind with start 0 matches only a prefix, so every entry that starts with "key" is
        // treated this way.
        if (what != "draw" && what.rfind("key", 0) != 0 && what != "focus" && what != "unfocus" &&
            what != "cancel") {
            entry << ' ' << static_cast<int>(where.x) << ',' << static_cast<int>(where.y) << ' '
                  << buttons;
        }
        log.push_back(entry.str());
    }
};

// A frame of the given size on a headless window; the factory is restored afterwards.
class HeadlessFrame {
public:
    // The members start in their declared order: the factory is swapped before the frame is built,
    // and latest() then reads the window that the frame's construction produced; reordering the
    // members would break this.
    explicit HeadlessFrame(const VSTGUI::CRect& size = VSTGUI::CRect(0, 0, 200, 100),
                           double scale = 1, VSTGUI::VSTGUIEditorInterface* editor = nullptr)
        : previous(VSTGUI::CFrame::setWindowFactory(platform::HeadlessWindow::create)),
          frame(new VSTGUI::CFrame(size, parentHandle(), editor, scale)),
          window(platform::HeadlessWindow::latest()) {}
    // The frame is released before the previous factory comes back.
    ~HeadlessFrame() {
        if (frame != nullptr) {
            frame->release();
        }
        VSTGUI::CFrame::setWindowFactory(previous);
    }
    // Copies would release the frame and restore the factory twice, so they are deleted.
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;

    // A new view added to the frame; the frame's removal releases the creator's reference
    // too, so the view goes with the frame.
    template <typename View> View* add(View* view) {
        frame->addView(view);
        return view;
    }

    // A function-local static's address: non-null and the same on every call.
    static void* parentHandle() {
        static int parent;
        return &parent;
    }

    platform::WindowFactory previous;
    VSTGUI::CFrame* frame;
    platform::HeadlessWindow* window;
};

} // namespace quellomat::test
