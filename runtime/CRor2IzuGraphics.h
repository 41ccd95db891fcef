// The drawing state of the script: colour, pen, text height, font slot, the editor's size and
// the rate of periodic redraws.
#pragma once

#include "runtime/CRor2IzuFiles.h"

#include <cstdint>

class CRor2IzuGraphics : public CRor2IzuFiles {
public:
    double colorRed = 0.0;
    double colorGreen = 0.0;
    double colorBlue = 0.0;
    double colorAlpha = 0.0;
    double penX = 0.0;
    double penY = 0.0;
    double textHeight = 0.0;
    double fontIndex = 0.0;
    double viewWidth = 0.0;
    double viewHeight = 0.0;
    double redrawRate = 0.0;          // periodic redraws per second; 0 for none
    std::int32_t lastRedrawClock = 0; // clock reading in ms at the last periodic redraw
};
