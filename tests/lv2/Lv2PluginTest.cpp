// The LV2 build's sound and state against the VST 2 build's, both loaded as their hosts load
// them (the bundle through lilv, the VST 2 library through its entry point), and the safe answer
// to each way a host can call it badly.
#include "tests/lv2/Lv2Signals.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <xmmintrin.h>

namespace {

using lv2test::Chunk;
using lv2test::Controls;
using lv2test::Instance;
using lv2test::kMoved;
using lv2test::kSliders;
using lv2test::music;
using lv2test::noise;
using lv2test::Slider;
using lv2test::Stereo;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The VST 2 build, switched on at `rate` with the sliders at `controls` (as normalised values
// from a host), optionally after restoring a chunk, playing `input` in blocks.
struct Vst2 {
    Vst2(float rate, std::size_t block, const Controls& controls,
         const std::optional<std::string>& chunk = std::nullopt)
        : block(block) {
        plugin.start(rate, static_cast<std::int32_t>(block));
        if (chunk.has_value()) {
            std::string bytes = *chunk;
            plugin.dispatch(vst2::effSetChunk, 0, static_cast<std::intptr_t>(bytes.size()),
                            bytes.data());
        }
        for (int index = 0; index < 5; ++index) {
            const Slider& s = kSliders[index];
            if (const auto found = controls.find(s.symbol); found != controls.end()) {
                plugin.effect->setParameter(plugin.effect, index,
                                            (found->second - s.minimum) / (s.maximum - s.minimum));
            }
        }
        plugin.dispatch(vst2::effStartProcess);
    }
    Stereo process(const Stereo& input) { return plugin.process(input, block); }
    std::string chunk() {
        void* data = nullptr;
        const auto length = plugin.dispatch(vst2::effGetChunk, 0, 0, &data);
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(length));
    }

    testhost::RecordingHost host;
    testhost::LoadedPlugin plugin{host};
    std::size_t block;
};

Stereo lv2Render(double rate, std::size_t block, const Controls& controls, const Stereo& input) {
    Instance instance(rate, false);
    instance.connectAll();
    instance.set(controls);
    return instance.process(input, block);
}

TEST(Lv2Sound, IsTheVst2BuildsBitForBit) {
    const struct {
        int rate;
        std::size_t block;
        bool moved;
        Stereo (*signal)(int, double);
        double seconds;
    } cases[] = {
        {44100, 512, false, music, 7.0}, // the whole demo signal: hits, sweep, bursts, silence
        {44100, 512, true, noise, 1.0},  {96000, 512, true, music, 2.0},
        {96000, 64, false, noise, 1.0},  {48000, 1, true, music, 0.5}, // one frame per call
        {22050, 300, true, noise, 1.0},
    };
    for (const auto& c : cases) {
        const Stereo input = c.signal(c.rate, c.seconds);
        const Controls controls = c.moved ? kMoved : Controls{};
        const Stereo lv2 = lv2Render(c.rate, c.block, controls, input);
        const Stereo vst2 = Vst2(static_cast<float>(c.rate), c.block, controls).process(input);
        EXPECT_EQ(lv2test::differingSamples(vst2, lv2), 0u)
            << c.rate << " Hz, blocks of " << c.block << (c.moved ? ", moved sliders" : "");
    }
}

// A host thread that rounds towards zero and flushes subnormal numbers (ecasound flushes them)
// gets the sound of any other thread from either build, and its own mode back.
TEST(Lv2Sound, TheHostThreadsFloatingPointModeChangesNothing) {
    const Stereo input = music(44100, 1.5);
    const Stereo lv2 = lv2Render(44100, 512, {}, input);
    const Stereo vst2 = Vst2(44100, 512, {}).process(input);

    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kSubnormalsAreZero = 0x0040;
    constexpr unsigned kTowardsZero = 0x6000;
    const unsigned own = _mm_getcsr();
    const unsigned host = own | kFlushToZero | kSubnormalsAreZero | kTowardsZero;
    _mm_setcsr(host);
    const Stereo lv2InHostMode = lv2Render(44100, 512, {}, input);
    const Stereo vst2InHostMode = Vst2(44100, 512, {}).process(input);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(own);

    EXPECT_EQ(after & 0xffc0u, host & 0xffc0u);
    EXPECT_EQ(lv2test::differingSamples(lv2InHostMode, lv2), 0u);
    EXPECT_EQ(lv2test::differingSamples(vst2InHostMode, vst2), 0u);
}

// Real-time safe as it claims: running, with the controls moving, allocates nothing.
TEST(Lv2Sound, RunAllocatesNothing) {
    Instance instance(44100, false);
    instance.connectAll();
    const Stereo input = music(44100, 0.5);
    std::vector<float> buffers[4];
    for (std::uint32_t port = 0; port < 4; ++port) {
        buffers[port].resize(512);
        instance.connect(port, buffers[port].data());
    }
    std::copy_n(input.begin(), 512, buffers[0].begin());
    std::copy_n(input.begin() + 512, 512, buffers[1].begin());
    instance.run(512); // switched on before counting
    const testhost::AllocationCount counted;
    for (int block = 0; block < 40; ++block) {
        instance.control("input_trim") = static_cast<float>(block % 7);
        instance.control("slew_limit") = block % 2 == 0 ? kNaN : 20.0f;
        instance.run(block % 5 == 0 ? 0 : 512);
    }
    EXPECT_EQ(counted.count(), 0);
}

TEST(Lv2Sound, InstantiatesWithNoFeaturesAtTheRatesTheVst2BuildTakes) {
    for (const double rate : {8000.0, 44100.0, 96000.0, 384000.0}) {
        EXPECT_TRUE(Instance(rate, false).valid()) << rate;
    }
    for (const double rate :
         {0.0, -44100.0, static_cast<double>(kNaN), static_cast<double>(kInfinity)}) {
        EXPECT_FALSE(Instance(rate, true).valid()) << rate;
    }
}

TEST(Lv2Sound, PortsLeftUnconnectedAreLeftOut) {
    // Nothing connected at all.
    Instance bare(44100, false);
    bare.run(256);

    // Audio out without audio in: the outputs stay as they were; the controls still count.
    Instance partial(44100, false);
    std::vector<float> outL(64, 0.25f), outR(64, 0.25f);
    partial.connect(2, outL.data());
    partial.connect(3, outR.data());
    partial.run(64);
    EXPECT_EQ(outL, std::vector<float>(64, 0.25f));
    EXPECT_EQ(outR, std::vector<float>(64, 0.25f));

    // Only the audio: the sliders keep their defaults.
    const Stereo input = music(44100, 1.0);
    Instance audioOnly(44100, false);
    EXPECT_EQ(
        lv2test::differingSamples(audioOnly.process(input, 512), lv2Render(44100, 512, {}, input)),
        0u);
}

TEST(Lv2Sound, RunOfNoFramesChangesNothing) {
    const Stereo input = noise(44100, 0.5);
    Instance instance(44100, false);
    instance.connectAll();
    instance.set(kMoved);
    std::vector<float> buffers[4] = {std::vector<float>(16, 0.5f), std::vector<float>(16, 0.5f),
                                     std::vector<float>(16, 0.75f), std::vector<float>(16, 0.75f)};
    for (std::uint32_t port = 0; port < 4; ++port) {
        instance.connect(port, buffers[port].data());
    }
    instance.run(0); // as ecasound does before anything else
    instance.run(0);
    EXPECT_EQ(buffers[2], std::vector<float>(16, 0.75f));
    const Stereo after = instance.process(input, 512);
    EXPECT_EQ(lv2test::differingSamples(after, lv2Render(44100, 512, kMoved, input)), 0u);
}

TEST(Lv2Sound, ControlsThatAreNotFiniteAreIgnored) {
    const Stereo input = music(44100, 1.0);
    const struct {
        float value;
        Controls sounds; // what the sound must equal
    } cases[] = {
        {kNaN, {}},
        {kInfinity, {}},
        {-kInfinity, {}},
        {12.1004f, {{"input_trim", 12.1f}}}, // rounded to the slider's step
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lv2test::differingSamples(lv2Render(44100, 512, {{"input_trim", c.value}}, input),
                                            lv2Render(44100, 512, c.sounds, input)),
                  0u)
            << c.value;
    }
    // A value that is not finite keeps the one before it.
    Instance instance(44100, false);
    instance.connectAll();
    instance.control("input_trim") = 6.5f;
    Stereo first(input.begin(), input.begin() + 1024);
    Stereo rest(input.begin() + 1024, input.end());
    Stereo output = instance.process(first, 512);
    instance.control("input_trim") = kNaN;
    const Stereo tail = instance.process(rest, 512);
    output.insert(output.end(), tail.begin(), tail.end());
    EXPECT_EQ(
        lv2test::differingSamples(output, lv2Render(44100, 512, {{"input_trim", 6.5f}}, input)),
        0u);
}

// The state is one property: the VST 2 build's chunk, byte for byte, restored as it restores.
TEST(Lv2State, IsTheVst2ChunkAndMovesBetweenTheBuilds) {
    Instance lv2(44100, true);
    lv2.connectAll();
    lv2.set(kMoved); // saved before it has run with them, as Ardour may save
    const std::optional<Chunk> saved = lv2.save();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->type,
              lv2test::World::get().urids().map("http://lv2plug.in/ns/ext/atom#Chunk"));
    EXPECT_EQ(saved->flags, static_cast<std::uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    ASSERT_EQ(saved->bytes.size(), 260u);
    Vst2 vst2(44100, 512, kMoved);
    EXPECT_EQ(saved->bytes, vst2.chunk());

    // A restored state plays as the VST 2 build plays after restoring the same chunk (its
    // values back on their steps): the LV2 build's chunk in the VST 2 build, and each build's
    // chunk in the LV2 build, whose host sets the ports to the state's values after the restore.
    const Stereo input = noise(44100, 1.0);
    const Stereo expected = Vst2(44100, 512, {}, saved->bytes).process(input);
    for (const std::string& chunk : {saved->bytes, vst2.chunk()}) {
        Instance restored(44100, true);
        restored.connectAll();
        EXPECT_EQ(restored.restore(Chunk{chunk, saved->type, saved->flags}), LV2_STATE_SUCCESS);
        restored.set(kMoved);
        EXPECT_EQ(lv2test::differingSamples(restored.process(input, 512), expected), 0u);
    }
}

// A control at a value on its step that 32 bits cannot hold: restored into a fresh instance,
// whose host then sets the ports as they were saved, the state plays the same bits as the
// instance that saved it.
TEST(Lv2State, ARestoredStatePlaysTheBitsOfTheInstanceThatSaved) {
    const Stereo input = noise(44100, 0.3);
    for (const Controls& controls :
         {Controls{{"input_trim", 1.1f}}, Controls{{"output_trim", -2.3f}},
          Controls{{"resonance", 3.7f}}, Controls{{"damping", 9.6f}},
          Controls{{"slew_limit", 12.34f}}}) {
        Instance saver(44100, true);
        saver.connectAll();
        saver.set(controls);
        const std::optional<Chunk> saved = saver.save();
        ASSERT_TRUE(saved.has_value());
        Instance restored(44100, true);
        restored.connectAll();
        ASSERT_EQ(restored.restore(saved), LV2_STATE_SUCCESS);
        restored.set(controls);
        EXPECT_EQ(
            lv2test::differingSamples(restored.process(input, 512), saver.process(input, 512)), 0u)
            << controls.begin()->first;
    }
}

TEST(Lv2State, RefusesWhatNoStateHoldsAndChangesNothing) {
    Instance instance(44100, true);
    instance.connectAll();
    instance.set(kMoved);
    instance.run(1);
    const Chunk good = *instance.save();
    const LV2_URID chunkType = good.type;
    const struct {
        Chunk chunk;
        LV2_State_Status answer;
    } cases[] = {
        {{good.bytes, chunkType + 1000, good.flags}, LV2_STATE_ERR_BAD_TYPE},
        {{"", chunkType, good.flags}, LV2_STATE_ERR_UNKNOWN},
        {{"abc", chunkType, good.flags}, LV2_STATE_ERR_UNKNOWN},
        {{std::string(4 * 1048576 + 4, '\0'), chunkType, good.flags}, LV2_STATE_ERR_UNKNOWN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(instance.restore(c.chunk), c.answer) << c.chunk.bytes.size();
        EXPECT_EQ(instance.save()->bytes, good.bytes) << c.chunk.bytes.size();
    }
    // A chunk without the marker is taken and ignored, as the VST 2 build takes it.
    std::string unmarked = good.bytes;
    std::memset(unmarked.data(), 0, 4);
    EXPECT_EQ(instance.restore(Chunk{unmarked, chunkType, good.flags}), LV2_STATE_SUCCESS);
    EXPECT_EQ(instance.save()->bytes, good.bytes);

    // No chunk at all: the sliders go back to their defaults (here with no ports to set them).
    Instance unconnected(44100, true);
    const std::string defaults = unconnected.save()->bytes;
    ASSERT_EQ(unconnected.restore(good), LV2_STATE_SUCCESS);
    EXPECT_NE(unconnected.save()->bytes, defaults);
    EXPECT_EQ(unconnected.restore(std::nullopt), LV2_STATE_SUCCESS);
    EXPECT_EQ(unconnected.save()->bytes, defaults);

    // Without the host's URI map there is no state to give or take.
    Instance unmapped(44100, false);
    LV2_State_Status status = LV2_STATE_SUCCESS;
    EXPECT_FALSE(unmapped.save(&status).has_value());
    EXPECT_EQ(status, LV2_STATE_ERR_NO_FEATURE);
    EXPECT_EQ(unmapped.restore(good), LV2_STATE_ERR_NO_FEATURE);
}

} // namespace
