// What tests play through the plug-in, as interleaved stereo (left first): music-like signal and
// dense noise, the same on every platform and every run; and renders compared bit for bit.
#pragma once

#include <cstddef>
#include <vector>

namespace testsignals {

using Interleaved = std::vector<float>;

// Music-like: the demo's hits, sweep, square bursts and silence, the first `seconds` of it.
Interleaved music(int rate, double seconds);
// Dense noise: every sample uniform in -0.9 to 0.9, the channels independent.
Interleaved noise(int rate, double seconds);

// The number of samples of `b` that differ in their bits from those of `a` (at the same places;
// lengths must agree too).
std::size_t differingSamples(const Interleaved& a, const Interleaved& b);

} // namespace testsignals
