// The effect in-process with hooks where the host events and the processing walk meet: a test
// can stop the walk at the first frame of a block, or an initialisation in its middle, and see
// what every frame of a block saw. Everything the hooks record lives in fixed arrays, so the
// processing thread allocates nothing for them.
#pragma once

#include "effect/EffectDefinition.h"
#include "effect/TRor2IzuEffect.h"
#include "host/RAvIV.h"
#include "host/vst2.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class HookedEffect : public TRor2IzuEffect {
public:
    static constexpr std::int32_t kLongestBlock = 4096;

    void DoInit() override {
        if (duringInit) {
            duringInit();
        }
        inits.fetch_add(1);
        TRor2IzuEffect::DoInit();
    }
    void DoSample() override {
        if (walkFrame >= 0 && walkFrame < kLongestBlock) {
            if (walkFrame == 0 && atFirstFrame) {
                atFirstFrame();
            }
            inputTrimSeen[static_cast<std::size_t>(walkFrame)] =
                soundSlider(effect::kInputTrimSlider);
            initsSeen[static_cast<std::size_t>(walkFrame)] = inits.load();
        }
        samplesRun.fetch_add(1);
        TRor2IzuEffect::DoSample();
    }

    // Whether a host event waits for the processing thread to take it.
    bool eventHanded() const { return handoff.load() == kHanded; }
    // Processing calls begun so far.
    std::uint32_t callsBegun() const { return processingCalls.load(); }

    std::function<void()> duringInit;   // on the thread that initialises, before it does
    std::function<void()> atFirstFrame; // on the processing thread, at frame 0 of each block
    std::atomic<int> inits{0};
    std::atomic<long> samplesRun{0};
    std::array<double, kLongestBlock> inputTrimSeen{}; // as the sound had it, frame by frame
    std::array<int, kLongestBlock> initsSeen{};
};

// A plug-in object around a hooked effect, built as the entry point builds one (without an
// editor), opened and switched on at 44.1 kHz.
class HookedPlugin {
public:
    explicit HookedPlugin(vst2::HostCallback host = &quietHost) {
        auto owned = std::make_unique<HookedEffect>();
        effect = owned.get();
        plugin = RAvIV::adopt(std::move(owned), host).release();
        record = plugin->getAeffect();
        dispatch(vst2::effOpen);
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(vst2::effMainsChanged, 0, 1);
    }
    ~HookedPlugin() { dispatch(vst2::effClose); }
    HookedPlugin(const HookedPlugin&) = delete;
    HookedPlugin& operator=(const HookedPlugin&) = delete;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
    // One processing call of `frames` frames of a quiet tone, in place.
    void process(std::int32_t frames, float* left, float* right) {
        for (std::int32_t i = 0; i < frames; ++i) {
            left[i] = right[i] = 0.1f * static_cast<float>((i % 50) - 25) / 25.0f;
        }
        float* channels[2] = {left, right};
        record->processReplacing(record, channels, channels, frames);
    }

    HookedEffect* effect = nullptr;
    RAvIV* plugin = nullptr;
    vst2::AEffect* record = nullptr;

private:
    static std::intptr_t quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                   void*, float) {
        return opcode == vst2::audioMasterVersion ? 2400 : 0;
    }
};

// Waits until `condition` holds; false when it still does not after five seconds.
template <typename Condition> bool awaitCondition(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}
