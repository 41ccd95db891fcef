#include "host/editor/AEffGUIEditor.h"

#include "gui/CFrame.h"
#include "gui/EditorScale.h"
#include "host/AudioEffect.h"
#include "platform/Platform.h"

#include <cmath>

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
    effect->setEditor(this); // the plug-in object owns it from now on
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
    if (frame == nullptr) {
        takeScale(VSTGUI::editorScale(hostScale, nullptr));
        sizeReported = true;
    }
    *out = &rect;
    return 1;
}

void AEffGUIEditor::setPanelSize(std::int32_t width, std::int32_t height) {
    panelWidth = width;
    panelHeight = height;
    takeScale(scale_);
}

void AEffGUIEditor::takeScale(double scale) {
    scale_ = scale;
    rect.top = 0;
    rect.left = 0;
    rect.right = static_cast<std::int16_t>(std::lround(panelWidth * scale));
    rect.bottom = static_cast<std::int16_t>(std::lround(panelHeight * scale));
}

bool AEffGUIEditor::rescale(double scale) {
    if (scale == scale_) {
        return true;
    }
    if (effect == nullptr ||
        !effect->sizeWindow(static_cast<std::int32_t>(std::lround(panelWidth * scale)),
                            static_cast<std::int32_t>(std::lround(panelHeight * scale)))) {
        return false;
    }
    takeScale(scale);
    if (frame != nullptr) {
        frame->setScale(scale);
    }
    return true;
}

void AEffGUIEditor::settleScaleFor(void* parent) {
    const double wanted = VSTGUI::editorScale(hostScale, parent);
    if (!sizeReported) {
        takeScale(wanted);
    } else {
        rescale(wanted);
    }
    sizeReported = false;
}

void AEffGUIEditor::displayScaleChanged(double displayScale) {
    rescale(VSTGUI::editorScale(hostScale, displayScale));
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

// The wait is the tick's distance to the next pass taken modulo 2^32 and read as signed, so
// that it stays right when the counter wraps.
void AEffGUIEditor::idlePass() {
    std::uint32_t now = currentTick();
    if (static_cast<std::int32_t>(nextIdleTime - now) > 0) {
        sleepFor(4);
        now += 4;
        if (static_cast<std::int32_t>(nextIdleTime - now) > 50) {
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
