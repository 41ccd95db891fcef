// The audio walk: the sound's copy of the sliders and the block section once per processing call,
// then the sample section once per frame with the frame's channel values in `samples`.
//
// Who runs the sections. A processing call runs the block and sample sections; a host event
// from another thread that re-initialises (opening, switching on and off) runs sections that
// change what they work on. The two never run at once: each takes the sections first
// (`sectionOwner`, one atomic exchange, no lock). A host event that finds processing going on
// hands itself to the processing thread instead (`handoff`), which runs it when the block is
// over, or when the next one starts; so an event lands between two blocks, never inside one.
// Restores and saves are no such events: they go through the sliders (see CRor2IzuSliders).
// Only a processing call that starts in the microseconds a host event runs on another thread
// (processing that comes back while the host switches the plug-in, which hosts do not do) waits
// for that event to end; it never gives silence.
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
    // and outputs may be the same buffers. With 0 or fewer frames, or with missing buffers, the
    // block section still runs and no frame does. Allocates nothing, and waits for nothing but a
    // re-initialisation running on another thread at that moment (see above).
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
    for (;;) {
        int nobody = kNobody;
        if (sectionOwner.compare_exchange_weak(nobody, kProcessing, std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
            break;
        }
        // A host event re-initialises the sections on another thread right now: the block is
        // worked out when it is done (microseconds).
    }
    {
        const script::ModelFloatingPoint mode;
        runHandedEventIfAny();
        takeSliders();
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
