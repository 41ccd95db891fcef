// The toolkit's editor: it holds the frame window while open, hands the host's keys to it,
// paces the idle work and tells the host about parameter edits. It is drawn at a scale (1 to 3:
// the user's override, else the host's, else the display's): the size it reports is its panel's
// at that scale. Editor thread only.
#pragma once

#include "gui/VSTGUIEditorInterface.h"
#include "host/AEffEditor.h"

#include <cstdint>
#include <optional>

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

    // The panel's size at the editor's scale; before the editor opens, the scale is chosen anew
    // (the host asks before it opens the editor, and makes its window that size).
    int reportRect(vst2::ERect** out) override;
    int open(void* parent) override;
    void close() override {}
    // Invalidates the frame's dirty views, unless an idle pass is asking the host for time.
    void idle() override;
    int keyDown(const vst2::VstKeyCode& keyCode) override;
    int keyUp(const vst2::VstKeyCode& keyCode) override;
    int storeKnobMode(std::intptr_t mode) override;

    AudioEffect* pluginObject() const noexcept { return effect; }
    // The wheel at the pointer's current place; false without a frame.
    bool wheel(float distance);

    // The panel's size in units.
    void setPanelSize(std::int32_t width, std::int32_t height);
    // The scale the host asks for (an LV2 host's scale factor), which the display's gives way to.
    void setHostScale(double scale) { hostScale = scale; }
    // Pixels of the editor's window to a unit of its panel.
    double scale() const noexcept { return scale_; }
    // The window is now on a display of another scale: the editor asks the host for a window of
    // its new size and draws at the new scale if the host gave it one; else it stays as it is.
    void displayScaleChanged(double displayScale) override;

    // At most once per 100 ms: the editor's idle, one pending repaint, and idle time from the
    // host. Between passes it returns at once unless the next one is due within 50 ms (after
    // sleeping 4 ms). Times are milliseconds of the tick counter, wrapping at 2^32.
    void idlePass() override;
    std::int32_t knobModeValue() const override { return knobMode; }
    bool editStarted(std::int32_t index) override;
    bool editEnded(std::int32_t index) override;

    VSTGUI::CFrame* getFrame() const noexcept { return frame; }

protected:
    // The scale for opening in `parent`: the one the host was told of (it sized its window so),
    // unless the host has not asked yet or gives the window a new size for the parent's display.
    void settleScaleFor(void* parent);
    // The tick counter and the sleep of the idle pass.
    virtual std::uint32_t currentTick() const;
    virtual void sleepFor(std::uint32_t milliseconds) const;

    void* systemWindow = nullptr;
    VSTGUI::CFrame* frame = nullptr; // one reference held while open
    vst2::ERect rect{};              // the panel at the scale
    std::uint32_t nextIdleTime = 0;
    bool inIdlePass = false;
    bool oleInitialised = false; // by this editor, which then balances it

private:
    // Draws at `scale` from now on; the reported size follows.
    void takeScale(double scale);
    // Asks the host for the window of the panel at `scale`; takes it when the host gave it.
    bool rescale(double scale);

    std::int32_t panelWidth = 0;
    std::int32_t panelHeight = 0;
    double scale_ = 1;
    std::optional<double> hostScale;
    bool sizeReported = false; // the host has asked for the size since the scale was chosen

    static inline std::int32_t knobMode = 0; // shared by every editor of the process
};
