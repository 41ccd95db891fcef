// The host side of the checks: instances of the plug-in under test, driven the way a host
// drives them, each with a host of its own whose transport the host callback reports.
#pragma once

#include "host/vst2.h"
#include "tools/vsthost/common/EffectCalls.h"
#include "tools/vsthost/common/Host.h"
#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/validate/Audio.h"
#include "tools/vsthost/validate/CheckLog.h"
#include "tools/vsthost/validate/Realtime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vsthost::validate {

enum class Precision { single, twice }; // 32-bit and 64-bit samples

std::string_view precisionText(Precision precision); // "32-bit", "64-bit"

// One plug-in record from the entry point, opened with effOpen; switched off (when on) and
// closed with effClose on destruction. The record's `user` field points to its host.
class Instance {
public:
    // Null with `error` set when the entry point gives no usable record.
    static std::unique_ptr<Instance> create(const PluginLibrary& library, std::string& error);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    vst2::AEffect& effect() { return *effect_; }
    int inputs() const { return effect_->numInputs; }
    int outputs() const { return effect_->numOutputs; }
    int parameters() const { return effect_->numParams; }

    vst2::intptr dispatch(std::int32_t opcode, std::int32_t index = 0, vst2::intptr value = 0,
                          void* ptr = nullptr, float opt = 0.0f);
    bool hasParameterCalls() const;
    void setParameter(std::int32_t index, float value); // nothing without setParameter
    float getParameter(std::int32_t index);             // NaN without getParameter

    // Switched off when on, the sample rate and the block size given, switched on again
    // (SwitchedOn), the transport at the first frame.
    void start(double sampleRate, std::int32_t blockSize);
    // Switched off; nothing when off.
    void stop();

    // Whether the record announces and has the processing function of `precision`.
    bool canProcess(Precision precision) const;
    // One processing call of `frames`, with the transport at the call's first frame. Counts
    // what the call did on the realtime watch.
    void process(float** inputs, float** outputs, std::int32_t frames);
    void process(double** inputs, double** outputs, std::int32_t frames);
    // What the processing calls did since the last look, which clears it.
    RealtimeTally takeRealtimeTally();

    // A copy of the block effGetChunk hands out (`preset` asks for a program's rather than
    // the bank's), and the length the plug-in answered.
    std::vector<unsigned char> chunk(bool preset, vst2::intptr& length);
    vst2::intptr setChunk(const void* data, vst2::intptr length, bool preset);

private:
    explicit Instance(vst2::AEffect& effect);
    template <typename Sample>
    void call(void (*function)(vst2::AEffect*, Sample**, Sample**, std::int32_t), Sample** in,
              Sample** out, std::int32_t frames);

    vst2::AEffect* effect_;
    Host host_;
    std::int64_t position_ = 0;          // the frame the next processing call starts at
    std::optional<OpenedEffect> opened_; // before on_: closed after it is switched off
    std::optional<SwitchedOn> on_;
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
