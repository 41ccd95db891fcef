// A host that saves and restores states while it plays, as hosts do (autosave, undo, preset
// loads): its audio thread paced at 44.1 kHz in blocks of 256, another thread saving and
// restoring every 0.2 to 1 ms for 20 seconds, through the VST 2 plug-in object and through the
// LV2 plug-in's state interface. No block is silent, no save is empty or torn, and the output is
// bit for bit that of a run in which each restore is applied at the block boundary where the
// audio thread took it. A save from the audio thread itself answers at once.
#include "lv2/Plugin.h"
#include "lv2/Ports.h"
#include "tests/concurrency/HookedEffect.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern "C" const LV2_Descriptor* lv2_descriptor(std::uint32_t index);

namespace {

using Chunk = std::vector<std::byte>;

constexpr double kRate = 44100;
constexpr std::int32_t kBlock = 256;
constexpr int kBlocks = static_cast<int>(20 * kRate / kBlock);

// Whole states with every slider moved, each on its step.
std::vector<Chunk> movedStates() {
    const float values[][5] = {{3.5f, -2, 10, 5, 12},      {-6, 4.25f, -12, 20, 30},
                               {0, 0, -24, -24, 18.88f},   {12, -9.5f, 24, -3, 6.5f},
                               {-18, 6, 0.125f, 9.5f, 44}, {1.75f, -1, -7, 14, 0.5f}};
    std::vector<Chunk> states;
    for (const auto& sliders : values) {
        std::vector<float> state(65, 0.0f);
        state[0] = -1000.0f;
        const int numbers[5] = {1, 2, 14, 15, 22};
        for (int k = 0; k < 5; ++k) {
            state[static_cast<std::size_t>(numbers[k])] = sliders[k];
        }
        Chunk chunk(state.size() * sizeof(float));
        std::memcpy(chunk.data(), state.data(), chunk.size());
        states.push_back(std::move(chunk));
    }
    return states;
}

// A plug-in as the test's host drives it, in whatever format.
class Target {
public:
    virtual ~Target() = default;
    // One block in place (audio thread).
    virtual void process(float* left, float* right, std::int32_t frames) = 0;
    virtual Chunk save() = 0;
    virtual bool restore(const Chunk& chunk) = 0;
    // How many restores the sound had taken when the last block began (audio thread).
    virtual std::uint32_t restoresHeard() = 0;
};

class Vst2Target final : public Target {
public:
    explicit Vst2Target(vst2::HostCallback host = nullptr)
        : plugin(host != nullptr ? host : quietHost) {}
    void process(float* left, float* right, std::int32_t frames) override {
        float* channels[2] = {left, right};
        plugin.record->processReplacing(plugin.record, channels, channels, frames);
    }
    Chunk save() override {
        void* data = nullptr;
        const auto length = plugin.dispatch(vst2::effGetChunk, 0, 0, &data);
        const auto* bytes = static_cast<const std::byte*>(data);
        return length > 0 && data != nullptr ? Chunk(bytes, bytes + length) : Chunk{};
    }
    bool restore(const Chunk& chunk) override {
        const auto length = static_cast<std::intptr_t>(chunk.size());
        return plugin.dispatch(vst2::effSetChunk, 0, length,
                               const_cast<std::byte*>(chunk.data())) == length;
    }
    std::uint32_t restoresHeard() override { return plugin.effect->restoresHeard(); }

    HookedPlugin plugin;

private:
    static std::intptr_t quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                   void*, float) {
        return opcode == vst2::audioMasterVersion ? 2400 : 0;
    }
};

// The LV2 plug-in through its own descriptor and state interface, with a URI map of the test's.
class Lv2Target final : public Target {
public:
    Lv2Target() {
        map.handle = this;
        map.map = [](LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
            auto& uris = static_cast<Lv2Target*>(handle)->uris;
            for (std::size_t k = 0; k < uris.size(); ++k) {
                if (uris[k] == uri) {
                    return static_cast<LV2_URID>(k + 1);
                }
            }
            uris.emplace_back(uri);
            return static_cast<LV2_URID>(uris.size());
        };
        const LV2_Feature feature{LV2_URID__map, &map};
        const LV2_Feature* features[] = {&feature, nullptr};
        descriptor = lv2_descriptor(0);
        handle = descriptor->instantiate(descriptor, kRate, "", features);
        state = static_cast<const LV2_State_Interface*>(
            descriptor->extension_data(LV2_STATE__interface));
        chunkType = map.map(this, LV2_ATOM__Chunk);
        for (std::uint32_t port = lv2ports::kFirstControl; port < lv2ports::kFirstReading; ++port) {
            descriptor->connect_port(handle, port, nullptr);
        }
        descriptor->activate(handle);
    }
    ~Lv2Target() override {
        descriptor->deactivate(handle);
        descriptor->cleanup(handle);
    }
    void process(float* left, float* right, std::int32_t frames) override {
        descriptor->connect_port(handle, lv2ports::kInLeft, left);
        descriptor->connect_port(handle, lv2ports::kInRight, right);
        descriptor->connect_port(handle, lv2ports::kOutLeft, left);
        descriptor->connect_port(handle, lv2ports::kOutRight, right);
        descriptor->run(handle, static_cast<std::uint32_t>(frames));
    }
    Chunk save() override {
        Chunk saved;
        const auto store = [](LV2_State_Handle into, std::uint32_t, const void* value,
                              std::size_t size, std::uint32_t, std::uint32_t) {
            const auto* bytes = static_cast<const std::byte*>(value);
            static_cast<Chunk*>(into)->assign(bytes, bytes + size);
            return LV2_STATE_SUCCESS;
        };
        if (state->save(handle, store, &saved, LV2_STATE_IS_POD, nullptr) != LV2_STATE_SUCCESS) {
            return {};
        }
        return saved;
    }
    bool restore(const Chunk& chunk) override {
        struct Given {
            const Chunk* chunk;
            std::uint32_t type;
        } given{&chunk, chunkType};
        const auto retrieve = [](LV2_State_Handle from, std::uint32_t, std::size_t* size,
                                 std::uint32_t* type, std::uint32_t* flags) -> const void* {
            const auto* g = static_cast<const Given*>(from);
            *size = g->chunk->size();
            *type = g->type;
            *flags = LV2_STATE_IS_POD;
            return g->chunk->data();
        };
        return state->restore(handle, retrieve, &given, 0, nullptr) == LV2_STATE_SUCCESS;
    }
    std::uint32_t restoresHeard() override {
        return static_cast<Lv2Plugin*>(handle)->instance().script().restoresHeard();
    }

private:
    std::vector<std::string> uris;
    LV2_URID_Map map{};
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    const LV2_State_Interface* state = nullptr;
    LV2_URID chunkType = 0;
};

// The input of block `block`: two tones under a slow swell, never silent.
void fill(std::vector<float>& left, std::vector<float>& right, int block) {
    for (std::int32_t i = 0; i < kBlock; ++i) {
        const double t = (static_cast<double>(block) * kBlock + i) / kRate;
        const double swell = 0.6 + 0.4 * std::sin(2 * 3.141592653589793 * 0.3 * t);
        left[static_cast<std::size_t>(i)] =
            static_cast<float>(swell * 0.5 * std::sin(2 * 3.141592653589793 * 220 * t));
        right[static_cast<std::size_t>(i)] =
            static_cast<float>(swell * 0.4 * std::sin(2 * 3.141592653589793 * 1375 * t));
    }
}

struct Played {
    std::vector<std::vector<float>> left, right; // each block's output
    std::vector<std::uint32_t> heard;            // the restores each block had taken
    std::vector<Chunk> restored;                 // in the order they were made
    int silentBlocks = 0;
    int emptySaves = 0;
    int tornSaves = 0;
    int refusedRestores = 0;
};

// The audio thread paced as a host's, the other thread saving and restoring beside it.
Played playWhileSavingAndRestoring(Target& target, const Chunk& initial) {
    Played played;
    const std::vector<Chunk> states = movedStates();
    std::atomic<bool> playing{true};
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        const auto blockLength = std::chrono::duration<double>(kBlock / kRate);
        const auto start = std::chrono::steady_clock::now();
        for (int block = 0; block < kBlocks; ++block) {
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            blockLength * block));
            fill(left, right, block);
            target.process(left.data(), right.data(), kBlock);
            played.heard.push_back(target.restoresHeard());
            bool silent = true;
            for (std::int32_t i = 0; i < kBlock; ++i) {
                silent = silent && left[static_cast<std::size_t>(i)] == 0.0f &&
                         right[static_cast<std::size_t>(i)] == 0.0f;
            }
            played.silentBlocks += silent ? 1 : 0;
            played.left.push_back(left);
            played.right.push_back(right);
        }
        playing = false;
    });
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> pause(200, 1000);
    std::uniform_int_distribution<std::size_t> pick(0, states.size() - 1);
    const Chunk* latest = &initial;
    while (playing) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        if (random() % 2 == 0) {
            played.restored.push_back(states[pick(random)]);
            played.refusedRestores += target.restore(played.restored.back()) ? 0 : 1;
            latest = &played.restored.back();
        } else {
            const Chunk saved = target.save();
            played.emptySaves += saved.empty() ? 1 : 0;
            // Only this thread restores: a save gives the last restore, whole.
            played.tornSaves += !saved.empty() && saved != *latest ? 1 : 0;
        }
    }
    audio.join();
    return played;
}

// The run again on one thread, each restore made before the block whose sound first had it.
void expectReplayedBitForBit(Target& replay, const Played& played) {
    std::vector<float> left(kBlock), right(kBlock);
    std::uint32_t applied = 0;
    int differing = 0;
    for (int block = 0; block < kBlocks; ++block) {
        const std::uint32_t heard = played.heard[static_cast<std::size_t>(block)];
        ASSERT_GE(heard, applied) << "block " << block;
        if (heard != applied) {
            ASSERT_LE(heard, played.restored.size());
            ASSERT_TRUE(replay.restore(played.restored[heard - 1]));
            applied = heard;
        }
        fill(left, right, block);
        replay.process(left.data(), right.data(), kBlock);
        differing += left != played.left[static_cast<std::size_t>(block)] ||
                     right != played.right[static_cast<std::size_t>(block)];
    }
    EXPECT_EQ(differing, 0) << "blocks that differ from the run with the restores at their blocks";
    EXPECT_GT(applied, 100u) << "restores the sound took";
}

template <typename Make> void checkStateWhilePlaying(Make make) {
    std::unique_ptr<Target> target = make();
    const Chunk initial = target->save();
    ASSERT_EQ(initial.size(), 260u);
    const Played played = playWhileSavingAndRestoring(*target, initial);
    EXPECT_EQ(played.silentBlocks, 0);
    EXPECT_EQ(played.emptySaves, 0);
    EXPECT_EQ(played.tornSaves, 0);
    EXPECT_EQ(played.refusedRestores, 0);
    EXPECT_GT(played.restored.size(), 1000u);
    std::unique_ptr<Target> replay = make();
    expectReplayedBitForBit(*replay, played);
}

TEST(StateWhilePlaying, Vst2NoDropoutNoLostStateAndEachRestoreAtABlockBoundary) {
    checkStateWhilePlaying([] { return std::make_unique<Vst2Target>(); });
}

TEST(StateWhilePlaying, Lv2NoDropoutNoLostStateAndEachRestoreAtABlockBoundary) {
    checkStateWhilePlaying([] { return std::make_unique<Lv2Target>(); });
}

// A host that asks for the state from inside a processing call (from the time query the block
// makes) gets it at once: the whole state as it stands.
struct SavingHost {
    static std::intptr_t callback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t,
                                  std::intptr_t, void*, float) {
        if (opcode == vst2::audioMasterVersion) {
            return 2400;
        }
        if (opcode == vst2::audioMasterGetTime && saveNow.exchange(false)) {
            void* data = nullptr;
            const auto length = effect->dispatcher(effect, vst2::effGetChunk, 0, 0, &data, 0.0f);
            const auto* bytes = static_cast<const std::byte*>(data);
            saved = length > 0 && data != nullptr ? Chunk(bytes, bytes + length) : Chunk{};
        }
        return 0;
    }
    static inline std::atomic<bool> saveNow{false};
    static inline Chunk saved;
};

TEST(StateWhilePlaying, ASaveFromInsideProcessingAnswersAtOnce) {
    Vst2Target vst2(&SavingHost::callback);
    const Chunk state = movedStates()[1];
    ASSERT_TRUE(vst2.restore(state));
    std::vector<float> left(kBlock), right(kBlock);
    fill(left, right, 0);
    SavingHost::saveNow = true;
    vst2.process(left.data(), right.data(), kBlock);
    EXPECT_FALSE(SavingHost::saveNow);
    EXPECT_EQ(SavingHost::saved, state);

    // LV2 has no call into the host during a block: its audio thread saves between two.
    Lv2Target lv2;
    ASSERT_TRUE(lv2.restore(state));
    lv2.process(left.data(), right.data(), kBlock);
    EXPECT_EQ(lv2.save(), state);
}

} // namespace
