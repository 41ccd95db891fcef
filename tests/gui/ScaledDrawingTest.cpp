// Drawing at a display's scale on an off-screen context: every unit covers its share of device
// pixels, so what is aliased at 1 is the same picture at every scale, only larger; texts are
// drawn at the device's resolution, not stretched; pictures come from their twice-as-large
// drawings.
#include "tests/gui/Canvas.h"

#include "gui/CFontDesc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VSTGUI;
using quellomat::test::Canvas;

namespace {

constexpr int kUnits = 32;
constexpr double kScales[] = {1.5, 2, 2.25, 3};

// The unit a device pixel belongs to at a scale: the one whose span holds its centre.
int unitOf(int pixel, double scale) {
    return static_cast<int>(std::floor((pixel + 0.5) / scale));
}

// A scene of aliased shapes: fills, frames, horizontal and vertical lines, a clipped fill.
void aliasedScene(COffscreenContext& c) {
    c.setDrawMode(kAliasedDrawing);
    c.setFillColor(CColor{255, 0, 0, 255});
    c.drawRectangle(CRect(2, 3, 12, 13), kFilled);
    c.setLineColor(CColor{0, 255, 0, 255});
    c.drawRectangle(CRect(14, 1, 30, 9), kFramed);
    c.setLineColor(CColor{0, 0, 255, 255});
    c.moveTo(CPoint(1, 20));
    c.lineTo(CPoint(25, 20));
    c.moveTo(CPoint(27, 15));
    c.lineTo(CPoint(27, 30));
    c.setClipRect(CRect(5, 22, 11, 28));
    c.setFillColor(CColor{255, 255, 0, 128});
    c.drawRectangle(CRect(0, 0, kUnits, kUnits), kFilled);
}

TEST(ScaledDrawing, AliasedShapesCoverTheirUnitsPixels) {
    Canvas reference(kUnits, kUnits);
    aliasedScene(*reference);
    for (const double scale : kScales) {
        Canvas scaled(kUnits, kUnits, scale);
        ASSERT_EQ(scaled.width(), static_cast<int>(kUnits * scale));
        aliasedScene(*scaled);
        int differing = 0;
        for (int y = 0; y < scaled.height(); ++y) {
            for (int x = 0; x < scaled.width(); ++x) {
                differing +=
                    scaled.at(x, y) != reference.at(unitOf(x, scale), unitOf(y, scale)) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "at " << scale;
    }
}

// The share of a text's inked pixels that are only partly covered: its soft edge. Drawn at the
// device's resolution, a text twice as large has edges of the same width around four times the
// area; a picture of the text stretched would keep the share, or blur it more.
double softEdge(const Canvas& canvas) {
    int inked = 0;
    int partial = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const int alpha = canvas.alphaAt(x, y);
            inked += alpha > 0;
            partial += alpha > 25 && alpha < 230;
        }
    }
    return inked > 0 ? static_cast<double>(partial) / inked : 1;
}

TEST(ScaledDrawing, TextsAreAsSharpAsAtOne) {
    auto* font = new CFontDesc("Arial", 11);
    const auto draw = [font](Canvas& canvas) {
        canvas->setFont(font);
        canvas->setTextColor(CColor{255, 255, 255, 255});
        canvas->drawTextInRectSmooth("Tracking 1.8 grams", CRect(2, 2, 150, 20), kAlignLeft);
    };
    Canvas one(160, 24);
    Canvas two(160, 24, 2);
    draw(one);
    draw(two);
    ASSERT_GT(one.countInked(), 50);
    // Twice as large: the ink spans about twice the width and height.
    const auto a = one.ink();
    const auto b = two.ink();
    EXPECT_NEAR(b.right - b.left, 2 * (a.right - a.left), 4);
    EXPECT_NEAR(b.bottom - b.top, 2 * (a.bottom - a.top), 3);
    EXPECT_LT(softEdge(two), 0.75 * softEdge(one));
    font->release();
}

TEST(ScaledDrawing, StoredImagesComeFromTheirDoubleSizeDrawing) {
    auto* lamp = new CBitmap(CResourceId::fromIdentifier(5));
    ASSERT_NE(lamp->doubleSizeImage(), nullptr);
    ASSERT_EQ(lamp->doubleSizeImage()->width(), 2 * lamp->image()->width());
    // Pixel onto pixel at 2.
    Canvas two(120, 30, 2);
    lamp->draw(two.get(), CRect(7, 5, 107, 25));
    for (const auto& [x, y] : {std::pair{0, 0}, {50, 10}, {100, 20}, {199, 39}, {133, 17}}) {
        EXPECT_EQ(two.at(14 + x, 10 + y), lamp->doubleSizeImage()->pixel(x, y)) << x << "," << y;
    }
    // At 1.5, resampled into exactly the lamp's pixels: 150 x 30 from (10.5, 7.5) on.
    Canvas oneAndAHalf(120, 30, 1.5);
    lamp->draw(oneAndAHalf.get(), CRect(7, 5, 107, 25));
    EXPECT_EQ(oneAndAHalf.ink(1).left, 10);
    EXPECT_EQ(oneAndAHalf.ink(1).right, 10 + 150 - 1);
    EXPECT_EQ(oneAndAHalf.ink(1).top, 7);
    EXPECT_EQ(oneAndAHalf.ink(1).bottom, 7 + 30 - 1);
    lamp->release();
}

} // namespace
