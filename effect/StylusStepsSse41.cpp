// The stylus steps for processors with SSE4.1 (this file alone is compiled for it): the
// limiter's clamp as one blend chosen by the sign of the room left under the limit.
#include "effect/StylusKernelSets.h"
#include "effect/StylusStepLoop.h"

namespace stylus {

extern const Kernels kSse41Kernels = {&runSteps<Follow, true>, &runSteps<ClampByBlend, false>,
                                      &limiterSteps<ClampByBlend>};

} // namespace stylus
