// The VST 2 editor: the host's view of the plug-in's editor (the rectangle it reports, opening in
// the host's window, closing, idle calls, keys and the knob mode) over the format-neutral editor,
// whose host it is: a display's new scale becomes a request for a new window, and the editor's idle
// pass is paced and gives the host idle time. Editor thread only.
#pragma once

#include "core/editor/Editor.h"
#include "host/AEffEditor.h"

#include <cstdint>

class RAvIV;

class AEffGUIEditor : public AEffEditor, public core::EditorHost {
public:
    // The plug-in object's editor factory: a new editor of that panel size, registered with (and
    // owned by) the plug-in object.
    static void createFor(RAvIV* plugin, std::int32_t width, std::int32_t height);

    // Registers itself as the plug-in object's editor.
    AEffGUIEditor(RAvIV* plugin, std::int32_t width, std::int32_t height);

    // The panel's size at the editor's scale; before the editor opens, the scale is chosen anew
    // (the host asks before it opens the editor, and makes its window that size).
    int reportRect(vst2::ERect** out) override;
    // 1 with the panel open in `parent`, 0 with nothing made.
    int open(void* parent) override;
    void close() override;
    // The script's frame-rate gate, then the frame's idle work, unless the editor's own idle pass
    // is asking the host for time.
    void idle() override;
    int keyDown(const vst2::VstKeyCode& keyCode) override;
    int keyUp(const vst2::VstKeyCode& keyCode) override;
    int storeKnobMode(std::intptr_t mode) override;

    core::Editor& editor() noexcept { return editor_; }

    // What the editor asks of the host: a window of a new size, the idle pass, the knob mode.
    bool resizeWindow(std::int32_t width, std::int32_t height) override;
    // At most once per 100 ms: the editor's idle, one pending repaint, and idle time from the
    // host. Between passes it returns at once unless the next one is due within 50 ms (after
    // sleeping 4 ms). Times are milliseconds of the tick counter, wrapping at 2^32.
    bool idlePass() override;
    std::int32_t knobMode() const override { return knobMode_; }

protected:
    // The tick counter and the sleep of the idle pass.
    virtual std::uint32_t currentTick() const;
    virtual void sleepFor(std::uint32_t milliseconds) const;

    std::uint32_t nextIdleTime = 0;

private:
    core::Editor editor_;
    vst2::ERect rect{}; // the panel at the editor's scale
    bool inIdlePass = false;

    static inline std::int32_t knobMode_ = 0; // shared by every editor of the process
};
