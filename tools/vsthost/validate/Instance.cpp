/*
 * Wraps one opened plug-in, reads its VST 2 record and identity once at construction, and forwards
 * parameter, state and processing calls to it. Each processing call is timed into a realtime tally
 * that takeRealtimeTally hands out and resets. The free functions drive a started instance through
 * AudioBuffers for a number of blocks, choosing the sample precision from what the instance can
 * process. playSignal gathers output scans and buffer damage, and playNoise gathers every output
 * sample, channel by channel.
 */
#include "tools/vsthost/validate/Instance.h"

#include "tools/vsthost/vst2/Vst2Loader.h"

#include <algorithm>
#include <limits>

namespace vsthost::validate {

std::string_view precisionText(Precision precision) {
    return precision == Precision::single ? "32-bit" : "64-bit";
}

// The order matters: plugin_ must hold the plug-in before record_ and identity_ read through it.
// The identity is asked here only and is never refreshed.
Instance::Instance(std::unique_ptr<Plugin> plugin)
    : plugin_(std::move(plugin)), record_(vst2Record(*plugin_)), identity_(plugin_->identity()) {}

bool Instance::hasParameterCalls() {
    // A plug-in with no parameters counts as answering; one that takes values but gives no value
    // for index 0 counts as having no parameter calls.
    return identity_.takesParameters && (identity_.parameters == 0 || plugin_->parameter(0));
}

void Instance::setParameter(std::int32_t index, float value) {
    plugin_->setParameter(index, value);
}

float Instance::getParameter(std::int32_t index) {
    const std::optional<double> value = plugin_->parameter(index);
    // A missing answer becomes a quiet NaN, so callers can tell it from any real value; a present
    // answer is narrowed from double to float.
    return value ? static_cast<float>(*value) : std::numeric_limits<float>::quiet_NaN();
}

std::string Instance::parameterName(std::int32_t index) {
    return plugin_->parameterNames(index).name;
}

std::string Instance::parameterText(std::int32_t index) {
    return plugin_->parameterText(index);
}

void Instance::start(double sampleRate, std::int32_t blockSize) {
    // Switching off first means rate and block size are always set while off, whether it was on or
    // not.
    plugin_->switchOff();
    plugin_->setProcessing(sampleRate, blockSize);
    plugin_->switchOn();
}

void Instance::stop() {
    plugin_->switchOff();
}

bool Instance::canProcess(Precision precision) const {
    return precision == Precision::single ? identity_.processes32 : identity_.processes64;
}

template <typename Sample> void Instance::call(Sample** in, Sample** out, std::int32_t frames) {
    // A 4-byte sample means 32-bit and any other size means 64-bit; a call of a precision the
    // plug-in does not claim is dropped, and the tally is left untouched.
    if (!canProcess(sizeof(Sample) == sizeof(float) ? Precision::single : Precision::twice)) {
        return;
    }
    // The watch brackets only the plug-in's call, so the tally counts what that call did and not
    // the host's buffer work.
    beginRealtimeWatch();
    plugin_->process(in, out, frames);
    realtime_.add(endRealtimeWatch());
}

void Instance::process(float** inputs, float** outputs, std::int32_t frames) {
    call(inputs, outputs, frames);
}

void Instance::process(double** inputs, double** outputs, std::int32_t frames) {
    call(inputs, outputs, frames);
}

RealtimeTally Instance::takeRealtimeTally() {
    // Copy, then reset, so each tally covers only the calls since the previous take.
    const RealtimeTally tally = realtime_;
    realtime_ = {};
    return tally;
}

Bytes Instance::chunk(std::string& said) {
    Bytes bytes;
    said = plugin_->saveState(bytes).said;
    return bytes;
}

Answer Instance::setChunk(unsigned char* data, std::size_t size) {
    return plugin_->restoreState(data, size);
}

namespace {
template <typename Sample>
Played play(Instance& instance, Signal signal, Random& random, int blocks, int blockSize) {
    Played played;
    AudioBuffers<Sample> buffers(instance.inputs(), instance.outputs(), blockSize);
    for (int block = 0; block < blocks; ++block) {
        buffers.prepare(signal, random, blockSize);
        instance.process(buffers.inputs(), buffers.outputs(), blockSize);
        played.scan.add(buffers.scan(blockSize));
        // Only the first non-empty damage report is kept; later blocks cannot overwrite it.
        if (played.damage.empty()) {
            played.damage = buffers.damage(blockSize);
        }
        ++played.calls;
    }
    return played;
}
} // namespace

Played playSignal(Instance& instance, Signal signal, Random& random, int blocks, int blockSize,
                  Precision precision) {
    // Preference order: 64-bit when it is asked for and supported, else 32-bit, else 64-bit even
    // when 32-bit was asked for. An instance that can do neither gives an empty Played with calls
    // 0.
    if (precision == Precision::twice && instance.canProcess(Precision::twice)) {
        return play<double>(instance, signal, random, blocks, blockSize);
    }
    if (instance.canProcess(Precision::single)) {
        return play<float>(instance, signal, random, blocks, blockSize);
    }
    if (instance.canProcess(Precision::twice)) {
        return play<double>(instance, signal, random, blocks, blockSize);
    }
    return {};
}

template <typename Sample>
std::vector<Sample> playNoise(Instance& instance, std::uint64_t noiseSeed, int blocks,
                              int blockSize, bool inPlace) {
    const Precision precision =
        sizeof(Sample) == sizeof(float) ? Precision::single : Precision::twice;
    if (!instance.canProcess(precision)) {
        return {};
    }
    AudioBuffers<Sample> buffers(instance.inputs(), instance.outputs(), blockSize);
    if (inPlace) {
        buffers.shareBuffers();
    }
    Random noise(noiseSeed);
    // all holds each output channel's whole run of total samples. With 2 outputs, 3 blocks and 4
    // frames, total is 12, all holds 24, and channel 1 block 2 starts at 12 + 8 = 20.
    const auto frames = static_cast<std::size_t>(blockSize);
    const auto total = frames * static_cast<std::size_t>(blocks);
    std::vector<Sample> all(total * static_cast<std::size_t>(buffers.outputCount()));
    for (std::size_t block = 0; block < static_cast<std::size_t>(blocks); ++block) {
        buffers.prepare(Signal::noise, noise, blockSize);
        instance.process(buffers.inputs(), buffers.outputs(), blockSize);
        const std::vector<Sample> out = buffers.outputSamples(blockSize);
        for (std::size_t c = 0; c < static_cast<std::size_t>(buffers.outputCount()); ++c) {
            // Within one block, out lays channels end to end, so channel c starts at c * frames.
            std::copy(out.begin() + c * frames, out.begin() + (c + 1) * frames,
                      all.begin() + c * total + block * frames);
        }
    }
    return all;
}

std::vector<double> playNoiseSamples(Instance& instance, std::uint64_t noiseSeed, int blocks,
                                     int blockSize) {
    if (instance.canProcess(Precision::single)) {
        const std::vector<float> samples = playNoise<float>(instance, noiseSeed, blocks, blockSize);
        // Widening float to double is exact, so 32-bit results compare unchanged.
        return std::vector<double>(samples.begin(), samples.end());
    }
    return playNoise<double>(instance, noiseSeed, blocks, blockSize);
}

// Explicit instantiations let other files call playNoise for both sample types with only the
// header's declaration.
template std::vector<float> playNoise<float>(Instance&, std::uint64_t, int, int, bool);
template std::vector<double> playNoise<double>(Instance&, std::uint64_t, int, int, bool);

} // namespace vsthost::validate
