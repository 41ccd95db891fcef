// Parameter events a CLAP host sends: lists of events of any size, time, space and type, most of
// them values of our parameters (any 64-bit value, NaNs and infinities included), in process calls
// of any length at either precision, in place or apart, or flushed with no audio. Every call that
// has its buffers answers that it went on, every output is a number within the clamp, and every
// parameter reads as a number. Each event is given in a block of exactly its declared size: a read
// past it is a fault.
#include "fuzz/FuzzedClap.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The host's list for one call.
struct Events {
    std::vector<std::unique_ptr<std::uint8_t[]>> events;

    static std::uint32_t size(const clap::InputEvents* list) {
        return static_cast<std::uint32_t>(static_cast<const Events*>(list->ctx)->events.size());
    }
    static const clap::EventHeader* get(const clap::InputEvents* list, std::uint32_t index) {
        const auto& events = static_cast<const Events*>(list->ctx)->events;
        return index < events.size()
                   ? reinterpret_cast<const clap::EventHeader*>(events[index].get())
                   : nullptr;
    }
};

// One event from the input: mostly a value of one of our parameters, at times anything.
std::unique_ptr<std::uint8_t[]> event(fuzz::Input& input, std::uint32_t frames) {
    static constexpr clap::Id kIds[] = {1, 2, 14, 15, 22, 0, 3, clap::kInvalidId};
    const std::uint8_t kind = input.byte();
    clap::EventHeader header{};
    header.time = kind < 200 ? input.byte() * (frames + 1) / 256 : input.take<std::uint32_t>();
    header.flags = input.byte();
    if (kind < 224) {
        header.size = sizeof(clap::ParamValueEvent);
        header.spaceId = clap::kCoreEventSpace;
        header.type = clap::kEventParamValue;
    } else {
        header.size = sizeof header + input.byte() % 64;
        header.spaceId = input.byte() % 3;
        header.type = input.byte() % 12;
    }
    auto bytes = std::make_unique<std::uint8_t[]>(header.size);
    std::memcpy(bytes.get(), &header, sizeof header);
    if (header.size >= sizeof(clap::ParamValueEvent)) {
        clap::ParamValueEvent value{};
        std::memcpy(&value, bytes.get(), sizeof header);
        value.paramId = kIds[input.byte() % 8];
        const std::uint8_t form = input.byte();
        // Any bits, or a value near the sliders' ranges.
        value.value = form % 2 == 0 ? input.take<double>() : (form - 128) * 0.25;
        std::memcpy(bytes.get(), &value, sizeof value);
    } else {
        const std::vector<std::uint8_t> body = input.bytes(header.size - sizeof header);
        if (!body.empty()) {
            std::memcpy(bytes.get() + sizeof header, body.data(), body.size());
        }
    }
    return bytes;
}

template <typename Sample>
void play(fuzz::Clap& clap, fuzz::Input& input, std::uint32_t frames, bool inPlace,
          const clap::InputEvents* list) {
    std::vector<Sample> inL(frames), inR(frames), outL(inPlace ? 0 : frames),
        outR(inPlace ? 0 : frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        inL[i] = static_cast<Sample>((input.byte() - 128) / 128.0);
        inR[i] = static_cast<Sample>((input.byte() - 128) / 128.0);
    }
    Sample* in[] = {inL.data(), inR.data()};
    Sample* out[] = {inPlace ? inL.data() : outL.data(), inPlace ? inR.data() : outR.data()};
    clap::AudioBuffer inBuffer{};
    clap::AudioBuffer outBuffer{};
    inBuffer.channelCount = outBuffer.channelCount = 2;
    if constexpr (sizeof(Sample) == sizeof(double)) {
        inBuffer.data64 = in;
        outBuffer.data64 = out;
    } else {
        inBuffer.data32 = in;
        outBuffer.data32 = out;
    }
    clap::Process process{};
    process.steadyTime = -1;
    process.framesCount = frames;
    process.audioInputs = &inBuffer;
    process.audioOutputs = &outBuffer;
    process.audioInputsCount = process.audioOutputsCount = 1;
    process.inEvents = list;
    fuzz::require(clap.plugin->process(clap.plugin, &process) == clap::kProcessContinue,
                  "a process call with its buffers that did not go on");
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (const Sample* channel : out) {
            const double sample = static_cast<double>(channel[i]);
            fuzz::require(std::isfinite(sample) && std::fabs(sample) <= 2.0,
                          "an output that is no number or beyond the clamp");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fuzz::Clap clap;
    fuzz::require(clap.plugin->activate(clap.plugin, 44100.0, 1, 1024), "no activation");
    fuzz::require(clap.plugin->startProcessing(clap.plugin), "no processing");
    for (int call = 0; call < 32 && !input.empty(); ++call) {
        const std::uint8_t how = input.byte();
        const std::uint32_t frames = input.take<std::uint16_t>() % 1025;
        Events events;
        const int count = input.byte() % 16;
        for (int e = 0; e < count; ++e) {
            events.events.push_back(event(input, frames));
        }
        const clap::InputEvents list = {&events, Events::size, Events::get};
        if (how % 4 == 0) {
            clap.params->flush(clap.plugin, &list, nullptr);
        } else if (how % 4 == 1) {
            play<double>(clap, input, frames, (how & 4) != 0, &list);
        } else {
            play<float>(clap, input, frames, (how & 4) != 0, &list);
        }
        clap.requireNumbers();
    }
    return 0;
}
