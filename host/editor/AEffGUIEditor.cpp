#include "host/editor/AEffGUIEditor.h"

#include "host/AudioEffect.h"
#include "platform/Platform.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect)
    : AEffEditor(effect), nextIdleTime(platform::tickCount()) {
    effect->setEditor(this);
}

int AEffGUIEditor::reportRect(vst2::ERect** out) {
    if (out == nullptr) {
        return 0;
    }
    *out = &rect;
    return 1;
}

int AEffGUIEditor::open(void* parent) {
    systemWindow = parent;
    return 0;
}

// The frame window's idle work arrives with the frame itself; without a frame there is none.
void AEffGUIEditor::idle() {}

int AEffGUIEditor::keyDown(const vst2::VstKeyCode& /*keyCode*/) {
    return 0;
}

int AEffGUIEditor::keyUp(const vst2::VstKeyCode& /*keyCode*/) {
    return 0;
}

int AEffGUIEditor::storeKnobMode(std::intptr_t mode) {
    knobMode = static_cast<std::int32_t>(mode);
    return 1;
}
