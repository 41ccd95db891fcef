// The host side of the checks: instances of the plug-in under test, whatever its format, driven
// the way a host drives them.
#pragma once

#include "host/vst2.h"
#include "tools/vsthost/common/Plugin.h"
#include "tools/vsthost/validate/Audio.h"
#include "tools/vsthost/validate/CheckLog.h"
#include "tools/vsthost/validate/Realtime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vsthost::validate {

using Bytes = std::vector<unsigned char>;

std::string_view precisionText(Precision precision); // "32-bit", "64-bit"

// One opened plug-in instance; switched off (when on) and closed on destruction. What it is
// (channels, parameters, what it processes) is asked once, when it comes.
class Instance {
public:
    explicit Instance(std::unique_ptr<Plugin> plugin);

    Plugin& plugin() { return *plugin_; }
    // The VST 2 record behind it, for the checks of what only VST 2 has; null for another
    // format.
    vst2::AEffect* record() const { return record_; }
    const Identity& identity() const { return identity_; }
    int inputs() const { return identity_.inputs; }
    int outputs() const { return identity_.outputs; }
    int parameters() const { return identity_.parameters; }

    // Whether it takes parameter values and answers them.
    bool hasParameterCalls();
    void setParameter(std::int32_t index, float value); // nothing when it takes none
    float getParameter(std::int32_t index);             // NaN when it answers none
    std::string parameterName(std::int32_t index);
    std::string parameterText(std::int32_t index);

    // Switched off when on, the sample rate and the block size given, switched on again, the
    // transport at the first frame.
    void start(double sampleRate, std::int32_t blockSize);
    // Switched off; nothing when off.
    void stop();

    bool canProcess(Precision precision) const;
    // One processing call of `frames`. Counts what the call did on the realtime watch.
    void process(float** inputs, float** outputs, std::int32_t frames);
    void process(double** inputs, double** outputs, std::int32_t frames);
    // What the processing calls did since the last look, which clears it.
    RealtimeTally takeRealtimeTally();

    // A copy of the state the plug-in gives (empty when it gives none), and its answer in
    // `said`.
    Bytes chunk(std::string& said);
    // The state restored from `size` bytes at `data`, which the plug-in may change.
    Answer setChunk(unsigned char* data, std::size_t size);

private:
    template <typename Sample> void call(Sample** in, Sample** out, std::int32_t frames);

    std::unique_ptr<Plugin> plugin_;
    vst2::AEffect* record_;
    Identity identity_;
    RealtimeTally realtime_;
};

// What playing a signal through an instance gave: the outputs' scan, and the damage to the
// buffers (writes outside the calls' frames, unwritten outputs, changed inputs).
struct Played {
    OutputScan scan;
    std::string damage; // the first call's, "" when none
    int calls = 0;
};

// Plays `blocks` calls of `blockSize` frames of `signal` through a started instance, with
// samples of `precision` when it can, else of the other.
Played playSignal(Instance& instance, Signal signal, Random& random, int blocks, int blockSize,
                  Precision precision = Precision::single);

// Plays `blocks` calls of `blockSize` frames of noise (from `noiseSeed`) through a started
// instance and returns every output sample, channel after channel (in place when `inPlace`).
// Empty when the instance cannot process samples of this size.
template <typename Sample>
std::vector<Sample> playNoise(Instance& instance, std::uint64_t noiseSeed, int blocks,
                              int blockSize, bool inPlace = false);

// playNoise with 32-bit samples when the instance can, else 64-bit; as 64-bit numbers (which
// hold every 32-bit one exactly).
std::vector<double> playNoiseSamples(Instance& instance, std::uint64_t noiseSeed, int blocks,
                                     int blockSize);

} // namespace vsthost::validate
