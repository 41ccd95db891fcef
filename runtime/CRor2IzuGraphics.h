// The script's drawing: its graphics state (colour, pen, text height, font slot, the editor's
// size, the rate of periodic redraws), its images, and the primitives the drawing section calls.
// The primitives paint on the draw context of the editor's paint in progress; outside a paint
// they still update the state but paint nothing. Editor thread only.
#pragma once

#include "runtime/CRor2IzuFonts.h"
#include "runtime/ScriptCanvas.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// An image of the drawing section, by index: loaded the first time it is drawn, then kept.
struct ImageSlot {
    bool tried = false;                       // loading was attempted; it is never tried again
    std::unique_ptr<script::Picture> picture; // none when loading failed
    double width = 0.0;
    double height = 0.0;
};

class CRor2IzuGraphics : public CRor2IzuFonts {
public:
    // A filled rectangle from x, y of w by h in the current colour, aliased, its edges floored
    // to whole pixels; the pen moves to its far corner.
    void fillRect(double x, double y, double w, double h);
    // A line in the current colour, anti-aliased for `antialias` of 0.5 or more; the pen moves
    // to its end.
    void drawLine(double x1, double y1, double x2, double y2, double antialias);
    // The text of the string table under `index` at the pen, line by line: each line starts
    // at the same x, `textHeight` below the one before; the pen then stands after the last.
    void drawStr(double index);
    // The value with `decimals` decimals (a negative count: 6), drawn as drawStr draws.
    void drawNumber(double value, double decimals);
    // Fills a font slot with the face named in the string table, a size and style flags, and
    // selects it: a positive size is the line height (the face 85 % of it), a negative one the
    // face size, 0 a face of 16.
    void setFont(double slot, double faceIndex, double size, double styleFlags);
    // The image at the pen, at its own size, from the offset (sourceX, sourceY) into it; scale
    // and rotation change nothing. Where nothing can be drawn a marker stands in.
    void blit(double image, double scale, double rotation, double sourceX, double sourceY);
    // The slot of an image, loaded first when that is due: from the library's resources, else
    // from the file of its name beside the library (a failure is logged once).
    ImageSlot& getImage(std::int32_t index);

    double colorRed = 0.0; // the current colour, 0 to 1 per channel
    double colorGreen = 0.0;
    double colorBlue = 0.0;
    double colorAlpha = 0.0;
    double penX = 0.0; // view pixels from the top-left corner
    double penY = 0.0;
    double textHeight = 0.0;
    double fontIndex = 0.0;
    double viewWidth = 0.0;
    double viewHeight = 0.0;
    double redrawRate = 0.0;          // periodic redraws per second; 0 for none
    std::int32_t lastRedrawClock = 0; // clock reading in ms at the last periodic redraw

protected:
    // The draw context of the paint in progress, or none.
    script::Canvas* drawContext() const noexcept;
    // Refreshes viewWidth and viewHeight from the editor's size (the first step of a pass).
    void snapshotViewSize() noexcept;

private:
    script::Rgba currentColor() const noexcept;
    // The text's lines at the pen (see drawStr).
    void drawLines(std::string_view text);

    std::map<std::int32_t, ImageSlot> imageSlots;
    std::string pieceBuffer_; // the line being drawn, kept so that passes allocate nothing
};
