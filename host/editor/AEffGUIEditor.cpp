/*
 * Bridges the host's editor calls to the format-neutral editor and acts as that editor's host.
 * Open, close, idle and key calls are forwarded to editor_, keys after conversion to the toolkit's
 * key record. The idle pass paces itself on the tick counter. Around the host's masterIdle it
 * marks itself, so a host idle call nested inside it is passed to the editor as false.
 */
#include "host/editor/AEffGUIEditor.h"

#include "gui/CView.h"
#include "host/RAvIV.h"
#include "platform/Platform.h"

void AEffGUIEditor::createFor(RAvIV* plugin, std::int32_t width, std::int32_t height) {
    plugin->setEditor(new AEffGUIEditor(plugin, width, height)); // owned by the plug-in object
}

AEffGUIEditor::AEffGUIEditor(RAvIV* plugin, std::int32_t width, std::int32_t height)
    : AEffEditor(plugin), editor_(*plugin->instance, this, plugin, {width, height}) {
    // Starting at the current tick makes the first idle pass due at once, because a distance of 0
    // is not above 0.
    nextIdleTime = platform::tickCount();
}

int AEffGUIEditor::reportRect(vst2::ERect** out) {
    if (out == nullptr) {
        return 0;
    }
    const core::EditorSize size = editor_.size();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(size.height);
    rect.right = static_cast<std::int16_t>(size.width);
    *out = &rect;
    return 1;
}

int AEffGUIEditor::open(void* parent) {
    return editor_.open(parent) ? 1 : 0;
}

void AEffGUIEditor::close() {
    editor_.close();
}

void AEffGUIEditor::idle() {
    editor_.idle(!inIdlePass);
}

namespace {

VSTGUI::VstKeyCode toolkitKey(const vst2::VstKeyCode& key) {
    return {key.character, key.virt, key.modifier};
}

} // namespace

int AEffGUIEditor::keyDown(const vst2::VstKeyCode& keyCode) {
    VSTGUI::VstKeyCode key = toolkitKey(keyCode);
    return editor_.keyDown(key) ? 1 : 0;
}

int AEffGUIEditor::keyUp(const vst2::VstKeyCode& keyCode) {
    VSTGUI::VstKeyCode key = toolkitKey(keyCode);
    return editor_.keyUp(key) ? 1 : 0;
}

int AEffGUIEditor::storeKnobMode(std::intptr_t mode) {
    knobMode_ = static_cast<std::int32_t>(mode);
    return 1;
}

bool AEffGUIEditor::resizeWindow(std::int32_t width, std::int32_t height) {
    return effect != nullptr && effect->sizeWindow(width, height);
}

// The wait is the tick's distance to the next pass taken modulo 2^32 and read as signed, so
// that it stays right when the counter wraps.
bool AEffGUIEditor::idlePass() {
    std::uint32_t now = currentTick();
    // Example across the wrap: now 0xFFFFFFF0 and next 0x10 give 32, so it sleeps, leaving 28,
    // which is within 50, and the pass runs. A gap of 80 would leave 76 and return at once.
    if (static_cast<std::int32_t>(nextIdleTime - now) > 0) {
        sleepFor(4);
        now += 4;
        if (static_cast<std::int32_t>(nextIdleTime - now) > 50) {
            return true;
        }
    }
    idle();
    editor_.paintPending();
    nextIdleTime = now + 100;
    inIdlePass = true;
    if (effect != nullptr) {
        effect->masterIdle();
    }
    inIdlePass = false;
    return true;
}

std::uint32_t AEffGUIEditor::currentTick() const {
    return platform::tickCount();
}

void AEffGUIEditor::sleepFor(std::uint32_t milliseconds) const {
    platform::sleepMilliseconds(milliseconds);
}
