// The mouse as the script sees it.
#pragma once

#include "runtime/CRor2IzuGraphics.h"

class CRor2IzuMouse : public CRor2IzuGraphics {
public:
    double mouseX = 0.0;
    double mouseY = 0.0;
    double mouseButtons = 0.0; // 1 left, 2 right, 4 control, 8 shift, 16 alt, 64 middle
};
