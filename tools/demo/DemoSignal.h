// The demo's input: a few seconds of stereo made of silence, drum-like hits, a sine sweep and
// square-wave bursts, generated here so that the demo needs no audio files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace demo {

constexpr int kDemoSampleRate = 44100;

enum class Sound {
    Silence, // every sample exactly 0
    DrumHits,
    Sweep,
    SquareBursts,
};

// One stretch of the signal, in seconds from its start.
struct DemoPart {
    std::string_view name;
    double start;
    double end;
    Sound sound;
};

// The parts in time order; each starts where the one before ends.
std::span<const DemoPart> demoParts();

// The first frame at or after `seconds`.
std::int64_t frameAt(double seconds, int sampleRate);

struct StereoSignal {
    int sampleRate = 0;
    std::vector<float> left;
    std::vector<float> right;
};

// The whole signal at `sampleRate`; every sample lies within -1 to 1. The same every time.
StereoSignal demoSignal(int sampleRate = kDemoSampleRate);

} // namespace demo
