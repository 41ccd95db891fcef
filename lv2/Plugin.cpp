#include "lv2/Plugin.h"

#include <algorithm>
#include <cstddef>

Lv2Plugin::Lv2Plugin(double rate)
    : effect_(std::make_unique<TRor2IzuEffect>()), sampleRate(static_cast<float>(rate)),
      channels(effect_->channelCount) {
    effect_->plugin = this;
    effect_->Open();
}

Lv2Plugin::~Lv2Plugin() {
    effect_->DoClose();
}

void Lv2Plugin::connect(std::uint32_t port, void* buffer) noexcept {
    using namespace lv2ports;
    if (port < kFirstControl) {
        audio[port] = static_cast<float*>(buffer);
    } else if (port < kFirstReading) {
        controls[port - kFirstControl] = static_cast<const float*>(buffer);
    } else if (port < kPortCount) {
        readings[port - kFirstReading] = static_cast<float*>(buffer);
    }
}

void Lv2Plugin::activate() {
    effect_->Resume();
}

void Lv2Plugin::deactivate() {
    effect_->Suspend();
}

void Lv2Plugin::run(std::uint32_t frames) noexcept {
    using namespace lv2ports;
    if (frames == 0) {
        return;
    }
    takeControls();
    float* const inputs[] = {audio[kInLeft], audio[kInRight]};
    float* const outputs[] = {audio[kOutLeft], audio[kOutRight]};
    // A processing call counts its frames in 32 signed bits.
    constexpr std::uint32_t kLargestCall = 1u << 30;
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t count = std::min(frames - done, kLargestCall);
        float* const in[] = {inputs[0] != nullptr ? inputs[0] + done : nullptr,
                             inputs[1] != nullptr ? inputs[1] + done : nullptr};
        float* const out[] = {outputs[0] != nullptr ? outputs[0] + done : nullptr,
                              outputs[1] != nullptr ? outputs[1] + done : nullptr};
        effect_->processBlock(in, out, static_cast<std::int32_t>(count));
        done += count;
    }
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (float* port = readings[k]) {
            *port = static_cast<float>(effect_->readings.*kReadings[k].value);
        }
    }
}

void Lv2Plugin::takeControls() noexcept {
    for (std::size_t k = 0; k < controls.size(); ++k) {
        if (const float* value = controls[k]) {
            effect_->setSliderValue(static_cast<std::int32_t>(k), *value);
        }
    }
}

// A host may save before the plug-in has run with the controls it set last (Ardour does, right
// after a change): the chunk takes them first, so that it never disagrees with the ports saved
// beside it.
std::int32_t Lv2Plugin::saveChunk(void** data) {
    takeControls();
    return effect_->SaveState(data);
}

LV2_State_Status Lv2Plugin::restoreChunk(const void* data, std::size_t size, bool isChunk) {
    if (data == nullptr) {
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(effect_->sliderRecords.size());
             ++k) {
            effect_->setSliderValue(
                k, effect_->sliderRecords[static_cast<std::size_t>(k)].defaultValue);
        }
        return LV2_STATE_SUCCESS;
    }
    if (!isChunk) {
        return LV2_STATE_ERR_BAD_TYPE;
    }
    if (size < sizeof(float) || size > static_cast<std::size_t>(TRor2Izu::kLargestState)) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    effect_->LoadState(data, static_cast<std::int32_t>(size));
    return LV2_STATE_SUCCESS;
}
