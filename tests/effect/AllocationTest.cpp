// Processing allocates nothing: this program counts the allocations made while the plug-in
// processes.
#include "tests/effect/InProcessEffect.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testhost::AllocationCount;

namespace {

// Checks the counter itself: `new std::vector<int>(100)` allocates the vector and its buffer, at
// least two allocations. The count is read before the delete.
TEST(AllocationCounting, SeesAnAllocation) {
    AllocationCount counted;
    auto* probe = new std::vector<int>(100);
    const long seen = counted.count();
    delete probe;
    EXPECT_GE(seen, 2);
}

// Both buffers hold 512 samples from the start, and each resize happens before counting begins.
// Every third block is 64 frames, so the plug-in sees calls of two sizes.
template <typename Sample> void processMuch(InProcessEffect& plugin) {
    std::vector<Sample> left(512), right(512);
    for (int block = 0; block < 200; ++block) {
        const std::size_t frames = block % 3 == 0 ? 64 : 512;
        left.resize(frames);
        right.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(block * 512 + static_cast<int>(i));
            // signal, overload and silence in turn
            const double level = block % 4 == 3 ? 0.0 : (block % 4 == 2 ? 8.0 : 0.5);
            left[i] = static_cast<Sample>(level * std::sin(0.03 * t));
            right[i] = static_cast<Sample>(level * std::cos(0.05 * t));
        }
        // The count covers the parameter change as well as the call to `process`. `block % 5`
        // takes each of the five sliders in turn, set to 0, 0.25, 0.5 or 0.75.
        AllocationCount counted;
        plugin.process(left, right);
        plugin.instance.setNormalisedValue(block % 5, 0.25 * (block % 4));
        ASSERT_EQ(counted.count(), 0) << "block " << block;
    }
}

// One plug-in processes floats, then doubles, so the switch between sample types must not allocate
// either.
TEST(Processing, AllocatesNothing) {
    InProcessEffect plugin(44100.0f);
    processMuch<float>(plugin);
    processMuch<double>(plugin);
}

} // namespace
