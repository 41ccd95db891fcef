// The drawing section: the whole 591 x 371 panel on every pass, from the logo to the border,
// with the editor's mouse handling at its places in the drawing order (editor thread).
#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "effect/PanelLayout.h"
#include "runtime/ScriptValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <span>

using script::stored;
using namespace effect;

namespace {

struct Rgb {
    double red, green, blue;
};

// Where a strip's bar ends for a value: 10 or 12 pixels a unit from the strip's centre, from its
// right end or from its left end.
enum class Scale { centred10, centred12, right12, left10 };

constexpr double barEnd(Scale scale, double value) {
    switch (scale) {
    case Scale::centred10:
        return kStripCentre + 10 * value;
    case Scale::centred12:
        return kStripCentre + 12 * value;
    case Scale::right12:
        return kStripRight + 12 * value;
    case Scale::left10:
        return kStripLeft + 10 * value;
    }
    return 0;
}

enum class Edge { none, bottom, top };

struct Band {
    Rgb color;
    double left;
    double right;
};

constexpr double kTwoPi = 2 * std::numbers::pi;

using Reading = double (*)(const TRor2IzuEffect&);

} // namespace

// One of the eleven strips: outline, scale ticks, bar, bands, then the readout.
struct TRor2IzuEffect::Strip {
    double top;
    Rgb line;
    Reading bar;
    Scale scale;
    Edge ticks = Edge::none;
    std::span<const Band> bands = {};
    Edge bandEdge = Edge::none;
    Rgb text;
    double textAlpha = 1;
    Text minusText;
    Text plusText;
    Reading shown;
    Text unitText;
    // The slider row of the strip itself, handled between the bands and the readout, and the
    // rows handled after the readout.
    std::span<const SliderRow> ownRow = {};
    std::span<const SliderRow> rowsAfter = {};
    // The slew strips' second readout: spacing text, the rate in dB and its unit text.
    Text rateSpacer = kTextEnd;
    Reading rate = nullptr;
    Text rateUnitText = kTextEnd;
};

namespace {

// A click on a trim, resonance or damping row sets 0.11 units a pixel from the strip's centre;
// one on the tracking force's row 0.12 dB a pixel from x 140 on.
double trimFromX(double x) {
    return std::max(-24.0, std::min(24.0, (x - kStripCentre) * 0.11));
}

constexpr double kSlewLimitZeroX = 140;

double slewLimitFromX(double x) {
    return std::max(0.0, std::min(48.0, (x - kSlewLimitZeroX) * 0.12));
}

// A row of the slider `slider` at `top`: the left button sets the value from x, the right button
// the slider's default.
constexpr TRor2IzuEffect::SliderRow row(double top, int slider, double (*leftValue)(double)) {
    return {top, slider, leftValue, sliderDefault(slider)};
}

using Row = TRor2IzuEffect::SliderRow;
constexpr Row kInputTrimRows[] = {row(15, kInputTrimSlider, trimFromX)};
constexpr Row kInputMeterRows[] = {row(45, kInputTrimSlider, trimFromX),
                                   row(75, kInputTrimSlider, trimFromX)};
constexpr Row kOutputTrimRows[] = {row(165, kOutputTrimSlider, trimFromX)};
constexpr Row kOutputMeterRows[] = {row(105, kOutputTrimSlider, trimFromX),
                                    row(135, kOutputTrimSlider, trimFromX)};
constexpr Row kSlewLimitRows[] = {row(275, kSlewLimitSlider, slewLimitFromX)};
constexpr Row kResonanceRows[] = {row(305, kResonanceSlider, trimFromX)};
constexpr Row kDampingRows[] = {row(335, kDampingSlider, trimFromX)};

constexpr Rgb kBlue{0, 0.5, 1};
constexpr Rgb kOrange{1, 0.5, 0};
constexpr Rgb kRed{1, 0, 0};
constexpr Rgb kGrey{0.5, 0.5, 0.5};
constexpr Rgb kGreen{0, 1, 0};
constexpr Rgb kYellow{1, 1, 0};
constexpr Rgb kDeepOrange{1, 0.25, 0};
constexpr Rgb kWhite{1, 1, 1};

// -3 to +3 dB on the VU scale, and -40 to -20, -20 to -12, -12 to 0 dB on the slew scale.
constexpr Band kVuGreen[] = {{kGreen, barEnd(Scale::centred12, -3), barEnd(Scale::centred12, 3)}};
constexpr Band kVuYellow[] = {{kYellow, barEnd(Scale::centred12, -3), barEnd(Scale::centred12, 3)}};
constexpr Band kSlewBands[] = {{kGreen, barEnd(Scale::right12, -40), barEnd(Scale::right12, -20)},
                               {kYellow, barEnd(Scale::right12, -20), barEnd(Scale::right12, -12)},
                               {kRed, barEnd(Scale::right12, -12), barEnd(Scale::right12, 0)}};

template <int slider> double sliderValue(const TRor2IzuEffect& e) {
    return e.sliders[slider];
}

using S = TRor2IzuEffect::Strip;
using R = TRor2IzuEffect::Readings;
template <script::SharedValue R::*reading> double readingOf(const TRor2IzuEffect& e) {
    return e.readings.*reading;
}

const S kStrips[] = {
    {.top = 15,
     .line = kBlue,
     .bar = sliderValue<kInputTrimSlider>,
     .scale = Scale::centred10,
     .text = kBlue,
     .minusText = kInputTrimMinus,
     .plusText = kInputTrimPlus,
     .shown = sliderValue<kInputTrimSlider>,
     .unitText = kInputTrimUnit,
     .ownRow = kInputTrimRows,
     .rowsAfter = kInputMeterRows},
    {.top = 45,
     .line = kOrange,
     .bar = readingOf<&R::inVuSpecShown>,
     .scale = Scale::centred12,
     .ticks = Edge::bottom,
     .text = kOrange,
     .minusText = kInputVuFastMinus,
     .plusText = kInputVuFastPlus,
     .shown = readingOf<&R::inVuSpecShown>,
     .unitText = kInputVuFastUnit},
    {.top = 75,
     .line = kOrange,
     .bar = readingOf<&R::inVuSlowShown>,
     .scale = Scale::centred12,
     .ticks = Edge::bottom,
     .bands = kVuGreen,
     .bandEdge = Edge::bottom,
     .text = kOrange,
     .minusText = kInputVuSlowMinus,
     .plusText = kInputVuSlowPlus,
     .shown = readingOf<&R::inVuSlowShown>,
     .unitText = kInputVuSlowUnit},
    {.top = 105,
     .line = kRed,
     .bar = readingOf<&R::outVuSlowShown>,
     .scale = Scale::centred12,
     .ticks = Edge::top,
     .bands = kVuYellow,
     .bandEdge = Edge::top,
     .text = kDeepOrange,
     .minusText = kOutputVuSlowMinus,
     .plusText = kOutputVuSlowPlus,
     .shown = readingOf<&R::outVuSlowShown>,
     .unitText = kOutputVuSlowUnit},
    {.top = 135,
     .line = kRed,
     .bar = readingOf<&R::outVuSpecShown>,
     .scale = Scale::centred12,
     .ticks = Edge::top,
     .text = kDeepOrange,
     .minusText = kOutputVuFastMinus,
     .plusText = kOutputVuFastPlus,
     .shown = readingOf<&R::outVuSpecShown>,
     .unitText = kOutputVuFastUnit},
    {.top = 165,
     .line = kBlue,
     .bar = sliderValue<kOutputTrimSlider>,
     .scale = Scale::centred10,
     .text = kBlue,
     .minusText = kOutputTrimMinus,
     .plusText = kOutputTrimPlus,
     .shown = sliderValue<kOutputTrimSlider>,
     .unitText = kOutputTrimUnit,
     .ownRow = kOutputTrimRows,
     .rowsAfter = kOutputMeterRows},
    {.top = 215,
     .line = kGrey,
     .bar = readingOf<&R::slewHoldDbClampL>,
     .scale = Scale::right12,
     .ticks = Edge::bottom,
     .bands = kSlewBands,
     .bandEdge = Edge::bottom,
     .text = kWhite,
     .textAlpha = 0.5,
     .minusText = kSlewLeftMinus,
     .plusText = kSlewLeftPlus,
     .shown = readingOf<&R::slewHoldDbL>,
     .unitText = kSlewLeftUnit,
     .rateSpacer = kSlewLeftSpacer,
     .rate = readingOf<&R::slewDbL>,
     .rateUnitText = kSlewLeftRateUnit},
    {.top = 245,
     .line = kGrey,
     .bar = readingOf<&R::slewHoldDbClampR>,
     .scale = Scale::right12,
     .ticks = Edge::top,
     .bands = kSlewBands,
     .bandEdge = Edge::top,
     .text = kWhite,
     .textAlpha = 0.5,
     .minusText = kSlewRightMinus,
     .plusText = kSlewRightPlus,
     .shown = readingOf<&R::slewHoldDbR>,
     .unitText = kSlewRightUnit,
     .rateSpacer = kSlewRightSpacer,
     .rate = readingOf<&R::slewDbR>,
     .rateUnitText = kSlewRightRateUnit},
    {.top = 275,
     .line = kBlue,
     .bar = sliderValue<kSlewLimitSlider>,
     .scale = Scale::left10,
     .text = kBlue,
     .minusText = kTrackingForceMinus,
     .plusText = kTrackingForcePlus,
     .shown = readingOf<&R::trackingForce>,
     .unitText = kTrackingForceUnit,
     .ownRow = kSlewLimitRows},
    {.top = 305,
     .line = kBlue,
     .bar = sliderValue<kResonanceSlider>,
     .scale = Scale::centred10,
     .text = kBlue,
     .minusText = kResonanceMinus,
     .plusText = kResonancePlus,
     .shown = readingOf<&R::resonanceHz>,
     .unitText = kResonanceUnit,
     .ownRow = kResonanceRows},
    {.top = 335,
     .line = kBlue,
     .bar = sliderValue<kDampingSlider>,
     .scale = Scale::centred10,
     .text = kBlue,
     .minusText = kDampingMinus,
     .plusText = kDampingPlus,
     .shown = readingOf<&R::dampingFactor>,
     .unitText = kDampingUnit,
     .ownRow = kDampingRows},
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
    setFont(0, kFaceText, 13, 0);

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
    drawStr(kVersionText);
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
            const double x = barEnd(Scale::centred12, d.tickDb);
            if (strip.ticks == Edge::bottom) {
                drawLine(x, y + kStripHeight, x, y + (kStripHeight - kMarkHeight), 1);
            } else {
                drawLine(x, y + kMarkHeight, x, y, 1);
            }
        }
    }

    setColor(line.red, line.green, line.blue, 0.5);
    penX = kBarLeft;
    penY = y;
    fillRect(kBarLeft, y, barEnd(strip.scale, strip.bar(*this)) - kBarLeft, kStripHeight);

    for (const Band& band : strip.bands) {
        setColor(band.color.red, band.color.green, band.color.blue, 0.4);
        const double top = strip.bandEdge == Edge::bottom ? y + (kStripHeight - kMarkHeight) : y;
        fillRect(band.left, top, band.right - band.left, kMarkHeight);
    }

    for (const SliderRow& row : strip.ownRow) {
        handleRow(row);
    }

    const Rgb& text = strip.text;
    penX = kReadoutLeft;
    penY = stored(y + kReadoutDrop);
    setColor(text.red, text.green, text.blue, strip.textAlpha);
    const double shown = strip.shown(*this);
    drawStr(shown < 0 ? strip.minusText : strip.plusText);
    drawNumber(std::fabs(shown), 1);
    drawStr(strip.unitText);

    if (strip.rate != nullptr) {
        penX = kReadoutLeft;
        penY = stored(y + kReadoutDrop);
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
    if (!inside || !script::equals(d.passMouseButtons, script::kRightButton)) {
        return;
    }
    for (const int slider : {kResonanceSlider, kDampingSlider, kInputTrimSlider, kOutputTrimSlider,
                             kSlewLimitSlider}) {
        editSlider(slider, sliderDefault(slider));
    }
    penX = 31;
    penY = 40;
    setColor(1.5, 1.5, 0, 0.5);
    drawStr(kResetText);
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
