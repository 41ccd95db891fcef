// The editor panel: what one drawing pass asks of the drawing platform, in order, for the values
// it shows; what a user sees of it in pixels; and how the mouse sets the sliders and tells the
// host.
#include "gui/CBitmap.h"
#include "platform/DrawBackend.h"
#include "tests/effect/InProcessEffect.h"
#include "tests/gui/Canvas.h"
#include "tests/gui/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

using quellomat::test::Canvas;
using quellomat::test::WatchedContext;
using Log = std::vector<std::string>;

// One pass, recorded; the clipping and measuring of texts left out.
struct PanelPass : ::testing::Test {
    InProcessEffect plugin;
    TRor2IzuEffect& effect = *plugin.effect;

    Log pass() {
        Log log;
        auto* context = new WatchedContext(log);
        log.clear();
        plugin.draw(context);
        context->release();
        std::erase_if(log, [](const std::string& call) {
            return call.rfind("clip", 0) == 0 || call.rfind("measure", 0) == 0;
        });
        return log;
    }
    static bool has(const Log& log, const std::string& call) {
        return std::find(log.begin(), log.end(), call) != log.end();
    }
    // The calls from the first one that starts with `first` on, `count` of them.
    static Log from(const Log& log, const std::string& first, std::size_t count) {
        const auto start = std::find_if(log.begin(), log.end(), [&](const std::string& call) {
            return call.rfind(first, 0) == 0;
        });
        if (start == log.end()) {
            return {};
        }
        return Log(start, start + std::min<std::ptrdiff_t>(count, log.end() - start));
    }
};

TEST_F(PanelPass, BeginsWithTheLogoUnderItsVeilAndTheBuildNumber) {
    const Log log = pass();
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 8),
              (Log{"image 99x99 from 0,0 99x99 at 0,0", "fill cc000000 0,0,120,110",
                   "image 99x99 from 0,0 99x99 at 0,0", "image 99x99 from 0,0 99x99 at 0,0",
                   "smoothing on", "text 'v' 15,84 smooth", "text '20241105' 25,84 smooth",
                   "image 100x20 from 0,0 100x20 at 80,190"}));
}

TEST_F(PanelPass, TheVeilPulsatesWithThePhase) {
    EXPECT_TRUE(has(pass(), "fill cc000000 0,0,120,110")); // phase 0: alpha 0.8
    EXPECT_NEAR(effect.drawing.glowPhase, 0.07, 1e-15);
    for (int i = 1; i < 90; ++i) {
        pass();
    }
    EXPECT_NEAR(effect.drawing.glowPhase, 6.3 - 2 * 3.141592653589793, 1e-12);
    effect.drawing.glowPhase = 3.141592653589793; // cos -1: alpha 0.2
    EXPECT_TRUE(has(pass(), "fill 33000000 0,0,120,110"));
}

TEST_F(PanelPass, TheLedVeilsFollowTheSlewPeaks) {
    const struct {
        double peak;
        const char* veil; // of the top-left LED
    } cases[] = {
        {0, "fill cc000000 0,100,50,50"},
        {24000, "fill cc000000 0,100,50,50"},
        {24000.5, "fill 7f000000 0,100,50,50"},
        {24002, "fill 00000000 0,100,50,50"}, // fully lit: the veil paints nothing
    };
    for (const auto& c : cases) {
        effect.readings.slewPeakL = c.peak;
        const Log leds = from(pass(), "image 50x50 from 0,0 50x50 at 0,100", 4);
        EXPECT_EQ(leds, (Log{"image 50x50 from 0,0 50x50 at 0,100", c.veil,
                             "image 50x50 from 0,0 50x50 at 50,100", "fill cc000000 50,100,50,50"}))
            << c.peak;
    }
}

TEST_F(PanelPass, BarsEndWhereTheirScalesPutTheValue) {
    const struct {
        double inVuSpec;
        const char* bar;
    } cases[] = {
        {-20, "fill 7fff7f00 100,45,1,20"}, // the normalised rectangle from 100 to 101
        {0, "fill 7fff7f00 101,45,239,20"},
        {20, "fill 7fff7f00 101,45,479,20"},
    };
    for (const auto& c : cases) {
        effect.readings.inVuSpecShown = c.inVuSpec;
        EXPECT_TRUE(has(pass(), c.bar)) << c.inVuSpec;
    }
    effect.sliders[22] = 48; // the tracking force's scale starts at the left end
    EXPECT_TRUE(has(pass(), "fill 7f007fff 101,275,479,20"));
}

TEST_F(PanelPass, ReadoutsShowTheSignAsTextAndTheMagnitudeAsANumber) {
    effect.sliders[1] = -3.5;
    EXPECT_EQ(from(pass(), "text ' input gain trim", 3),
              (Log{"text ' input gain trim -' 110,16 smooth", "text '3.5' 290,16 smooth",
                   "text ' dB' 320,16 smooth"}));
    effect.sliders[1] = 0;
    EXPECT_EQ(from(pass(), "text ' input gain trim", 1),
              Log{"text ' input gain trim +' 110,16 smooth"});
    effect.readings.trackingForce = 1.7581818;
    EXPECT_EQ(from(pass(), "text 'tracking force", 2),
              (Log{"text 'tracking force ' 110,276 smooth", "text '1.8' 260,276 smooth"}));
    effect.readings.slewDbL = -42.4;
    EXPECT_EQ(from(pass(), "text '          ", 3),
              (Log{"text '                                          (' 110,216 smooth",
                   "text '-42' 540,216 smooth", "text ' dB/sample)' 570,216 smooth"}));
    // Each slew strip names its own channel.
    effect.readings.slewHoldDbL = -6;
    effect.readings.slewHoldDbR = 6;
    const Log slews = pass();
    EXPECT_TRUE(has(slews, "text 'slew rate L -' 110,216 smooth"));
    EXPECT_TRUE(has(slews, "text 'slew rate R +' 110,246 smooth"));
}

TEST_F(PanelPass, TheBorderOutlinesThePanelOnceTheAudioHasRun) {
    std::vector<float> left(1), right(1);
    plugin.process(left, right);
    EXPECT_EQ(from(pass(), "line 0,0,", 4), (Log{"line 0,0,590,0", "line 590,0,590,370",
                                                 "line 590,370,0,370", "line 0,370,0,0"}));
}

TEST_F(PanelPass, TheStatusImageShowsForFifteenSecondsAndFlickersForFive) {
    const double now = static_cast<double>(std::time(nullptr));
    const struct {
        double started;
        double inVuSlow;
        bool shown;
        bool flickers;
    } cases[] = {
        {now, 0, true, true},
        {now - 10, 0, true, false},
        {now - 16, 0, false, false},
        {now - 16, -19.5, true, true}, // silence renews it
    };
    for (const auto& c : cases) {
        effect.startTime = c.started;
        effect.readings.inVuSlowShown = c.inVuSlow;
        const Log log = pass();
        EXPECT_EQ(has(log, "image 100x20 from 0,0 100x20 at 290,190"), c.shown) << c.started;
        const bool flicker =
            has(log, "fill 00000000 290,190,100,20") || has(log, "fill ff000000 290,190,100,20");
        EXPECT_EQ(flicker, c.flickers) << c.started;
    }
}

// The pointer held during one pass, as the window reports it.
struct PanelMouse : PanelPass {
    void hold(double x, double y, double buttons) {
        effect.mouseX = x;
        effect.mouseY = y;
        effect.mouseButtons = buttons;
        plugin.draw(nullptr); // no window: the pass still reads the mouse
    }
};

TEST_F(PanelMouse, ALoneButtonOverARowSetsItsSlider) {
    const struct {
        double x, y, buttons;
        int slider;
        double value; // NaN: unchanged
    } cases[] = {
        {340, 15, 1, 1, 0},     {450, 15, 1, 1, 12.1},    {579, 15, 1, 1, 24},
        {99, 15, 1, 1, NAN},    {580, 15, 1, 1, NAN},     {450, 35, 1, 1, NAN},
        {450, 64, 1, 1, 12.1},  {450, 75, 1, 1, 12.1},    {450, 165, 1, 2, 12.1},
        {450, 105, 1, 2, 12.1}, {450, 135, 2, 2, 0},      {450, 305, 2, 14, -24},
        {450, 15, 9, 1, NAN},   {200, 275, 1, 22, 7.2},   {100, 275, 1, 22, 0},
        {560, 275, 1, 22, 48},  {450, 275, 2, 22, 18.88}, {200, 335, 1, 15, -15.4},
        {450, 215, 1, 1, NAN},  {450, 15, 1 + 2, 1, NAN}, {450, 15, 64, 1, NAN},
    };
    for (const auto& c : cases) {
        effect.sliders[c.slider] = 5.5;
        hold(c.x, c.y, c.buttons);
        const double expected = std::isnan(c.value) ? 5.5 : c.value;
        EXPECT_NEAR(effect.sliders[c.slider], expected, 1e-12)
            << c.x << "," << c.y << " buttons " << c.buttons;
        hold(c.x, c.y, 0);
    }
}

TEST_F(PanelMouse, DraggingMovesTheSliderPassByPass) {
    for (double x = 200; x <= 400; x += 50) {
        hold(x, 310, 1);
        EXPECT_NEAR(effect.sliders[14], (x - 340) * 0.11, 1e-12);
    }
}

TEST_F(PanelMouse, TheRightButtonOnTheLogoResetsAllSlidersAndSaysSo) {
    for (const int slider : {1, 2, 14, 15, 22}) {
        effect.sliders[slider] = 3;
    }
    hold(50, 50, 1); // the left button there does nothing
    EXPECT_EQ(effect.sliders[22], 3);
    effect.mouseX = 79;
    effect.mouseY = 20;
    effect.mouseButtons = 2;
    const Log log = pass();
    EXPECT_TRUE(has(log, "text 'RESET' 31,39 smooth"));
    EXPECT_EQ(effect.sliders[1], 0);
    EXPECT_EQ(effect.sliders[2], 0);
    EXPECT_EQ(effect.sliders[14], -24);
    EXPECT_EQ(effect.sliders[15], -24);
    EXPECT_EQ(effect.sliders[22], 18.88);
    effect.mouseX = 80; // outside
    EXPECT_FALSE(has(pass(), "text 'RESET' 31,39 smooth"));
}

// What the host is told of edits made with the mouse; a host that answers each automation by
// setting the parameter to the value it was given.
// A host that records the edits it hears of, each value as the normalised 32-bit float a host
// keeps, and sends every value back, as hosts echo automation.
struct EchoingSink : core::EditSink {
    bool editBegins(std::int32_t index) override {
        calls.push_back("begin " + std::to_string(index));
        return true;
    }
    bool editValue(std::int32_t index, double plain) override {
        const auto normalised = static_cast<float>(instance->parameter(index)->normalised(plain));
        calls.push_back("automate " + std::to_string(index) + " " + std::to_string(normalised));
        instance->setNormalisedValue(index, normalised);
        return true;
    }
    bool editEnds(std::int32_t index) override {
        calls.push_back("end " + std::to_string(index));
        return true;
    }
    std::vector<std::string> calls;
    core::Instance* instance = nullptr;
};

struct PanelEdits : ::testing::Test {
    PanelEdits() { sink.instance = &plugin.instance; }
    void hold(double x, double y, double buttons) {
        plugin.effect->mouseX = x;
        plugin.effect->mouseY = y;
        plugin.effect->mouseButtons = buttons;
        plugin.draw(nullptr);
    }
    EchoingSink sink;
    InProcessEffect plugin{44100.0f, &sink};
};

TEST_F(PanelEdits, ADragIsOneEditWithEveryChangeAutomated) {
    hold(450, 20, 1);
    hold(450, 20, 1); // no change: nothing to tell
    hold(340, 20, 1);
    hold(340, 20, 0); // released
    hold(340, 20, 0);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 0", "automate 0 0.752083",
                                                    "automate 0 0.500000", "end 0"}));
    // The host's echo changed nothing: the value is the one the drag set.
    EXPECT_EQ(plugin.effect->sliders[1], 0);
}

TEST_F(PanelEdits, TheEchoOfAnAutomationChangesNothing) {
    hold(450, 20, 1);
    EXPECT_NEAR(plugin.effect->sliders[1], 12.1, 1e-12); // still the drag's own value
    hold(200, 280, 1);
    EXPECT_NEAR(plugin.effect->sliders[22], 7.2, 1e-12);
    hold(200, 280, 0);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 0", "automate 0 0.752083", "begin 4",
                                                    "automate 4 0.150000", "end 0", "end 4"}));
}

TEST_F(PanelEdits, AResetIsAnEditOfEveryParameter) {
    plugin.effect->sliders[1] = 3; // the others are at their defaults already
    hold(50, 50, 2);
    hold(50, 50, 0);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 2", "begin 3", "begin 0",
                                                    "automate 0 0.500000", "begin 1", "begin 4",
                                                    "end 0", "end 1", "end 2", "end 3", "end 4"}));
}

// Pointer events as the editor's view hands them on (the toolkit's button bits), and passes.
struct PanelClicks : PanelEdits {
    void press(double x, double y, std::int32_t buttons) {
        plugin.instance.mouseDown(x, y, buttons);
    }
    void release(double x, double y) { plugin.instance.mouseUp(x, y, 0); }
    void pass() { plugin.draw(nullptr); }
    std::vector<double> sliders() const {
        std::vector<double> values;
        for (const int slider : {1, 2, 14, 15, 22}) {
            values.push_back(plugin.effect->sliders[slider]);
        }
        return values;
    }
};

// A click let go before any pass saw it counts for exactly one pass, which sees the press's
// button and position and then the release: one edit, begun and ended.
TEST_F(PanelClicks, AClickLetGoBeforeAnyPassCountsForOnePass) {
    const std::vector<std::string> reset = {"begin 2", "begin 3",
                                            "begin 0", "automate 0 0.500000",
                                            "begin 1", "automate 1 0.500000",
                                            "begin 4", "end 0",
                                            "end 1",   "end 2",
                                            "end 3",   "end 4"};
    const struct {
        const char* name;
        double x, y;
        std::int32_t button;
        std::vector<double> sliders; // input and output trim, resonance, damping, slew limit
        std::vector<std::string> calls;
    } cases[] = {
        {"left on the input trim",
         450,
         25,
         0x2,
         {12.1, 3, -24, -24, 18.88},
         {"begin 0", "automate 0 0.752083", "end 0"}},
        {"right on the input trim",
         450,
         25,
         0x8,
         {0, 3, -24, -24, 18.88},
         {"begin 0", "automate 0 0.500000", "end 0"}},
        {"right on the logo", 50, 50, 0x8, {0, 0, -24, -24, 18.88}, reset},
        {"middle on the input trim", 450, 25, 0x4, {3, 3, -24, -24, 18.88}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plugin.effect->sliders[1] = 3;
        plugin.effect->sliders[2] = 3;
        sink.calls.clear();
        press(c.x, c.y, c.button);
        release(c.x + 3, c.y + 1);
        pass();
        for (std::size_t i = 0; i < c.sliders.size(); ++i) {
            EXPECT_NEAR(sliders()[i], c.sliders[i], 1e-12) << i;
        }
        EXPECT_EQ(sink.calls, c.calls);
        // Counted once: the next passes, with the pointer moving, set nothing.
        plugin.instance.mouseMoved(300, 25, 0);
        pass();
        pass();
        EXPECT_NEAR(plugin.effect->sliders[1], c.sliders[0], 1e-12);
        EXPECT_EQ(sink.calls, c.calls);
    }
}

// Of presses that all fall between two passes the last counts, and a press a pass has seen
// acts as long as it is held.
TEST_F(PanelClicks, OnlyTheLastOfSeveralClicksCountsAndAHeldPressKeepsActing) {
    press(200, 25, 0x2);
    release(200, 25);
    press(450, 25, 0x2);
    release(450, 25);
    pass();
    EXPECT_NEAR(plugin.effect->sliders[1], 12.1, 1e-12);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 0", "automate 0 0.752083", "end 0"}));
    sink.calls.clear();
    press(340, 25, 0x2);
    pass();
    plugin.instance.mouseMoved(450, 25, 0x2);
    pass();
    release(450, 25);
    pass();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 0", "automate 0 0.500000",
                                                    "automate 0 0.752083", "end 0"}));
}

// A press that ends without its release (the editor closes, the window lost the pointer) ends
// the edits it began, and no later pass acts on it, however the pointer moves.
TEST_F(PanelClicks, ACancelledPressEndsItsEditsAndActsNoMore) {
    const struct {
        const char* name;
        bool seen; // a pass saw the press before it was cancelled
        std::vector<std::string> calls;
    } cases[] = {
        {"seen", true, {"begin 0", "automate 0 0.752083", "end 0"}},
        {"never seen", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.calls.clear();
        press(450, 25, 0x2);
        if (c.seen) {
            pass();
        }
        plugin.instance.mouseCancel();
        EXPECT_EQ(sink.calls, c.calls);
        plugin.instance.setNormalisedValue(0, 0.5f); // the host automates it back
        plugin.instance.mouseMoved(500, 25, 0);
        pass();
        EXPECT_EQ(plugin.effect->sliders[1], 0);
        EXPECT_EQ(plugin.effect->mouseButtons, 0);
        EXPECT_EQ(sink.calls, c.calls);
    }
}

// What a user sees: pixels of a pass on an off-screen surface, at the scales the editor is drawn
// at. Each check looks at the pixel in the middle of its unit.
struct PanelPixels : PanelPass, ::testing::WithParamInterface<double> {
    PanelPixels() {
        std::vector<float> left(1), right(1);
        plugin.process(left, right); // the panel's size comes from the audio side
    }
    double scale() const { return GetParam(); }
    void draw() { plugin.draw(canvas.get()); }
    int pixel(int unit) const { return static_cast<int>(std::floor(scale() * (unit + 0.5))); }
    std::uint32_t at(int x, int y) const { return canvas.at(pixel(x), pixel(y)); }
    std::uint8_t alphaAt(int x, int y) const { return canvas.alphaAt(pixel(x), pixel(y)); }
    // The same pixel of a stored image drawn alone at the same place and scale.
    std::uint32_t imageAt(int image, double left, double top, int x, int y) const {
        auto* bitmap = new VSTGUI::CBitmap(VSTGUI::CResourceId::fromIdentifier(image));
        Canvas alone(591, 371, scale());
        bitmap->draw(alone.get(), VSTGUI::CRect(left, top, left + bitmap->getWidth(),
                                                top + bitmap->getHeight()));
        bitmap->release();
        return alone.at(pixel(x), pixel(y));
    }
    Canvas canvas{591, 371, GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Scales, PanelPixels, ::testing::Values(1.0, 1.5, 2.0));

TEST_P(PanelPixels, TheBorderIsRed) {
    draw();
    // Along the edges, away from the corners' line ends.
    for (const auto& [x, y] : {std::pair{300, 0}, {590, 200}, {300, 370}, {0, 200}}) {
        EXPECT_EQ(at(x, y) & 0x00ffffffu, 0xff0000u) << x << "," << y;
    }
}

TEST_P(PanelPixels, AMetersBarEndsAtItsValue) {
    effect.readings.outVuSpecShown = 10; // bar from 101 to 340 + 120
    draw();
    EXPECT_EQ(alphaAt(459, 150), 127);
    EXPECT_EQ(alphaAt(461, 150), 0);
}

TEST_P(PanelPixels, TheClipLampsShowTheirLitImage) {
    effect.readings.clipLamp = 1;
    draw();
    EXPECT_EQ(at(130, 200), imageAt(5, 80, 190, 130, 200));
    EXPECT_EQ(at(560, 195), imageAt(5, 500, 190, 560, 195));
    effect.readings.clipLamp = 0.99;
    draw();
    EXPECT_EQ(at(130, 200), imageAt(4, 80, 190, 130, 200));
    EXPECT_NE(imageAt(5, 80, 190, 130, 200), imageAt(4, 80, 190, 130, 200));
}

// An LED lights when its channel's slew peak passes the row's threshold; below, a veil darkens
// it. Both line up with the LED's image.
TEST_P(PanelPixels, TheLedsLightAboveTheirThreshold) {
    effect.readings.slewPeakL = 30000; // above every row's threshold
    draw();
    const std::uint32_t lit = at(25, 325);
    EXPECT_EQ(lit, imageAt(3, 0, 300, 25, 325));
    effect.readings.slewPeakL = 0;
    draw();
    EXPECT_NE(at(25, 325), lit);
    EXPECT_LT(at(25, 325) & 0xff, lit & 0xff); // darker
}

TEST_P(PanelPixels, ValuesThatAreNotFiniteDrawNothingWrong) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    effect.sliders[1] = nan;
    effect.sliders[22] = inf;
    effect.readings.inVuSpecShown = inf;
    effect.readings.outVuSlowShown = -inf;
    effect.readings.slewPeakL = nan;
    effect.readings.slewHoldDbClampR = nan;
    effect.readings.resonanceHz = inf;
    effect.mouseX = nan;
    effect.mouseY = inf;
    effect.mouseButtons = 1;
    draw();
    EXPECT_EQ(canvas->graphics()->lastStatus(), 0);
    // The surface still takes drawing: the next pass with ordinary values shows the panel.
    effect.sliders[1] = 0;
    effect.sliders[22] = 18.88;
    effect.mouseButtons = 0;
    for (auto* value : {&effect.readings.inVuSpecShown, &effect.readings.outVuSlowShown,
                        &effect.readings.slewPeakL, &effect.readings.slewHoldDbClampR,
                        &effect.readings.resonanceHz}) {
        *value = 0;
    }
    draw();
    EXPECT_EQ(at(300, 0) & 0x00ffffffu, 0xff0000u);
    EXPECT_EQ(alphaAt(339, 20), 127); // the input trim's bar at 0 ends at 340
    EXPECT_EQ(canvas->graphics()->lastStatus(), 0);
}

TEST_P(PanelPixels, TheRightButtonOnTheLogoWritesResetInYellow) {
    effect.mouseX = 50;
    effect.mouseY = 50;
    effect.mouseButtons = 2;
    draw();
    int yellow = 0;
    for (int y = 40; y <= 55; ++y) { // the text's line ends at 52
        for (int x = 31; x <= 75; ++x) {
            const std::uint32_t p = at(x, y);
            // Half-transparent yellow over the dark logo.
            yellow += ((p >> 16) & 0xff) > 100 && ((p >> 8) & 0xff) > 100 && (p & 0xff) < 60;
        }
    }
    EXPECT_GT(yellow, 20);
    effect.mouseButtons = 1; // the left button writes nothing there
    Canvas other{591, 371, scale()};
    plugin.draw(other.get());
    for (int y = 40; y <= 55; ++y) {
        for (int x = 31; x <= 75; ++x) {
            const std::uint32_t p = other.at(pixel(x), pixel(y));
            EXPECT_FALSE(((p >> 16) & 0xff) > 100 && ((p >> 8) & 0xff) > 100 && (p & 0xff) < 60)
                << x << "," << y;
        }
    }
}

} // namespace
