/*
 * A list with fixed capacity, kept sorted by offset: add finds its place by scanning back from the
 * end and shifts the later entries up one. Because equal offsets are passed over, changes at the
 * same offset keep the order they came in. For offsets 0, 5, 5, adding 3 lands after 0, and adding
 * 5 lands after both 5s. offsetWithin clamps an offset into the block, so offsetWithin(70, 64) is
 * 63 and a block of 0 frames gives 0.
 */
#include "tools/vsthost/common/ParameterChanges.h"

#include <algorithm>

namespace vsthost {

bool ParameterChanges::add(const ParameterChange& change) {
    // A full list refuses the change and leaves the stored ones untouched.
    if (count_ == changes_.size()) {
        return false;
    }
    // After every change at the same offset or earlier.
    auto at = changes_.begin() + static_cast<std::ptrdiff_t>(count_);
    while (at != changes_.begin() && (at - 1)->offset > change.offset) {
        --at;
    }
    std::move_backward(at, changes_.begin() + static_cast<std::ptrdiff_t>(count_),
                       changes_.begin() + static_cast<std::ptrdiff_t>(count_ + 1));
    *at = change;
    ++count_;
    return true;
}

int ParameterChanges::offsetWithin(int offset, int frames) {
    return std::clamp(offset, 0, std::max(frames - 1, 0));
}

} // namespace vsthost
