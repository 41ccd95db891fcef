// The effect inside a plug-in object built as the entry point builds one, driven in-process so
// that tests can read and set its script variables. Its host answers the version query and
// nothing else, and records nothing (the audio path stays free of the test's own allocations),
// unless the test gives a host of its own.
#pragma once

#include "effect/TRor2IzuEffect.h"
#include "host/RAvIV.h"
#include "host/editor/RAvIVEditor.h"
#include "host/vst2.h"

#include <cstdint>
#include <memory>
#include <vector>

class InProcessEffect {
public:
    // Opened, set to `sampleRate` and switched on, as a host does before processing.
    explicit InProcessEffect(float sampleRate = 44100.0f, vst2::HostCallback host = &quietHost) {
        auto owned = std::make_unique<TRor2IzuEffect>();
        effect = owned.get();
        plugin = RAvIV::adopt(std::move(owned), host, RAvIVEditor::createFor).release();
        record = plugin->getAeffect();
        dispatch(vst2::effOpen);
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch(vst2::effMainsChanged, 0, 1);
    }
    ~InProcessEffect() { dispatch(vst2::effClose); }
    InProcessEffect(const InProcessEffect&) = delete;
    InProcessEffect& operator=(const InProcessEffect&) = delete;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    // One processing call in place on the two channels.
    template <typename Sample> void process(std::vector<Sample>& left, std::vector<Sample>& right) {
        Sample* channels[2] = {left.data(), right.data()};
        const auto frames = static_cast<std::int32_t>(left.size());
        if constexpr (sizeof(Sample) == sizeof(float)) {
            record->processReplacing(record, channels, channels, frames);
        } else {
            record->processDoubleReplacing(record, channels, channels, frames);
        }
    }

    // One frame through the sample section alone; answers the output pair.
    Stereo sample(double left, double right) {
        effect->samples[0] = left;
        effect->samples[1] = right;
        effect->DoSample();
        return {effect->samples[0], effect->samples[1]};
    }

    // A block section followed by `frames` frames of silence.
    void silence(int frames) {
        effect->DoBlock();
        for (int i = 0; i < frames; ++i) {
            sample(0.0, 0.0);
        }
    }

    TRor2IzuEffect::Variables& vars() { return effect->vars; }

    TRor2IzuEffect* effect = nullptr;
    RAvIV* plugin = nullptr;
    vst2::AEffect* record = nullptr;

private:
    static std::intptr_t quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                   void*, float) {
        return opcode == vst2::audioMasterVersion ? 2400 : 0;
    }
};
