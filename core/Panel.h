// The script's panel as an editor drives it: the redraw gate, the drawing section, and the pointer
// and keys. The instance hands these straight to its script; a format that routes them its own way
// (the VST 2 boundary, through its table of client operations) gives the editor a panel of its own.
// Editor thread.
#pragma once

#include <cstdint>

namespace core {

class Panel {
public:
    // The script's redraw gate: asks the editor for a repaint at the script's frame rate.
    virtual void idle() = 0;
    // The drawing section, on the canvas of the paint in progress, for a panel of that size in
    // units.
    virtual void draw(double width, double height) = 0;
    // Pointer events in panel units; `buttons` are the toolkit's button and modifier bits.
    virtual void mouseDown(double x, double y, std::int32_t buttons) = 0;
    virtual void mouseUp(double x, double y, std::int32_t buttons) = 0;
    virtual void mouseMoved(double x, double y, std::int32_t buttons) = 0;
    // The press under way ends without its release: every edit it began ends.
    virtual void mouseCancel() = 0;
    // Keys, as the toolkit reports them.
    virtual void keyDown(std::int32_t character, std::uint8_t modifiers,
                         std::uint8_t virtualKey) = 0;
    virtual void keyUp(std::int32_t character, std::uint8_t modifiers, std::uint8_t virtualKey) = 0;

protected:
    ~Panel() = default;
};

// The script's button values from the toolkit's button and modifier bits.
double scriptButtons(std::int32_t toolkitButtons) noexcept;

} // namespace core
