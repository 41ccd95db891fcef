// The built plug-in driven by two threads at once, as hosts do: one processes blocks of random
// sizes while the other moves parameters, reads them and their texts, restores and saves
// states and switches the plug-in off and on. Every output stays finite and within the clamp,
// every restore reads back at once, every save is a whole state. Under the thread sanitizer the
// same run shows any data race between the two.
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers the version query and nothing else; safe on any thread.
std::intptr_t quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*,
                        float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

struct State {
    std::vector<float> values; // the chunk: marker and slider entries 1 to 64
    float parameters[5];       // what the host reads back after restoring it
};

State stateOf(vst2::AEffect* effect, const std::vector<float>& sliders) {
    State state{std::vector<float>(65, 0.0f), {}};
    state.values[0] = -1000.0f;
    const int numbers[5] = {1, 2, 14, 15, 22};
    for (int k = 0; k < 5; ++k) {
        state.values[static_cast<std::size_t>(numbers[k])] = sliders[static_cast<std::size_t>(k)];
    }
    // Restored alone (no other thread running), the state reads back as these parameters.
    effect->dispatcher(effect, vst2::effSetChunk, 0, 260, state.values.data(), 0.0f);
    for (int k = 0; k < 5; ++k) {
        state.parameters[k] = effect->getParameter(effect, k);
    }
    return state;
}

TEST(HostThreads, ProcessingBesideParameterChangesRestoresAndSaves) {
    vst2::AEffect* effect = testhost::pluginEntry("VSTPluginMain")(quietHost);
    ASSERT_NE(effect, nullptr);
    const auto dispatch = [effect](std::int32_t opcode, std::intptr_t value = 0,
                                   void* ptr = nullptr, float opt = 0.0f, std::int32_t index = 0) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    };
    dispatch(vst2::effOpen);
    dispatch(vst2::effSetSampleRate, 0, nullptr, 48000.0f);
    dispatch(vst2::effSetBlockSize, 512);
    dispatch(vst2::effMainsChanged, 1);
    const State states[2] = {stateOf(effect, {0.0f, 0.0f, -24.0f, -24.0f, 18.88f}),
                             stateOf(effect, {12.0f, -6.0f, 10.0f, 3.0f, 40.0f})};

    std::atomic<bool> done{false};
    std::atomic<bool> stop{false};
    std::string processingFault;
    std::thread processing([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<std::int32_t> frames(0, 512);
        std::vector<float> left(512), right(512);
        double phase = 0.0;
        for (int block = 0; block < 1500 && processingFault.empty() && !stop; ++block) {
            const std::int32_t n = frames(random);
            for (std::int32_t i = 0; i < n; ++i, phase += 1.0) {
                left[static_cast<std::size_t>(i)] =
                    static_cast<float>(0.8 * std::sin(0.02 * phase));
                right[static_cast<std::size_t>(i)] =
                    static_cast<float>(0.5 * std::sin(0.13 * phase));
            }
            float* channels[2] = {left.data(), right.data()};
            effect->processReplacing(effect, channels, channels, n);
            for (std::int32_t i = 0; i < n; ++i) {
                for (const float out :
                     {left[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(i)]}) {
                    if (!std::isfinite(out) || std::fabs(out) > 2.0f) {
                        processingFault = "block " + std::to_string(block) + ", frame " +
                                          std::to_string(i) + ": " + std::to_string(out);
                    }
                }
            }
        }
        done = true;
    });

    std::mt19937 random(11);
    std::uniform_int_distribution<int> operation(0, 9);
    std::uniform_int_distribution<int> parameter(0, 4);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    int restores = 0;
    while (!done && !::testing::Test::HasFailure()) {
        switch (operation(random)) {
        case 0:
        case 1: {
            const State& state = states[restores++ % 2];
            EXPECT_EQ(dispatch(vst2::effSetChunk, 260, const_cast<float*>(state.values.data())),
                      260);
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(effect->getParameter(effect, k), state.parameters[k])
                    << "parameter " << k << " right after restore " << restores;
            }
            break;
        }
        case 2: {
            void* data = nullptr;
            EXPECT_EQ(dispatch(vst2::effGetChunk, 0, &data), 260);
            float marker = 0.0f;
            std::memcpy(&marker, data, sizeof marker);
            EXPECT_EQ(marker, -1000.0f);
            break;
        }
        case 3:
            dispatch(vst2::effMainsChanged, 0);
            dispatch(vst2::effMainsChanged, 1);
            break;
        case 4: {
            char text[9] = {};
            dispatch(vst2::effGetParamDisplay, 0, text, 0.0f, parameter(random));
            EXPECT_NE(std::memchr(text, '\0', sizeof text), nullptr);
            break;
        }
        default: {
            const int k = parameter(random);
            const float v = value(random);
            effect->setParameter(effect, k, v);
            EXPECT_TRUE(std::isfinite(effect->getParameter(effect, k)));
            break;
        }
        }
    }
    stop = true;
    processing.join();
    EXPECT_EQ(processingFault, "");
    EXPECT_GT(restores, 0);
    dispatch(vst2::effClose);
}

} // namespace
