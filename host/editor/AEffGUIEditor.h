// The toolkit's editor: it holds the frame window while open, hands the host's keys to it,
// paces the idle work and tells the host about parameter edits. Editor thread only.
#pragma once

#include "gui/VSTGUIEditorInterface.h"
#include "host/AEffEditor.h"

#include <cstdint>

namespace VSTGUI {
class CFrame;
struct CRect;
} // namespace VSTGUI

class AEffGUIEditor : public AEffEditor, public VSTGUI::VSTGUIEditorInterface {
public:
    // Registers itself as the plug-in object's editor and initialises OLE for the thread (balanced
    // by the destructor only when it succeeded).
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    int reportRect(vst2::ERect** out) override;
    int open(void* parent) override;
    void close() override {}
    // Invalidates the frame's dirty views, unless an idle pass is asking the host for time.
    void idle() override;
    int keyDown(const vst2::VstKeyCode& keyCode) override;
    int keyUp(const vst2::VstKeyCode& keyCode) override;
    int storeKnobMode(std::intptr_t mode) override;

    AudioEffect* pluginObject() const noexcept { return effect; }
    bool hasSystemWindow() const noexcept { return systemWindow != nullptr; }
    // The wheel at the pointer's current place; false without a frame.
    bool wheel(float distance);
    void parameterChanged(std::int32_t /*index*/, float /*value*/) {}
    // Repaints an area of the frame at once (all of it for none); the corners are put in order.
    void drawArea(const VSTGUI::CRect* area);

    // At most once per 100 ms: the editor's idle, one pending repaint, and idle time from the
    // host. Between passes it returns at once unless the next one is due within 50 ms (after
    // sleeping 4 ms). Times are milliseconds of the tick counter, wrapping at 2^32.
    void idlePass() override;
    std::int32_t knobModeValue() const override { return knobMode; }
    bool editStarted(std::int32_t index) override;
    bool editEnded(std::int32_t index) override;

    VSTGUI::CFrame* getFrame() const noexcept { return frame; }

protected:
    // The tick counter and the sleep of the idle pass.
    virtual std::uint32_t currentTick() const;
    virtual void sleepFor(std::uint32_t milliseconds) const;

    void* systemWindow = nullptr;
    VSTGUI::CFrame* frame = nullptr; // one reference held while open
    vst2::ERect rect{};
    std::uint32_t nextIdleTime = 0;
    bool inIdlePass = false;
    bool oleInitialised = false; // by this editor, which then balances it

    static inline std::int32_t knobMode = 0; // shared by every editor of the process
};
