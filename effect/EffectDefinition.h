// The numbers the effect is defined by, named once: its five sliders (by slider number, their
// index into the slider values), the size of its editor panel and the output's clamp.
#pragma once

#include <array>
#include <cstdint>

namespace effect {

inline constexpr int kInputTrimSlider = 1;  // dB
inline constexpr int kOutputTrimSlider = 2; // dB
inline constexpr int kResonanceSlider = 14; // tone-arm stiffness, shown as 10 to 100 Hz
inline constexpr int kDampingSlider = 15;   // tone-arm damping, shown as 1 to 12
inline constexpr int kSlewLimitSlider = 22; // dB per sample, shown as a tracking force

// The sliders in the order they are declared: the position of each is its host parameter index.
inline constexpr std::array<int, 5> kParameterSliders = {
    kInputTrimSlider, kOutputTrimSlider, kResonanceSlider, kDampingSlider, kSlewLimitSlider};

inline constexpr std::int32_t kPanelWidth = 591;
inline constexpr std::int32_t kPanelHeight = 371;

// The output is clamped to this magnitude, full scale being 1.
inline constexpr double kOutputLimit = 2;

} // namespace effect
