// The drawing section: the whole 591 x 371 panel on every pass, from the logo to the border,
// with the editor's mouse handling at its places in the drawing order (editor thread).
#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "runtime/ScriptValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <span>

using script::stored;

namespace {

struct Rgb {
    double red, green, blue;
};

// Where a strip's bar ends for a value: 10 or 12 pixels a unit from the centre (x 340), from
// the right end (x 580) or from the left end (x 100).
enum class Scale { centred10, centred12, right12, left10 };

double barEnd(Scale scale, double value) {
    switch (scale) {
    case Scale::centred10:
        return 340 + 10 * value;
    case Scale::centred12:
        return 340 + 12 * value;
    case Scale::right12:
        return 580 + 12 * value;
    case Scale::left10:
        return 100 + 10 * value;
    }
    return 0;
}

enum class Edge { none, bottom, top };

struct Band {
    Rgb color;
    double left;
    double right;
};

// The images, by index.
enum Image {
    kLogo = 0,
    kLettering = 1,
    kStylus = 2,
    kLed = 3,
    kClipOff = 4,
    kClipOn = 5,
    kStatus = 7
};

// The texts of the string table, by index.
enum Text {
    kFace = 10000,
    kVersion = 10001,
    kReset = 10039,
};

constexpr double kTwoPi = 2 * std::numbers::pi;

// The strips span x 100 to 580 and are 20 pixels high.
constexpr double kStripLeft = 100;
constexpr double kStripWidth = 480;
constexpr double kStripHeight = 20;

using Reading = double (*)(const TRor2IzuEffect&);

} // namespace

// One of the eleven strips: outline, scale ticks, bar, bands, then the readout.
struct TRor2IzuEffect::Strip {
    double top;
    Rgb line;
    Reading bar;
    Scale scale;
    Edge ticks;
    std::span<const Band> bands;
    Edge bandEdge;
    Rgb text;
    double textAlpha;
    int minusText;
    int plusText;
    Reading shown;
    int unitText;
    // The slider row of the strip itself, handled between the bands and the readout, and the
    // rows handled after the readout.
    std::span<const SliderRow> ownRow;
    std::span<const SliderRow> rowsAfter;
    // The slew strips' second readout: spacing text, the rate in dB and its unit text.
    int rateSpacer = 0;
    Reading rate = nullptr;
    int rateUnitText = 0;
};

namespace {

using effect::kDampingSlider;
using effect::kInputTrimSlider;
using effect::kOutputTrimSlider;
using effect::kResonanceSlider;
using effect::kSlewLimitSlider;

double trimFromX(double x) {
    return std::max(-24.0, std::min(24.0, (x - 340) * 0.11));
}

double slewLimitFromX(double x) {
    return std::max(0.0, std::min(48.0, (x - 140) * 0.12));
}

using Row = TRor2IzuEffect::SliderRow;
constexpr Row kInputTrimRows[] = {{15, kInputTrimSlider, trimFromX, 0}};
constexpr Row kInputMeterRows[] = {{45, kInputTrimSlider, trimFromX, 0},
                                   {75, kInputTrimSlider, trimFromX, 0}};
constexpr Row kOutputTrimRows[] = {{165, kOutputTrimSlider, trimFromX, 0}};
constexpr Row kOutputMeterRows[] = {{105, kOutputTrimSlider, trimFromX, 0},
                                    {135, kOutputTrimSlider, trimFromX, 0}};
constexpr Row kSlewLimitRows[] = {{275, kSlewLimitSlider, slewLimitFromX, 18.88}};
constexpr Row kResonanceRows[] = {{305, kResonanceSlider, trimFromX, -24}};
constexpr Row kDampingRows[] = {{335, kDampingSlider, trimFromX, -24}};

constexpr Rgb kBlue{0, 0.5, 1};
constexpr Rgb kOrange{1, 0.5, 0};
constexpr Rgb kRed{1, 0, 0};
constexpr Rgb kGrey{0.5, 0.5, 0.5};
constexpr Rgb kGreen{0, 1, 0};
constexpr Rgb kYellow{1, 1, 0};
constexpr Rgb kDeepOrange{1, 0.25, 0};
constexpr Rgb kWhite{1, 1, 1};

// -3 to +3 dB on the VU scale, and -40 to -20, -20 to -12, -12 to 0 dB on the slew scale.
constexpr Band kVuGreen[] = {{kGreen, 304, 376}};
constexpr Band kVuYellow[] = {{kYellow, 304, 376}};
constexpr Band kSlewBands[] = {{kGreen, 100, 340}, {kYellow, 340, 436}, {kRed, 436, 580}};

template <int slider> double sliderValue(const TRor2IzuEffect& e) {
    return e.sliders[slider];
}

using S = TRor2IzuEffect::Strip;
using R = TRor2IzuEffect::Readings;
template <script::SharedValue R::*reading> double readingOf(const TRor2IzuEffect& e) {
    return e.readings.*reading;
}

const S kStrips[] = {
    {15,
     kBlue,
     sliderValue<kInputTrimSlider>,
     Scale::centred10,
     Edge::none,
     {},
     Edge::none,
     kBlue,
     1,
     10002,
     10003,
     sliderValue<kInputTrimSlider>,
     10004,
     kInputTrimRows,
     kInputMeterRows},
    {45,
     kOrange,
     readingOf<&R::inVuSpecShown>,
     Scale::centred12,
     Edge::bottom,
     {},
     Edge::none,
     kOrange,
     1,
     10005,
     10006,
     readingOf<&R::inVuSpecShown>,
     10007,
     {},
     {}},
    {75,
     kOrange,
     readingOf<&R::inVuSlowShown>,
     Scale::centred12,
     Edge::bottom,
     kVuGreen,
     Edge::bottom,
     kOrange,
     1,
     10008,
     10009,
     readingOf<&R::inVuSlowShown>,
     10010,
     {},
     {}},
    {105,
     kRed,
     readingOf<&R::outVuSlowShown>,
     Scale::centred12,
     Edge::top,
     kVuYellow,
     Edge::top,
     kDeepOrange,
     1,
     10011,
     10012,
     readingOf<&R::outVuSlowShown>,
     10013,
     {},
     {}},
    {135,
     kRed,
     readingOf<&R::outVuSpecShown>,
     Scale::centred12,
     Edge::top,
     {},
     Edge::none,
     kDeepOrange,
     1,
     10014,
     10015,
     readingOf<&R::outVuSpecShown>,
     10016,
     {},
     {}},
    {165,
     kBlue,
     sliderValue<kOutputTrimSlider>,
     Scale::centred10,
     Edge::none,
     {},
     Edge::none,
     kBlue,
     1,
     10017,
     10018,
     sliderValue<kOutputTrimSlider>,
     10019,
     kOutputTrimRows,
     kOutputMeterRows},
    {215,
     kGrey,
     readingOf<&R::slewHoldDbClampL>,
     Scale::right12,
     Edge::bottom,
     kSlewBands,
     Edge::bottom,
     kWhite,
     0.5,
     10020,
     10021,
     readingOf<&R::slewHoldDbL>,
     10022,
     {},
     {},
     10023,
     readingOf<&R::slewDbL>,
     10024},
    {245,
     kGrey,
     readingOf<&R::slewHoldDbClampR>,
     Scale::right12,
     Edge::top,
     kSlewBands,
     Edge::top,
     kWhite,
     0.5,
     10025,
     10026,
     readingOf<&R::slewHoldDbR>,
     10027,
     {},
     {},
     10028,
     readingOf<&R::slewDbR>,
     10029},
    {275,
     kBlue,
     sliderValue<kSlewLimitSlider>,
     Scale::left10,
     Edge::none,
     {},
     Edge::none,
     kBlue,
     1,
     10030,
     10031,
     readingOf<&R::trackingForce>,
     10032,
     kSlewLimitRows,
     {}},
    {305,
     kBlue,
     sliderValue<kResonanceSlider>,
     Scale::centred10,
     Edge::none,
     {},
     Edge::none,
     kBlue,
     1,
     10033,
     10034,
     readingOf<&R::resonanceHz>,
     10035,
     kResonanceRows,
     {}},
    {335,
     kBlue,
     sliderValue<kDampingSlider>,
     Scale::centred10,
     Edge::none,
     {},
     Edge::none,
     kBlue,
     1,
     10036,
     10037,
     readingOf<&R::dampingFactor>,
     10038,
     kDampingRows,
     {}},
};

// The LED ladder: five rows, each lit above its slew threshold.
struct LedRow {
    double top;
    double threshold;
};
constexpr LedRow kLedRows[] = {
    {100, 24000}, {150, 21000}, {200, 18000}, {250, 15000}, {300, 12000}};

} // namespace

void TRor2IzuEffect::DoGfx(double /*width*/, double /*height*/) {
    snapshotViewSize();
    const PassPointer pointer = takePassPointer();
    drawing.passMouseButtons = stored(pointer.buttons);
    drawing.passMouseX = stored(pointer.x);
    drawing.passMouseY = stored(pointer.y);

    setColor(0, 0, 0, 1);
    penX = 0;
    penY = 0;
    setFont(0, kFace, 13, 0);

    drawLogo();
    drawClipLampsAndStatus();
    drawLedLadder();
    for (const Strip& strip : kStrips) {
        drawStrip(strip);
    }
    drawResetArea();
    drawBorder();
    releaseEdits(pointer.released);
}

void TRor2IzuEffect::setColor(double red, double green, double blue, double alpha) noexcept {
    colorRed = stored(red);
    colorGreen = stored(green);
    colorBlue = stored(blue);
    colorAlpha = stored(alpha);
}

// The logo under a veil that pulsates with a period of about 90 passes, the lettering and the
// stylus over it, and the build number.
void TRor2IzuEffect::drawLogo() {
    DrawingVariables& d = drawing;
    d.originX = 0;
    d.originY = 0;
    setColor(1, 1, 1, 1);
    const double cosine = std::cos(d.glowPhase);
    d.glowAlpha = std::isfinite(cosine) ? stored(cosine * 0.3 + 0.5) : 0.5;
    double phase = d.glowPhase + 0.07;
    if (phase >= kTwoPi) {
        phase -= kTwoPi;
    }
    d.glowPhase = std::isfinite(phase) ? phase : 0;
    penX = 0;
    penY = 0;
    blit(kLogo, 1, 0, 0, 0);
    setColor(0, 0, 0, d.glowAlpha);
    fillRect(d.originX, d.originY, 120 + d.originX, 110 + d.originY);
    for (const Image image : {kLettering, kStylus}) {
        penX = d.originX;
        penY = d.originY;
        setColor(1, 1, 1, 1);
        blit(image, 1, 0, 0, 0);
    }

    penX = stored(15 + d.originX);
    penY = stored(85 + d.originY);
    setColor(0, 0.5, 0.95, 0.5);
    drawStr(kVersion);
    drawNumber(readings.buildDate, 0);
}

// Four clip lamps, and the status image that flickers after start-up and in silence.
void TRor2IzuEffect::drawClipLampsAndStatus() {
    const DrawingVariables& d = drawing;
    setColor(1, 1, 1, 1);
    penY = stored(d.originY + 190);
    const Image lamp = script::equals(readings.clipLamp, 1) ? kClipOn : kClipOff;
    for (const double x : {80.0, 180.0, 400.0, 500.0}) {
        penX = stored(d.originX + x);
        blit(lamp, 1, 0, 0, 0);
    }

    penX = stored(d.originX + 290);
    penY = stored(d.originY + 190);
    const auto now = static_cast<double>(std::time(nullptr));
    if (readings.inVuSlowShown < -19) {
        startTime = stored(now);
    }
    if (startTime > now - 15) {
        setColor(0, 0, 0, 1);
        blit(kStatus, 1, 0, 0, 0);
        if (startTime > now - 5) {
            // Covered, it stays covered with chance 0.6; uncovered, it is covered with 0.1.
            const double r = std::rand() % 32768;
            if (r / 32767 + drawing.flickerBias > 0.9) {
                colorAlpha = 1;
                drawing.flickerBias = 0.5;
            } else {
                colorAlpha = 0;
                drawing.flickerBias = 0;
            }
            fillRect(290, 190, 100, 20);
        }
    }
}

// Ten LEDs in two columns (left channel, right channel), dimmed while the channel's slew peak
// stays at or below the row's threshold.
void TRor2IzuEffect::drawLedLadder() {
    DrawingVariables& d = drawing;
    for (const LedRow& row : kLedRows) {
        for (const double column : {0.0, 50.0}) {
            const double peak = column == 0 ? readings.slewPeakL : readings.slewPeakR;
            d.originX = column;
            d.originY = row.top;
            setColor(1, 1, 1, 1);
            d.ledLevel = stored(1 - std::max(peak - row.threshold, 0.0));
            penX = d.originX;
            penY = d.originY;
            blit(kLed, 1, 0, 0, 0);
            setColor(0, 0, 0, std::min(d.ledLevel, 0.8));
            // The veil is as high as the row's top less 50: it darkens the rows below too, until
            // their own LEDs are drawn over it.
            fillRect(d.originX, d.originY, 50, d.originY - 50);
        }
    }
}

void TRor2IzuEffect::drawStrip(const Strip& strip) {
    DrawingVariables& d = drawing;
    d.stripX = kStripLeft;
    d.stripY = strip.top;
    d.stripWidth = kStripWidth;
    const double x0 = d.stripX;
    const double x1 = d.stripX + d.stripWidth;
    const double y = d.stripY;
    const Rgb& line = strip.line;

    setColor(line.red, line.green, line.blue, 1);
    drawLine(x0, y - 1, x1, y - 1, 1);
    drawLine(x0, y + kStripHeight, x0, y, 1);
    drawLine(x0, y + kStripHeight, x1, y + kStripHeight, 1);
    drawLine(x1, y + kStripHeight, x1, y, 1);

    if (strip.ticks != Edge::none) {
        setColor(line.red, line.green, line.blue, 0.5);
        for (int db = -18; db <= 18; db += 6) {
            d.tickDb = db;
            const double x = 340 + 12 * d.tickDb;
            if (strip.ticks == Edge::bottom) {
                drawLine(x, y + 20, x, y + 15, 1);
            } else {
                drawLine(x, y + 5, x, y, 1);
            }
        }
    }

    setColor(line.red, line.green, line.blue, 0.5);
    penX = 101;
    penY = y;
    fillRect(101, y, barEnd(strip.scale, strip.bar(*this)) - 101, kStripHeight);

    for (const Band& band : strip.bands) {
        setColor(band.color.red, band.color.green, band.color.blue, 0.4);
        fillRect(band.left, strip.bandEdge == Edge::bottom ? y + 15 : y, band.right - band.left, 5);
    }

    for (const SliderRow& row : strip.ownRow) {
        handleRow(row);
    }

    const Rgb& text = strip.text;
    penX = 110;
    penY = stored(y + 2);
    setColor(text.red, text.green, text.blue, strip.textAlpha);
    const double shown = strip.shown(*this);
    drawStr(shown < 0 ? strip.minusText : strip.plusText);
    drawNumber(std::fabs(shown), 1);
    drawStr(strip.unitText);

    if (strip.rate != nullptr) {
        penX = 110;
        penY = stored(y + 2);
        setColor(text.red, text.green, text.blue, strip.textAlpha);
        drawStr(strip.rateSpacer);
        drawNumber(strip.rate(*this), 0);
        drawStr(strip.rateUnitText);
    }

    for (const SliderRow& row : strip.rowsAfter) {
        handleRow(row);
    }
}

// Over the logo: the right button alone resets all five sliders and shows "RESET".
void TRor2IzuEffect::drawResetArea() {
    DrawingVariables& d = drawing;
    d.stripX = 20;
    d.stripY = 20;
    d.stripWidth = 60;
    const bool inside = d.passMouseX >= d.stripX && d.passMouseX < d.stripX + d.stripWidth &&
                        d.passMouseY >= d.stripY && d.passMouseY < d.stripY + d.stripWidth;
    if (!inside || !script::equals(d.passMouseButtons, 2)) {
        return;
    }
    editSlider(kResonanceSlider, -24);
    editSlider(kDampingSlider, -24);
    editSlider(kInputTrimSlider, 0);
    editSlider(kOutputTrimSlider, 0);
    editSlider(kSlewLimitSlider, 18.88);
    penX = 31;
    penY = 40;
    setColor(1.5, 1.5, 0, 0.5);
    drawStr(kReset);
}

// A red line round the panel, x 0 to width - 1 and y 0 to height - 1.
void TRor2IzuEffect::drawBorder() {
    const double width = readings.panelWidth;
    const double height = readings.panelHeight;
    penX = 0;
    penY = 0;
    setColor(1, 0, 0, 1);
    drawLine(0, 0, width - 1, 0, 1);
    drawLine(penX, penY, width - 1, height - 1, 1);
    drawLine(penX, penY, 0, height - 1, 1);
    drawLine(penX, penY, 0, 0, 1);
}
