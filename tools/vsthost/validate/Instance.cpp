#include "tools/vsthost/validate/Instance.h"

#include <algorithm>
#include <limits>

namespace vsthost::validate {

std::string_view precisionText(Precision precision) {
    return precision == Precision::single ? "32-bit" : "64-bit";
}

std::unique_ptr<Instance> Instance::create(const PluginLibrary& library, std::string& error) {
    vst2::AEffect* effect = createEffect(library, hostCallback, error);
    if (effect == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Instance>(new Instance(*effect));
}

// Until it is started, the transport runs at 44.1 kHz.
Instance::Instance(vst2::AEffect& effect) : effect_(&effect), host_(44100.0) {
    host_.attach(effect);
    opened_.emplace(effect);
}

Instance::~Instance() = default; // switched off, then closed

vst2::intptr Instance::dispatch(std::int32_t opcode, std::int32_t index, vst2::intptr value,
                                void* ptr, float opt) {
    return vsthost::dispatch(*effect_, opcode, index, value, ptr, opt);
}

bool Instance::hasParameterCalls() const {
    return effect_->setParameter != nullptr && effect_->getParameter != nullptr;
}

void Instance::setParameter(std::int32_t index, float value) {
    if (effect_->setParameter != nullptr) {
        effect_->setParameter(effect_, index, value);
    }
}

float Instance::getParameter(std::int32_t index) {
    return effect_->getParameter != nullptr ? effect_->getParameter(effect_, index)
                                            : std::numeric_limits<float>::quiet_NaN();
}

void Instance::start(double sampleRate, std::int32_t blockSize) {
    stop();
    setProcessingFormat(*effect_, sampleRate, blockSize);
    host_.setSampleRate(sampleRate);
    position_ = 0;
    on_.emplace(*effect_);
}

void Instance::stop() {
    on_.reset();
}

bool Instance::canProcess(Precision precision) const {
    return precision == Precision::single
               ? (effect_->flags & vst2::effFlagsCanReplacing) != 0 &&
                     effect_->processReplacing != nullptr
               : (effect_->flags & vst2::effFlagsCanDoubleReplacing) != 0 &&
                     effect_->processDoubleReplacing != nullptr;
}

template <typename Sample>
void Instance::call(void (*function)(vst2::AEffect*, Sample**, Sample**, std::int32_t), Sample** in,
                    Sample** out, std::int32_t frames) {
    if (function == nullptr) {
        return;
    }
    host_.moveTo(position_);
    beginRealtimeWatch();
    function(effect_, in, out, frames);
    realtime_.add(endRealtimeWatch());
    position_ += frames;
}

void Instance::process(float** inputs, float** outputs, std::int32_t frames) {
    call(effect_->processReplacing, inputs, outputs, frames);
}

void Instance::process(double** inputs, double** outputs, std::int32_t frames) {
    call(effect_->processDoubleReplacing, inputs, outputs, frames);
}

RealtimeTally Instance::takeRealtimeTally() {
    const RealtimeTally tally = realtime_;
    realtime_ = {};
    return tally;
}

std::vector<unsigned char> Instance::chunk(bool preset, vst2::intptr& length) {
    void* data = nullptr;
    length = dispatch(vst2::effGetChunk, preset ? 1 : 0, 0, &data);
    if (length <= 0 || data == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + length);
}

vst2::intptr Instance::setChunk(const void* data, vst2::intptr length, bool preset) {
    return dispatch(vst2::effSetChunk, preset ? 1 : 0, length, const_cast<void*>(data));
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
    const auto frames = static_cast<std::size_t>(blockSize);
    const auto total = frames * static_cast<std::size_t>(blocks);
    std::vector<Sample> all(total * static_cast<std::size_t>(buffers.outputCount()));
    for (std::size_t block = 0; block < static_cast<std::size_t>(blocks); ++block) {
        buffers.prepare(Signal::noise, noise, blockSize);
        instance.process(buffers.inputs(), buffers.outputs(), blockSize);
        const std::vector<Sample> out = buffers.outputSamples(blockSize);
        for (std::size_t c = 0; c < static_cast<std::size_t>(buffers.outputCount()); ++c) {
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
        return std::vector<double>(samples.begin(), samples.end());
    }
    return playNoise<double>(instance, noiseSeed, blocks, blockSize);
}

template std::vector<float> playNoise<float>(Instance&, std::uint64_t, int, int, bool);
template std::vector<double> playNoise<double>(Instance&, std::uint64_t, int, int, bool);

} // namespace vsthost::validate
