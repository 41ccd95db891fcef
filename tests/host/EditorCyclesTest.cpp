// A host that opens, idles and closes the editor again and again while its audio thread plays:
// nothing crashes, and windows, display connections and handles do not pile up (the Linux test
// command also runs this program under valgrind for leaks).
#include "tests/support/ParentWindow.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::intptr_t quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*,
                        float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// What the process holds of the system: open file descriptors (display connections among them)
// on Linux, window-system objects on Windows.
long systemObjects() {
#ifdef _WIN32
    return long(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) +
           long(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
#else
    long count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
#endif
}

// How many cycles: 200, or what QUELLOMAT_EDITOR_CYCLES says (fewer under valgrind).
int cycles() {
    const char* count = std::getenv("QUELLOMAT_EDITOR_CYCLES");
    return count != nullptr ? std::atoi(count) : 200;
}

TEST(EditorCycles, OpenIdleCloseAgainAndAgainWhileAudioPlays) {
    vst2::AEffect* effect = testhost::pluginEntry("VSTPluginMain")(quietHost);
    ASSERT_NE(effect, nullptr);
    auto dispatch = [effect](std::int32_t opcode, std::intptr_t value = 0, void* ptr = nullptr,
                             float opt = 0) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
    };
    dispatch(vst2::effOpen);
    dispatch(vst2::effSetSampleRate, 0, nullptr, 44100);
    dispatch(vst2::effSetBlockSize, 256);
    dispatch(vst2::effMainsChanged, 1);
    testhost::ParentWindow parent(600, 400);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        std::vector<float> left(256), right(256);
        for (long block = 0; !stop; ++block) {
            for (std::size_t i = 0; i < left.size(); ++i) {
                left[i] = right[i] = float(((block * 256 + long(i)) % 97) - 48) / 60.0f;
            }
            float* channels[2] = {left.data(), right.data()};
            effect->processReplacing(effect, channels, channels, 256);
            ++blocks;
            // Faster than real time, but leaving the processor to the editor's thread as an
            // audio device's pace does.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The first cycle makes what lives as long as the process (fonts, the drawing platform).
    ASSERT_EQ(dispatch(vst2::effEditOpen, 0, parent.handle()), 1);
    dispatch(vst2::effEditIdle);
    dispatch(vst2::effEditClose);
    const long before = systemObjects();
    const int count = cycles();
    for (int cycle = 0; cycle < count; ++cycle) {
        ASSERT_EQ(dispatch(vst2::effEditOpen, 0, parent.handle()), 1) << cycle;
        for (int idle = 0; idle < 3; ++idle) {
            dispatch(vst2::effEditIdle);
            parent.settle(1);
        }
        dispatch(vst2::effEditClose);
        ASSERT_TRUE(parent.children().empty()) << cycle;
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), count);
    EXPECT_EQ(systemObjects(), before);
    dispatch(vst2::effMainsChanged, 0);
    dispatch(vst2::effClose);
}

} // namespace
