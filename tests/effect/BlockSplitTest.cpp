// The sound does not depend on how the host splits the audio into processing calls: the built
// plug-in renders the same signal, with the same parameter moves at the same frames, to the same
// bits in calls of 1, 64, 512 and 4096 frames and in calls of 1, 2, 3, ... frames. The signals
// pass from silence to sound and back, where the stylus changes its oversampling factor.
#include "host/vst2.h"
#include "tests/support/TestHost.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using testsignals::Interleaved;

// How a render cuts the audio into processing calls: calls of `block` frames, or with `block` 0
// calls of 1, 2, 3, ... frames. A parameter move also ends a call.
struct Split {
    const char* name;
    int block;
};
constexpr Split kSplits[] = {
    {"1", 1}, {"64", 64}, {"512", 512}, {"4096", 4096}, {"1, 2, 3, ...", 0}};
constexpr int kLongestCall = 4096;

// A parameter moved before the frame `frame`.
struct Move {
    std::size_t frame;
    std::int32_t index;
    float value;
};

// A move every fifth of a second, each parameter in turn, to values a host might send.
std::vector<Move> movesFor(int rate, std::size_t frames) {
    const float values[] = {0.6f, 0.45f, 0.3f, 0.7f, 0.25f, 0.5f, 0.55f, 0.2f, 0.8f, 0.4f, 0.35f};
    std::vector<Move> moves;
    const auto every = static_cast<std::size_t>(rate / 5);
    for (std::size_t k = 1; k * every < frames; ++k) {
        moves.push_back(
            {k * every, static_cast<std::int32_t>(k % 5), values[k % std::size(values)]});
    }
    return moves;
}

Interleaved render(const Interleaved& input, int rate, const std::vector<Move>& moves,
                   const Split& split) {
    testhost::RecordingHost host;
    testhost::LoadedPlugin plugin(host);
    plugin.start(static_cast<float>(rate), kLongestCall);
    vst2::AEffect* effect = plugin.effect;
    const std::size_t frames = input.size() / 2;
    Interleaved output;
    output.reserve(input.size());
    auto move = moves.begin();
    std::size_t uneven = 0;
    for (std::size_t at = 0; at < frames;) {
        for (; move != moves.end() && move->frame == at; ++move) {
            effect->setParameter(effect, move->index, move->value);
        }
        const std::size_t next = move != moves.end() ? move->frame : frames;
        uneven = uneven % kLongestCall + 1;
        const std::size_t length =
            std::min(split.block > 0 ? static_cast<std::size_t>(split.block) : uneven, next - at);
        const Interleaved played =
            plugin.process(std::span(input).subspan(2 * at, 2 * length), length);
        output.insert(output.end(), played.begin(), played.end());
        at += length;
    }
    return output;
}

// Where two renders first differ, and by how much they differ at most; empty when they agree.
std::string difference(const Interleaved& expected, const Interleaved& actual) {
    if (std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)) == 0) {
        return {};
    }
    std::size_t first = expected.size();
    double largest = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::memcmp(&expected[i], &actual[i], sizeof(float)) != 0) {
            first = std::min(first, i);
            largest = std::max(largest, std::fabs(static_cast<double>(expected[i]) - actual[i]));
        }
    }
    return "from frame " + std::to_string(first / 2) + ", by up to " + std::to_string(largest);
}

TEST(BlockSplits, GiveTheSameBits) {
    const struct {
        const char* name;
        Interleaved (*signal)(int, double);
        double seconds; // music: silence, hits with quiet between them, silence, the sweep's start
    } signals[] = {{"music", testsignals::music, 3.0}, {"noise", testsignals::noise, 1.0}};
    for (const int rate : {44100, 48000, 96000}) {
        for (const auto& s : signals) {
            const Interleaved input = s.signal(rate, s.seconds);
            const std::vector<Move> moves = movesFor(rate, input.size() / 2);
            const Interleaved expected = render(input, rate, moves, kSplits[0]);
            for (const Split& split : std::span(kSplits).subspan(1)) {
                EXPECT_EQ(difference(expected, render(input, rate, moves, split)), "")
                    << s.name << " at " << rate << " Hz, in calls of " << split.name
                    << " frames against calls of " << kSplits[0].name;
            }
        }
    }
}

} // namespace
