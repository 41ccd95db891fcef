// The audio walk: the block section once per processing call, then the sample section once
// per frame with the frame's channel values in `samples`.
//
// Who runs the sections. A processing call runs the block and sample sections; a host event
// from another thread (a restore, a resume, a save, ...) runs the sections that change what
// they work on. The two never run at once: each takes the sections first (`sectionOwner`, one
// atomic exchange, no lock). The processing call never waits. A host event that finds a block
// running hands itself to the processing thread instead (`handoff`), which runs it when the
// block is over, or when the next one starts; so an event lands between two blocks, never
// inside one. The rare processing call that finds the sections taken by a host event's thread
// gives a block of silence.
#pragma once

#include "runtime/CRor2IzuSliders.h"
#include "runtime/ModelFloatingPoint.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>

class CRor2IzuSamples : public CRor2IzuSliders {
public:
    static constexpr int kMaxChannels = 64;

    // Audio thread.
    virtual void DoBlock() {}
    virtual void DoSample() {}

    // Runs one processing call in either precision (audio thread), in the model's own
    // floating-point mode. The input of a frame is read before its output is written, so inputs
    // and outputs may be the same buffers. With 0 or
    // fewer frames, or with missing buffers, the block section still runs and no frame does.
    // Allocates nothing and never waits.
    template <typename Sample>
    void processBlock(Sample* const* inputs, Sample* const* outputs, std::int32_t frames) noexcept;

    std::array<double, kMaxChannels> samples{};
    // While the walk runs the sample section: the frame it is at (0 for the first frame of a
    // processing call); -1 when the sample section runs from elsewhere.
    std::int32_t walkFrame = -1;

protected:
    enum SectionOwner : int { kNobody = 0, kProcessing = 1, kHostEvent = 2 };
    enum Handoff : int { kNothingHanded = 0, kHanded = 1, kHandedDone = 2 };

    // Takes the sections for a host event's thread; false while a processing call has them.
    bool takeSectionsForEvent() noexcept {
        int nobody = kNobody;
        return sectionOwner.compare_exchange_strong(nobody, kHostEvent, std::memory_order_acquire,
                                                    std::memory_order_relaxed);
    }
    void releaseSections() noexcept { sectionOwner.store(kNobody, std::memory_order_release); }

    // The host event handed to the processing thread (audio thread, sections taken). Runs what
    // the event's thread prepared; allocates nothing.
    virtual void runHandedEvent() noexcept {}

    // On a cache line of their own: the other thread's exchanges do not disturb the lines the
    // walk writes every frame.
    alignas(64) std::atomic<int> sectionOwner{kNobody};
    // kHanded: an event waits for the processing thread; kHandedDone: that thread ran it.
    std::atomic<int> handoff{kNothingHanded};
    // Every processing call counts itself here, whether it ran its sections or not: a host
    // event's thread sees from it whether processing goes on.
    std::atomic<std::uint32_t> processingCalls{0};

private:
    // The channel count of one precision's walk: read from the plug-in record the first time
    // that walk runs in the process, then kept. Without a lock (a guarded static would take one,
    // and on some systems allocate, on the audio thread): first calls on two threads at once
    // read the same count, and the first to store it wins.
    template <typename Sample> std::int32_t walkChannels() const noexcept {
        static constexpr std::int32_t kUnread = INT32_MIN;
        static std::atomic<std::int32_t> channels{kUnread};
        std::int32_t count = channels.load(std::memory_order_relaxed);
        if (count == kUnread) {
            std::int32_t expected = kUnread;
            count = GetNumInputs();
            if (!channels.compare_exchange_strong(expected, count, std::memory_order_relaxed)) {
                count = expected;
            }
        }
        return count;
    }

    void runHandedEventIfAny() noexcept {
        if (handoff.load(std::memory_order_acquire) == kHanded) {
            runHandedEvent();
            handoff.store(kHandedDone, std::memory_order_release);
        }
    }

    template <typename Sample>
    inline void walk(Sample* const* inputs, Sample* const* outputs, std::int32_t frames,
                     std::int32_t channels) noexcept;
};

template <typename Sample>
void CRor2IzuSamples::processBlock(Sample* const* inputs, Sample* const* outputs,
                                   std::int32_t frames) noexcept {
    const std::int32_t channels = walkChannels<Sample>();
    processingCalls.fetch_add(1, std::memory_order_relaxed);
    int nobody = kNobody;
    if (!sectionOwner.compare_exchange_strong(nobody, kProcessing, std::memory_order_acquire,
                                              std::memory_order_relaxed)) {
        // A host event is changing the sections' state right now (or another processing call
        // runs): this block cannot be worked out, and the audio thread does not wait.
        if (frames > 0 && outputs != nullptr) {
            const std::int32_t count = channels < kMaxChannels ? channels : kMaxChannels;
            for (std::int32_t c = 0; c < count; ++c) {
                if (Sample* out = outputs[c]) {
                    for (std::int32_t i = 0; i < frames; ++i) {
                        out[i] = Sample{0};
                    }
                }
            }
        }
        return;
    }
    {
        const script::ModelFloatingPoint mode;
        runHandedEventIfAny();
        walk(inputs, outputs, frames, channels);
        runHandedEventIfAny();
    }
    releaseSections();
}

template <typename Sample>
inline void CRor2IzuSamples::walk(Sample* const* inputs, Sample* const* outputs,
                                  std::int32_t frames, std::int32_t channels) noexcept {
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
