// What the audio benchmarks share, on both platforms: the built plug-in loaded as a host loads it,
// an instance of it switched on at a rate and block size, the signals played through it, and
// the clocks the figures are read from (processor time of the calling thread, and the
// processor's time-stamp counter for cycles).
#pragma once

#include "host/vst2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audiobench {

// Quellomat.so or Quellomat.dll beside the running program.
std::string pluginPath();

// One plug-in instance, switched on at a sample rate and block size, with its own input and
// output buffers. The library is loaded with the first instance and stays loaded.
class Instance {
public:
    Instance(float rate, std::int32_t blockSize);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Processes one block of `left` and `right` from `position` on, wrapping around their end.
    void process(const std::vector<float>& left, const std::vector<float>& right,
                 std::size_t& position);
    // Plays `blocks` blocks of `left` and `right` from their start.
    void play(const std::vector<float>& left, const std::vector<float>& right, std::size_t blocks);
    // The whole blocks that make up `seconds` at `rate`.
    std::size_t blocksOf(double seconds, float rate) const;

    // Sets parameter `index` to the normalised `value`, as a host does between two blocks.
    void setParameter(std::int32_t index, float value);

    // The last block's output.
    const std::vector<float>& outputLeft() const { return outL; }
    const std::vector<float>& outputRight() const { return outR; }

    const std::int32_t frames;

private:
    void dispatch(std::int32_t opcode, std::intptr_t value, float opt);

    vst2::AEffect* effect = nullptr;
    std::vector<float> inL, inR, outL, outR;
};

// One second of stereo at a rate, looped by the players.
struct Signal {
    std::vector<float> left;
    std::vector<float> right;
};

// A moving signal: a few partials and a little noise on each channel, scaled by `gain` (3
// overloads the effect).
Signal music(float rate, double gain = 1.0);
// Dense noise: every sample uniform in -amplitude to amplitude, the channels independent. The
// stylus is pulled beyond its limit at nearly every step.
Signal noise(float rate, double amplitude);
// Every sample 0.
Signal silence(float rate);

// The stylus steps a sample of a moving output runs at `rate`: 128 * 96000 / rate, whole.
double stepsPerSample(float rate);

// Processor time of the calling thread, in seconds.
double threadSeconds();
// Ticks of the processor's time-stamp counter per second (measured once, against the clock).
double counterRate();
// The core's own clock, cycles per second: measured once with a chain of dependent integer
// additions against the thread's processor time (turbo clocks lie above the counter's rate).
double cycleRate();

} // namespace audiobench
