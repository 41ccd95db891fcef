// The clip lamp: it lights with the first sample beyond full scale on either channel and goes
// out `sampleRate` samples later, whatever happens in between (a continuing overload lights it
// again with the next sample).
#pragma once

#include "runtime/ScriptValue.h"

#include <cmath>

namespace clip {

// One sample of the lamp (`lamp`, 1 lit) and its counter (`hold`), for the unclamped outputs.
inline void update(double& lamp, double& hold, double outL, double outR,
                   double sampleRate) noexcept {
    if (std::fabs(outL) > 1) {
        lamp = 1;
    }
    if (std::fabs(outR) > 1) {
        lamp = 1;
    }
    if (script::equals(lamp, 1)) {
        if (hold >= sampleRate) {
            hold = 0;
            lamp = 0;
        } else {
            hold = script::stored(hold + 1);
        }
    }
}

} // namespace clip
