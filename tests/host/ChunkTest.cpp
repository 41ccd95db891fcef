// Saving and restoring the plug-in's state as hosts do, and chunks a host should not send.
#include "tests/support/TestHost.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using testhost::LoadedPlugin;
using testhost::RecordingHost;

struct Chunk : ::testing::Test {
    std::vector<float> save() {
        void* data = nullptr;
        const auto length = plugin.dispatch(vst2::effGetChunk, 0, 0, &data);
        std::vector<float> values(static_cast<std::size_t>(length) / sizeof(float));
        if (length > 0) {
            std::memcpy(values.data(), data, static_cast<std::size_t>(length));
        }
        return values;
    }
    std::intptr_t load(const void* data, std::intptr_t length, std::int32_t preset = 0) {
        return plugin.dispatch(vst2::effSetChunk, preset, length, const_cast<void*>(data));
    }
    float parameter(int index) { return plugin.effect->getParameter(plugin.effect, index); }

    RecordingHost host;
    LoadedPlugin plugin{host};
};

TEST_F(Chunk, AFreshPluginSavesItsMarkerAndSliderDefaults) {
    void* data = nullptr;
    ASSERT_EQ(plugin.dispatch(vst2::effGetChunk, 0, 0, &data), 260);
    const auto* bytes = static_cast<const unsigned char*>(data);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4),
              (std::vector<unsigned char>{0x00, 0x00, 0x7A, 0xC4}));
    std::vector<float> expected(65, 0.0f);
    expected[0] = -1000.0f;
    expected[14] = -24.0f;
    expected[15] = -24.0f;
    expected[22] = 18.88f;
    EXPECT_EQ(save(), expected);
    // A program request gives the same chunk as a bank request.
    void* preset = nullptr;
    EXPECT_EQ(plugin.dispatch(vst2::effGetChunk, 1, 0, &preset), 260);
}

TEST_F(Chunk, RestoringGivesBackEverySliderAtSinglePrecision) {
    plugin.start();
    for (int k = 0; k < 5; ++k) {
        plugin.effect->setParameter(plugin.effect, k, 0.123f * static_cast<float>(k + 1));
    }
    const std::vector<float> saved = save();
    std::vector<float> before(5);
    for (int k = 0; k < 5; ++k) {
        before[k] = parameter(k);
    }
    plugin.effect->setParameter(plugin.effect, 0, 0.0f);
    plugin.effect->setParameter(plugin.effect, 4, 1.0f);
    EXPECT_EQ(load(saved.data(), 260), 260);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(parameter(k), before[k], 1e-6) << k;
    }
    EXPECT_EQ(save(), saved);
}

// A declared slider's value goes back on its step, as a parameter change puts it there; an
// entry no slider declares keeps its value.
TEST_F(Chunk, RestoredValuesAreRoundedToTheirStepsButNotClamped) {
    std::vector<float> state(23, 0.0f);
    state[0] = -1000.0f;
    state[22] = 60.0f;
    state[1] = 1.23456f;
    state[3] = 1.23456f;
    EXPECT_EQ(load(state.data(), static_cast<std::intptr_t>(state.size() * 4)), 92);
    EXPECT_EQ(parameter(4), 1.25f);
    EXPECT_EQ(save()[1], 1.235f);
    EXPECT_EQ(save()[3], 1.23456f);
}

// A slider at a value on its step that 32 bits cannot hold: the chunk holds it at single
// precision, and the restore gives back the value itself, so that a fresh instance given the
// chunk (and then, as a host recalling its project does, the parameter's value again) plays the
// same bits as the instance that saved it.
TEST(ChunkRestore, PlaysTheBitsOfTheInstanceThatSaved) {
    const struct {
        std::int32_t index;
        double value;
        double minimum;
        double maximum;
    } cases[] = {
        {0, 1.1, -24, 24}, {1, -2.3, -24, 24}, {2, 3.7, -24, 24},
        {3, 9.6, -24, 24}, {4, 12.34, 0, 48},
    };
    const std::vector<float> input = testsignals::noise(44100, 0.3);
    for (const auto& c : cases) {
        ASSERT_NE(static_cast<double>(static_cast<float>(c.value)), c.value);
        const auto normalised = static_cast<float>((c.value - c.minimum) / (c.maximum - c.minimum));
        RecordingHost host;
        LoadedPlugin saver(host);
        saver.start();
        saver.effect->setParameter(saver.effect, c.index, normalised);
        void* data = nullptr;
        const auto length = saver.dispatch(vst2::effGetChunk, 0, 0, &data);
        ASSERT_EQ(length, 260);
        std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + length);

        LoadedPlugin restored(host);
        restored.start();
        ASSERT_EQ(restored.dispatch(vst2::effSetChunk, 0, length, chunk.data()), length);
        restored.effect->setParameter(restored.effect, c.index, normalised);
        EXPECT_EQ(
            testsignals::differingSamples(restored.process(input, 512), saver.process(input, 512)),
            0u)
            << "parameter " << c.index;
    }
}

TEST_F(Chunk, AShortStateRestoresOnlyTheValuesItHas) {
    std::vector<float> state = {-1000.0f, 3.0f, 4.0f};
    load(state.data(), 12);
    const std::vector<float> after = save();
    EXPECT_EQ(after[1], 3.0f);
    EXPECT_EQ(after[2], 4.0f);
    EXPECT_EQ(after[14], -24.0f);
    EXPECT_EQ(after[22], 18.88f);
}

TEST_F(Chunk, ChunksWithoutTheMarkerChangeNothing) {
    const std::vector<float> original = save();
    std::vector<float> unmarked(65, 7.0f);
    unmarked[0] = 0.0f;
    EXPECT_EQ(load(unmarked.data(), 260), 260);
    EXPECT_EQ(load(unmarked.data(), 3), 3);
    const float marker6[2] = {-1000.0f, 0.0f};
    EXPECT_EQ(load(marker6, 6), 6); // one whole value: the marker alone
    EXPECT_EQ(save(), original);
}

TEST_F(Chunk, BadChunksAreRefusedAndKeepTheSavedBlockValid) {
    void* data = nullptr;
    ASSERT_EQ(plugin.dispatch(vst2::effGetChunk, 0, 0, &data), 260);
    const std::vector<float> saved(static_cast<float*>(data), static_cast<float*>(data) + 65);
    const float state[2] = {-1000.0f, 5.0f};
    EXPECT_EQ(load(nullptr, 260), 0);
    EXPECT_EQ(load(state, -8), 0);
    EXPECT_EQ(plugin.dispatch(vst2::effGetChunk, 0, 0, nullptr), 0);
    // The block handed out before is still there, unchanged.
    EXPECT_EQ(std::vector<float>(static_cast<float*>(data), static_cast<float*>(data) + 65), saved);
    EXPECT_EQ(parameter(0), 0.5f);
}

TEST_F(Chunk, ProgramNameIsNotPartOfTheState) {
    const std::vector<float> before = save();
    plugin.dispatch(vst2::effSetProgramName, 0, 0, const_cast<char*>("Warm"));
    EXPECT_EQ(plugin.text(vst2::effGetProgramName), "Warm");
    EXPECT_EQ(save(), before);
}

} // namespace
