// The mouse as the script sees it: where the pointer is, which buttons and modifiers were down at
// the last press, and a press that no drawing pass has seen yet. Editor thread only.
#pragma once

#include "runtime/CRor2IzuGraphics.h"

namespace script {

// The script's values of the buttons and modifier keys, added up in `mouseButtons`.
enum ButtonValue : int {
    kLeftButton = 1,
    kRightButton = 2,
    kControlKey = 4,
    kShiftKey = 8,
    kAltKey = 16,
    kMiddleButton = 64,
};

} // namespace script

class CRor2IzuMouse : public CRor2IzuGraphics {
public:
    double mouseX = 0.0;
    double mouseY = 0.0;
    double mouseButtons = 0.0; // the sum of the ButtonValues held

    // The pointer as one drawing pass sees it.
    struct PassPointer {
        double buttons = 0.0;
        double x = 0.0;
        double y = 0.0;
        // The press was let go before the pass saw it: the pass sees the press and then its
        // release.
        bool released = false;
    };

    // The pointer's events, in script values; each keeps the editor animated (30 redraws a
    // second at least).
    void pressMouse(double x, double y, double buttons) noexcept;
    void releaseMouse(double x, double y) noexcept;
    void moveMouse(double x, double y) noexcept;
    // The press under way ends without its release (the editor closes, its window lost the
    // pointer): the buttons clear, a press no pass has seen is forgotten, and DoMouseCancel ends
    // whatever the drawing section began with it.
    void cancelMouse();

    // The pointer for the drawing pass that starts: as it is now, unless a press came and went
    // since the last pass; that press then counts for this one pass, with its buttons and
    // position. Of presses that all fall between two passes, the last counts.
    PassPointer takePassPointer() noexcept;

    // The script's part of a cancelled press.
    virtual void DoMouseCancel() {}

private:
    void notePosition(double x, double y) noexcept;

    struct Press {
        double x = 0.0;
        double y = 0.0;
        double buttons = 0.0;
        bool released = false;
    };
    Press unseenPress;
    bool pressUnseen = false;
};
