// The script's drawing primitives, watched through a context that records what reaches the
// drawing platform: colours, rounding, the pen, texts and numbers, fonts, and painting with no
// context at all.
#include "gui/CFontDesc.h"
#include "tests/gui/RecordingGraphics.h"
#include "tests/runtime/ProbeScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using quellomat::test::WatchedContext;
using Log = std::vector<std::string>;

// Non-finite inputs for the cases below.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The fixture is a ProbePlugin whose editor canvas draws into a WatchedContext, which appends each
// platform call to log. All four colour channels start at 1, and string 1 holds two lines.
struct Graphics : ::testing::Test {
    Graphics() {
        probe.canvas().setContext(context);
        script.colorRed = script.colorGreen = script.colorBlue = script.colorAlpha = 1;
        script.storeString(1, "a\nbc");
    }
    ~Graphics() override {
        // The canvas is detached before the context is released, so it keeps no pointer to a
        // released context.
        probe.canvas().setContext(nullptr);
        context->release();
    }

    // What reached the platform during the action.
    template <typename Action> Log calls(Action action) {
        // Clearing the log first leaves only the calls this action made.
        log.clear();
        action();
        return log;
    }
    // Only the calls that paint or measure.
    template <typename Action> Log painted(Action action) {
        Log all = calls(action);
        Log result;
        for (const std::string& call : all) {
            // rfind at position 0 tests for a prefix. State calls such as smoothing switches are
            // dropped.
            if (call.rfind("fill", 0) == 0 || call.rfind("line", 0) == 0 ||
                call.rfind("text", 0) == 0 || call.rfind("measure", 0) == 0 ||
                call.rfind("image", 0) == 0) {
                result.push_back(call);
            }
        }
        return result;
    }
    void withoutContext() { probe.canvas().setContext(nullptr); }

    ProbePlugin probe;
    ProbeScript& script = *probe.script;
    Log log;
    // Allocated with new and freed by release in the destructor. It is declared after log, which
    // it refers to, so log is built first.
    WatchedContext* context = new WatchedContext(log);
};

// The expected bytes equal 255 times the channel, truncated: 0.5 gives 7f (127), 0.25 gives 3f
// (63) and 0.99998 gives fe (254). Values above 1 give ff, while negatives and NaN give 00.
TEST_F(Graphics, ColourChannelsBecomeBytesByIndexRounding) {
    const struct {
        double channel;
        const char* argb; // the fill colour as the platform gets it
    } cases[] = {
        {1, "ffffffff"},    {0.5, "7f7f7f7f"},  {0.25, "3f3f3f3f"},    {1.5, "ffffffff"},
        {-0.2, "00000000"}, {kNaN, "00000000"}, {0.99998, "fefefefe"}, {0.003, "00000000"},
    };
    for (const auto& c : cases) {
        script.colorRed = script.colorGreen = script.colorBlue = script.colorAlpha = c.channel;
        EXPECT_EQ(painted([&] { script.fillRect(0, 0, 1, 1); }),
                  Log{std::string("fill ") + c.argb + " 0,0,1,1"})
            << c.channel;
    }
}

// Position and size are floored, so -0.5 becomes -1 and -1.5 becomes -2. The pen goes to x + w, y
// + h taken from the unfloored inputs, for example 10.7 + 20 = 30.7.
TEST_F(Graphics, RectanglesAreFlooredAndMoveThePenToTheirFarCorner) {
    const struct {
        double x, y, w, h;
        double penX, penY;
        const char* fill;
    } cases[] = {
        {10.7, 5.2, 20, 10, 30.7, 15.2, "fill ffffffff 10,5,20,10"},
        {-0.5, -1.5, 2, 3, 1.5, 1.5, "fill ffffffff -1,-2,2,3"},
        // An infinite width is stored as 0: the rectangle runs from 0 to its left edge.
        {10.7, 5.2, kInfinity, 10, 0, 15.2, "fill ffffffff 0,5,10,10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(painted([&] { script.fillRect(c.x, c.y, c.w, c.h); }), Log{c.fill}) << c.x;
        EXPECT_EQ(script.penX, c.penX);
        EXPECT_EQ(script.penY, c.penY);
    }
    // Beyond 2^52 there is nothing to floor: the far edge reaches no drawable place.
    EXPECT_TRUE(painted([&] { script.fillRect(0, 0, 1e300, 10); }).empty());
    // The pen still moves to the unfloored far edge even though nothing is painted.
    EXPECT_EQ(script.penX, 1e300);
    // Rectangles are aliased whatever came before.
    script.drawLine(0, 0, 1, 1, 1);
    // The antialiased line just drawn switched smoothing on, so fillRect switches it off before
    // filling.
    EXPECT_EQ(calls([&] { script.fillRect(0, 0, 1, 1); }),
              (Log{"smoothing off", "fill ffffffff 0,0,1,1"}));
}

// An antialias value of 0.5 or more emits a smoothing-on call, and 0.49 emits no smoothing call.
TEST_F(Graphics, LinesAreSmoothFromHalfAnAntialiasOnAndMoveThePenUnsanitised) {
    EXPECT_EQ(calls([&] { script.drawLine(0, 0, 100, 20, 0.49); }), (Log{"line 0,0,100,20"}));
    EXPECT_EQ(calls([&] { script.drawLine(0, 0, 100, 20, 0.5); }),
              (Log{"smoothing on", "line 0,0,100,20"}));
    EXPECT_EQ(script.penX, 100);
    EXPECT_EQ(script.penY, 20);
    // The pen takes the end point as given, infinity and NaN included, whereas rectangles sanitise
    // theirs.
    script.drawLine(0, 0, kInfinity, kNaN, 1);
    EXPECT_TRUE(std::isinf(script.penX));
    EXPECT_TRUE(std::isnan(script.penY));
}

// String 1 holds "a\nbc", so two lines are drawn, each starting at penX 5.
TEST_F(Graphics, TextsAreDrawnLineByLineFromTheSameX) {
    script.textHeight = 13;
    script.penX = 5;
    script.penY = 7;
    const Log drawn = painted([&] { script.drawStr(1); });
    // Each line measured, then drawn with its line bottom centred in a box textHeight + 2 high.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], "measure 'a'");
    EXPECT_EQ(drawn[1].rfind("text 'a' 5,", 0), 0u) << drawn[1];
    EXPECT_EQ(drawn[2], "measure 'bc'");
    EXPECT_EQ(drawn[3].rfind("text 'bc' 5,", 0), 0u) << drawn[3];
    EXPECT_EQ(script.penX, 5 + 20); // the last line's width only
    // The x ends at the start plus the width of the final line. y advances by textHeight once for
    // the single line break, 7 + 13.
    EXPECT_EQ(script.penY, 7 + 13);
}

// 77.9 is truncated to 77. Looking it up creates an empty entry, raising stringCount by one, and
// the empty piece has no width, so penX stays at 3.
TEST_F(Graphics, AnIndexWithoutTextDrawsOneEmptyPieceAndCreatesTheText) {
    const double before = script.stringCount;
    script.penX = 3;
    script.drawStr(77.9);
    EXPECT_EQ(script.stringTable.count(77), 1u);
    EXPECT_EQ(script.stringTable.at(77), "");
    EXPECT_EQ(script.stringCount, before + 1);
    EXPECT_EQ(script.penX, 3);
}

// A decimal count of 1.99995 counts as 2, while negative or NaN counts give six decimals. Large
// integers with 0 decimals print all their digits.
TEST_F(Graphics, NumbersAreFormattedWithTheirDecimals) {
    const struct {
        double value, decimals;
        std::string text;
    } cases[] = {
        {-3.14159, 2, "-3.14"},    {5, 0, "5"},
        {1.5, -1, "1.500000"},     {2.25, 1.99995, "2.25"},
        {20241105, 0, "20241105"}, {1.5, kNaN, "1.500000"},
    };
    for (const auto& c : cases) {
        const Log drawn = painted([&] { script.drawNumber(c.value, c.decimals); });
        ASSERT_FALSE(drawn.empty());
        // Only the measure call is checked, because it carries the formatted text.
        EXPECT_EQ(drawn.front(), "measure '" + c.text + "'") << c.value;
    }
}

TEST_F(Graphics, AHugeNumberIsCutToTheTextsBound) {
    // 1e300 with 1000 decimals would need far more characters, so the text stops at 255 characters
    // and begins with the value's digits.
    const Log drawn = painted([&] { script.drawNumber(1e300, 1000); });
    ASSERT_FALSE(drawn.empty());
    // Strips the leading "measure '" (9 characters) and the trailing quote.
    const std::string text = drawn.front().substr(9, drawn.front().size() - 10);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(0, 5), "10000");
}

// With no context attached, drawing still updates the pen, the text height and the font state, but
// no platform call is made.
TEST_F(Graphics, WithoutAContextTheStateMovesAndNothingIsPainted) {
    withoutContext();
    script.imageNames[0] = "BRASKEVAL_LogoTealGlow.PNG";
    script.textHeight = 10;
    script.penX = 4;
    script.penY = 0;
    const Log all = calls([&] {
        script.drawStr(1); // two lines, measured as 0 wide
        EXPECT_EQ(script.penX, 4);
        // Two lines advance penY by textHeight once, from 0 to 10.
        EXPECT_EQ(script.penY, 10);
        script.fillRect(1, 2, 3, 4);
        EXPECT_EQ(script.penX, 4);
        // The pen moves to x + w and y + h: 1 + 3 = 4 and 2 + 4 = 6.
        EXPECT_EQ(script.penY, 6);
        script.setFont(0, 1, 13, 0);
        // The same line height as size 13 gives with a context attached.
        EXPECT_EQ(script.textHeight, 12.999999999999998);
        script.blit(0, 1, 0, 0, 0);
    });
    EXPECT_TRUE(all.empty());
}

// With a face that matches no installed font, drawStr neither measures nor draws.
TEST_F(Graphics, AFaceThatIsNotInstalledDrawsNothingAndKeepsThePen) {
    script.storeString(2, "No Such Face At All");
    script.setFont(0, 2, 13, 0);
    script.penX = 9;
    const Log drawn = painted([&] { script.drawStr(1); });
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(script.penX, 9);
}

// Positive sizes keep the line height and shrink the face: 13 gives 11 and 10 gives 8. A negative
// size gives face |size| and line height |size| / 0.85, so -20 gives 23.53. Size 0 behaves like
// -16.
TEST_F(Graphics, FontSizesGiveTheFaceAndTheLineHeight) {
    script.storeString(10000, "Courier New");
    const struct {
        double size;
        double textHeight;
        double faceSize; // as the draw context gets it
    } cases[] = {
        {13, 12.999999999999998, 11},
        {10, 10, 8},
        {1, 1, 1},
        {-20, 23.529411764705884, 20},
        {-13, 15.294117647058824, 13},
        {0, 18.823529411764707, 16},
    };
    for (const auto& c : cases) {
        script.setFont(2.9, 10000, c.size, 0);
        EXPECT_EQ(script.textHeight, c.textHeight) << c.size;
        // fontIndex keeps the raw 2.9, while the slot that is filled is the truncated 2.
        EXPECT_EQ(script.fontIndex, 2.9);
        ASSERT_NE(context->getFont(), nullptr);
        EXPECT_EQ(context->getFont()->getSize(), c.faceSize) << c.size;
        EXPECT_EQ(context->getFont()->getName(), "Courier New");
        EXPECT_EQ(script.fontSlots.at(2).faceName, "Courier New");
    }
}

// Each byte of the flags value that is 'b', 'i' or 'u' sets style bit 1, 2 or 4. The byte's
// position does not matter, and other bytes such as 'x' are ignored.
TEST_F(Graphics, StyleFlagsAreSpelledByTheirBytes) {
    script.storeString(10000, "Courier New");
    const struct {
        double flags;
        std::int32_t style;
    } cases[] = {
        {0, 0},
        {'b', 1},
        {'i', 2},
        {'u', 4},
        {('b' << 8) | 'i', 3},
        {('u' << 8) | 'b', 5},
        {('b' << 24) | ('i' << 16) | ('u' << 8), 7},
        {'x', 0},
    };
    for (const auto& c : cases) {
        script.setFont(0, 10000, 13, c.flags);
        EXPECT_EQ(script.fontSlots.at(0).style, c.style) << c.flags;
        EXPECT_EQ(context->getFont()->getStyle(), c.style) << c.flags;
    }
}

// The face name is compared without regard to case, so slot 1 receives the same pointer that was
// built for slot 0.
TEST_F(Graphics, SelectingAFaceAgainReusesItsDescriptionWhateverTheLetterCase) {
    script.storeString(10000, "Courier New");
    script.storeString(10001, "courier new");
    script.setFont(0, 10000, 13, 0);
    const VSTGUI::CFontDesc* first = context->getFont();
    script.setFont(1, 10001, 13, 0);
    EXPECT_EQ(context->getFont(), first);
    script.setFont(0, 10000, 20, 0); // another size is another description
    EXPECT_NE(context->getFont(), first);
}

// Indices are rounded (2.99995 to 3, 7.4 to 7), and each image is drawn at its own pixel size at
// the pen, regardless of the second and third arguments.
TEST_F(Graphics, ImagesComeFromTheResourcesAtTheirOwnSize) {
    script.imageNames[0] = "BRASKEVAL_LogoTealGlow.PNG";
    script.imageNames[3] = "50x50square_top_ON.png";
    script.imageNames[7] = "EXPERIMENTAL_ON.png";
    const struct {
        double image;
        const char* drawn;
    } cases[] = {
        {0, "image 99x99 from 0,0 99x99 at 10,20"},
        {2.99995, "image 50x50 from 0,0 50x50 at 10,20"}, // rounds to 3
        {7.4, "image 100x20 from 0,0 100x20 at 10,20"},
    };
    script.penX = 10;
    script.penY = 20;
    for (const auto& c : cases) {
        EXPECT_EQ(painted([&] { script.blit(c.image, 3, 45, 0, 0); }), Log{c.drawn}) << c.image;
    }
    // The last two arguments give the source offset 10,5, while the destination stays at the pen.
    EXPECT_EQ(painted([&] { script.blit(3, 1, 0, 10, 5); }),
              Log{"image 50x50 from 10,5 50x50 at 10,20"});
    EXPECT_EQ(script.penX, 10); // the pen stays
}

// Index 4 has no name yet, so blit paints the red marker at zero size and marks the image as not
// tried. Naming it afterwards lets the next blit load it.
TEST_F(Graphics, AnImageWithoutANameIsNotLoadedAndTriedAgainLater) {
    // Only the marker, of no size.
    const Log drawn = painted([&] { script.blit(4, 1, 0, 0, 0); });
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), "fill ffff0000 0,0,0,0");
    EXPECT_FALSE(script.getImage(4).tried);
    script.imageNames[4] = "Clipping_OFF.png";
    EXPECT_EQ(painted([&] { script.blit(4, 1, 0, 0, 0); }),
              Log{"image 100x20 from 0,0 100x20 at 0,0"});
}

} // namespace
