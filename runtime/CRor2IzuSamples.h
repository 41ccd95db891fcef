// The audio walk: the block section once per processing call, then the sample section once
// per frame with the frame's channel values in `samples`.
#pragma once

#include "runtime/CRor2IzuSliders.h"

#include <array>
#include <cstdint>

class CRor2IzuSamples : public CRor2IzuSliders {
public:
    static constexpr int kMaxChannels = 64;

    // Audio thread.
    virtual void DoBlock() {}
    virtual void DoSample() {}

    // Runs one processing call in either precision (audio thread). The input of a frame is read
    // before its output is written, so inputs and outputs may be the same buffers. With 0 or
    // fewer frames, or with missing buffers, the block section still runs and no frame does.
    template <typename Sample>
    void processBlock(Sample* const* inputs, Sample* const* outputs, std::int32_t frames) noexcept;

    std::array<double, kMaxChannels> samples{};
    // While the walk runs the sample section: the frame it is at (0 for the first frame of a
    // processing call); -1 when the sample section runs from elsewhere.
    std::int32_t walkFrame = -1;

private:
    // The channel count of one precision's walk: read from the plug-in record the first time
    // that walk runs in the process, then kept.
    template <typename Sample> std::int32_t walkChannels() const noexcept {
        static const std::int32_t channels = GetNumInputs();
        return channels;
    }
};

template <typename Sample>
void CRor2IzuSamples::processBlock(Sample* const* inputs, Sample* const* outputs,
                                   std::int32_t frames) noexcept {
    const std::int32_t channels = walkChannels<Sample>();
    DoBlock();
    if (frames <= 0 || inputs == nullptr || outputs == nullptr) {
        return;
    }
    for (std::int32_t c = 0; c < channels; ++c) {
        if (inputs[c] == nullptr || outputs[c] == nullptr) {
            return;
        }
    }
    if (channels == 2) {
        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];
        for (std::int32_t i = 0; i < frames; ++i) {
            samples[0] = static_cast<double>(inL[i]);
            samples[1] = static_cast<double>(inR[i]);
            walkFrame = i;
            DoSample();
            outL[i] = static_cast<Sample>(samples[0]);
            outR[i] = static_cast<Sample>(samples[1]);
        }
        walkFrame = -1;
        return;
    }
    const std::int32_t count = channels < kMaxChannels ? channels : kMaxChannels;
    for (std::int32_t i = 0; i < frames; ++i) {
        for (std::int32_t c = 0; c < count; ++c) {
            samples[c] = static_cast<double>(inputs[c][i]);
        }
        walkFrame = i;
        DoSample();
        for (std::int32_t c = 0; c < count; ++c) {
            outputs[c][i] = static_cast<Sample>(samples[c]);
        }
    }
    walkFrame = -1;
}
