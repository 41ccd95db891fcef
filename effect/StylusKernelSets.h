// The step functions of each stylus variant, each set defined in the variant's own translation
// unit (compiled for its instruction-set level).
#pragma once

#include "effect/StylusVariants.h"

namespace stylus {

extern const Kernels kSse2Kernels;
extern const Kernels kSse41Kernels;
extern const Kernels kAvx512Kernels;

} // namespace stylus
