// What the LV2 tests play and set: the sliders as controls, and the signals.
#pragma once

#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/TestSignals.h"

namespace lv2test {

// The controls in the order of the parameters, with the ranges their normalised values span.
struct Slider {
    const char* symbol;
    float minimum;
    float maximum;
    float defaultValue;
};
inline constexpr Slider kSliders[] = {{"input_trim", -24, 24, 0},
                                      {"output_trim", -24, 24, 0},
                                      {"resonance", -24, 24, -24},
                                      {"damping", -24, 24, -24},
                                      {"slew_limit", 0, 48, 18.88f}};

// Values on their sliders' steps, none of them a default.
inline const Controls kMoved = {{"input_trim", 6.5f},
                                {"output_trim", -3.25f},
                                {"resonance", 10.0f},
                                {"damping", -5.5f},
                                {"slew_limit", 12.34f}};

// The same, with the output trimmed down so far that the output stays within full scale: for the
// hosts that clip what they write (lv2proc, ecasound).
inline const Controls kMovedWithinFullScale = {{"input_trim", 6.5f},
                                               {"output_trim", -12.0f},
                                               {"resonance", 10.0f},
                                               {"damping", -5.5f},
                                               {"slew_limit", 12.34f}};

using testsignals::music;
using testsignals::noise;

} // namespace lv2test
