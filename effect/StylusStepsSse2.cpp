// The stylus steps for every x86-64 processor: the limiter's clamp as a maximum, then a minimum.
#include "effect/StylusKernelSets.h"
#include "effect/StylusStepLoop.h"

namespace stylus {

extern const Kernels kSse2Kernels = {&runSteps<Follow, true>, &runSteps<ClampByMaxMin, false>,
                                     &limiterSteps<ClampByMaxMin>};

} // namespace stylus
