// The readings of the sound that the panel shows (clip lamp, VU needles, slew peaks, holds and
// rates): what a format whose editor runs apart from the sound sends from one to the other.
#pragma once

#include "effect/TRor2IzuEffect.h"
#include "runtime/ScriptValue.h"

#include <array>
#include <string_view>

namespace core {

struct Reading {
    std::string_view key;  // a name for machines: letters, digits and underscores
    std::string_view name; // for people
    script::SharedValue TRor2IzuEffect::Readings::*value;
};

using R = TRor2IzuEffect::Readings;
inline constexpr std::array<Reading, 13> kReadings = {{
    {"clip", "Clip lamp", &R::clipLamp},
    // The slow input needle under -19 is the near silence the status image flickers in.
    {"input_vu_fast", "Input VU (SPEC)", &R::inVuSpecShown},
    {"input_vu_slow", "Input VU (SLOW)", &R::inVuSlowShown},
    {"output_vu_fast", "Output VU (SPEC)", &R::outVuSpecShown},
    {"output_vu_slow", "Output VU (SLOW)", &R::outVuSlowShown},
    {"slew_peak_left", "Slew peak left", &R::slewPeakL},
    {"slew_peak_right", "Slew peak right", &R::slewPeakR},
    {"slew_hold_left", "Slew hold left (dB FS)", &R::slewHoldDbL},
    {"slew_hold_bar_left", "Slew hold bar left", &R::slewHoldDbClampL},
    {"slew_rate_left", "Slew rate left (dB/sample)", &R::slewDbL},
    {"slew_hold_right", "Slew hold right (dB FS)", &R::slewHoldDbR},
    {"slew_hold_bar_right", "Slew hold bar right", &R::slewHoldDbClampR},
    {"slew_rate_right", "Slew rate right (dB/sample)", &R::slewDbR},
}};

// One value of each reading, in the table's order.
using ReadingValues = std::array<float, kReadings.size()>;

} // namespace core
