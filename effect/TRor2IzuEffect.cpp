// The effect's definition: its description and its sliders (from the slider table), the reset
// that fills the panel's image and text tables, and the state it saves.
#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "effect/PanelLayout.h"
#include "runtime/ScriptValue.h"

#include <string_view>

TRor2IzuEffect::TRor2IzuEffect() {
    effectName = effect::kEffectName;
    productString = effectName;
    programName = effectName;
    vendorString = effect::kVendor;
    vendorVersion = 1000;
    uniqueId = 6248;
    channelCount = 2;

    for (const effect::SliderDeclaration& slider : effect::kSliders) {
        AddSlider(slider.number, nullptr, slider.defaultValue, slider.minimum, slider.maximum,
                  slider.step, "", "", "", std::string(slider.name), std::string(slider.shortName),
                  std::string(slider.unit));
    }
}

void TRor2IzuEffect::DoReset() {
    TRor2Izu::DoReset();
    vars = Variables{};
    serialIndex = 0.0;
    readings = Readings{};
    startTime = 0.0;
    drawing = DrawingVariables{};
    colorRed = colorGreen = colorBlue = colorAlpha = 0.0;
    fontIndex = viewWidth = viewHeight = 0.0;
    lastRedrawClock = 0;
    for (int index = 0; const std::string_view name : effect::kImageNames) {
        imageNames[index++] = name;
    }
    for (int index = effect::kFaceText; const std::string_view text : effect::kTexts) {
        storeString(index++, std::string(text));
    }
}

// Saves or restores slider entries 1 to 64 through the state stream.
void TRor2IzuEffect::DoSerialize() {
    FileStream& stream = stateStream();
    double index = 1.0;
    for (int pass = 0; pass < 1000000; ++pass) {
        const auto entry = static_cast<std::size_t>(script::roundIndex(index) & 127);
        stream.transfer(sliders[entry]);
        index = script::stored(index + 1.0);
        if (!(index <= 64.0)) {
            break;
        }
    }
    serialIndex = index;
}
