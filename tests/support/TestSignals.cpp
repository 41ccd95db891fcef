/*
 * Makes the test signals as interleaved stereo and counts bitwise differences between renders.
 * music takes the demo signal and interleaves its two channels. noise fills both channels from one
 * fixed-seed generator, so every run gives the same samples. differingSamples compares the float
 * bit patterns one sample at a time.
 */
#include "tests/support/TestSignals.h"

#include "tools/demo/DemoSignal.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace testsignals {

Interleaved music(int rate, double seconds) {
    const demo::StereoSignal signal = demo::demoSignal(rate);
    // Example: at 48000 for 2.5 s this is 120000 frames, or fewer if the demo signal is shorter.
    const auto frames = std::min(signal.left.size(), static_cast<std::size_t>(seconds * rate));
    Interleaved audio(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        audio[2 * i] = signal.left[i];
        audio[2 * i + 1] = signal.right[i];
    }
    return audio;
}

Interleaved noise(int rate, double seconds) {
    Interleaved audio(2 * static_cast<std::size_t>(seconds * rate));
    std::uint32_t state = 2463534242u;
    for (float& sample : audio) {
        // These are xorshift steps from a fixed start. Samples alternate left and right, so each
        // draw in turn feeds the other channel.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // state / 2^32 lies in [0, 1), and the scaling maps that to [-0.9, 0.9).
        sample = static_cast<float>(1.8 * (state / 4294967296.0) - 0.9);
    }
    return audio;
}

std::size_t differingSamples(const Interleaved& a, const Interleaved& b) {
    if (a.size() != b.size()) {
        // When the lengths differ, the answer is the longer length, which is never 0, so the two
        // never count as equal.
        return std::max(a.size(), b.size());
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Comparing bits treats -0.0 and 0.0 as different and a NaN as equal to the same NaN,
        // unlike ==.
        count += std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]) ? 1 : 0;
    }
    return count;
}

} // namespace testsignals
