/*
 * Turns pointer events into the script's mouse variables and keeps the latest press for the next
 * drawing pass, so a click released before any pass still reaches one.
 */
#include "runtime/CRor2IzuMouse.h"

#include "runtime/ScriptValue.h"

void CRor2IzuMouse::notePosition(double x, double y) noexcept {
    mouseX = script::stored(x);
    mouseY = script::stored(y);
    // Raises the redraw rate to at least 30; a higher rate is left as set.
    if (redrawRate < 30.0) {
        redrawRate = 30.0;
    }
}

void CRor2IzuMouse::pressMouse(double x, double y, double buttons) noexcept {
    notePosition(x, y);
    mouseButtons = buttons;
    unseenPress = {mouseX, mouseY, buttons, false};
    pressUnseen = true;
}

void CRor2IzuMouse::releaseMouse(double x, double y) noexcept {
    notePosition(x, y);
    mouseButtons = 0.0;
    // The pending press stays pending; only its release is marked.
    unseenPress.released = true;
}

void CRor2IzuMouse::moveMouse(double x, double y) noexcept {
    notePosition(x, y);
}

void CRor2IzuMouse::cancelMouse() {
    mouseButtons = 0.0;
    pressUnseen = false;
    DoMouseCancel();
}

CRor2IzuMouse::PassPointer CRor2IzuMouse::takePassPointer() noexcept {
    PassPointer pointer{mouseButtons, mouseX, mouseY, false};
    if (pressUnseen && unseenPress.released) {
        pointer = {unseenPress.buttons, unseenPress.x, unseenPress.y, true};
    }
    pressUnseen = false;
    return pointer;
}
