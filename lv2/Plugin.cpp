/*
 * Adapts the format-neutral instance to LV2's port model. connect files each buffer by port number
 * into the audio, control or reading arrays. run copies the controls into parameters, processes in
 * bounded slices and then writes the readings out. State passes through the same chunk the
 * instance saves and restores for VST 2.
 */
#include "lv2/Plugin.h"

#include <algorithm>
#include <cstddef>

Lv2Plugin::Lv2Plugin(double rate) {
    instance_.setSampleRate(static_cast<float>(rate));
    instance_.open();
}

Lv2Plugin::~Lv2Plugin() {
    instance_.close();
}

void Lv2Plugin::connect(std::uint32_t port, void* buffer) noexcept {
    using namespace lv2ports;
    // Port numbers below kFirstControl are audio, up to kFirstReading are controls, and up to
    // kPortCount are readings. Anything above that is ignored.
    if (port < kFirstControl) {
        audio[port] = static_cast<float*>(buffer);
    } else if (port < kFirstReading) {
        controls[port - kFirstControl] = static_cast<const float*>(buffer);
    } else if (port < kPortCount) {
        readings[port - kFirstReading] = static_cast<float*>(buffer);
    }
}

void Lv2Plugin::activate() {
    instance_.switchOn();
}

void Lv2Plugin::deactivate() {
    instance_.switchOff();
}

void Lv2Plugin::run(std::uint32_t frames) noexcept {
    using namespace lv2ports;
    // Returning here, before takeControls, means a zero-frame call does not even read the
    // controls.
    if (frames == 0) {
        return;
    }
    takeControls();
    float* const inputs[] = {audio[kInLeft], audio[kInRight]};
    float* const outputs[] = {audio[kOutLeft], audio[kOutRight]};
    // A processing call counts its frames in 32 signed bits.
    constexpr std::uint32_t kLargestCall = 1u << 30;
    for (std::uint32_t done = 0; done < frames;) {
        // Each slice holds at most 2^30 frames, so the count fits the signed 32-bit argument. For
        // example, 2^31 frames become two calls of 2^30 frames each.
        const std::uint32_t count = std::min(frames - done, kLargestCall);
        // Each connected buffer is advanced by the frames already done, and an unconnected one
        // stays null.
        float* const in[] = {inputs[0] != nullptr ? inputs[0] + done : nullptr,
                             inputs[1] != nullptr ? inputs[1] + done : nullptr};
        float* const out[] = {outputs[0] != nullptr ? outputs[0] + done : nullptr,
                              outputs[1] != nullptr ? outputs[1] + done : nullptr};
        instance_.process(in, out, static_cast<std::int32_t>(count));
        done += count;
    }
    // The readings are taken once, after all slices, and written only to connected outputs.
    const core::ReadingValues values = instance_.readings();
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (float* port = readings[k]) {
            *port = values[k];
        }
    }
}

void Lv2Plugin::takeControls() noexcept {
    for (std::size_t k = 0; k < controls.size(); ++k) {
        if (const float* value = controls[k]) {
            instance_.setValue(static_cast<std::int32_t>(k), *value);
        }
    }
}

// A host may save before the plug-in has run with the controls it set last (Ardour does, right
// after a change): the chunk takes them first, so that it never disagrees with the ports saved
// beside it.
const std::vector<std::byte>& Lv2Plugin::saveChunk() {
    takeControls();
    instance_.saveState(chunk_);
    return chunk_;
}

LV2_State_Status Lv2Plugin::restoreChunk(const void* data, std::size_t size, bool isChunk) {
    if (data == nullptr) {
        // With no stored chunk, every parameter returns to its default and the call reports
        // success.
        for (std::size_t k = 0; k < instance_.parameters().size(); ++k) {
            instance_.setValue(static_cast<std::int32_t>(k),
                               instance_.parameters()[k].defaultValue);
        }
        return LV2_STATE_SUCCESS;
    }
    if (!isChunk) {
        return LV2_STATE_ERR_BAD_TYPE;
    }
    using Restore = core::Instance::Restore;
    const Restore result = instance_.restoreState({static_cast<const std::byte*>(data), size});
    // Only the refused and empty results become an error; every other restore result counts as
    // success.
    return result == Restore::refused || result == Restore::empty ? LV2_STATE_ERR_UNKNOWN
                                                                  : LV2_STATE_SUCCESS;
}
