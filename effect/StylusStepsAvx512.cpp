// The stylus steps for processors with AVX-512DQ and VL (this file alone is compiled for them;
// nothing wider than 256 bits): the limiter's clamp as one range operation, the largest request
// kept by another, and both low-passes' feedback in one register.
#include "effect/StylusKernelSets.h"
#include "effect/StylusStepLoop.h"

namespace stylus {

extern const Kernels kAvx512Kernels = {&runStepsPairedIfLong<FollowByRange, true>,
                                       &runStepsPairedIfLong<ClampByRange, false>,
                                       &limiterSteps<ClampByRange>};

} // namespace stylus
