// The plug-in's editor: a fixed-size panel whose drawing and mouse events go to the script.
#pragma once

#include "gui/AEffGUIEditor.h"

#include <cstdint>

class RAvIV;
class RAvIVView;

class RAvIVEditor : public AEffGUIEditor {
public:
    RAvIVEditor(RAvIV* plugin, std::int32_t width, std::int32_t height);

    void idle() override;

    std::int32_t getWidth() const noexcept { return width; }
    std::int32_t getHeight() const noexcept { return height; }
    // Asks for a repaint of the whole panel; 0 while the editor is closed.
    int requestRedraw();

private:
    RAvIV* plugin;
    RAvIVView* view = nullptr; // owned by the frame; empty while closed
    std::int32_t width;
    std::int32_t height;
};
