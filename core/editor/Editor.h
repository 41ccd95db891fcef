// The plug-in's editor, as every format opens it: the panel in a frame window inside the host's
// window, drawn by the script at a scale (1 to 3 in quarters: the user's override, else the
// host's, else the display's), with the script's redraw gate and the frame's idle work on the
// host's idle calls. Edits made with the mouse reach the instance's edit sink. It knows no format:
// what it needs of its host beyond the parent window it asks through its EditorHost.
// User-interface thread only.
#pragma once

#include "core/HostLink.h"
#include "core/editor/ToolkitCanvas.h"
#include "effect/EffectDefinition.h"
#include "gui/VSTGUIEditorInterface.h"
#include "runtime/PluginBridge.h"

#include <cstdint>
#include <optional>

namespace VSTGUI {
class CFrame;
struct VstKeyCode;
} // namespace VSTGUI

namespace core {

class Instance;
class Panel;
class PanelView;

// What the editor asks of the format's host. Each has an answer for a host that gives nothing.
class EditorHost {
public:
    // A window of that size in pixels for the editor (its display's scale changed); true when the
    // host made its window so. Without it the editor keeps its size.
    virtual bool resizeWindow(std::int32_t /*width*/, std::int32_t /*height*/) { return false; }
    // The editor's idle work while a blocking pointer-tracking loop runs, done the host's way;
    // false leaves it to the editor (its idle call, then what is pending painted).
    virtual bool idlePass() { return false; }
    // How knobs follow the pointer, as the host set it.
    virtual std::int32_t knobMode() const { return 0; }

protected:
    ~EditorHost() = default;
};

// The editor's size in pixels.
struct EditorSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class Editor final : public VSTGUI::VSTGUIEditorInterface, public ScriptEditor, public EditorLink {
public:
    // The editor of `instance`'s panel (of `panelSize` units), linked into the instance until it
    // goes. `panel` is what the view's drawing and pointer events go to (the instance itself unless
    // the format routes them its own way); `host` what it asks of its host (none: nothing).
    // Initialises OLE for the thread on Windows (balanced when it goes, where it succeeded).
    explicit Editor(Instance& instance, EditorHost* host = nullptr, Panel* panel = nullptr,
                    EditorSize panelSize = {effect::kPanelWidth, effect::kPanelHeight});
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The scale the host asks for, which the display's gives way to (the user's override beats
    // both). While open, the editor asks the host for the window of the new scale at once.
    void setHostScale(double scale);
    // Pixels of the editor's window to a unit of its panel.
    double scale() const noexcept { return scale_; }
    // The panel's size at the editor's scale. While closed the scale is chosen anew first: a host
    // asks before it opens the editor, and makes its window that size.
    EditorSize size();

    // Opens the panel in a child window of `parent` (an HWND, or an X11 Window id in the pointer);
    // false, with nothing made, for no parent or a window that cannot be made. An editor still
    // open is closed first.
    bool open(void* parent);
    // Ends the press under way and every edit it began, then destroys the window; nothing when
    // closed.
    void close();
    bool isOpen() const noexcept { return frame_ != nullptr; }
    // The editor's own window (its native handle), or none while closed.
    void* window() const;
    // The file descriptor the host watches for the window's events (the X11 connection), or -1
    // where the window has none (Windows, closed).
    int eventDescriptor() const;

    // The host's idle call: the script's redraw gate, then the frame's idle work (the pending
    // invalidations, and on Linux the window's queued events). `frameToo` false leaves the frame
    // alone (a host's idle call made from inside the editor's own idle pass).
    void idle(bool frameToo = true);
    // Paints what is marked for repainting, now.
    void paintPending();
    // Keys the host hands over; true when the panel took one.
    bool keyDown(VSTGUI::VstKeyCode& key);
    bool keyUp(VSTGUI::VstKeyCode& key);
    // The wheel at the pointer's current place; false while closed.
    bool wheel(float distance);

    VSTGUI::CFrame* frame() const noexcept { return frame_; }

    // What the frame and its view reach.
    void idlePass() override;
    std::int32_t knobModeValue() const override;
    bool editStarted(std::int32_t index) override;
    bool editEnded(std::int32_t index) override;
    void displayScaleChanged(double displayScale) override;

    // What the script reaches.
    int requestRedraw() override;
    std::int32_t editorWidth() const noexcept override;
    std::int32_t editorHeight() const noexcept override;
    ScriptEditor* scriptEditor() noexcept override { return this; }
    script::Canvas* canvas() noexcept override;
    std::unique_ptr<script::Picture> picture(std::int32_t resource) override;
    std::unique_ptr<script::Picture> pictureFile(const std::string& path) override;

    // The view's drawing: the script draws on `context` for the paint's duration.
    void drawPanel(VSTGUI::CDrawContext* context, double width, double height);
    // The canvas the script draws on: on a paint's context while the view draws, else on none.
    ToolkitCanvas& toolkitCanvas() noexcept { return canvas_; }

private:
    // Asks the host for the window of the panel at `scale`; takes it when the host gave it.
    bool rescale(double scale);
    // The scale for opening in `parent`: the one the host was told of (it sized its window so),
    // unless the host has not asked yet or gives the window a new size for the parent's display.
    void settleScaleFor(void* parent);

    Instance& instance_;
    EditorHost* host_;
    Panel& panel_;
    EditorSize panelSize_;
    ToolkitCanvas canvas_;            // on the view's draw context only while the view draws
    VSTGUI::CFrame* frame_ = nullptr; // one reference held while open
    PanelView* view_ = nullptr;       // owned by the frame; none while closed
    double scale_ = 1;
    std::optional<double> hostScale_;
    bool sizeReported_ = false; // the host has asked for the size since the scale was chosen
    bool oleInitialised_ = false;
};

} // namespace core
