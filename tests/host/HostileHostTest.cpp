// What a careless or hostile host sends, through the built library: chunk lengths that do not
// fit 32 bits, our own saved block handed back, rates that are no rates, and values that are
// not numbers.
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using testhost::LoadedPlugin;
using testhost::RecordingHost;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The state chunk: the marker, then slider entries 1 to 64.
constexpr std::size_t kStateValues = 65;

struct HostileHost : ::testing::Test {
    // Copies the chunk into floats the test owns, so comparisons do not depend on the plug-in's
    // block; the usual 260 bytes give 65 values, and a length of 0 gives an empty vector and no
    // copy.
    std::vector<float> save() {
        void* data = nullptr;
        const auto length = plugin.dispatch(vst2::effGetChunk, 0, 0, &data);
        std::vector<float> values(static_cast<std::size_t>(length) / sizeof(float));
        if (length > 0) {
            std::memcpy(values.data(), data, static_cast<std::size_t>(length));
        }
        return values;
    }
    // The chunk's length goes in the dispatcher's value argument as a full intptr_t; the tests
    // read the answer as the bytes taken, 260 for a whole state, or 0 for a refusal.
    std::intptr_t load(const void* data, std::intptr_t length) {
        return plugin.dispatch(vst2::effSetChunk, 0, length, const_cast<void*>(data));
    }
    float parameter(int index) { return plugin.effect->getParameter(plugin.effect, index); }
    void setParameter(int index, float value) {
        plugin.effect->setParameter(plugin.effect, index, value);
    }
    // A state that differs from the defaults in every declared slider.
    static std::vector<float> distinctState() {
        // state[k] holds slider k and index 0 the marker; entries not set here stay 0, for 260
        // bytes in all.
        std::vector<float> state(kStateValues, 0.0f);
        state[0] = -1000.0f;
        state[1] = 3.5f;
        state[2] = -7.25f;
        state[14] = 12.0f;
        state[15] = 5.0f;
        state[22] = 30.0f;
        return state;
    }

    // Declared before plugin, so the host exists when plugin is built with it and is destroyed
    // only after plugin.
    RecordingHost host;
    LoadedPlugin plugin{host};
};

TEST_F(HostileHost, ChunkLengthsBeyond32BitsOrAStateAreRefusedAndChangeNothing) {
    const std::vector<float> before = save();
    void* block = nullptr;
    // 260 bytes is the 65 floats; block points into the plug-in's memory and is read again after
    // the refusals.
    ASSERT_EQ(plugin.dispatch(vst2::effGetChunk, 0, 0, &block), 260);
    const std::vector<float> state = distinctState();
    // Every case points at a valid state and lies only in its length. Several have 260 or another
    // small positive number in their low 32 bits, such as (1 << 32) + 260, so the plug-in must
    // judge the whole 64-bit value to refuse them.
    const struct {
        std::int64_t length;
        const char* what;
    } cases[] = {
        {-2147483653LL, "negative, +2147483643 when cut to 32 bits"},
        {(1LL << 32) + 260, "2^32 + 260, 260 when cut"},
        {(1LL << 33) + 260, "2^33 + 260, 260 when cut"},
        {-1, "-1"},
        {std::numeric_limits<std::int64_t>::min(), "the most negative"},
        {std::numeric_limits<std::int64_t>::max(), "the largest"},
        {1LL << 31, "2^31"},
        {4 * 1048576 + 4, "one value more than the largest state"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(state.data(), static_cast<std::intptr_t>(c.length)), 0) << c.what;
    }
    // Nothing was applied: a save now equals the one taken before the refusals.
    EXPECT_EQ(save(), before);
    EXPECT_EQ(std::vector<float>(static_cast<float*>(block), static_cast<float*>(block) + 65),
              before)
        << "the block handed out before the refusals";
}

// 4 MiB is 1048576 floats, the first 65 a distinct state and the rest zero; the load takes the
// whole length, yet the save returns just the 65 values, so nothing past slider 64 is kept.
TEST_F(HostileHost, AStateAsLongAsTheLargestIsTaken) {
    std::vector<float> large(4 * 1048576 / sizeof(float), 0.0f);
    const std::vector<float> state = distinctState();
    std::copy(state.begin(), state.end(), large.begin());
    const auto length = static_cast<std::intptr_t>(large.size() * sizeof(float));
    EXPECT_EQ(load(large.data(), length), length);
    EXPECT_EQ(save(), state);
}

TEST_F(HostileHost, OurOwnBlockHandedBackRestoresTheStateExactly) {
    plugin.start();
    for (int k = 0; k < 5; ++k) {
        setParameter(k, 0.1f + 0.17f * static_cast<float>(k));
    }
    void* block = nullptr;
    ASSERT_EQ(plugin.dispatch(vst2::effGetChunk, 0, 0, &block), 260);
    // Copied now so the bytes can be compared after the load has read from block.
    const std::vector<float> saved(static_cast<float*>(block), static_cast<float*>(block) + 65);
    std::vector<float> expected(5);
    for (int k = 0; k < 5; ++k) {
        // The value the plug-in reports back, not the one sent, is what the restore must
        // reproduce.
        expected[static_cast<std::size_t>(k)] = parameter(k);
        setParameter(k, 0.95f); // moved away, so that only the restore brings them back
    }
    EXPECT_EQ(load(block, 260), 260);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(parameter(k), expected[static_cast<std::size_t>(k)], 1e-6) << "parameter " << k;
    }
    // Reading from its own block must not have written to it.
    EXPECT_EQ(std::vector<float>(static_cast<float*>(block), static_cast<float*>(block) + 65),
              saved)
        << "the host's block keeps its bytes";
    EXPECT_EQ(save(), saved);
}

// play builds a fresh host and plug-in on each call, so every run starts from the same state.
TEST(HostileRates, RatesThatAreNoRatesAreIgnored) {
    // Ten blocks of a moving signal through a plug-in at 48 kHz that was then sent `rate` and
    // switched on again.
    const auto play = [](float rate) {
        RecordingHost quiet;
        LoadedPlugin p{quiet};
        p.start(48000.0f);
        // Sent after the plug-in was started at 48 kHz and followed by off and on, so a rate it
        // took would be in force for the blocks below.
        p.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
        p.dispatch(vst2::effMainsChanged, 0, 0);
        p.dispatch(vst2::effMainsChanged, 0, 1);
        std::vector<float> left(512), right(512), out;
        for (int block = 0; block < 10; ++block) {
            for (std::size_t i = 0; i < left.size(); ++i) {
                // t runs on across blocks, so block 2, sample 3 is t = 1027 and the sines continue
                // without a jump.
                const double t = static_cast<double>(block * 512) + static_cast<double>(i);
                left[i] = static_cast<float>(0.5 * std::sin(0.05 * t));
                right[i] = static_cast<float>(0.3 * std::sin(0.011 * t));
            }
            float* channels[2] = {left.data(), right.data()};
            // Processed in place: the buffers hold the output after the call and are refilled with
            // input for the next block.
            p.effect->processReplacing(p.effect, channels, channels, 512);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    };
    const std::vector<float> reference = play(48000.0f);
    // Shows the comparison can fail, so equality below means the bad rates changed nothing.
    ASSERT_NE(play(44100.0f), reference) << "a real rate does reach the model";
    for (const float rate : {-44100.0f, 0.0f, -0.0f, kNaN, kInfinity, -kInfinity}) {
        // Compared with ==, so a NaN anywhere in the output would also fail.
        EXPECT_EQ(play(rate), reference) << "rate " << rate;
    }
}

TEST_F(HostileHost, ParameterValuesThatAreNotNumbersAreIgnored) {
    for (int k = 0; k < 5; ++k) {
        setParameter(k, 0.25f);
    }
    const std::vector<float> before = save();
    for (int k = 0; k < 5; ++k) {
        // -kNaN is a NaN with its sign bit set; none of the four values may replace 0.25.
        for (const float value : {kNaN, -kNaN, kInfinity, -kInfinity}) {
            setParameter(k, value);
            EXPECT_EQ(parameter(k), 0.25f) << "parameter " << k << ", value " << value;
        }
    }
    EXPECT_EQ(save(), before);
    // Finite values outside 0 to 1 are taken, neither clamped nor sanitised.
    setParameter(4, 2.0f);
    EXPECT_EQ(parameter(4), 2.0f);
    setParameter(0, -1.0f);
    EXPECT_EQ(parameter(0), -1.0f);
}

TEST_F(HostileHost, ValuesInAChunkThatAreNotNumbersRestoreTheirSlidersDefault) {
    // memcpy moves the bit pattern into a float unchanged, where a cast of the integer would
    // convert its value.
    const float signallingNaN = [] {
        const std::uint32_t bits = 0x7fa00001u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }();
    std::vector<float> state = distinctState();
    state[1] = kInfinity;     // declared, default 0
    state[2] = signallingNaN; // declared, default 0
    state[14] = -kInfinity;   // declared, default -24
    state[22] = kNaN;         // declared, default 18.88
    state[30] = kNaN;         // not declared: 0
    state[40] = 123.0f;       // not declared, finite: kept
    state[15] = 60.0f;        // declared, finite beyond its range: kept
    EXPECT_EQ(load(state.data(), 260), 260);
    // Only the non-numbers are replaced: declared sliders get their default, undeclared entries
    // get 0, and finite values are kept even beyond a slider's range.
    std::vector<float> expected = state;
    expected[1] = 0.0f;
    expected[2] = 0.0f;
    expected[14] = -24.0f;
    expected[22] = 18.88f;
    expected[30] = 0.0f;
    // A NaN left in the save would fail this comparison, since NaN never equals itself.
    EXPECT_EQ(save(), expected);
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(std::isfinite(parameter(k))) << "parameter " << k;
    }
}

} // namespace
