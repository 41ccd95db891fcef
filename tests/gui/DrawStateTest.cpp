// The draw context's state rules, watched through a graphics that records its calls: which
// setters reach the platform, the construction values, fonts and the pen.
#include "gui/CDrawContext.h"
#include "gui/CFontDesc.h"
#include "gui/GDIPlusGlobals.h"
#include "tests/gui/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;
using quellomat::test::WatchedContext;

namespace {

// Each test gets a fresh watched context whose calls land in log, and TearDown hands it back with
// release() rather than delete. log is declared before context so that the vector exists when the
// context's constructor writes its own setter calls into it; swapping the two members would make
// the constructor write into an unconstructed vector.
class DrawState : public ::testing::Test {
protected:
    std::vector<std::string> log;
    WatchedContext* context = new WatchedContext(log);
    void TearDown() override { context->release(); }
    // Clears the log first so that construction calls and earlier steps drop out, then runs the
    // action and returns a copy of only the calls that the action caused.
    std::vector<std::string> callsDuring(auto&& action) {
        log.clear();
        action();
        return log;
    }
};

// A separate log is used because the fixture's context has already logged its construction; fill
// and text colour reach no platform call here, while pen and smoothing do.
TEST_F(DrawState, ConstructionSetsThePenSmoothingAndColoursThroughTheSetters) {
    std::vector<std::string> fresh;
    auto* c = new WatchedContext(fresh);
    EXPECT_EQ(fresh, (std::vector<std::string>{"pen colour ffffffff", "pen solid",
                                               "pen width 1.000000", "smoothing off"}));
    EXPECT_EQ(c->getLineColor(), kWhiteCColor);
    EXPECT_EQ(c->getFillColor(), kBlackCColor);
    EXPECT_EQ(c->getTextColor(), kWhiteCColor);
    EXPECT_EQ(c->getLineWidth(), 1);
    EXPECT_EQ(c->getLineStyle(), kSolidLine);
    EXPECT_EQ(c->getDrawMode(), kAliasedDrawing);
    EXPECT_EQ(c->getFont(), CFontDesc::defaultFont());
    EXPECT_EQ(c->getClipRect(), CRect(0, 0, 1000, 1000));
    c->release();
}

// Each value is set twice and logged once, so the second setter call is the one that must stay
// silent.
TEST_F(DrawState, SettersEqualToTheCurrentValueMakeNoPlatformCall) {
    const CColor orange{255, 128, 0, 255};
    EXPECT_EQ(callsDuring([&] {
                  context->setLineColor(orange);
                  context->setLineColor(orange);
                  context->setLineStyle(kDottedLine);
                  context->setLineStyle(kDottedLine);
                  context->setDrawMode(kAntialiasedDrawing);
                  context->setDrawMode(kAntialiasedDrawing);
                  // CRect(1, 2, 30, 40) is logged as x, y, width, height: 1, 2, 30 - 1 = 29 and 40
                  // - 2 = 38.
                  context->setClipRect(CRect(1, 2, 30, 40));
                  context->setClipRect(CRect(1, 2, 30, 40));
              }),
              (std::vector<std::string>{"pen colour ffff8000", "pen dotted", "smoothing on",
                                        "clip 1,2,29,38"}));
    // Any draw mode but 3 is aliased.
    EXPECT_EQ(callsDuring([&] { context->setDrawMode(7); }),
              std::vector<std::string>{"smoothing off"});
}

// With the offset, x = 0.75 + 10 = 10.75 and y = 1.5 + 20 = 21.5 truncate to 10 and 21; the sizes
// 5.125 and 6.75 truncate to 5 and 6, while getClipRect still answers the unrounded local
// rectangle.
TEST_F(DrawState, ClipIsTruncatedAndStoredInDeviceCoordinates) {
    context->setOffset(CPoint(10, 20));
    EXPECT_EQ(callsDuring([&] { context->setClipRect(CRect(0.75, 1.5, 5.875, 8.25)); }),
              std::vector<std::string>{"clip 10,21,5,6"});
    EXPECT_EQ(context->getClipRect(), CRect(0.75, 1.5, 5.875, 8.25));
}

// The reversed rect (10, 8, 0, 0) is normalised to 0..10 by 0..8; the fill logs width 10 and
// height 8, and the frame logs 9 and 7. Colours print alpha first, so {1, 2, 3, 4} shows as
// 04010203.
TEST_F(DrawState, FillColourTravelsWithTheFillAndTheFrameIsOnePixelShort) {
    context->setFillColor(CColor{1, 2, 3, 4});
    EXPECT_EQ(callsDuring([&] { context->drawRectangle(CRect(10, 8, 0, 0), kFilledAndFramed); }),
              (std::vector<std::string>{"fill 04010203 0,0,10,8", "frame 0,0,9,7"}));
}

// The rect is normalised to x 1.2..10.7 and y 3.2..13.9; x becomes 1.2 + 0.5 = 1.7 and truncates
// to 1, y truncates to 3, and the sizes 9.5 and 10.7 truncate to 9 and 10 and then lose one pixel
// each, giving 8 and 9.
TEST_F(DrawState, EllipseIsTruncatedAndReducedByOnePixel) {
    context->setOffset(CPoint(0.5, 0));
    EXPECT_EQ(callsDuring([&] { context->drawEllipse(CRect(10.7, 3.2, 1.2, 13.9), kFilled); }),
              std::vector<std::string>{"fill ellipse 1,3,8,9"});
}

// The logged sweep is end minus start, plus 360 when that is negative: 10 - 350 = -340 becomes 20,
// while -90 to 0 keeps its negative start, and equal angles give a sweep of 0 rather than 360.
TEST_F(DrawState, ArcAnglesWrapSoThatTheSweepIsPositive) {
    struct Case {
        float start, end;
        const char* expected;
    };
    for (const Case& c : {Case{350, 10, "frame arc 350 20"}, Case{10, 350, "frame arc 10 340"},
                          Case{-90, 0, "frame arc -90 90"}, Case{45, 45, "frame arc 45 0"}}) {
        EXPECT_EQ(callsDuring([&] { context->drawArc(CRect(0, 0, 9, 9), c.start, c.end); }),
                  std::vector<std::string>{c.expected})
            << c.start << " to " << c.end;
    }
}

// The point is drawn as a line one pixel long, from 4,6 to 5,6, under a one-pixel pen; the colour
// is then restored before the width, the reverse of the order in which they were set.
TEST_F(DrawState, PointUsesAOnePixelPenAndRestoresLineColourAndWidth) {
    context->setLineWidth(2.5);
    EXPECT_EQ(callsDuring([&] {
                  context->drawPoint(CPoint(4, 6), CColor{0, 0, 255, 255});
              }),
              (std::vector<std::string>{"pen width 1.000000", "pen colour ff0000ff", "line 4,6,5,6",
                                        "pen colour ffffffff", "pen width 2.500000"}));
    EXPECT_EQ(context->readPoint(CPoint(4, 6)), kBlackCColor);
}

// A size of 0 and a style of -1 keep the description's own values, so the context holds base
// itself and the count goes up to 2; setting base again with equal values leaves the count at 2.
TEST_F(DrawState, SetFontUsesTheDescriptionItselfOnlyForItsOwnSizeAndStyle) {
    auto* base = new CFontDesc("Arial", 12, kFontBold);
    context->setFont(base, 0, -1);
    EXPECT_EQ(context->getFont(), base);
    EXPECT_EQ(base->referenceCount(), 2);
    context->setFont(base, 12, kFontBold);
    EXPECT_EQ(context->getFont(), base);
    EXPECT_EQ(base->referenceCount(), 2);

    // A different size makes a new description that copies the name and style, and the context
    // lets go of base, whose count falls back to 1.
    context->setFont(base, 20, -1);
    CFontDesc* sized = context->getFont();
    ASSERT_NE(sized, base);
    EXPECT_EQ(sized->getName(), "Arial");
    EXPECT_EQ(sized->getSize(), 20);
    EXPECT_EQ(sized->getStyle(), kFontBold);
    EXPECT_EQ(base->referenceCount(), 1);

    // A size of 0.5 also falls back to the description's 12, while the italic style is taken.
    context->setFont(base, 0.5, kFontItalic);
    EXPECT_EQ(context->getFont()->getSize(), 12);
    EXPECT_EQ(context->getFont()->getStyle(), kFontItalic);

    // A null description leaves the current font in place, so the size stays 12.
    context->setFont(nullptr, 30, 0);
    EXPECT_EQ(context->getFont()->getSize(), 12);
    base->release();
}

// Null text answers -1, which is kept apart from the 0 of text that is present but measures
// nothing.
TEST_F(DrawState, MeasuringAnswersMinusOneWithoutTextAndTreatsBadUtf8AsEmpty) {
    EXPECT_EQ(context->measureText(nullptr), -1);
    EXPECT_EQ(context->measureText("abc"), 30);
    EXPECT_EQ(context->measureText("\xc3\xa9t\xc3\xa9"), 50); // well-formed
    struct Case {
        const char* text;
        const char* what;
    };
    for (const Case& c : {Case{"ab\xff", "invalid byte"}, Case{"\xc3", "cut short"},
                          Case{"\xc0\xaf", "overlong"}, Case{"\xed\xa0\x80", "surrogate"},
                          Case{"\xf4\x90\x80\x80", "beyond U+10FFFF"}, Case{"\x80z", "stray"}}) {
        // The inner check runs inside the action, so each case checks both the 0 answer and that
        // only an empty string reached the platform.
        EXPECT_EQ(callsDuring([&] { EXPECT_EQ(context->measureText(c.text), 0) << c.what; }),
                  std::vector<std::string>{"measure ''"})
            << c.what;
    }
}

// From the right alignment, "abcd" is 120 - 80 = 40 wide; centring then gives 20 + (100 - 40) / 2
// = 50, and the unknown alignment 7 lands on the same spot.
TEST_F(DrawState, TextInRectIsPlacedByAlignmentAndTheVerticalFormula) {
    auto* font = new CFontDesc("Arial", 10, 0);
    context->setFont(font);
    font->release();
    // Rect 20..120 x 10..40: y = 40 - (15 - 5 + 1) = 29; the layout top is y + 1 - 14.
    struct Case {
        std::int32_t alignment;
        const char* expected;
    };
    for (const Case& c :
         {Case{kAlignLeft, "text 'abcd' 20,16 smooth"},
          Case{kAlignRight, "text 'abcd' 80,16 smooth"},
          Case{kAlignCenter, "text 'abcd' 50,16 smooth"}, Case{7, "text 'abcd' 50,16 smooth"}}) {
        const auto calls = callsDuring(
            [&] { context->drawTextInRectSmooth("abcd", CRect(20, 10, 120, 40), c.alignment); });
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.expected), calls.end())
            << "alignment " << c.alignment;
        // The text is clipped to the rectangle, and the clip is put back afterwards.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "clip 20,10,100,30"), calls.end());
        // The construction clip of 0,0,1000,1000 is the one put back, and it is the last call of
        // every case.
        EXPECT_EQ(calls.back(), "clip 0,0,1000,1000");
    }
    // Null text returns before any call, not even the clip change.
    EXPECT_EQ(callsDuring([&] { context->drawTextInRect(nullptr, CRect(0, 0, 9, 9), 0, false); }),
              std::vector<std::string>{});
}

// With a graphics present, a face that cannot be made measures 0 rather than -1, and drawing makes
// no platform call.
TEST_F(DrawState, AFaceThatIsNotInstalledMeasuresZeroAndDrawsNothing) {
    auto* missing = new CFontDesc("No Such Face Quellomat", 12, 0);
    context->setFont(missing);
    missing->release();
    EXPECT_EQ(callsDuring([&] {
                  EXPECT_EQ(context->measureText("abc"), 0);
                  context->drawTextAt("abc", CPoint(5, 5), true);
              }),
              std::vector<std::string>{});
}

// Without a surface there is no graphics, so drawing is skipped, but the pen position is still
// tracked and measuring answers -1.
TEST(DrawContextWithoutSurface, SkipsDrawingAndMeasuresMinusOne) {
    auto* context = new CDrawContext(nullptr, nullptr, nullptr);
    EXPECT_EQ(context->graphics(), nullptr);
    context->drawRectangle(CRect(0, 0, 4, 4), kFilledAndFramed);
    context->moveTo(CPoint(1, 1));
    context->lineTo(CPoint(5, 6));
    EXPECT_EQ(context->getPenPosition(), CPoint(5, 6));
    EXPECT_EQ(context->measureText("x"), -1);
    context->release();
}

// The description keeps its platform face until name or size changes; setting the same name keeps
// the same pointer, an unknown name or a size of 0 gives none, and a good value makes a new one.
// The first retain and the last release balance each other.
TEST(FontDesc, ChangingNameSizeOrStyleDropsThePlatformFaceButAnEqualNameKeepsIt) {
    GDIPlusGlobals::retain(); // the drawing platform must be running to make faces
    auto* font = new CFontDesc("Arial", 12, 0);
    const platform::Font* face = font->platformFont();
    ASSERT_NE(face, nullptr) << "Arial or its metric-compatible equivalent must be installed";
    font->setName("Arial");
    EXPECT_EQ(font->platformFont(), face);
    font->setName("No Such Face Quellomat");
    EXPECT_EQ(font->platformFont(), nullptr);
    font->setName("Courier New");
    EXPECT_NE(font->platformFont(), nullptr);
    font->setSize(0);
    EXPECT_EQ(font->platformFont(), nullptr);
    font->setSize(12);
    EXPECT_NE(font->platformFont(), nullptr);
    // Shutting the platform down drops every cached face.
    GDIPlusGlobals::release();
    GDIPlusGlobals::retain();
    EXPECT_NE(font->platformFont(), nullptr);
    font->release();
    GDIPlusGlobals::release();
}

} // namespace
