// Processing as a host may drive it: any sample rate, blocks of any size from 0 to 512 frames in
// either precision, in place or not, with any input samples (NaNs, infinities, subnormals and
// huge values among them) and parameters moved between blocks. Every output is a number within
// the clamp, and the block buffers are exactly as long as the frame count (a step past them is
// a fault).
#include "fuzz/FuzzedPlugin.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

float sampleRateFrom(fuzz::Input& input) {
    static constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f,
                                       22050.0f, 8000.0f,  11025.0f, 384000.0f};
    const std::uint8_t pick = input.byte();
    return pick < 200 ? kRates[pick % 8] : input.anyFloat();
}

template <typename Sample> void processBlock(fuzz::Plugin& plugin, fuzz::Input& input) {
    const std::size_t frames = input.take<std::uint16_t>() % 513;
    const bool inPlace = input.byte() % 2 == 0;
    const bool rawSamples = input.byte() % 4 == 0;
    std::vector<Sample> left(frames), right(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        if (rawSamples) {
            left[i] = static_cast<Sample>(input.anyFloat());
            right[i] = static_cast<Sample>(input.anyFloat());
        } else {
            // A moving signal with a level from the input.
            const double level = static_cast<double>(input.byte()) / 64.0;
            left[i] = static_cast<Sample>(level * std::sin(0.05 * static_cast<double>(i)));
            right[i] = static_cast<Sample>(level * std::cos(0.031 * static_cast<double>(i)));
        }
    }
    plugin.process(left, right, inPlace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fuzz::Plugin plugin;
    plugin.start(sampleRateFrom(input));
    for (int step = 0; step < 16 && !input.empty(); ++step) {
        switch (input.byte() % 4) {
        case 0:
            processBlock<float>(plugin, input);
            break;
        case 1:
            processBlock<double>(plugin, input);
            break;
        default:
            plugin.setParameter(input.byte() % 5, input.byte() % 8 == 0
                                                      ? input.anyFloat()
                                                      : static_cast<float>(input.byte()) / 255.0f);
            break;
        }
    }
    return 0;
}
