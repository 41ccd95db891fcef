// The editor as the plug-in boundary sees it: the rectangle it reports, opening in the host's
// window, closing, idle work and keys. Editor thread only.
#pragma once

#include "host/vst2.h"

#include <cstdint>

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;
    virtual ~AEffEditor() = default;

    // Stores a pointer to the editor's own rectangle in `rect`; 1 on success.
    virtual int reportRect(vst2::ERect** rect) = 0;
    virtual int open(void* parent) = 0;
    virtual void close() = 0;
    virtual void idle() = 0;
    virtual int keyDown(const vst2::VstKeyCode& keyCode) = 0;
    virtual int keyUp(const vst2::VstKeyCode& keyCode) = 0;
    virtual int storeKnobMode(std::intptr_t mode) = 0;

protected:
    AudioEffect* effect; // not owned
};
