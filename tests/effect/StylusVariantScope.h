// A stylus variant chosen for the lifetime of a test, and the one before chosen again after it.
#pragma once

#include "effect/StylusVariants.h"

class StylusVariantScope {
public:
    explicit StylusVariantScope(stylus::Variant variant)
        : before(stylus::active()), chosen(stylus::use(variant)) {}
    ~StylusVariantScope() { stylus::use(before); }
    StylusVariantScope(const StylusVariantScope&) = delete;
    StylusVariantScope& operator=(const StylusVariantScope&) = delete;

    // Whether this processor runs the variant (else nothing changed).
    bool runs() const { return chosen; }

private:
    stylus::Variant before;
    bool chosen;
};
