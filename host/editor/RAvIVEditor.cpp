#include "host/editor/RAvIVEditor.h"

#include "host/RAvIV.h"

ScriptEditor* RAvIVEditor::createFor(RAvIV* plugin, std::int32_t width, std::int32_t height) {
    return new RAvIVEditor(plugin, width, height); // registers itself with the plug-in object
}

RAvIVEditor::RAvIVEditor(RAvIV* plugin, std::int32_t width, std::int32_t height)
    : AEffGUIEditor(plugin), plugin(plugin), width(width), height(height) {
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(height);
    rect.right = static_cast<std::int16_t>(width);
    plugin->setEditor(this);
}

void RAvIVEditor::idle() {
    if (view != nullptr && frame != nullptr) {
        plugin->callIdle();
    }
    AEffGUIEditor::idle();
}

int RAvIVEditor::requestRedraw() {
    return view != nullptr ? 1 : 0;
}
