// One frame of editor-like drawing on a 591 x 371 off-screen context: 18 image draws, 31
// filled rectangles, 90 anti-aliased lines and 42 short texts, in the mix and order of the
// editor's drawing pass. Target: under 2 ms per frame.
#include "gui/CBitmap.h"
#include "gui/CFontDesc.h"
#include "gui/COffscreenContext.h"
#include "platform/DrawBackend.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

using namespace VSTGUI;

namespace {

// All eight bitmaps are built from resource ids 0 to 7 once per run and released in the
// destructor. The timed loop therefore only draws them.
struct Images {
    std::array<CBitmap*, 8> bitmaps{};
    Images() {
        for (int i = 0; i < 8; ++i) {
            bitmaps[i] = new CBitmap(CResourceId::fromIdentifier(std::uint16_t(i)));
        }
    }
    ~Images() {
        for (CBitmap* b : bitmaps) {
            b->release();
        }
    }
};

void blit(COffscreenContext& c, CBitmap* b, double x, double y) {
    // Draws the bitmap at its own size with its top-left corner at (x, y).
    b->draw(&c, CRect(x, y, x + b->getWidth(), y + b->getHeight()));
}

// `penX` is in and out. It advances by the measured width, so consecutive calls continue one line
// of text.
void text(COffscreenContext& c, const char* t, double& penX, double penY) {
    const double w = c.measureText(t);
    c.drawTextInRectSmooth(t, CRect(penX, penY, penX + w, penY + 15), kAlignLeft);
    penX += w;
}

// `frame` changes the veil's alpha, which lamp image is drawn and the bar widths, so consecutive
// frames differ. Fills use aliased drawing, and lines and text use antialiased drawing.
void drawFrame(COffscreenContext& c, Images& images, CFontDesc* font, int frame) {
    c.setFont(font, 11, 0);
    // Logo block with its veil, lettering and stylus.
    blit(c, images.bitmaps[0], 0, 0);
    c.setDrawMode(kAliasedDrawing);
    // Alpha runs from 60 to 179. For example, frame 130 gives 60 + 10 = 70.
    c.setFillColor(CColor{0, 0, 0, std::uint8_t(60 + frame % 120)});
    c.drawRectangle(CRect(0, 0, 120, 110), kFilled);
    blit(c, images.bitmaps[1], 0, 0);
    blit(c, images.bitmaps[2], 0, 0);
    c.setDrawMode(kAntialiasedDrawing);
    c.setTextColor(CColor{0, 127, 242, 127});
    double penX = 15;
    text(c, "v", penX, 85);
    text(c, "20241105", penX, 85);
    // Clip lamps and status image.
    for (double x : {80.0, 180.0, 400.0, 500.0}) {
        // Odd frames draw bitmap 5, and even frames draw bitmap 4.
        blit(c, images.bitmaps[frame % 2 ? 5 : 4], x, 190);
    }
    blit(c, images.bitmaps[7], 290, 190);
    c.setDrawMode(kAliasedDrawing);
    c.setFillColor(CColor{0, 0, 0, 255});
    c.drawRectangle(CRect(290, 190, 390, 210), kFilled);
    // LED ladder with veils.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 2; ++column) {
            const double x = column * 50.0;
            const double y = 100.0 + row * 50.0;
            blit(c, images.bitmaps[3], x, y);
            c.setFillColor(CColor{0, 0, 0, 204});
            // The veil's height is y - 50: 50 for row 0 (y = 100) and 250 for row 4 (y = 300).
            c.drawRectangle(CRect(x, y, x + 50, y + y - 50), kFilled);
        }
    }
    // Eleven strips: outline, ticks, bar, bands, readout.
    const double tops[] = {15, 45, 75, 105, 135, 165, 215, 245, 275, 305, 335};
    int bands = 0;
    for (int s = 0; s < 11; ++s) {
        const double y = tops[s];
        c.setDrawMode(kAntialiasedDrawing);
        c.setLineColor(CColor{0, 127, 255, 255});
        c.moveTo(CPoint(100, y - 1));
        c.lineTo(CPoint(580, y - 1));
        c.moveTo(CPoint(100, y + 20));
        c.lineTo(CPoint(100, y));
        c.moveTo(CPoint(100, y + 20));
        c.lineTo(CPoint(580, y + 20));
        c.moveTo(CPoint(580, y + 20));
        c.lineTo(CPoint(580, y));
        if (s >= 1 && s <= 7) {
            c.setLineColor(CColor{255, 127, 0, 127});
            for (int d = -18; d <= 18; d += 6) {
                // d runs from -18 to 18 in steps of 6, giving seven ticks at x = 124, 196, ...,
                // 556.
                c.moveTo(CPoint(340 + 12 * d, y + 20));
                c.lineTo(CPoint(340 + 12 * d, y + 15));
            }
        }
        c.setDrawMode(kAliasedDrawing);
        c.setFillColor(CColor{0, 127, 255, 127});
        // The right edge is 240 + frame % 200, sweeping from 240 at frame 0 to 439 at frame 199.
        c.drawRectangle(CRect(101, y, 340 + (frame % 200) - 100, y + 20), kFilled);
        // Among the strips, only 2, 3, 6 and 7 get the green band.
        if ((s == 2 || s == 3 || s == 6 || s == 7) && bands < 8) {
            c.setFillColor(CColor{0, 255, 0, 102});
            c.drawRectangle(CRect(304, y + 15, 376, y + 20), kFilled);
            ++bands;
        }
        c.setDrawMode(kAntialiasedDrawing);
        c.setTextColor(CColor{0, 127, 255, 255});
        penX = 110;
        text(c, " input gain trim +", penX, y + 2);
        text(c, "12.5", penX, y + 2);
        text(c, " dB", penX, y + 2);
        if (s == 6 || s == 7) {
            penX = 110;
            // The pen restarts at 110. The leading spaces push the bracketed readout right by
            // their measured width.
            text(c, "                                          (", penX, y + 2);
            text(c, "-42", penX, y + 2);
            text(c, " dB/sample)", penX, y + 2);
        }
    }
    // Border.
    c.setLineColor(CColor{255, 0, 0, 255});
    // One moveTo and four lineTo calls close the border around the 591 x 371 context.
    c.moveTo(CPoint(0, 0));
    c.lineTo(CPoint(590, 0));
    c.lineTo(CPoint(590, 370));
    c.lineTo(CPoint(0, 370));
    c.lineTo(CPoint(0, 0));
}

// The font is created with size 0, and setFont in drawFrame sets it to 11. Flushing inside each
// iteration keeps the backend's drawing within the timed region.
void BM_EditorFrame(benchmark::State& state) {
    Images images;
    CFontDesc* font = new CFontDesc("Courier New", 0, 0);
    COffscreenContext context(nullptr, 591, 371);
    int frame = 0;
    for (auto _ : state) {
        drawFrame(context, images, font, frame++);
        context.graphics()->flush();
    }
    font->release();
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
