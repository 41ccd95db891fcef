// Restoring states a host hands over: any bytes, most of them after the state marker so that they
// reach the serialisation. The restore answers the length, every parameter reads as a number,
// the state saved after it holds each finite value exactly (a declared slider's on its step) and
// a slider's default for each value that is no number, and handing that saved block back
// restores it unchanged.
#include "fuzz/FuzzedPlugin.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr float kMarker = -1000.0f;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The state of a plug-in nobody changed: the defaults of every slider entry.
const std::vector<float>& defaults() {
    static const std::vector<float> state = [] {
        fuzz::Plugin plugin;
        return plugin.save();
    }();
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    std::vector<std::uint8_t> bytes = input.bytes(4096);
    if ((mode & 1) != 0) { // marked: the bytes follow the marker
        std::vector<std::uint8_t> marked(sizeof kMarker);
        std::memcpy(marked.data(), &kMarker, sizeof kMarker);
        marked.insert(marked.end(), bytes.begin(), bytes.end());
        bytes.swap(marked);
    }

    fuzz::Plugin plugin;
    if ((mode & 2) != 0) {
        plugin.start();
    }
    const std::vector<float>& fresh = defaults();
    // The chunk in a block of exactly its length: a read past it is a fault.
    std::vector<std::uint8_t> chunk(bytes);
    const auto length = static_cast<std::intptr_t>(chunk.size());
    fuzz::require(plugin.dispatch(vst2::effSetChunk, mode >> 7, length,
                                  chunk.empty() ? nullptr : chunk.data()) ==
                      (chunk.empty() ? 0 : length),
                  "a restore that does not answer its length");
    for (std::int32_t k = 0; k < plugin.effect->numParams; ++k) {
        fuzz::require(!std::isnan(plugin.parameter(k)), "a parameter that reads as no number");
    }

    const std::vector<float> saved = plugin.save();
    fuzz::require(saved.size() == fresh.size(), "a saved state of another length");
    fuzz::require(bitsOf(saved[0]) == bitsOf(kMarker), "a saved state without its marker");
    const std::size_t given = chunk.size() / sizeof(float);
    float first = 0.0f;
    if (given > 0) {
        std::memcpy(&first, chunk.data(), sizeof first);
    }
    const bool restored = given > 0 && bitsOf(first) == bitsOf(kMarker);
    for (std::size_t k = 1; k < saved.size(); ++k) {
        float expected = fresh[k];
        if (restored && k < given) {
            float value;
            std::memcpy(&value, chunk.data() + k * sizeof(float), sizeof value);
            if (std::isfinite(value)) {
                expected = value;
                for (const SliderRecord& record : plugin.script->sliderRecords) {
                    if ((static_cast<std::size_t>(record.number) & 127u) == k) {
                        expected = static_cast<float>(CRor2IzuDescription::onStep(record, value));
                        break;
                    }
                }
            }
        }
        fuzz::require(bitsOf(saved[k]) == bitsOf(expected),
                      "a saved value that is not the one restored (or its slider's default)");
    }

    // The saved block handed back as it is.
    void* block = nullptr;
    const std::intptr_t savedLength = plugin.dispatch(vst2::effGetChunk, 0, 0, &block);
    fuzz::require(plugin.dispatch(vst2::effSetChunk, 0, savedLength, block) == savedLength,
                  "our own block refused");
    fuzz::require(plugin.save() == saved, "our own block did not restore the same state");

    std::vector<float> left(64, 0.25f), right(64, -0.25f);
    plugin.process(left, right, true);
    return 0;
}
