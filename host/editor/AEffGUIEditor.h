// The toolkit's editor: it holds the frame window while open and paces the idle work.
#pragma once

#include "host/AEffEditor.h"

#include <cstdint>

namespace VSTGUI {
class CFrame;
}

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);

    int reportRect(vst2::ERect** out) override;
    int open(void* parent) override;
    void close() override {}
    void idle() override;
    int keyDown(const vst2::VstKeyCode& keyCode) override;
    int keyUp(const vst2::VstKeyCode& keyCode) override;
    int storeKnobMode(std::intptr_t mode) override;

    AudioEffect* pluginObject() const noexcept { return effect; }
    bool hasSystemWindow() const noexcept { return systemWindow != nullptr; }
    static std::int32_t knobModeValue() noexcept { return knobMode; }

protected:
    void* systemWindow = nullptr;
    VSTGUI::CFrame* frame = nullptr; // one reference held while open
    vst2::ERect rect{};
    std::uint32_t nextIdleTime = 0;
    bool inIdlePass = false;

    static inline std::int32_t knobMode = 0; // shared by every editor of the process
};
