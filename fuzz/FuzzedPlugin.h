// What the VST 2 fuzz harnesses share: the plug-in built in-process as its entry point builds it.
#pragma once

#include "effect/TRor2IzuEffect.h"
#include "fuzz/FuzzInput.h"
#include "host/RAvIV.h"
#include "host/editor/AEffGUIEditor.h"
#include "host/vst2.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {

// The plug-in as the entry point builds it, with a host that answers the version query, gives
// steady time information and answers 0 to everything else.
class Plugin {
public:
    Plugin() {
        auto owned = std::make_unique<TRor2IzuEffect>();
        script = owned.get();
        object = RAvIV::adopt(std::move(owned), &host, AEffGUIEditor::createFor).release();
        effect = object->getAeffect();
    }
    ~Plugin() { dispatch(vst2::effClose); }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void start(float rate = 44100.0f) {
        dispatch(vst2::effOpen);
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(vst2::effSetBlockSize, 0, 512);
        dispatch(vst2::effMainsChanged, 0, 1);
    }
    float parameter(std::int32_t index) { return effect->getParameter(effect, index); }
    void setParameter(std::int32_t index, float value) {
        effect->setParameter(effect, index, value);
    }
    // The saved state, copied out of the plug-in's block (which must hold the whole length).
    std::vector<float> save() {
        void* block = nullptr;
        const std::intptr_t length = dispatch(vst2::effGetChunk, 0, 0, &block);
        require(length >= 0 && length % 4 == 0, "a saved state of a length no state has");
        require(length == 0 || block != nullptr, "a saved state with no block");
        std::vector<float> values(static_cast<std::size_t>(length) / sizeof(float));
        if (length > 0) {
            std::memcpy(values.data(), block, static_cast<std::size_t>(length));
        }
        return values;
    }

    // One processing call of `frames` frames in either precision, inputs and outputs apart or
    // the same buffers; every output must be a number within the clamp.
    template <typename Sample>
    void process(std::vector<Sample>& left, std::vector<Sample>& right, bool inPlace) {
        const auto frames = static_cast<std::int32_t>(left.size());
        std::vector<Sample> outL(inPlace ? 0 : left.size()), outR(inPlace ? 0 : right.size());
        Sample* inputs[2] = {left.data(), right.data()};
        Sample* outputs[2] = {inPlace ? left.data() : outL.data(),
                              inPlace ? right.data() : outR.data()};
        if constexpr (sizeof(Sample) == sizeof(float)) {
            effect->processReplacing(effect, inputs, outputs, frames);
        } else {
            effect->processDoubleReplacing(effect, inputs, outputs, frames);
        }
        for (int c = 0; c < 2; ++c) {
            for (std::int32_t i = 0; i < frames; ++i) {
                const double out = static_cast<double>(outputs[c][i]);
                require(std::isfinite(out) && std::fabs(out) <= 2.0,
                        "an output that is no number or beyond the clamp");
            }
        }
    }

    TRor2IzuEffect* script = nullptr;
    RAvIV* object = nullptr;
    vst2::AEffect* effect = nullptr;

private:
    static std::intptr_t host(vst2::AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                              void*, float) {
        static vst2::VstTimeInfo time = [] {
            vst2::VstTimeInfo t{};
            t.sampleRate = 44100.0;
            t.tempo = 120.0;
            t.timeSigNumerator = 4;
            t.timeSigDenominator = 4;
            t.flags = vst2::kVstTransportPlaying | vst2::kVstTempoValid | vst2::kVstTimeSigValid;
            return t;
        }();
        switch (opcode) {
        case vst2::audioMasterVersion:
            return 2400;
        case vst2::audioMasterGetTime:
            return reinterpret_cast<std::intptr_t>(&time);
        default:
            return 0;
        }
    }
};

} // namespace fuzz
