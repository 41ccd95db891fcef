// The plug-in's editor: a fixed-size panel whose drawing and mouse events go to the script.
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
    static ScriptEditor* createFor(RAvIV* plugin, std::int32_t width, std::int32_t height);

    RAvIVEditor(RAvIV* plugin, std::int32_t width, std::int32_t height);

    void idle() override;

    int requestRedraw() override;
    std::int32_t editorWidth() const noexcept override { return width; }
    std::int32_t editorHeight() const noexcept override { return height; }

private:
    RAvIV* plugin;
    RAvIVView* view = nullptr; // owned by the frame; empty while closed
    std::int32_t width;
    std::int32_t height;
};
