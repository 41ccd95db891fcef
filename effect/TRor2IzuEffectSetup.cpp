// The sections outside the signal path: initialisation, slider change and block.
#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "runtime/ScriptValue.h"

#include <ctime>
#include <numbers>

using script::stored;

namespace {

constexpr double kPi = std::numbers::pi;
using effect::kLowPassHz;

void clear(StereoBiquadState& state) noexcept {
    state = StereoBiquadState{};
}

} // namespace

void TRor2IzuEffect::DoInit() {
    redrawRate = 30;
    colorRed = colorGreen = colorBlue = colorAlpha = 0;
    fetchHostValues();

    vars.buildDate = 20241105;
    readings.buildDate = vars.buildDate;
    startTime = stored(static_cast<double>(std::time(nullptr)));

    vars.oversampling = effect::kOversampling;
    vars.armGain = 11500000;
    vars.armGainExponent = 1.1;
    vars.armMass = 0.00027;
    vars.simStep = stored(1.0 / 96000);
    vars.denormalBias = 1e-30;

    vars.dcPrev = Stereo{};
    vars.dcState = Stereo{};
    vars.slewPos = Stereo{};

    // The stylus low-pass, designed here for the full factor's steps per sample.
    vars.osLpf.Freq = kLowPassHz;
    biquad::fillLowPass(vars.osLpf, 2 * kPi * kLowPassHz / (sampleRate * effect::kOversampling));
    clear(vars.osPreLR);
    clear(vars.osPostLR);

    // The output low-pass starts with the same design; every block replaces it by the one for
    // the sample rate before any audio runs.
    vars.outLpf.Freq = kLowPassHz;
    biquad::fillLowPass(vars.outLpf, vars.osLpf.W);
    clear(vars.outLpfLR);

    // The arm's high-pass, from a time constant of 0.00318 s / 8 at every sample rate: the
    // rate cancels, leaving an angular step of 8 / 0.00318 radians.
    vars.armHpfTau = stored(0.00318 / (8 * sampleRate));
    vars.armHpf.Freq = stored(1 / (2 * kPi * vars.armHpfTau));
    biquad::fillToneArmHighPass(vars.armHpf, 2 * kPi * vars.armHpf.Freq / sampleRate);
    clear(vars.armHpfLR);
}

// Slider changes reach the model through the start of the next sample.
void TRor2IzuEffect::DoSlider() {
    refreshHostValues();
}

void TRor2IzuEffect::DoBlock() {
    blockPrologue();
    // The stylus low-pass for the factor the last sample left: the values it holds already, since
    // the sample that changes the factor designs it anew.
    designStylusLowPass();
    vars.outLpf.Freq = kLowPassHz;
    biquad::fillLowPass(vars.outLpf, 2 * kPi * kLowPassHz / sampleRate);
}
