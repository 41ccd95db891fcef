// The script's slider variables: 128 values indexed by slider number, set by the host's threads,
// the editor and restores, and the copy of them the sound works with.
//
// The sound takes its copy at the start of every processing call (takeSliders), so that what
// other threads set reaches it at a block's boundary, and a restore reaches it whole: a restore
// writes its values inside a window that every copy sees (sliderWrites is odd while it writes);
// a copy that meets one keeps the values it had for one more block. Nobody waits for anybody.
#pragma once

#include "runtime/CRor2IzuVeST.h"
#include "runtime/ScriptValue.h"

#include <array>
#include <atomic>
#include <cstdint>

class CRor2IzuSliders : public CRor2IzuVeST {
public:
    static constexpr int kSliderCount = 128;

    // The slider section: runs after every slider change (the thread of the change).
    virtual void DoSlider() {}

    // Set by the host's thread, the editor or a restore while the audio thread reads them.
    std::array<script::SharedValue, kSliderCount> sliders{};

    // The value of slider `number` (0 to 127) as the sound has it for the processing call under
    // way (audio thread).
    double soundSlider(int number) const noexcept { return soundSliders[number & 127]; }
    // How many restores had written their values when the sound last took its copy (audio thread).
    std::uint32_t restoresHeard() const noexcept { return takenWrites / 2; }

protected:
    // The sound's copy of the sliders, taken now unless a restore is writing them; then the
    // last copy stays (audio thread). Allocates nothing and never waits.
    void takeSliders() noexcept {
        const std::uint32_t before = sliderWritesBefore();
        std::array<double, kSliderCount> taken;
        for (int number = 0; number < kSliderCount; ++number) {
            taken[number] = sliders[number].load();
        }
        if (noSliderWritesSince(before)) {
            soundSliders = taken;
            takenWrites = before;
        }
    }

    // A restore's writing of the sliders: between these two, readers of several sliders keep or
    // read again what they had. Restores call them one at a time. (A slider's store releases and
    // its load acquires, so a reader that sees a restore's value also sees its window open.)
    void beginSliderWrites() noexcept { sliderWrites.fetch_add(1, std::memory_order_relaxed); }
    void endSliderWrites() noexcept { sliderWrites.fetch_add(1, std::memory_order_release); }

    // A reader of several sliders (any thread): the count of writes before it reads, then after
    // it read, whether its values are all one restore's (no restore wrote in between).
    std::uint32_t sliderWritesBefore() const noexcept {
        return sliderWrites.load(std::memory_order_acquire);
    }
    bool noSliderWritesSince(std::uint32_t before) const noexcept {
        return (before & 1u) == 0 && sliderWrites.load(std::memory_order_relaxed) == before;
    }

private:
    std::array<double, kSliderCount> soundSliders{};
    std::uint32_t takenWrites = 0;
    // Counts the halves of restores' windows: odd while one writes.
    std::atomic<std::uint32_t> sliderWrites{0};
};
