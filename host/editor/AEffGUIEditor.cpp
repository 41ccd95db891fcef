#include "host/editor/AEffGUIEditor.h"

#include "gui/CFrame.h"
#include "host/AudioEffect.h"
#include "platform/Platform.h"

#include <algorithm>

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
    effect->setEditor(this);
    nextIdleTime = platform::tickCount();
    oleInitialised = platform::initialiseOle();
}

AEffGUIEditor::~AEffGUIEditor() {
    if (oleInitialised) {
        platform::uninitialiseOle();
    }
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

void AEffGUIEditor::idle() {
    if (!inIdlePass && frame != nullptr) {
        frame->idle();
    }
}

namespace {

VSTGUI::VstKeyCode toolkitKey(const vst2::VstKeyCode& key) {
    return {key.character, key.virt, key.modifier};
}

} // namespace

int AEffGUIEditor::keyDown(const vst2::VstKeyCode& keyCode) {
    if (frame == nullptr) {
        return 0;
    }
    VSTGUI::VstKeyCode key = toolkitKey(keyCode);
    return frame->onKeyDown(key) > 0 ? 1 : 0;
}

int AEffGUIEditor::keyUp(const vst2::VstKeyCode& keyCode) {
    if (frame == nullptr) {
        return 0;
    }
    VSTGUI::VstKeyCode key = toolkitKey(keyCode);
    return frame->onKeyUp(key) > 0 ? 1 : 0;
}

int AEffGUIEditor::storeKnobMode(std::intptr_t mode) {
    knobMode = static_cast<std::int32_t>(mode);
    return 1;
}

bool AEffGUIEditor::wheel(float distance) {
    if (frame == nullptr) {
        return false;
    }
    VSTGUI::CPoint where;
    frame->getCurrentMouseLocation(where);
    return frame->onWheel(where, distance, frame->getCurrentMouseButtons());
}

void AEffGUIEditor::drawArea(const VSTGUI::CRect* area) {
    if (frame == nullptr) {
        return;
    }
    VSTGUI::CRect ordered = frame->getViewSize();
    if (area != nullptr) {
        ordered =
            VSTGUI::CRect(std::min(area->left, area->right), std::min(area->top, area->bottom),
                          std::max(area->left, area->right), std::max(area->top, area->bottom));
    }
    frame->invalidRect(ordered);
    frame->paintPending();
}

void AEffGUIEditor::idlePass() {
    std::uint32_t now = currentTick();
    if (now < nextIdleTime) {
        sleepFor(4);
        now += 4;
        if (now < nextIdleTime - 50) {
            return;
        }
    }
    idle();
    if (frame != nullptr) {
        frame->paintPending();
    }
    nextIdleTime = now + 100;
    inIdlePass = true;
    if (effect != nullptr) {
        effect->masterIdle();
    }
    inIdlePass = false;
}

bool AEffGUIEditor::editStarted(std::int32_t index) {
    return effect != nullptr && effect->beginEdit(index);
}

bool AEffGUIEditor::editEnded(std::int32_t index) {
    return effect != nullptr && effect->endEdit(index);
}

std::uint32_t AEffGUIEditor::currentTick() const {
    return platform::tickCount();
}

void AEffGUIEditor::sleepFor(std::uint32_t milliseconds) const {
    platform::sleepMilliseconds(milliseconds);
}
