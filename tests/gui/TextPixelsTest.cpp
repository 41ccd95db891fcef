// Text on an off-screen context: where the ink lands for the three alignments and the
// vertical placement, the one-style rule of the platform face, and bad text.
#include "gui/CFontDesc.h"
#include "tests/gui/Canvas.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using quellomat::test::Canvas;

namespace {

class TextPixels : public ::testing::Test {
protected:
    Canvas canvas{200, 60};
    CFontDesc* font = new CFontDesc("Arial", 20, 0);
    void SetUp() override {
        ASSERT_NE(font->platformFont(), nullptr)
            << "Arial or its metric-compatible equivalent must be installed";
        canvas->setFont(font);
        canvas->setTextColor(CColor{255, 255, 255, 255});
    }
    void TearDown() override { font->release(); }
};

TEST_F(TextPixels, MeasuredWidthCoversTheInkWithTheLayoutMargins) {
    const double width = canvas->measureText("HHHH");
    canvas->drawTextAt("HHHH", CPoint(10, 40), true);
    const auto ink = canvas.ink();
    ASSERT_FALSE(ink.empty());
    const double inkWidth = ink.right - ink.left + 1;
    // The layout carries a margin of a sixth of the face size on either side.
    EXPECT_GT(width, inkWidth);
    EXPECT_LT(width, inkWidth + 20 / 3.0 + 6);
    // The ink starts after the margin and the letter's own side bearing.
    EXPECT_GE(ink.left, 10 + 20 / 6.0 - 1);
    EXPECT_LE(ink.left, 10 + 20 / 6.0 + 3.5);
}

TEST_F(TextPixels, DrawTextAtNamesTheBottomOfTheLine) {
    canvas->drawTextAt("H", CPoint(10, 40), true);
    const auto ink = canvas.ink();
    ASSERT_FALSE(ink.empty());
    // A capital sits on the baseline, the descent (about a fifth of the line) below it.
    EXPECT_LE(ink.bottom, 40);
    EXPECT_GE(ink.bottom, 40 - 8);
    EXPECT_NEAR(ink.bottom - ink.top + 1, 20 * 0.716, 2); // cap height of the face
}

TEST_F(TextPixels, RectangleAlignmentsPlaceTheInk) {
    const CRect box(20, 10, 180, 50);
    const double width = canvas->measureText("Hi");
    struct Case {
        std::int32_t alignment;
        double expectedLeft; // of the layout box
    };
    for (const Case& c : {Case{kAlignLeft, 20}, Case{kAlignRight, 180 - width},
                          Case{kAlignCenter, 100 - width / 2}, Case{7, 100 - width / 2}}) {
        Canvas one(200, 60);
        one->setFont(font);
        one->setTextColor(CColor{255, 255, 255, 255});
        one->drawTextInRectSmooth("Hi", box, c.alignment);
        const auto ink = one.ink();
        ASSERT_FALSE(ink.empty()) << c.alignment;
        EXPECT_GE(ink.left, c.expectedLeft + 20 / 6.0 - 1) << "alignment " << c.alignment;
        EXPECT_LE(ink.left, c.expectedLeft + 20 / 6.0 + 3.5) << "alignment " << c.alignment;
        // y = bottom - (height / 2 - size / 2 + 1) = 50 - 11 = 39 is the line's bottom.
        EXPECT_LE(ink.bottom, 39) << c.alignment;
        EXPECT_GE(ink.bottom, 39 - 8) << c.alignment;
    }
}

TEST_F(TextPixels, TextIsClippedToItsRectangle) {
    canvas->drawTextInRectSmooth("HHHHHHHH", CRect(30, 10, 50, 50), kAlignLeft);
    const auto ink = canvas.ink(1);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.right, 49);
    // The clip is put back: drawing elsewhere still works.
    canvas->setFillColor(CColor{255, 0, 0, 255});
    canvas->drawRectangle(CRect(150, 0, 152, 2), kFilled);
    EXPECT_EQ(canvas.alphaAt(151, 1), 255);
}

TEST_F(TextPixels, BoldAndItalicTogetherRenderItalicOnly) {
    auto draw = [&](Canvas& c, std::int32_t style) {
        c->setFont(font, 20, style);
        c->setTextColor(CColor{255, 255, 255, 255});
        c->drawTextAt("Hello", CPoint(5, 40), true);
    };
    Canvas both(200, 60), italic(200, 60), bold(200, 60), underline(200, 60), all(200, 60);
    draw(both, kFontBold | kFontItalic);
    draw(italic, kFontItalic);
    draw(bold, kFontBold);
    draw(underline, kFontUnderline);
    draw(all, kFontBold | kFontItalic | kFontUnderline);
    EXPECT_TRUE(both.samePixels(italic));
    EXPECT_FALSE(both.samePixels(bold));
    EXPECT_TRUE(all.samePixels(underline));
    EXPECT_FALSE(underline.samePixels(italic));
}

TEST_F(TextPixels, BadOrEmptyTextDrawsNothing) {
    for (const char* text : {"", "\xff\xfe", "abc\xc3", static_cast<const char*>(nullptr)}) {
        canvas->drawTextAt(text, CPoint(10, 40), true);
        canvas->drawTextInRectSmooth(text, CRect(0, 0, 200, 60), kAlignCenter);
    }
    EXPECT_EQ(canvas.countInked(), 0);
    EXPECT_EQ(canvas->measureText(""), 0);
    EXPECT_EQ(canvas->measureText("abc\xc3"), 0);
}

TEST_F(TextPixels, AFaceThatIsNotInstalledHasNoStandIn) {
    auto* missing = new CFontDesc("No Such Face Quellomat", 20, 0);
    canvas->setFont(missing);
    missing->release();
    EXPECT_EQ(canvas->measureText("Hello"), 0);
    canvas->drawTextAt("Hello", CPoint(10, 40), true);
    EXPECT_EQ(canvas.countInked(), 0);
}

TEST(Fonts, CourierNewIsFixedPitch) {
    Canvas canvas(10, 10);
    auto* courier = new CFontDesc("Courier New", 11, 0);
    canvas->setFont(courier);
    courier->release();
    const double one = canvas->measureText("i");
    const double ten = canvas->measureText("iiiiiiiiii");
    const double wide = canvas->measureText("WWWWWWWWWW");
    ASSERT_GT(one, 0);
    EXPECT_NEAR(wide, ten, 0.5);
    // 0.6 em per character in this face, each advance possibly rounded to whole pixels.
    EXPECT_NEAR(ten - one, 9 * 11 * 0.6, 9 * 0.5);
}

} // namespace
