// The numbers the effect is defined by, named once: its name and vendor, its five sliders (by
// slider number, their index into the slider values) with their declarations, the size of its
// editor panel, the stylus's oversampling and the output's clamp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace effect {

// What hosts list the effect as.
inline constexpr char kEffectName[] = "BRASKEVAL - Quellomat - 20241105";
inline constexpr char kVendor[] = "BRASKEVAL";

inline constexpr int kInputTrimSlider = 1;  // dB
inline constexpr int kOutputTrimSlider = 2; // dB
inline constexpr int kResonanceSlider = 14; // tone-arm stiffness, shown as 10 to 100 Hz
inline constexpr int kDampingSlider = 15;   // tone-arm damping, shown as 1 to 12
inline constexpr int kSlewLimitSlider = 22; // dB per sample, shown as a tracking force

// One slider as the effect declares it.
struct SliderDeclaration {
    int number;
    double defaultValue;
    double minimum;
    double maximum;
    double step;
    std::string_view name;      // the host's full name
    std::string_view shortName; // for hosts with little room
    std::string_view unit; // for hosts that show one beside the value; none for bare slider units
};

// The slider table, in the order the sliders are declared: the position of each is its host
// parameter index. Every full name begins alike, so hosts with little room for a name get the
// short one.
inline constexpr std::array<SliderDeclaration, 5> kSliders = {{
    {kInputTrimSlider, 0, -24, 24, 0.001, "Tav's input trim 01", "InTrim", "dB"},
    {kOutputTrimSlider, 0, -24, 24, 0.001, "Tav's output trim 02", "OutTrim", "dB"},
    {kResonanceSlider, -24, -24, 24, 0.001, "Tav's tonearm resonance frequency, 10-100 Hz",
     "ArmReso", ""},
    {kDampingSlider, -24, -24, 24, 0.001,
     "Tav's tonearm oscillation damping factor to reduce resonance", "ArmDamp", ""},
    {kSlewLimitSlider, 18.88, 0, 48, 0.01, "Tav's Slew Rate Limit (dB/sample)", "SlewLim", "dB"},
}};

// The slider numbers in declaration order.
inline constexpr std::array<int, kSliders.size()> kParameterSliders = [] {
    std::array<int, kSliders.size()> numbers{};
    for (std::size_t index = 0; index < kSliders.size(); ++index) {
        numbers[index] = kSliders[index].number;
    }
    return numbers;
}();

// The declared default of a slider of the table.
constexpr double sliderDefault(int number) {
    for (const SliderDeclaration& slider : kSliders) {
        if (slider.number == number) {
            return slider.defaultValue;
        }
    }
    throw "not a slider of the effect"; // a compile-time error where a constant is needed
}

inline constexpr std::int32_t kPanelWidth = 591;
inline constexpr std::int32_t kPanelHeight = 371;

// Stylus steps per sample at 96 kHz while the output moves (the factor scales with the rate),
// and per sample at any rate while it stands still.
inline constexpr double kOversampling = 128;
inline constexpr double kStillOversampling = 2;

// The stylus and output low-passes cut at 14 kHz.
inline constexpr double kLowPassHz = 14000;

// The output is clamped to this magnitude, full scale being 1.
inline constexpr double kOutputLimit = 2;

} // namespace effect
