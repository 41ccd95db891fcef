// Audio buffers for processing checks: input signals, guard zones around every channel that
// show writes outside the frames of a call, and what the output holds.
#pragma once

#include "tools/vsthost/validate/Random.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vsthost::validate {

// A plug-in's output beyond this (60 dB over full scale) is not bounded: no gain a plug-in
// offers goes so far, filters that run away do.
constexpr double kOutputBound = 1000.0;

enum class Signal {
    noise,            // uniform, peak 0.5
    quietNoise,       // uniform, peak 1e-7 (140 dB below full scale)
    silence,          // zeros
    subnormal,        // tiny numbers of alternating sign below the smallest normal number
    fullScale,        // a square wave at full scale
    notANumber,       // quiet NaNs
    positiveInfinity, // +inf
    negativeInfinity, // -inf
};

std::string_view signalText(Signal signal); // "noise", "NaN", ...

// What one processing call left in the outputs.
struct OutputScan {
    double peak = 0.0;  // largest magnitude among the finite samples
    bool finite = true; // no NaN or infinity
    int channel = -1;   // the first non-finite sample, when not finite
    int frame = -1;
    double value = 0.0;
    bool bounded() const { return finite && peak <= kOutputBound; }
    // "NaN at frame 3 of output 1", "peak 2.1e+03 beyond the bound of 100", or "".
    std::string fault() const;
    void add(const OutputScan& other); // both scans together
};

template <typename Sample> class AudioBuffers {
public:
    AudioBuffers(int inputs, int outputs, int capacity);

    // Fills the inputs' first `frames` with `signal` (the rest of every input with zeros) and
    // every output sample and guard with a marker. Keeps a copy of the inputs.
    void prepare(Signal signal, Random& random, int frames);
    // Outputs become the inputs for every channel both have (in-place processing).
    void shareBuffers();

    Sample** inputs() { return inputPointers_.data(); }
    Sample** outputs() { return outputPointers_.data(); }
    int inputCount() const { return static_cast<int>(inputs_.size()); }
    int outputCount() const { return static_cast<int>(outputs_.size()); }
    int capacity() const { return capacity_; }

    // After a call of `frames`: the writes outside its frames, the output samples it did not
    // write and the inputs it changed, as one text, or "" when there are none.
    std::string damage(int frames) const;
    OutputScan scan(int frames) const;
    // The first `frames` of every output, one after another.
    std::vector<Sample> outputSamples(int frames) const;

private:
    int capacity_;
    bool shared_ = false;
    std::vector<std::vector<Sample>> inputs_;  // each with guards before and after
    std::vector<std::vector<Sample>> outputs_; // each with guards before and after
    std::vector<std::vector<Sample>> inputCopies_;
    std::vector<Sample*> inputPointers_;
    std::vector<Sample*> outputPointers_;
};

extern template class AudioBuffers<float>;
extern template class AudioBuffers<double>;

// Where two runs' samples first differ ("frame 12 (of 4096): 0.25 against 0.5"), or "" when
// they are the same bit for bit. `frames` is the length of one channel.
template <typename Sample>
std::string firstDifference(const std::vector<Sample>& a, const std::vector<Sample>& b,
                            std::size_t frames);

std::string formatNumber(double value); // "%.6g"

} // namespace vsthost::validate
