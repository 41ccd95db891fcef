// The plug-in's editor: a fixed-size panel in a frame window, whose one view hands drawing and
// pointer events to the script. Editor thread only.
#pragma once

#include "host/editor/AEffGUIEditor.h"
#include "runtime/PluginBridge.h"

#include <cstdint>

class RAvIV;
class RAvIVView;

class RAvIVEditor : public AEffGUIEditor, public ScriptEditor {
public:
    // The plug-in object's editor factory: a new editor, registered with (and owned by) the
    // plug-in object.
    static void createFor(RAvIV* plugin, std::int32_t width, std::int32_t height);

    RAvIVEditor(RAvIV* plugin, std::int32_t width, std::int32_t height);

    // Builds the frame window inside `parent` with the one view; 0, with nothing made, for no
    // parent or a window that cannot be made. An editor still open is closed first.
    int open(void* parent) override;
    // Ends the press under way and its edits, then releases the frame, which destroys the window
    // and the view; nothing when closed.
    void close() override;
    // The script's frame-rate gate (which may ask for a repaint), then the frame's idle.
    void idle() override;

    ScriptEditor* scriptEditor() noexcept override { return this; }
    int requestRedraw() override;
    std::int32_t editorWidth() const noexcept override { return width; }
    std::int32_t editorHeight() const noexcept override { return height; }

private:
    RAvIV* plugin;
    RAvIVView* view = nullptr; // owned by the frame; empty while closed
    std::int32_t width;
    std::int32_t height;
};
