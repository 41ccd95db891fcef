#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "runtime/ScriptValue.h"

TRor2IzuEffect::TRor2IzuEffect() {
    effectName = "BRASKEVAL - Quellomat - 20241105";
    productString = effectName;
    programName = effectName;
    vendorString = "BRASKEVAL";
    vendorVersion = 1000;
    uniqueId = 6248;
    channelCount = 2;

    using namespace effect;
    AddSlider(kInputTrimSlider, nullptr, 0, -24, 24, 0.001, "", "", "", "Tav's input trim 01");
    AddSlider(kOutputTrimSlider, nullptr, 0, -24, 24, 0.001, "", "", "", "Tav's output trim 02");
    AddSlider(kResonanceSlider, nullptr, -24, -24, 24, 0.001, "", "", "",
              "Tav's tonearm resonance frequency, 10-100 Hz");
    AddSlider(kDampingSlider, nullptr, -24, -24, 24, 0.001, "", "", "",
              "Tav's tonearm oscillation damping factor to reduce resonance");
    AddSlider(kSlewLimitSlider, nullptr, 18.88, 0, 48, 0.01, "", "", "",
              "Tav's Slew Rate Limit (dB/sample)");
}

void TRor2IzuEffect::DoReset() {
    TRor2Izu::DoReset();
    vars = Variables{};
    colorRed = colorGreen = colorBlue = colorAlpha = 0.0;
    fontIndex = viewWidth = viewHeight = 0.0;
    lastRedrawClock = 0;
}

// Saves or restores slider entries 1 to 64 through the state stream.
void TRor2IzuEffect::DoSerialize() {
    FileStream& stream = stateStream();
    vars.serialIndex = 1.0;
    for (int pass = 0; pass < 1000000; ++pass) {
        const auto entry = static_cast<std::size_t>(script::roundIndex(vars.serialIndex) & 127);
        stream.transfer(sliders[entry]);
        vars.serialIndex = script::stored(vars.serialIndex + 1.0);
        if (!(vars.serialIndex <= 64.0)) {
            break;
        }
    }
}
