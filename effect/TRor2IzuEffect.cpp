#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "runtime/ScriptValue.h"

#include <string_view>

namespace {

// The panel's images by index; each is also the identifier of its resource.
constexpr std::string_view kImageNames[] = {
    "BRASKEVAL_LogoTealGlow.PNG", "BRASKEVAL_WebLinkText.png", "BRASKEVAL_LogoTealGlow_Stylus.png",
    "50x50square_top_ON.png",     "Clipping_OFF.png",          "Clipping_ON.png",
    "EXPERIMENTAL_OFF.png",       "EXPERIMENTAL_ON.png",
};

// The panel's texts, from index 10000 on: the face, the build number's prefix, and for each
// strip its texts for negative and other values and its unit.
constexpr int kFirstText = 10000;
constexpr std::string_view kSlewSpacer = "                                          (";
constexpr std::string_view kTexts[] = {
    "Courier New",
    "v",
    " input gain trim -",
    " input gain trim +",
    " dB",
    " input VU (SPEC) -",
    " input VU (SPEC) +",
    " dB",
    " input VU (SLOW) -",
    " input VU (SLOW) +",
    " dB",
    "output VU (SLOW) -",
    "output VU (SLOW) +",
    " dB",
    "output VU (SPEC) -",
    "output VU (SPEC) +",
    " dB",
    "output gain trim -",
    "output gain trim +",
    " dB",
    "slew rate R -", // both slew strips read "R"
    "slew rate R +",
    " dB FS",
    kSlewSpacer,
    " dB/sample)",
    "slew rate R -",
    "slew rate R +",
    " dB FS",
    kSlewSpacer,
    " dB/sample)",
    "tracking force -",
    "tracking force ",
    " grams (1-3 g, heavier lowers slew-rate)",
    "tone-arm resonance -",
    "tone-arm resonance ",
    " Hz (10-100 Hz)",
    "tone-arm oscillation damping factor -",
    "tone-arm oscillation damping factor ",
    " (1-12)",
    "RESET",
};
static_assert(kSlewSpacer.size() == 43);

} // namespace

TRor2IzuEffect::TRor2IzuEffect() {
    effectName = "BRASKEVAL - Quellomat - 20241105";
    productString = effectName;
    programName = effectName;
    vendorString = "BRASKEVAL";
    vendorVersion = 1000;
    uniqueId = 6248;
    channelCount = 2;

    // Every full name begins alike, so hosts with little room for a name get a short one.
    using namespace effect;
    AddSlider(kInputTrimSlider, nullptr, 0, -24, 24, 0.001, "", "", "", "Tav's input trim 01",
              "InTrim");
    AddSlider(kOutputTrimSlider, nullptr, 0, -24, 24, 0.001, "", "", "", "Tav's output trim 02",
              "OutTrim");
    AddSlider(kResonanceSlider, nullptr, -24, -24, 24, 0.001, "", "", "",
              "Tav's tonearm resonance frequency, 10-100 Hz", "ArmReso");
    AddSlider(kDampingSlider, nullptr, -24, -24, 24, 0.001, "", "", "",
              "Tav's tonearm oscillation damping factor to reduce resonance", "ArmDamp");
    AddSlider(kSlewLimitSlider, nullptr, 18.88, 0, 48, 0.01, "", "", "",
              "Tav's Slew Rate Limit (dB/sample)", "SlewLim");
}

void TRor2IzuEffect::DoReset() {
    TRor2Izu::DoReset();
    vars = Variables{};
    readings = Readings{};
    startTime = 0.0;
    drawing = DrawingVariables{};
    colorRed = colorGreen = colorBlue = colorAlpha = 0.0;
    fontIndex = viewWidth = viewHeight = 0.0;
    lastRedrawClock = 0;
    for (int index = 0; const std::string_view name : kImageNames) {
        imageNames[index++] = name;
    }
    for (int index = kFirstText; const std::string_view text : kTexts) {
        storeString(index++, std::string(text));
    }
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
