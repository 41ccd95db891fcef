// Host events from another thread meet the processing walk: a restore arriving while a block runs
// is read back at once and reaches the sound at the next block, a resume lands when the block is
// over, the processing thread allocates nothing and never gives silence, and with no processing
// going on an event applies at once.
#include "tests/concurrency/HookedEffect.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kBlock = 256;

// A state chunk of the effect: the marker, slider entries 1 to 64 at their defaults, the input
// trim at `inputTrim`.
std::vector<float> stateWithInputTrim(float inputTrim) {
    std::vector<float> state(65, 0.0f);
    state[0] = -1000.0f;
    state[effect::kInputTrimSlider] = inputTrim;
    state[effect::kResonanceSlider] = -24.0f;
    state[effect::kDampingSlider] = -24.0f;
    state[effect::kSlewLimitSlider] = 18.88f;
    return state;
}

double inputTrimOf(const HookedPlugin& p) {
    return p.effect->sliders[effect::kInputTrimSlider];
}

// One block on a thread of its own that stops at its first frame until `release` holds, counting
// what it allocates.
struct BlockOnItsOwnThread {
    template <typename Release>
    explicit BlockOnItsOwnThread(HookedPlugin& p, Release release) : plugin(p) {
        p.effect->atFirstFrame = [this, release] {
            atFirstFrame = true;
            released = awaitCondition(release);
        };
        thread = std::thread([this, &p] {
            const testhost::AllocationCount counted;
            p.process(kBlock, left.data(), right.data());
            allocations = counted.count();
        });
    }
    ~BlockOnItsOwnThread() { finish(); }
    void finish() {
        if (thread.joinable()) {
            thread.join();
        }
        plugin.effect->atFirstFrame = nullptr;
    }

    HookedPlugin& plugin;
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    std::atomic<bool> atFirstFrame{false};
    std::atomic<bool> released{false};
    std::atomic<long> allocations{0}; // on the processing thread
    std::thread thread;
};

TEST(HostEvents, ARestoreArrivingWhileABlockRunsIsReadBackAtOnceAndHeardFromTheNextBlock) {
    HookedPlugin p;
    const double before = inputTrimOf(p);
    const std::vector<float> state = stateWithInputTrim(5.0f);
    std::atomic<bool> restored{false};
    {
        // The block stays at its first frame until the restore has returned: the restore does
        // not wait for it.
        BlockOnItsOwnThread block(p, [&] { return restored.load(); });
        ASSERT_TRUE(awaitCondition([&] { return block.atFirstFrame.load(); }));
        EXPECT_EQ(p.dispatch(vst2::effSetChunk, 0, 260, const_cast<float*>(state.data())), 260);
        EXPECT_EQ(inputTrimOf(p), 5.0) << "read back right after the restore";
        restored = true;
        block.finish();
        EXPECT_TRUE(block.released);
        EXPECT_EQ(block.allocations.load(), 0) << "allocations on the processing thread";
    }
    for (std::int32_t i = 0; i < kBlock; ++i) {
        ASSERT_EQ(p.effect->inputTrimSeen[static_cast<std::size_t>(i)], before) << "frame " << i;
    }
    EXPECT_EQ(p.effect->inits.load(), 2) << "the first restore initialises once more";
    for (std::int32_t i = 0; i < kBlock; ++i) {
        ASSERT_EQ(p.effect->initsSeen[static_cast<std::size_t>(i)], 1) << "frame " << i;
    }

    std::vector<float> left(kBlock), right(kBlock);
    p.process(kBlock, left.data(), right.data());
    EXPECT_EQ(p.effect->inputTrimSeen[0], 5.0);
}

TEST(HostEvents, AResumeArrivingWhileABlockRunsLandsWhenTheBlockIsOver) {
    HookedPlugin p;
    {
        BlockOnItsOwnThread block(p, [&p] { return p.effect->eventHanded(); });
        ASSERT_TRUE(awaitCondition([&] { return block.atFirstFrame.load(); }));
        p.dispatch(vst2::effMainsChanged, 0, 1);
        EXPECT_EQ(p.effect->inits.load(), 2) << "initialised when the resume returns";
        block.finish();
        EXPECT_TRUE(block.released);
        EXPECT_EQ(block.allocations.load(), 0) << "allocations on the processing thread";
    }
    for (std::int32_t i = 0; i < kBlock; ++i) {
        ASSERT_EQ(p.effect->initsSeen[static_cast<std::size_t>(i)], 1) << "frame " << i;
    }
}

// Processing that comes back in the very moment a switch-on runs on another thread (hosts do not
// switch while they process) gives its block, worked out once the switch is done.
TEST(HostEvents, AProcessingCallThatMeetsASwitchOnGivesItsBlockAfterIt) {
    HookedPlugin p;
    std::atomic<bool> initialising{false};
    std::vector<float> left(kBlock, 0.5f), right(kBlock, 0.5f);
    std::thread processing([&] {
        if (!awaitCondition([&] { return initialising.load(); })) {
            return;
        }
        float* channels[2] = {left.data(), right.data()};
        p.record->processReplacing(p.record, channels, channels, kBlock);
    });
    bool callBegan = false;
    p.effect->duringInit = [&] {
        const std::uint32_t calls = p.effect->callsBegun();
        initialising = true;
        callBegan = awaitCondition([&] { return p.effect->callsBegun() != calls; });
    };
    p.dispatch(vst2::effMainsChanged, 0, 1); // no block runs: the resume takes the sections
    processing.join();
    p.effect->duringInit = nullptr;
    EXPECT_TRUE(callBegan) << "the processing call began while the resume ran";
    for (std::int32_t i = 0; i < kBlock; ++i) {
        ASSERT_EQ(p.effect->initsSeen[static_cast<std::size_t>(i)], 2) << "frame " << i;
    }
    EXPECT_NE(left, std::vector<float>(kBlock, 0.0f)) << "no silence";
    EXPECT_NE(left, std::vector<float>(kBlock, 0.5f)) << "the block was worked out";
}

TEST(HostEvents, WithNoProcessingGoingOnARestoreAppliesAtOnce) {
    HookedPlugin p;
    std::vector<float> left(kBlock), right(kBlock);
    for (int block = 0; block < 4; ++block) {
        p.process(kBlock, left.data(), right.data()); // the same thread: nothing runs beside it
    }
    for (const float trim : {3.0f, -4.5f, 3.0f}) {
        const std::vector<float> state = stateWithInputTrim(trim);
        EXPECT_EQ(p.dispatch(vst2::effSetChunk, 0, 260, const_cast<float*>(state.data())), 260);
        EXPECT_EQ(inputTrimOf(p), trim);
        p.process(kBlock, left.data(), right.data());
        EXPECT_EQ(p.effect->inputTrimSeen[0], trim);
    }
}

// A host that restores a state from inside its own processing call (from the time query the
// block makes) gets it restored when that call is over, and the call does not hang.
struct RestoringHost {
    static std::intptr_t callback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t,
                                  std::intptr_t, void*, float) {
        if (opcode == vst2::audioMasterVersion) {
            return 2400;
        }
        if (opcode == vst2::audioMasterGetTime && restoreNow.exchange(false)) {
            answer = effect->dispatcher(effect, vst2::effSetChunk, 0, 260,
                                        const_cast<float*>(state.data()), 0.0f);
        }
        return 0;
    }
    static inline std::atomic<bool> restoreNow{false};
    static inline std::intptr_t answer = 0;
    static inline const std::vector<float> state = stateWithInputTrim(-6.0f);
};

TEST(HostEvents, ARestoreFromInsideAProcessingCallLandsWhenTheCallIsOver) {
    HookedPlugin p(&RestoringHost::callback);
    const double before = inputTrimOf(p);
    std::vector<float> left(kBlock), right(kBlock);
    RestoringHost::restoreNow = true;
    p.process(kBlock, left.data(), right.data());
    EXPECT_EQ(RestoringHost::answer, 260);
    EXPECT_EQ(p.effect->inputTrimSeen[kBlock - 1], before);
    EXPECT_EQ(inputTrimOf(p), -6.0);
}

} // namespace
