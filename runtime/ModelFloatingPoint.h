// The floating-point mode the model is worked out in, whatever mode the host's thread is in:
// round to nearest, subnormal numbers kept (none flushed to zero, none read as zero), every
// exception masked. Some hosts run their audio threads with subnormals flushed (ecasound does);
// the model's values would then depend on the host. The host's own mode comes back when the
// scope ends, with any exception flag the model raised.
#pragma once

#include <xmmintrin.h>

namespace script {

class ModelFloatingPoint {
public:
    ModelFloatingPoint() noexcept : host_(_mm_getcsr()) {
        if ((host_ & kControlBits) != kModelMode) {
            _mm_setcsr((host_ & ~kControlBits) | kModelMode);
            changed_ = true;
        }
    }
    ~ModelFloatingPoint() {
        if (changed_) {
            _mm_setcsr(host_ | (_mm_getcsr() & kExceptionFlags));
        }
    }
    ModelFloatingPoint(const ModelFloatingPoint&) = delete;
    ModelFloatingPoint& operator=(const ModelFloatingPoint&) = delete;

private:
    // MXCSR: the six exception flags, then subnormals-are-zero, the six exception masks, the
    // rounding mode and flush-to-zero.
    static constexpr unsigned kExceptionFlags = 0x003f;
    static constexpr unsigned kControlBits = 0xffc0;
    static constexpr unsigned kModelMode = 0x1f80; // every exception masked, nothing else set

    unsigned host_;
    bool changed_ = false;
};

} // namespace script
