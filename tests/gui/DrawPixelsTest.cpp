// Pixels of the draw context's primitives on an off-screen context, compared exactly where
// the drawing rules fix them (fills, frames, aliased lines, colours, clips) and with
// tolerances for anti-aliased curves.
#include "tests/gui/Canvas.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using quellomat::test::Canvas;

namespace {

// Opaque red, which reads back as 0xffff0000.
constexpr CColor kRed{255, 0, 0, 255};

// Each test gets a fresh 24 x 24 canvas. The helpers set red on every call, so a colour a test
// sets earlier does not affect them. line() starts each stroke with moveTo.
class DrawPixels : public ::testing::Test {
protected:
    Canvas canvas{24, 24};
    void fill(const CRect& r) {
        canvas->setFillColor(kRed);
        canvas->drawRectangle(r, kFilled);
    }
    void frame(const CRect& r) {
        canvas->setLineColor(kRed);
        canvas->drawRectangle(r, kFramed);
    }
    void line(double x1, double y1, double x2, double y2) {
        canvas->setLineColor(kRed);
        canvas->moveTo(CPoint(x1, y1));
        canvas->lineTo(CPoint(x2, y2));
    }
};

TEST_F(DrawPixels, FilledRectangleCoversWidthByHeightPixels) {
    // Right and bottom are exclusive, so the fill covers columns 2 to 11 and rows 3 to 12, ten by
    // ten pixels. rows() takes inclusive bounds, so 0..13 by 0..14 gives 14 columns and 15 rows
    // with a clear margin.
    fill(CRect(2, 3, 12, 13));
    EXPECT_EQ(canvas.rows(0, 0, 13, 14), "..............\n"
                                         "..............\n"
                                         "..............\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..##########..\n"
                                         "..............\n"
                                         "..............\n");
}

TEST_F(DrawPixels, FramedRectangleLiesOnTheInnerEdge) {
    // The outline of 0..10 runs on pixels 0 and 9, inside the rectangle, and nothing reaches
    // column or row 10.
    frame(CRect(0, 0, 10, 10));
    EXPECT_EQ(canvas.rows(0, 0, 11, 11), "##########..\n"
                                         "#........#..\n"
                                         "#........#..\n"
                                         "#........#..\n"
                                         "#........#..\n"
                                         "#........#..\n"
                                         "#........#..\n"
                                         "#........#..\n"
                                         "#........#..\n"
                                         "##########..\n"
                                         "............\n"
                                         "............\n");
}

TEST_F(DrawPixels, FilledAndFramedWithSwappedCornersDrawsLikeNormalCorners) {
    Canvas normal(24, 24);
    for (COffscreenContext* c : {canvas.get(), normal.get()}) {
        c->setFillColor(CColor{0, 0, 255, 255});
        c->setLineColor(kRed);
    }
    // The corners 15, 17 and 3, 4 are swapped on both axes, and every pixel must still equal the
    // normal call's.
    canvas->drawRectangle(CRect(15, 17, 3, 4), kFilledAndFramed);
    normal->drawRectangle(CRect(3, 4, 15, 17), kFilledAndFramed);
    EXPECT_TRUE(canvas.samePixels(normal));
    // The frame is drawn over the fill.
    EXPECT_EQ(canvas.at(3, 4), 0xffff0000u);
    EXPECT_EQ(canvas.at(8, 8), 0xff0000ffu);
}

TEST_F(DrawPixels, ColoursReachThePixelsWithTheirComponentsInPlace) {
    canvas->setFillColor(CColor{0x12, 0x34, 0x56, 0xff});
    canvas->drawRectangle(CRect(0, 0, 4, 4), kFilled);
    // The colour 0x12, 0x34, 0x56 reads back as 0xff123456, so red sits in bits 16 to 23, green in
    // 8 to 15 and blue in 0 to 7.
    EXPECT_EQ(canvas.at(1, 1), 0xff123456u);
    canvas->setLineColor(CColor{0xfe, 0x80, 0x01, 0xff});
    canvas->moveTo(CPoint(0, 6));
    canvas->lineTo(CPoint(5, 6));
    EXPECT_EQ(canvas.at(2, 6), 0xfffe8001u);
    // Half-transparent: the stored alpha is the colour's alpha.
    canvas->setFillColor(CColor{255, 255, 255, 128});
    canvas->drawRectangle(CRect(10, 10, 12, 12), kFilled);
    EXPECT_EQ(canvas.alphaAt(10, 10), 128);
}

TEST_F(DrawPixels, AliasedLinesLightBothEndPointsAndTruncateCoordinates) {
    line(2.9, 1.7, 10.2, 1.99); // 2,1 to 10,1
    line(1, 3, 1, 8);
    line(12, 3, 16, 7);
    // Row 1 lights columns 2 to 10, nine pixels with both ends included. The vertical line lights
    // rows 3 to 8, six pixels, and the diagonal lights five pixels from 12, 3 to 16, 7.
    EXPECT_EQ(canvas.rows(0, 0, 17, 9), "..................\n"
                                        "..#########.......\n"
                                        "..................\n"
                                        ".#..........#.....\n"
                                        ".#...........#....\n"
                                        ".#............#...\n"
                                        ".#.............#..\n"
                                        ".#..............#.\n"
                                        ".#................\n"
                                        "..................\n");
    // The pen ends at the point given, untruncated.
    EXPECT_EQ(canvas->getPenPosition(), CPoint(16, 7));
}

TEST_F(DrawPixels, SlantedAliasedLineStepsOnePixelAtATime) {
    // With dx 6 and dy 4, one pixel lights per column from 4 to 10, seven in all. y rises by at
    // most one per step across rows 4 to 8.
    line(4, 4, 10, 8);
    EXPECT_EQ(canvas.rows(3, 3, 11, 9), ".........\n"
                                        ".#.......\n"
                                        "..##.....\n"
                                        "....#....\n"
                                        ".....##..\n"
                                        ".......#.\n"
                                        ".........\n");
}

TEST_F(DrawPixels, AntialiasedHorizontalAndVerticalLinesStayOnTheirPixelRow) {
    canvas->setDrawMode(kAntialiasedDrawing);
    line(2, 3, 12, 3);
    line(16, 2, 16, 12);
    // Only the inner pixels 3 to 11 are checked, not the ends at 2 and 12. The rows above and
    // below must stay at 0, so a line on whole coordinates must not spread onto its neighbours.
    for (int x = 3; x <= 11; ++x) {
        EXPECT_EQ(canvas.alphaAt(x, 3), 255) << x;
        EXPECT_EQ(canvas.alphaAt(x, 2), 0) << x;
        EXPECT_EQ(canvas.alphaAt(x, 4), 0) << x;
    }
    for (int y = 3; y <= 11; ++y) {
        EXPECT_EQ(canvas.alphaAt(16, y), 255) << y;
        EXPECT_EQ(canvas.alphaAt(15, y), 0) << y;
        EXPECT_EQ(canvas.alphaAt(17, y), 0) << y;
    }
}

TEST_F(DrawPixels, DottedLineLightsEveryOtherPixel) {
    canvas->setLineStyle(kDottedLine);
    // From x = 2 to 11 the lit pixels are 2, 4, 6, 8 and 10, each an even distance from the start,
    // so 11 stays dark.
    line(2, 5, 11, 5);
    EXPECT_EQ(canvas.rows(0, 5, 13, 5), "..#.#.#.#.#...\n");
}

TEST_F(DrawPixels, LinesFollowTheDrawingOffset) {
    canvas->setOffset(CPoint(5, 6));
    line(0, 0, 3, 0);
    EXPECT_EQ(canvas.rows(4, 5, 9, 7), "......\n"
                                       ".####.\n"
                                       "......\n");
}

TEST_F(DrawPixels, ClipKeepsDrawingInsideAndFollowsTheOffset) {
    canvas->setClipRect(CRect(4, 4, 8, 7));
    fill(CRect(0, 0, 24, 24));
    // Clip 4, 4 to 8, 7 keeps columns 4 to 7 and rows 4 to 6, since right and bottom are exclusive
    // as for fills.
    EXPECT_EQ(canvas.ink().left, 4);
    EXPECT_EQ(canvas.ink().top, 4);
    EXPECT_EQ(canvas.ink().right, 7);
    EXPECT_EQ(canvas.ink().bottom, 6);

    Canvas shifted(24, 24);
    shifted->setOffset(CPoint(10, 10));
    shifted->setClipRect(CRect(0, 0, 2, 2));
    // The clip reads back in the caller's unshifted coordinates, while the pixels it guards are
    // shifted. 0..2 plus 10 gives pixels 10 and 11 on each axis, four pixels in all.
    EXPECT_EQ(shifted->getClipRect(), CRect(0, 0, 2, 2));
    shifted->setFillColor(kRed);
    shifted->drawRectangle(CRect(-10, -10, 14, 14), kFilled);
    EXPECT_EQ(shifted.countInked(), 4);
    EXPECT_EQ(shifted.alphaAt(11, 11), 255);
}

TEST_F(DrawPixels, ShapesWithoutLengthOrAreaDrawNothing) {
    canvas->setFillColor(kRed);
    frame(CRect(2, 2, 3, 3));     // a 1 x 1 frame is an outline of no size
    frame(CRect(6, 6, 8, 7));     // 2 x 1
    frame(CRect(10, 10, 10, 10)); // nothing at all
    line(15, 15, 15.9, 15.5);     // one point after truncation
    // A zero-height fill, a one-pixel-wide ellipse and a zero-width arc all cover no area. The
    // ellipse drops to zero width after its one-pixel reduction.
    canvas->drawRectangle(CRect(4, 20, 9, 20), kFilled);
    canvas->drawEllipse(CRect(1, 1, 2, 9), kFilled);
    canvas->drawArc(CRect(18, 18, 18, 23), 0, 90, kFilled);
    // On failure the rows are printed with threshold 1, so any stray pixel shows however faint.
    EXPECT_EQ(canvas.countInked(), 0) << canvas.rows(0, 0, 23, 23, 1);
}

TEST_F(DrawPixels, FlatEllipsesAndArcsOutlineAsLines) {
    canvas->setLineColor(kRed);
    canvas->drawEllipse(CRect(1, 1, 2, 9), kFramed);      // 0 wide, 7 high at 1, 1
    canvas->drawArc(CRect(4, 18, 4, 23), 0, 90, kFramed); // the lower half of a flat arc
    canvas->drawEllipse(CRect(8, 4, 14, 5), kFramed);     // 5 wide, 0 high at 8, 4
    // Degenerate outlines are drawn like aliased lines with both ends lit. The vertical ellipse
    // covers rows 1 to 8, the horizontal one columns 8 to 13, and the 0 to 90 degree arc only rows
    // 21 to 23 of column 4.
    EXPECT_EQ(canvas.rows(0, 0, 14, 23, 1), "...............\n"
                                            ".#.............\n"
                                            ".#.............\n"
                                            ".#.............\n"
                                            ".#......######.\n"
                                            ".#.............\n"
                                            ".#.............\n"
                                            ".#.............\n"
                                            ".#.............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "...............\n"
                                            "....#..........\n"
                                            "....#..........\n"
                                            "....#..........\n");
}

TEST_F(DrawPixels, PointLightsOnePixelPairAndKeepsTheLine) {
    canvas->setLineColor(kRed);
    canvas->setLineWidth(3);
    // drawPoint uses its own colour and restores the line colour and width afterwards. A line
    // width of 3 does not widen the point.
    canvas->drawPoint(CPoint(5, 5), CColor{0, 255, 0, 255});
    EXPECT_EQ(canvas.at(5, 5), 0xff00ff00u);
    EXPECT_EQ(canvas.countInked(), 2); // the point and its right neighbour
    EXPECT_EQ(canvas->getLineColor(), kRed);
    EXPECT_EQ(canvas->getLineWidth(), 3);
}

TEST_F(DrawPixels, EllipseFitsTheRectangleLessOnePixel) {
    canvas->setFillColor(kRed);
    // A tolerance of 1 on each edge allows for the curve's rounding. 7, 7 is the centre, and 2, 2
    // is a corner the curve cuts off.
    canvas->drawEllipse(CRect(2, 2, 13, 13), kFilled); // 2..12 after the reduction
    const auto box = canvas.ink();
    EXPECT_NEAR(box.left, 2, 1);
    EXPECT_NEAR(box.top, 2, 1);
    EXPECT_NEAR(box.right, 12, 1);
    EXPECT_NEAR(box.bottom, 12, 1);
    EXPECT_EQ(canvas.alphaAt(7, 7), 255);
    EXPECT_EQ(canvas.alphaAt(2, 2), 0);
}

TEST(DrawArc, FromThreeHundredFiftyToTenSweepsTwentyDegrees) {
    // A circle of radius 40 around 45, 45: the 20 degrees around 0 lie at the right edge,
    // 40 * sin(10 degrees) = 6.9 pixels above and below the centre line.
    Canvas framed(90, 90);
    framed->setLineColor(kRed);
    // Angle 0 lies on the right edge at x 85. 40 * cos(10 degrees) = 39.4, so both ends of the arc
    // sit near x 84.4 and no pixel falls left of 83.
    framed->drawArc(CRect(5, 5, 85, 85), 350, 10, kFramed);
    const auto box = framed.ink(1);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 83);
    EXPECT_NEAR(box.top, 45 - 7, 1);
    EXPECT_NEAR(box.bottom, 45 + 7, 1);
    EXPECT_EQ(framed.alphaAt(85, 45), 255);

    // Filled, it is the thin segment between the arc and its chord.
    Canvas filled(90, 90);
    filled->setFillColor(kRed);
    filled->setDrawMode(kAntialiasedDrawing);
    // The chord joins the two ends near x 84, so the segment stays at the right edge and the
    // centre 45, 45 stays clear.
    filled->drawArc(CRect(5, 5, 85, 85), 350, 10, kFilled);
    EXPECT_GE(filled.ink(1).left, 83);
    EXPECT_EQ(filled.alphaAt(45, 45), 0);

    // The other way round it sweeps 340 degrees and covers the centre.
    Canvas large(90, 90);
    large->setFillColor(kRed);
    large->drawArc(CRect(5, 5, 85, 85), 10, 350, kFilled);
    EXPECT_EQ(large.alphaAt(45, 45), 255);
}

TEST(OffscreenContext, WithoutAPositiveSizeDrawsNothingAndSurvives) {
    // Sizes 0 and -8 both give no graphics object and no image. Every draw call must return
    // quietly, and measureText reports -1. The clip becomes min(size, 0), 0, 0, 10, which is 0, 0,
    // 0, 10 for width 0 and -8, 0, 0, 10 for width -8.
    for (double size : {0.0, -8.0}) {
        auto* context = new COffscreenContext(nullptr, size, 10);
        EXPECT_EQ(context->graphics(), nullptr);
        EXPECT_EQ(context->getBitmap()->image(), nullptr);
        context->drawRectangle(CRect(0, 0, 5, 5), kFilledAndFramed);
        context->lineTo(CPoint(3, 3));
        context->drawTextInRectSmooth("x", CRect(0, 0, 5, 5), kAlignLeft);
        EXPECT_EQ(context->measureText("x"), -1);
        EXPECT_EQ(context->getClipRect(), CRect(std::min(size, 0.0), 0, 0, 10));
        context->release();
    }
}

TEST(OffscreenContext, StartsTransparent) {
    // Canvas builds its context with kBlackCColor, yet a new one has no pixel with alpha 1 or
    // more.
    Canvas canvas(8, 8);
    EXPECT_EQ(canvas.countInked(), 0);
}

} // namespace
