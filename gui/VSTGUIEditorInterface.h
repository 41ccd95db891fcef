// The editor as the frame and its views reach it.
#pragma once

#include <cstdint>

namespace VSTGUI {

class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;

    // The editor's idle work while a blocking pointer-tracking loop runs.
    virtual void idlePass() = 0;
    // How knobs follow the pointer, as the host set it.
    virtual std::int32_t knobModeValue() const = 0;
    // The host is told that the user starts and stops editing a parameter.
    virtual bool editStarted(std::int32_t index) = 0;
    virtual bool editEnded(std::int32_t index) = 0;
    // The frame's window is now on a display of another scale (1 for 96 dots per inch).
    virtual void displayScaleChanged(double /*scale*/) {}
};

} // namespace VSTGUI
