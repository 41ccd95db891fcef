#include "host/editor/RAvIVEditor.h"

#include "gui/CFrame.h"
#include "host/RAvIV.h"
#include "host/editor/RAvIVView.h"

void RAvIVEditor::createFor(RAvIV* plugin, std::int32_t width, std::int32_t height) {
    new RAvIVEditor(plugin, width, height); // registers itself with the plug-in object
}

RAvIVEditor::RAvIVEditor(RAvIV* plugin, std::int32_t width, std::int32_t height)
    : AEffGUIEditor(plugin), plugin(plugin), width(width), height(height) {
    setPanelSize(width, height);
}

int RAvIVEditor::open(void* parent) {
    if (parent == nullptr) {
        return 0;
    }
    // A host that opens again without closing gets the editor in the new parent.
    close();
    settleScaleFor(parent);
    const VSTGUI::CRect size(0, 0, width, height);
    frame = new VSTGUI::CFrame(size, parent, this, scale());
    if (frame->getPlatformWindow() == nullptr) {
        frame->release();
        frame = nullptr;
        return 0;
    }
    view = new RAvIVView(size, plugin);
    frame->addView(view);
    return 1;
}

void RAvIVEditor::close() {
    if (frame == nullptr) {
        return;
    }
    // A press held now gets its release on the host's window, if at all: it ends here, and so
    // does every edit it began, before the window goes.
    plugin->callMouseCancel();
    frame->release();
    frame = nullptr;
    view = nullptr;
}

void RAvIVEditor::idle() {
    if (view != nullptr && frame != nullptr) {
        plugin->callIdle();
    }
    AEffGUIEditor::idle();
}

int RAvIVEditor::requestRedraw() {
    if (view == nullptr) {
        return 0;
    }
    view->invalid();
    return 1;
}
